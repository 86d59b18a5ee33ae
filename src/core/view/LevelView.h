// The level view's picture: every object as a filled rectangle in its colour (or, at 16×, with the
// game's blocks), the selected objects' frames, every sprite as a one-unit square (or, at 8× and
// 16×, its type's picture) and the selected sprites' frames, the grid, and above them the area's
// views, zones, entrances and paths and the screen guide, painted into a canvas that may stand for
// any rectangle of the view; the hit tests and resize handles that use the same geometry.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/gfx/Canvas.h"
#include "core/gfx/Graphics.h"
#include "core/level/Level.h"
#include "core/view/SpritePictures.h"

namespace tessary {

// What the editor window's state says about the picture.
struct ViewState {
    std::int16_t ZoomLevel = 1;                 // 1, 2, 4, 8 or 16
    ItemKind CurrentEditor = ItemKind::Object;  // the mode: the kind of item edited
    bool DisplayLines = true;                   // separators on
    std::int32_t SelectedObjectLine = -1;       // selected line of lstObjects (item line + 1), -1 for none
    std::int32_t SelectedSpriteLine = -1;       // selected line of lstSprites, -1 for none
    // A multiple selection: every selected line of each list, ascending. Each is framed like the
    // selected line above (which, when set, is framed whether or not it is among them).
    std::vector<std::int32_t> SelectedObjectLines;
    std::vector<std::int32_t> SelectedSpriteLines;
    // The layers drawn. Objects and sprites are drawn by default; the area's other items (drawn
    // above them) only when asked for, so that a view state made elsewhere draws what it always did.
    bool ShowObjects = true, ShowSprites = true;
    bool ShowEntrances = false, ShowViews = false, ShowZones = false, ShowPaths = false;
    // The selected items of the area kinds (Entrance..ProgressPathNode), 1-based numbers
    // ascending, by ItemKind; the entries for objects and sprites are unused (see the lines above).
    std::array<std::vector<std::int16_t>, ItemKindCount> SelectedItems;
    // Whether the selected views, zones (in their modes) and objects (in the layout mode) show
    // their resize handles.
    bool ShowHandles = false;
    // The grid: a line at every unit boundary, drawn from 4x up above the sprites and below the
    // area's layers.
    bool ShowGrid = false;
    // The screen guide: the game's screen (ScreenWidthUnits × ScreenHeightUnits) outlined from this
    // cell (x, y in units), drawn last; none when empty.
    std::optional<std::pair<std::int32_t, std::int32_t>> ScreenGuideAt;
    // The sprite types' pictures: from SpritePictureMinimumZoom up a sprite whose type has one is
    // drawn with it (see SpritePictureRect) in place of its square. None by default, so that a view
    // state made elsewhere draws squares as it always did. Not owned; it must outlive the drawing.
    const SpritePictureSet* SpritePictures = nullptr;
};

inline constexpr std::int16_t SpritePictureMinimumZoom = 8;

// The game's screen, 256 × 192 pixels, in units.
inline constexpr std::int32_t ScreenWidthUnits = 16;
inline constexpr std::int32_t ScreenHeightUnits = 12;
// The grid's lines: the line of unit u's boundary is the view pixel just before the unit (the
// separators' column), every unit in the faint colour, every GridMajorUnits units in the strong one.
inline constexpr std::int16_t GridMinimumZoom = 4;
inline constexpr std::int32_t GridMajorUnits = 16;
inline constexpr Colour GridColour = Rgb(40, 40, 56);
inline constexpr Colour GridMajorColour = Rgb(88, 88, 120);
inline constexpr Colour ScreenGuideColour = Rgb(150, 150, 150);

// The view is 512 × ZoomLevel pixels square; level unit u begins at pixel u × ZoomLevel + 4.
std::int64_t ViewSize(const ViewState& view);

// The pointer's hit test, with the geometry the drawing uses. Pointer coordinates are view pixels
// as the canvas widget reports them. The item under (px, py) in the view's current mode: the lowest
// number whose unit area (including the last row and column the separators leave unpainted)
// holds the pixel, although higher numbers are painted over it; 0 for none. Pixels left of or above
// pixel 5 never reach an item, nor do items at position 32767.
// In the area kinds' modes (view.CurrentEditor Entrance..ProgressPathNode) the number of that kind:
// the lowest-numbered entrance whose marker holds the pixel; for views and zones the
// lowest-numbered one with an edge within HandleReach of the pixel, else the smallest holding it;
// the lowest-numbered node whose point's marker holds it. Items of a hidden layer are never hit.
std::int16_t HitTest(const Level& level, const ViewState& view, double px, double py);

// The grid cell of one pointer coordinate: rounded to a whole pixel, halves to even, then divided
// by the zoom truncating toward zero (so the cells left of the first unit share cell 0 with it).
// A zoom of 0 or less gives 0.
std::int64_t PointerCell(double p, std::int16_t zoom);

// The view pixels an item covers at the view's zoom, its selection frame included, as a half-open
// rectangle; what must be repainted when the item changes.
struct PixelRect {
    std::int64_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};
PixelRect ItemPixels(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height,
                     const ViewState& view);

// Where a sprite's picture is drawn, as a half-open rectangle, or nothing when the sprite is drawn
// as its square (no picture for its type, a zoom below SpritePictureMinimumZoom, a position past the
// view). The picture is scaled by ZoomLevel / 16, nearest neighbour (at 8x every second pixel of
// each row and column: width / 2 pixels, rounded down, at least 1), and its centre (its middle
// pixel, the left or upper one of the two middle ones) lies on the middle pixel of the sprite's cell
// (the cell's first pixel + ZoomLevel / 2).
std::optional<PixelRect> SpritePictureRect(const LevelSprite& sprite, const ViewState& view);
// The view pixels a sprite covers: ItemPixels of its cell, with its picture where one is drawn.
PixelRect SpritePixels(const LevelSprite& sprite, const ViewState& view);

// The view pixels the screen guide covers as a half-open rectangle (its outline is its edge
// pixels): what must be repainted when it moves or goes. Empty when there is no guide.
PixelRect ScreenGuidePixels(const ViewState& view);

// --- The area's items (entrances, views, zones, path nodes) ---
// Their layers are drawn above the sprites, zones first, then views, paths and entrances: views and
// zones as outlines with their id in a label (a view's at its top-left corner, a zone's at its
// bottom-left), each entrance as a square marker (at least EntranceMarkerSize pixels, a unit at
// higher zooms) from its position with a glyph of its type (an arrow for a pipe, a door, else a
// dot) and its id beside it, filled in another colour when it is the start entrance (the settings
// record's start entrance id), and each path as lines joining its nodes in order, each node a
// point with its place in the path (1, 2, ...) beside it. Selected items are framed in the
// selection colour in their mode.
inline constexpr Colour ViewOutlineColour = Rgb(80, 160, 255);
inline constexpr Colour ZoneOutlineColour = Rgb(255, 200, 0);
inline constexpr Colour EntranceColour = Rgb(255, 128, 0);
inline constexpr Colour StartEntranceColour = Rgb(0, 220, 0);
inline constexpr Colour PathColour = Rgb(0, 255, 255);
inline constexpr Colour ProgressPathColour = Rgb(255, 255, 128);
inline constexpr Colour HandleColour = Rgb(255, 255, 255);
inline constexpr std::int64_t EntranceMarkerSize = 9;
// How far from a node's point (either axis, view pixels) its marker reaches.
inline constexpr std::int64_t NodeReach = 3;
// Their positions and sizes are level pixels, 16 to a unit: level pixel p lies at view pixel
// floor(p × ZoomLevel / 16) + 4, so unit u still begins at u × ZoomLevel + 4.
std::int64_t AreaPixelToView(std::int64_t p, std::int16_t zoom);
// The level pixel under one pointer coordinate (the inverse, rounded as PointerCell rounds: the
// pointer's whole view pixel, then the first level pixel drawn there). A zoom of 0 or less gives 0.
std::int64_t PointerAreaPixel(double p, std::int16_t zoom);

// The view pixels item `number` (1-based) of `kind` covers, as a half-open rectangle: what must be
// repainted when it changes or its selection changes. Entrances: the marker, its id and frame;
// views and zones: the outline, label, frame and handles; a path node: its point, label and frame
// and the lines to its neighbours in its path; objects and sprites: ItemPixels, an object's handles
// included, a sprite's picture too (SpritePixels). An empty rectangle for a number the area lacks.
PixelRect AreaItemPixels(const Level& level, const ViewState& view, ItemKind kind, std::int16_t number);

// The resize handles of a view, a zone (pixels) or an object (units): its edges and corners.
enum class Handle : std::uint8_t {
    None,
    Left,
    Right,
    Top,
    Bottom,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight
};
// How far from an edge, in view pixels either side of its outline, the pointer takes that edge's
// handle; the corners take the places where two edges' reaches meet.
inline constexpr std::int64_t HandleReach = 3;
// The handle of item `number` of `kind` (View, Zone or Object) under the pointer (px, py), or
// None: for other kinds, numbers the area lacks, and pixels beyond every edge's reach.
Handle HandleAt(const Level& level, const ViewState& view, ItemKind kind, std::int16_t number, double px,
                double py);
// The square drawn for one handle (Left..BottomRight) of item `number` of `kind` when ShowHandles
// is set, as a half-open rectangle: centred on the corner or on the middle of the edge. Empty
// for None, other kinds and numbers the area lacks.
PixelRect HandlePixels(const Level& level, const ViewState& view, ItemKind kind, std::int16_t number,
                       Handle handle);

// The level editor's drawing methods, on one canvas. Item numbers are 1-based; numbers outside
// 1..the table's size draw nothing.
class LevelPainter {
public:
    LevelPainter(const Level& level, const Graphics& gfx, const ViewState& view, Canvas& canvas)
        : level_(level), gfx_(gfx), view_(view), canvas_(canvas) {}

    void DrawObjectGFX(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height,
                       Colour colour);
    void DrawObject(std::int16_t ObjNum, bool OverrideColour, Colour colour);
    // A sprite's picture where the view has one for it (SpritePictureRect) unless OverrideColour
    // asks for its square in `colour`; its square otherwise.
    void DrawSprite(std::int16_t ObjNum, bool OverrideColour, Colour colour);
    void DrawObjectTile(std::int16_t ObjNum);
    void DrawSelObject(std::int16_t ObjNum);
    void DrawSelSprite(std::int16_t ObjNum);

private:
    const Level& level_;
    const Graphics& gfx_;
    const ViewState& view_;
    Canvas& canvas_;

    void DrawPicture(const RgbaPicture& picture, const PixelRect& where);
};

// Repaints the canvas's rectangle of the view from the level: clear, objects (blocks at 16×), the
// layout mode's object frames, sprites, the sprite mode's sprite frames, the grid, the area's
// layers, the handles and the screen guide. A canvas standing for a
// rectangle at an offset gets exactly the pixels of that rectangle of the whole view.
void RedrawLevel(const Level& level, const Graphics& gfx, const ViewState& view, Canvas& canvas);

}  // namespace tessary
