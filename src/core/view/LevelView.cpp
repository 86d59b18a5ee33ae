// The level view's drawing methods and the whole-view repaint.
#include "core/view/LevelView.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <span>
#include <string>

#include "core/gfx/BitmapFont.h"
#include "core/gfx/BlockDrawing.h"
#include "core/level/AreaRecords.h"
#include "core/rom/Codecs.h"

namespace tessary {

namespace {

// Items beyond this position on either axis are not drawn (512 itself is).
constexpr std::int16_t LastDrawnPosition = 512;

// Level coordinate u begins at pixel u × Z + 4. Positions and sizes are 16-bit, so at 16× a position
// plus a size overflows 16 bits; everything is computed in 64 bits and clipped by the canvas.
std::int64_t ToPixel(std::int64_t u, std::int64_t zoom) {
    // At 8× coordinate 0 gives pixel 4 and coordinate 3 gives pixel 28. A negative coordinate
    // gives a pixel left of or above 4, and nothing here limits it.
    return u * zoom + 4;
}

bool IsPastTheView(std::int16_t x, std::int16_t y) {
    // Only the upper side is tested. A negative position passes, because an item that starts
    // before the view may still reach into it, and clipping takes care of the rest.
    return x > LastDrawnPosition || y > LastDrawnPosition;
}

// Whether the half-open pixel rectangle [left, right) × [top, bottom) misses the canvas.
bool MissesCanvas(const Canvas& canvas, std::int64_t left, std::int64_t top, std::int64_t right,
                  std::int64_t bottom) {
    // The canvas may be a window onto the view, so all four sides are view pixels measured against
    // its origin. With the origin at 100 and a width of 50, a rectangle whose right is 100 or
    // whose left is 150 misses; one whose left is 149 does not.
    return right <= canvas.OriginX() || left >= canvas.OriginX() + canvas.Width() ||
           bottom <= canvas.OriginY() || top >= canvas.OriginY() + canvas.Height();
}

// The 1-based item number that a selected list line stands for, or 0 when the line lies outside
// a list of `count` lines.
std::int16_t SelectedItem(std::int32_t line, std::int16_t count) {
    // Because the line is below a 16-bit count, line + 1 is at most 32767 and the cast below keeps
    // its value.
    if (line < 0 || line >= count) return 0;
    return static_cast<std::int16_t>(line + 1);
}

// Calls `draw` once for each item of a selection (the selected line and the further lines), in
// ascending order; lines outside the list are skipped.
template <typename Draw>
void ForEachSelected(std::int32_t line, const std::vector<std::int32_t>& lines, std::int16_t count,
                     Draw draw) {
    // Without further lines the single selected line is the whole selection, so nothing needs
    // sorting or copying.
    if (lines.empty()) {
        const std::int16_t selected = SelectedItem(line, count);
        if (selected != 0) draw(selected);
        return;
    }
    std::vector<std::int32_t> all = lines;
    all.push_back(line);
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    for (const std::int32_t each : all) {
        const std::int16_t selected = SelectedItem(each, count);
        if (selected != 0) draw(selected);
    }
}

// Item number ObjNum (1-based, LevelObjects[ObjNum - 1]), or nullptr for a number the level lacks.
const LevelObject* FindObject(const Level& level, std::int16_t ObjNum) {
    // The lower bound is tested first, so that only a positive number is cast to the unsigned size
    // and the subtraction below cannot wrap.
    if (ObjNum < 1 || static_cast<std::size_t>(ObjNum) > level.LevelObjects.size()) return nullptr;
    return &level.LevelObjects[static_cast<std::size_t>(ObjNum - 1)];
}

// The sprite with this 1-based number, or nullptr for zero, a negative number or one past the end
// of the list. The pointer goes into the level's own vector and lasts only as long as that vector
// is not resized.
const LevelSprite* FindSprite(const Level& level, std::int16_t ObjNum) {
    if (ObjNum < 1 || static_cast<std::size_t>(ObjNum) > level.LevelSprites.size()) return nullptr;
    return &level.LevelSprites[static_cast<std::size_t>(ObjNum - 1)];
}

}  // namespace

// The level unit under a pointer coordinate, the inverse of ToPixel. The coordinate is rounded to
// a whole pixel before the division, which cuts towards zero: at 8×, 21 gives 17 / 8 = 2, and 1
// gives -3 / 8 = 0, so the pixels just before the first unit count as unit 0.
std::int64_t PointerCell(double p, std::int16_t zoom) {
    if (zoom <= 0) return 0;
    const double pixel = RoundHalfEven(p - 4.0);
    // Converting a NaN, an infinity or a double too large for 64 bits to an integer is undefined,
    // so such coordinates end here as 0.
    if (!std::isfinite(pixel) || std::fabs(pixel) > 1e15) return 0;
    return static_cast<std::int64_t>(pixel) / zoom;
}

// The view pixels of an item measured in units, together with its selection frame, as a half-open
// rectangle. At 8× an item at 2 with width 3 has edges at 20 and 44, so the result runs from 19 to
// 45 and its last column is 44, where the frame's right line lies.
PixelRect ItemPixels(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height,
                     const ViewState& view) {
    // Each side takes the smaller or larger of the two edges, so a negative width or height still
    // gives a rectangle in the right order.
    const std::int64_t z = view.ZoomLevel;
    // The frame reaches one pixel beyond the item on every side.
    const std::int64_t left = std::min(ToPixel(x, z), ToPixel(std::int64_t{x} + width, z)) - 1;
    const std::int64_t top = std::min(ToPixel(y, z), ToPixel(std::int64_t{y} + height, z)) - 1;
    const std::int64_t right = std::max(ToPixel(x, z), ToPixel(std::int64_t{x} + width, z)) + 1;
    const std::int64_t bottom = std::max(ToPixel(y, z), ToPixel(std::int64_t{y} + height, z)) + 1;
    return {left, top, right, bottom};
}

// Turns a level pixel into a view pixel, rounding down on both sides of zero. C++ division cuts
// towards zero, so a negative remainder takes one more off: at 8×, level pixel -1 gives -8 / 16 =
// 0, then -1, then view pixel 3, while level pixel 0 gives 4.
std::int64_t AreaPixelToView(std::int64_t p, std::int16_t zoom) {
    const std::int64_t scaled = p * zoom;
    const std::int64_t whole = scaled / PixelsPerUnit;
    return (scaled % PixelsPerUnit < 0 ? whole - 1 : whole) + 4;
}

// The level pixel for a pointer coordinate, the counterpart of AreaPixelToView. Below 16× several
// level pixels share one view pixel and this picks the first: at 8×, coordinate 5 is pixel 1 after
// the offset, and (16 + 7) / 8 gives level pixel 2, which AreaPixelToView maps back to 5.
std::int64_t PointerAreaPixel(double p, std::int16_t zoom) {
    if (zoom <= 0) return 0;
    const double pixel = RoundHalfEven(p - 4.0);
    if (!std::isfinite(pixel) || std::fabs(pixel) > 1e15) return 0;
    // The first level pixel p with floor(p × zoom / 16) at this view pixel: a division rounding up.
    const std::int64_t scaled = static_cast<std::int64_t>(pixel) * PixelsPerUnit;
    // Integer division already rounds a negative quotient up, so only the non-negative side needs
    // zoom - 1 added. At a zoom of 3, pixel 1 gives 18 / 3 = 6 and pixel -1 gives -(16 / 3) = -5.
    return scaled >= 0 ? (scaled + zoom - 1) / zoom : -((-scaled) / zoom);
}

namespace {

// --- The area's items ---

constexpr std::size_t KindIndex(ItemKind kind) {
    // The enumerator's value is the slot of the kind in ViewState's SelectedItems, so reordering
    // the enumeration moves the selections with it.
    return static_cast<std::size_t>(kind);
}

// Both kinds of path node answer to the one paths switch. HitTest and the handles ask this first,
// so an item of a hidden layer can be neither picked nor given handles.
bool IsLayerShown(const ViewState& view, ItemKind kind) {
    switch (kind) {
        case ItemKind::Object:
            return view.ShowObjects;
        case ItemKind::Sprite:
            return view.ShowSprites;
        case ItemKind::Entrance:
            return view.ShowEntrances;
        case ItemKind::View:
            return view.ShowViews;
        case ItemKind::Zone:
            return view.ShowZones;
        case ItemKind::PathNode:
        case ItemKind::ProgressPathNode:
            return view.ShowPaths;
    }
    return false;
}

// A side of zero length or in reverse order makes the whole rectangle empty.
bool IsEmpty(const PixelRect& r) {
    return r.Right <= r.Left || r.Bottom <= r.Top;
}

// An empty operand is left out altogether; taking its coordinates in would stretch the result
// towards a place where nothing is drawn. An empty one at (0, 0) joined with {50, 50, 60, 60}
// gives just the latter.
PixelRect Union(const PixelRect& a, const PixelRect& b) {
    if (IsEmpty(a)) return b;
    if (IsEmpty(b)) return a;
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
}

// Growing an empty rectangle makes it non-empty: one of no size grown by 2 is 4 pixels each way.
// Callers therefore return early for a missing item instead of growing an empty result.
PixelRect Grown(const PixelRect& r, std::int64_t by) {
    return {r.Left - by, r.Top - by, r.Right + by, r.Bottom + by};
}

bool Misses(const Canvas& canvas, const PixelRect& r) {
    return MissesCanvas(canvas, r.Left, r.Top, r.Right, r.Bottom);
}

// The pointer's whole view pixel, or nothing for a coordinate no pixel of the view can have.
std::optional<std::int64_t> PointerPixel(double p) {
    // Rounds down, unlike PointerCell, so that a coordinate anywhere from 7.0 up to but not
    // including 8.0 is pixel 7 and -0.5 is pixel -1, outside the view rather than in its first
    // pixel.
    const double pixel = std::floor(p);
    if (!std::isfinite(pixel) || std::fabs(pixel) > 1e15) return std::nullopt;
    return static_cast<std::int64_t>(pixel);
}

// The record of item `number` (1-based) of an area kind, or nothing for a number the area lacks.
std::optional<std::span<const std::uint8_t>> ItemRecord(const Level& level, ItemKind kind,
                                                        std::int16_t number) {
    // Kinds without an area record, and numbers below 1, leave before the subtraction, which would
    // otherwise wrap. The index is then checked against the count, so AreaRecord is asked only for
    // a record the header has.
    const std::optional<RecordKind> recordKind = RecordKindOf(kind);
    if (!recordKind || number < 1) return std::nullopt;
    const auto index = static_cast<std::size_t>(number - 1);
    if (index >= AreaRecordCount(level.HeaderBytes, *recordKind)) return std::nullopt;
    return AreaRecord(level.HeaderBytes, *recordKind, index);
}

// The number of records of a kind in the level's header, or 0 for a kind that has no area record,
// so that loops over it simply do nothing.
std::size_t ItemCount(const Level& level, ItemKind kind) {
    const std::optional<RecordKind> recordKind = RecordKindOf(kind);
    return recordKind ? AreaRecordCount(level.HeaderBytes, *recordKind) : 0;
}

// Labels are drawn twice the size at the higher zooms, where a unit is 8 or 16 pixels.
std::int64_t LabelScale(std::int16_t zoom) {
    // At 1×, 2× and 4× a label keeps its plain size; at 8× and 16× both its text and the height
    // used to place it are doubled, so every caller that positions a label must use the same
    // scale.
    return zoom >= 8 ? 2 : 1;
}

// A label: its text with its top-left corner at (X, Y), on a box of its colour one pixel wider on
// every side.
struct Label {
    std::int64_t X = 0, Y = 0;
    std::string Text;
    std::int64_t Scale = 1;

    PixelRect Box() const {
        // The box is half-open and is what the painter tests against the canvas and what
        // AreaItemPixels adds to an item's pixels; it must cover all that Draw paints, or old
        // label pixels would stay behind.
        return {X - 1, Y - 1, X + LabelTextWidth(Text, Scale) + 1, Y + GlyphHeight * Scale + 1};
    }
    void Draw(Canvas& canvas, Colour colour) const {
        // The box is filled before the text, which is written in the view's background colour and
        // so looks cut out of the coloured box.
        const PixelRect box = Box();
        canvas.FillRect(box.Left, box.Top, box.Right, box.Bottom, colour);
        DrawLabelText(canvas, X, Y, Text, ViewBackgroundColour, Scale);
    }
};

// A view's or zone's outline: the half-open rectangle of view pixels its level pixels cover, at
// least one pixel each way.
PixelRect RectangleOutline(const AreaRectangle& r, std::int16_t zoom) {
    // The far edges come from converting the sum of position and size, not from scaling the size,
    // so two rectangles that meet in the level also meet in the view. At 1× a rectangle at 8 with
    // width 4 has both edges at view pixel 4; the minimum of one pixel then moves its right edge
    // to 5.
    const std::int64_t left = AreaPixelToView(r.X, zoom);
    const std::int64_t top = AreaPixelToView(r.Y, zoom);
    const std::int64_t right = std::max(AreaPixelToView(std::int64_t{r.X} + r.Width, zoom), left + 1);
    const std::int64_t bottom = std::max(AreaPixelToView(std::int64_t{r.Y} + r.Height, zoom), top + 1);
    return {left, top, right, bottom};
}

// A view's id stands inside its top left corner and a zone's inside its bottom left, so that a
// view and a zone over the same area, if it is tall enough, show both numbers.
Label RectangleLabel(const AreaRectangle& r, const PixelRect& outline, ItemKind kind, std::int16_t zoom) {
    const std::int64_t scale = LabelScale(zoom);
    if (kind == ItemKind::View) return {outline.Left + 2, outline.Top + 2, std::to_string(r.Id), scale};
    return {outline.Left + 2, outline.Bottom - 2 - GlyphHeight * scale, std::to_string(r.Id), scale};
}

// The lines of a selection frame and of the resize handles' edges: the columns Left and Right and
// the rows Top and Bottom, all included.
struct FrameLines {
    std::int64_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// Turns a half-open rectangle into lines that lie just outside it. The left and top lines move out
// by one, but the exclusive right and bottom already are the first pixels beyond: columns 10 to 20
// get lines at 9 and 20.
FrameLines FrameAround(const PixelRect& r) {
    return {r.Left - 1, r.Top - 1, r.Right, r.Bottom};
}

void DrawFrame(Canvas& canvas, const FrameLines& f) {
    canvas.Box(f.Left, f.Top, f.Right, f.Bottom, SelectionColour);
}

// A marker covers one unit once the zoom exceeds the fixed minimum; below that it keeps the
// minimum size so that it stays visible and can be clicked.
std::int64_t EntranceSize(std::int16_t zoom) {
    return std::max<std::int64_t>(zoom, EntranceMarkerSize);
}

// The entrance's position is the marker's top left corner, not its middle, so the marker grows to
// the right and downwards with the zoom.
PixelRect EntranceMarker(const AreaEntrance& e, std::int16_t zoom) {
    const std::int64_t x = AreaPixelToView(e.X, zoom), y = AreaPixelToView(e.Y, zoom);
    const std::int64_t size = EntranceSize(zoom);
    return {x, y, x + size, y + size};
}

Label EntranceLabel(const AreaEntrance& e, const PixelRect& marker, std::int16_t zoom) {
    return {marker.Right + 2, marker.Top + 1, std::to_string(e.Id), LabelScale(zoom)};
}

// What an entrance's type looks like on its marker.
enum class EntranceGlyph : std::uint8_t { Dot, Door, Up, Down, Left, Right };

// Several types share a glyph, and any type not listed, 0 included, gets the dot, so no marker
// stays blank.
EntranceGlyph GlyphOfType(std::uint8_t type) {
    switch (type) {
        case 3:
        case 16:
            return EntranceGlyph::Up;
        case 4:
        case 17:
            return EntranceGlyph::Down;
        case 5:
        case 18:
            return EntranceGlyph::Left;
        case 6:
        case 19:
            return EntranceGlyph::Right;
        case 2:
        case 12:
        case 14:
        case 15:
            return EntranceGlyph::Door;
        default:
            return EntranceGlyph::Dot;
    }
}

// The glyph in the middle of the marker, seven pixels at most each way.
void DrawEntranceGlyph(Canvas& canvas, const PixelRect& marker, EntranceGlyph glyph) {
    const Colour ink = ViewBackgroundColour;
    // For a side of even length the middle is the right or lower of the two central pixels: a
    // marker from 10 to 18 has its middle at 14.
    const std::int64_t cx = marker.Left + (marker.Right - marker.Left) / 2;
    const std::int64_t cy = marker.Top + (marker.Bottom - marker.Top) / 2;
    std::int64_t dx = 0, dy = 0;
    switch (glyph) {
        case EntranceGlyph::Dot:
            canvas.FillRect(cx - 1, cy - 1, cx + 2, cy + 2, ink);
            return;
        case EntranceGlyph::Door:
            // Box takes its far corner as included, so the door is five pixels wide and seven
            // high, with the single pixel beside the middle as its handle.
            canvas.Box(cx - 2, cy - 3, cx + 2, cy + 3, ink);
            canvas.SetPixel(cx + 1, cy, ink);
            return;
        case EntranceGlyph::Up:
            dy = -1;
            break;
        case EntranceGlyph::Down:
            dy = 1;
            break;
        case EntranceGlyph::Left:
            dx = -1;
            break;
        case EntranceGlyph::Right:
            dx = 1;
            break;
    }
    // A shaft through the middle and a head at its tip, pointing (dx, dy).
    canvas.Line(cx - 3 * dx, cy - 3 * dy, cx + 3 * dx, cy + 3 * dy, ink);
    // Two pairs of pixels spread out behind the tip. For Up, with (dx, dy) = (0, -1) and the tip
    // at cy - 3, the first pair is at cy - 2, one pixel to either side, and the second at cy - 1,
    // two pixels to either side. Swapping dx and dy gives the sideways direction because one of
    // them is 0.
    for (std::int64_t back = 1; back <= 2; ++back) {
        const std::int64_t bx = cx + (3 - back) * dx, by = cy + (3 - back) * dy;
        canvas.SetPixel(bx + back * dy, by + back * dx, ink);
        canvas.SetPixel(bx - back * dy, by - back * dx, ink);
    }
}

// The start entrance's id, when the area has a settings record.
std::optional<std::uint8_t> StartEntranceId(const Level& level) {
    // Record 0 may be read only when there is one. Without it the result is empty, which equals no
    // entrance's id, so DrawEntrances gives every entrance the ordinary colour.
    if (AreaRecordCount(level.HeaderBytes, RecordKind::Settings) == 0) return std::nullopt;
    return static_cast<std::uint8_t>(ReadField(AreaRecord(level.HeaderBytes, RecordKind::Settings, 0),
                                               RecordKind::Settings, "startEntrance"));
}

struct ViewPoint {
    std::int64_t X = 0, Y = 0;
};

// A node is a point in level pixels; its marker, label and lines are all placed from this one view
// pixel.
ViewPoint NodePoint(const AreaPathNode& node, std::int16_t zoom) {
    return {AreaPixelToView(node.X, zoom), AreaPixelToView(node.Y, zoom)};
}

// A square of five pixels with the node in its centre, whatever the zoom: a node at 10 covers 8 to
// 12.
PixelRect NodeMarker(const ViewPoint& p) {
    return {p.X - 2, p.Y - 2, p.X + 3, p.Y + 3};
}

// The place counts from 0 and is shown from 1. With its border the label's box begins at the
// marker's right edge and ends at its top edge, so the two touch at a corner and never overlap.
Label NodeLabel(const ViewPoint& p, std::size_t place, std::int16_t zoom) {
    const std::int64_t scale = LabelScale(zoom);
    return {p.X + 4, p.Y - 3 - GlyphHeight * scale, std::to_string(place + 1), scale};
}

// Anything other than PathNode is taken for a progress path node, so this may be called only with
// one of the two path kinds, as its callers do.
RecordKind NodeRecordKind(ItemKind kind) {
    return kind == ItemKind::PathNode ? RecordKind::PathNode : RecordKind::ProgressPathNode;
}

// The nodes of one path within the node block, [First, First + Count), cut at the block's end.
struct PathSpan {
    std::size_t First = 0, Count = 0;
};

std::vector<PathSpan> PathSpans(const AreaHeader& header, RecordKind nodeKind, std::size_t nodeCount) {
    const RecordKind pathKind = PathKindOf(nodeKind);
    std::vector<PathSpan> spans;
    const std::size_t count = AreaRecordCount(header, pathKind);
    spans.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const AreaPath path = DecodePath(AreaRecord(header, pathKind, i));
        // Both numbers come from the level's data and are cut to the nodes that exist, so that
        // First + Count never exceeds the node count and DrawPaths can index its points without a
        // further check. With 10 nodes, a path of 5 from node 8 becomes {8, 2}, and one from node
        // 12 becomes {10, 0}.
        const std::size_t first = std::min<std::size_t>(path.FirstNode, nodeCount);
        spans.push_back({first, std::min<std::size_t>(path.NodeCount, nodeCount - first)});
    }
    return spans;
}

// A node's path and place in it: the first path whose nodes span it, as PathOfNode reads them.
struct NodePlace {
    PathSpan Path;
    std::size_t Place = 0;
};

std::optional<NodePlace> PlaceOfNode(const std::vector<PathSpan>& spans, std::size_t index) {
    for (const PathSpan& span : spans) {
        // The lower bound is tested before the unsigned subtraction, which would wrap for a node
        // in front of the span. When paths overlap the earlier one wins, the same choice DrawPaths
        // makes for the numbers it shows.
        if (index >= span.First && index - span.First < span.Count)
            return NodePlace{span, index - span.First};
    }
    return std::nullopt;
}

Colour NodeColour(ItemKind kind) {
    return kind == ItemKind::PathNode ? PathColour : ProgressPathColour;
}

// The frame lines a view's, zone's or object's resize handles lie on, or nothing.
std::optional<FrameLines> ResizeFrame(const Level& level, const ViewState& view, ItemKind kind,
                                      std::int16_t number) {
    // Objects are measured in units and go through ToPixel, while views and zones are measured in
    // level pixels and go through AreaPixelToView; both end as lines one pixel outside the item.
    if (kind == ItemKind::Object) {
        const LevelObject* object = FindObject(level, number);
        if (object == nullptr) return std::nullopt;
        const std::int64_t z = view.ZoomLevel;
        const std::int64_t l = ToPixel(object->X, z), r = ToPixel(std::int64_t{object->X} + object->Width, z);
        const std::int64_t t = ToPixel(object->Y, z),
                           b = ToPixel(std::int64_t{object->Y} + object->Height, z);
        // The edges are put in order first, so that a negative width or height still gives a frame
        // whose Left is not beyond its Right.
        return FrameAround({std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)});
    }
    if (kind != ItemKind::View && kind != ItemKind::Zone) return std::nullopt;
    const auto record = ItemRecord(level, kind, number);
    if (!record) return std::nullopt;
    return FrameAround(RectangleOutline(DecodeRectangle(*record), view.ZoomLevel));
}

// The handles in drawing order; None is left out. On a small frame the squares overlap, and a
// later one covers an earlier one.
constexpr std::array<Handle, 8> AllHandles = {Handle::TopLeft, Handle::Top,        Handle::TopRight,
                                              Handle::Left,    Handle::Right,      Handle::BottomLeft,
                                              Handle::Bottom,  Handle::BottomRight};

// The five-pixel square of one handle. Both coordinates start in the middle of the frame; the
// first switch moves the square to a side and the second to the top or bottom. A corner is named
// in both, an edge handle in one, so the latter keeps the middle of its edge.
PixelRect HandleSquare(const FrameLines& f, Handle handle) {
    std::int64_t cx = f.Left + (f.Right - f.Left) / 2, cy = f.Top + (f.Bottom - f.Top) / 2;
    switch (handle) {
        case Handle::Left:
        case Handle::TopLeft:
        case Handle::BottomLeft:
            cx = f.Left;
            break;
        case Handle::Right:
        case Handle::TopRight:
        case Handle::BottomRight:
            cx = f.Right;
            break;
        default:
            break;
    }
    switch (handle) {
        case Handle::Top:
        case Handle::TopLeft:
        case Handle::TopRight:
            cy = f.Top;
            break;
        case Handle::Bottom:
        case Handle::BottomLeft:
        case Handle::BottomRight:
            cy = f.Bottom;
            break;
        default:
            break;
    }
    // Without this, None would pass both switches and yield a square in the middle of the frame.
    if (handle == Handle::None) return {};
    return {cx - 2, cy - 2, cx + 3, cy + 3};
}

// Which of two edges' reach holds v: -1 the first, 1 the second, 0 neither; the nearer when both
// do (the second on a tie, so that a thin item can still be made bigger).
int NearEdge(std::int64_t v, std::int64_t first, std::int64_t second) {
    // If both edges 10 and 13 are within reach, 11 is nearer the first and gives -1. With edges 10
    // and 12, 11 is equally far from both and gives 1, so dragging moves the right or bottom edge.
    const std::int64_t toFirst = v > first ? v - first : first - v;
    const std::int64_t toSecond = v > second ? v - second : second - v;
    const bool nearFirst = toFirst <= HandleReach, nearSecond = toSecond <= HandleReach;
    if (nearFirst && nearSecond) return toFirst < toSecond ? -1 : 1;
    if (nearFirst) return -1;
    if (nearSecond) return 1;
    return 0;
}

// The handle whose part of the frame holds a view pixel. The whole length of an edge answers, not
// only the drawn square: a pixel near the top line and away from both corners is Top wherever it
// lies along it. A pixel well inside the frame gives None.
Handle HandleOfFrame(const FrameLines& f, std::int64_t x, std::int64_t y) {
    // Each axis is judged separately below, so a pixel far under the frame but in line with its
    // left column would come out as Left; this test rules that out first.
    if (x < f.Left - HandleReach || x > f.Right + HandleReach || y < f.Top - HandleReach ||
        y > f.Bottom + HandleReach) {
        return Handle::None;
    }
    const int across = NearEdge(x, f.Left, f.Right);
    const int down = NearEdge(y, f.Top, f.Bottom);
    if (down < 0) return across < 0 ? Handle::TopLeft : across > 0 ? Handle::TopRight : Handle::Top;
    if (down > 0) return across < 0 ? Handle::BottomLeft : across > 0 ? Handle::BottomRight : Handle::Bottom;
    return across < 0 ? Handle::Left : across > 0 ? Handle::Right : Handle::None;
}

// The right and bottom edges are excluded, so of two rectangles that share an edge only one holds
// a given pixel.
bool Holds(const PixelRect& r, std::int64_t x, std::int64_t y) {
    return r.Left <= x && x < r.Right && r.Top <= y && y < r.Bottom;
}

std::int16_t HitAreaItem(const Level& level, const ViewState& view, ItemKind kind, std::int64_t x,
                         std::int64_t y) {
    // Item numbers are 16-bit, so records past the 32767th are not searched; index + 1 then always
    // fits the result.
    const std::size_t count =
        std::min<std::size_t>(ItemCount(level, kind), std::numeric_limits<std::int16_t>::max());
    // HitTest calls this only for kinds that IsAreaRecordKind accepts; the dereference relies on
    // it.
    const RecordKind recordKind = *RecordKindOf(kind);
    const std::int16_t zoom = view.ZoomLevel;
    const auto number = [](std::size_t index) { return static_cast<std::int16_t>(index + 1); };
    switch (kind) {
        case ItemKind::Entrance:
            // Where markers overlap, the entrance with the lowest number is picked.
            for (std::size_t i = 0; i < count; ++i) {
                if (Holds(EntranceMarker(DecodeEntrance(AreaRecord(level.HeaderBytes, recordKind, i)), zoom),
                          x, y))
                    return number(i);
            }
            return 0;
        case ItemKind::View:
        case ItemKind::Zone: {
            // The smallest rectangle around the pixel is remembered, so one nested in another can
            // still be picked: inside both a first zone of 400 pixels and a second of 100, the
            // second wins. Equal areas keep the earlier one.
            std::int16_t inside = 0;
            std::int64_t insideArea = 0;
            for (std::size_t i = 0; i < count; ++i) {
                const PixelRect outline =
                    RectangleOutline(DecodeRectangle(AreaRecord(level.HeaderBytes, recordKind, i)), zoom);
                // An edge beats any inside, and the search stops there: a pixel on the frame of
                // the third zone picks it even when a smaller second zone already holds the pixel.
                // This uses the same frame as HandleAt, so picking and resizing agree.
                if (HandleOfFrame(FrameAround(outline), x, y) != Handle::None) return number(i);
                const std::int64_t area = (outline.Right - outline.Left) * (outline.Bottom - outline.Top);
                if (Holds(outline, x, y) && (inside == 0 || area < insideArea)) {
                    inside = number(i);
                    insideArea = area;
                }
            }
            return inside;
        }
        case ItemKind::PathNode:
        case ItemKind::ProgressPathNode:
            for (std::size_t i = 0; i < count; ++i) {
                const ViewPoint p =
                    NodePoint(DecodePathNode(AreaRecord(level.HeaderBytes, recordKind, i)), zoom);
                // The reach counts on both sides of the node and includes its ends, and it is in
                // view pixels, so a node is as easy to hit at a low zoom as at a high one.
                if (x >= p.X - NodeReach && x <= p.X + NodeReach && y >= p.Y - NodeReach &&
                    y <= p.Y + NodeReach)
                    return number(i);
            }
            return 0;
        default:
            return 0;
    }
}

// The area's layers, drawn in order.
class AreaPainter {
public:
    AreaPainter(const Level& level, const ViewState& view, Canvas& canvas)
        : level_(level), view_(view), canvas_(canvas), zoom_(view.ZoomLevel) {}

    // Draws the outlines and ids of all views or all zones, then the frames of the selected ones.
    // The frames come in a second pass so that no later outline is painted over them.
    void DrawRectangles(ItemKind kind) {
        const Colour colour = kind == ItemKind::View ? ViewOutlineColour : ZoneOutlineColour;
        const RecordKind recordKind = *RecordKindOf(kind);
        const std::size_t count = ItemCount(level_, kind);
        for (std::size_t i = 0; i < count; ++i) {
            const AreaRectangle r = DecodeRectangle(AreaRecord(level_.HeaderBytes, recordKind, i));
            const PixelRect outline = RectangleOutline(r, zoom_);
            const Label label = RectangleLabel(r, outline, kind, zoom_);
            // The label is tested together with the outline because it can reach beyond a small
            // one; testing the outline alone would lose labels at the canvas's edge.
            if (Misses(canvas_, Union(outline, label.Box()))) continue;
            // The outline is half-open but Box includes its far corner, hence the two
            // subtractions.
            canvas_.Box(outline.Left, outline.Top, outline.Right - 1, outline.Bottom - 1, colour);
            label.Draw(canvas_, colour);
        }
        ForEachSelectedItem(kind, [&](std::span<const std::uint8_t> record) {
            DrawFrame(canvas_, FrameAround(RectangleOutline(DecodeRectangle(record), zoom_)));
        });
    }

    // Works in layers: first the lines between neighbouring nodes, then the node markers with
    // their numbers over the line ends, then the boxes of the selected nodes. All points are
    // converted once beforehand, since a node serves its marker and up to two lines of each path.
    void DrawPaths(ItemKind kind) {
        const Colour colour = NodeColour(kind);
        const RecordKind nodeKind = NodeRecordKind(kind);
        const std::size_t count = ItemCount(level_, kind);
        std::vector<ViewPoint> points;
        points.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            points.push_back(NodePoint(DecodePathNode(AreaRecord(level_.HeaderBytes, nodeKind, i)), zoom_));
        const std::vector<PathSpan> spans = PathSpans(level_.HeaderBytes, nodeKind, count);
        // Each node's place in the first path that holds it.
        std::vector<std::optional<std::size_t>> places(count);
        for (const PathSpan& span : spans) {
            for (std::size_t place = 0; place < span.Count; ++place) {
                // Only the first path to reach a node sets its number; a later path over the same
                // node still draws its lines.
                if (!places[span.First + place]) places[span.First + place] = place;
                if (place == 0) continue;
                const ViewPoint& a = points[span.First + place - 1];
                const ViewPoint& b = points[span.First + place];
                // The added pixel makes the box around the line half-open with at least one pixel
                // each way. Without it a horizontal line on the canvas's first row would have
                // bottom equal to top and count as missing.
                if (MissesCanvas(canvas_, std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X) + 1,
                                 std::max(a.Y, b.Y) + 1)) {
                    continue;
                }
                canvas_.Line(a.X, a.Y, b.X, b.Y, colour);
            }
        }
        for (std::size_t i = 0; i < count; ++i) {
            const PixelRect marker = NodeMarker(points[i]);
            canvas_.FillRect(marker.Left, marker.Top, marker.Right, marker.Bottom, colour);
            // A node that no path spans has a marker but no number.
            if (places[i]) NodeLabel(points[i], *places[i], zoom_).Draw(canvas_, colour);
        }
        ForEachSelectedItem(kind, [&](std::span<const std::uint8_t> record) {
            const ViewPoint p = NodePoint(DecodePathNode(record), zoom_);
            canvas_.Box(p.X - 3, p.Y - 3, p.X + 3, p.Y + 3, SelectionColour);
        });
    }

    void DrawEntrances() {
        const std::optional<std::uint8_t> start = StartEntranceId(level_);
        const std::size_t count = ItemCount(level_, ItemKind::Entrance);
        for (std::size_t i = 0; i < count; ++i) {
            const AreaEntrance e = DecodeEntrance(AreaRecord(level_.HeaderBytes, RecordKind::Entrance, i));
            const PixelRect marker = EntranceMarker(e, zoom_);
            const Label label = EntranceLabel(e, marker, zoom_);
            if (Misses(canvas_, Union(marker, label.Box()))) continue;
            // An empty start id compares unequal to every id, so no separate test is needed.
            // Should several entrances carry the start id, each gets the start colour.
            const Colour colour = start == e.Id ? StartEntranceColour : EntranceColour;
            canvas_.FillRect(marker.Left, marker.Top, marker.Right, marker.Bottom, colour);
            DrawEntranceGlyph(canvas_, marker, GlyphOfType(e.Type));
            label.Draw(canvas_, colour);
        }
        ForEachSelectedItem(ItemKind::Entrance, [&](std::span<const std::uint8_t> record) {
            DrawFrame(canvas_, FrameAround(EntranceMarker(DecodeEntrance(record), zoom_)));
        });
    }

    // Draws the eight handles of one item of the kind being edited. ResizeFrame yields nothing for
    // a kind without handles or a number the level lacks, and then nothing is drawn.
    void DrawHandles(std::int16_t number) {
        const std::optional<FrameLines> frame = ResizeFrame(level_, view_, view_.CurrentEditor, number);
        if (!frame) return;
        for (const Handle handle : AllHandles) {
            const PixelRect square = HandleSquare(*frame, handle);
            // The square is filled first and then outlined on its own outermost pixels, so the
            // pair stays within the rectangle HandlePixels reports.
            canvas_.FillRect(square.Left, square.Top, square.Right, square.Bottom, HandleColour);
            canvas_.Box(square.Left, square.Top, square.Right - 1, square.Bottom - 1, SelectionColour);
        }
    }

private:
    // Calls `draw` with the record of each selected item of `kind` in its mode.
    template <typename Draw>
    void ForEachSelectedItem(ItemKind kind, Draw draw) {
        if (view_.CurrentEditor != kind) return;
        // The selection may hold a number the area no longer has; ItemRecord gives nothing for it
        // and it is skipped.
        for (const std::int16_t number : view_.SelectedItems[KindIndex(kind)]) {
            if (const auto record = ItemRecord(level_, kind, number)) draw(*record);
        }
    }

    // The painter keeps references, so the level, the view state and the canvas must outlive it,
    // while the zoom is copied when it is made. RedrawLevel makes a new one for each repaint.
    const Level& level_;
    const ViewState& view_;
    Canvas& canvas_;
    std::int16_t zoom_;
};

}  // namespace

// The number of the item of the kind being edited under the pointer, counted from 1, or 0 for
// none. Area kinds are tested by whole view pixels in HitAreaItem; objects and sprites are
// compared with the unrounded coordinate, and the lowest number that holds it wins.
std::int16_t HitTest(const Level& level, const ViewState& view, double px, double py) {
    constexpr double FirstLivePixel = 5.0;
    // A sprite or object with this value in either coordinate is passed over.
    constexpr std::int16_t NeverHit = std::numeric_limits<std::int16_t>::max();
    if (!IsLayerShown(view, view.CurrentEditor)) return 0;
    if (IsAreaRecordKind(view.CurrentEditor)) {
        const std::optional<std::int64_t> x = PointerPixel(px), y = PointerPixel(py);
        if (!x || !y) return 0;
        return HitAreaItem(level, view, view.CurrentEditor, *x, *y);
    }
    // Unit 0 begins at pixel 4, but for objects and sprites a coordinate below 5 picks nothing.
    // The area kinds have returned above and have no such limit.
    if (px < FirstLivePixel || py < FirstLivePixel) return 0;
    const std::int64_t z = view.ZoomLevel;
    // The last pixel is included: at 8× a cell at 2 answers from 20 to 27. With a width or height
    // of zero or less the range is reversed and nothing can be inside.
    const auto contains = [&](std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height) {
        return static_cast<double>(ToPixel(x, z)) <= px &&
               px <= static_cast<double>(ToPixel(x + width, z) - 1) &&
               static_cast<double>(ToPixel(y, z)) <= py &&
               py <= static_cast<double>(ToPixel(y + height, z) - 1);
    };
    if (view.CurrentEditor == ItemKind::Sprite) {
        // The counter has 32 bits, so it can pass 32767 without overflowing. Beyond that the cast
        // gives a negative number, FindSprite returns nullptr and the loop ends.
        for (std::int32_t i = 1; i <= std::ssize(level.LevelSprites); ++i) {
            const LevelSprite* sprite = FindSprite(level, static_cast<std::int16_t>(i));
            if (sprite == nullptr) break;
            if (sprite->X == NeverHit || sprite->Y == NeverHit) continue;
            // A sprite is picked by its one-unit cell, even where a larger picture is drawn for
            // it.
            if (contains(sprite->X, sprite->Y, 1, 1)) return static_cast<std::int16_t>(i);
        }
    } else {
        for (std::int32_t i = 1; i <= std::ssize(level.LevelObjects); ++i) {
            const LevelObject* object = FindObject(level, static_cast<std::int16_t>(i));
            if (object == nullptr) break;
            if (object->X == NeverHit || object->Y == NeverHit) continue;
            if (contains(object->X, object->Y, object->Width, object->Height))
                return static_cast<std::int16_t>(i);
        }
    }
    return 0;
}

// The view pixels an item takes up with its frame, handles, label and lines, for repainting around
// it. They are the same whether or not the item is selected, so a change of selection is covered
// too. A number the level lacks gives an empty rectangle.
PixelRect AreaItemPixels(const Level& level, const ViewState& view, ItemKind kind, std::int16_t number) {
    const std::int16_t zoom = view.ZoomLevel;
    switch (kind) {
        case ItemKind::Object: {
            const LevelObject* object = FindObject(level, number);
            if (object == nullptr) return {};
            // The handles stand two pixels beyond the frame.
            return Grown(ItemPixels(object->X, object->Y, object->Width, object->Height, view), 2);
        }
        case ItemKind::Sprite: {
            const LevelSprite* sprite = FindSprite(level, number);
            if (sprite == nullptr) return {};
            return SpritePixels(*sprite, view);
        }
        default:
            break;
    }
    const auto record = ItemRecord(level, kind, number);
    if (!record) return {};
    switch (kind) {
        case ItemKind::Entrance: {
            const AreaEntrance e = DecodeEntrance(*record);
            const PixelRect marker = EntranceMarker(e, zoom);
            // One pixel more on each side takes in the selection frame; the label lies to the
            // right of the marker and is joined separately.
            return Union(Grown(marker, 1), EntranceLabel(e, marker, zoom).Box());
        }
        case ItemKind::View:
        case ItemKind::Zone: {
            const AreaRectangle r = DecodeRectangle(*record);
            const PixelRect outline = RectangleOutline(r, zoom);
            // The frame lies one pixel outside the outline and the handles two beyond that.
            return Union(Grown(outline, 3), RectangleLabel(r, outline, kind, zoom).Box());
        }
        case ItemKind::PathNode:
        case ItemKind::ProgressPathNode: {
            const RecordKind nodeKind = NodeRecordKind(kind);
            const std::size_t count = ItemCount(level, kind);
            const auto index = static_cast<std::size_t>(number - 1);
            const ViewPoint p = NodePoint(DecodePathNode(*record), zoom);
            // The selection box runs from 3 before the node to 3 after it, both included, so the
            // exclusive end is 4 after. That also covers the smaller marker.
            PixelRect pixels = {p.X - 3, p.Y - 3, p.X + 4, p.Y + 4};
            const std::optional<NodePlace> place =
                PlaceOfNode(PathSpans(level.HeaderBytes, nodeKind, count), index);
            // A node outside every path has neither a number nor lines.
            if (!place) return pixels;
            pixels = Union(pixels, NodeLabel(p, place->Place, zoom).Box());
            // Widens the result by the line to a neighbouring node, since moving this node moves
            // the lines that end at it. The added pixel gives a straight line a thickness of one.
            const auto lineTo = [&](std::size_t other) {
                const ViewPoint q =
                    NodePoint(DecodePathNode(AreaRecord(level.HeaderBytes, nodeKind, other)), zoom);
                pixels = Union(pixels, {std::min(p.X, q.X), std::min(p.Y, q.Y), std::max(p.X, q.X) + 1,
                                        std::max(p.Y, q.Y) + 1});
            };
            // A neighbour is taken only within the node's own path, which also keeps its index
            // within the node block. In a path of three nodes from index 4, node 4 has a line to
            // 5, node 5 to 4 and 6, and node 6 to 5.
            if (place->Place > 0) lineTo(index - 1);
            if (place->Place + 1 < place->Path.Count) lineTo(index + 1);
            return pixels;
        }
        default:
            return {};
    }
}

// The handle of one given item under the pointer, found on the same frame that DrawHandles draws.
// It gives None for a kind without handles, a missing item or a coordinate no pixel can have.
Handle HandleAt(const Level& level, const ViewState& view, ItemKind kind, std::int16_t number, double px,
                double py) {
    const std::optional<std::int64_t> x = PointerPixel(px), y = PointerPixel(py);
    if (!x || !y) return Handle::None;
    const std::optional<FrameLines> frame = ResizeFrame(level, view, kind, number);
    if (!frame) return Handle::None;
    return HandleOfFrame(*frame, *x, *y);
}

// The square of one handle in view pixels, as DrawHandles paints it; empty for None, a missing
// item or a kind that has no handles.
PixelRect HandlePixels(const Level& level, const ViewState& view, ItemKind kind, std::int16_t number,
                       Handle handle) {
    const std::optional<FrameLines> frame = ResizeFrame(level, view, kind, number);
    if (!frame) return {};
    return HandleSquare(*frame, handle);
}

// The side of the square view in pixels, 4096 at 8×. The sum is done in 64 bits, and DrawGrid
// draws no line from this pixel on.
std::int64_t ViewSize(const ViewState& view) {
    return std::int64_t{512} * view.ZoomLevel;
}

// Fills the rectangle of an object or a sprite's cell. With DisplayLines on, the last column and
// row stay unpainted, so neighbours are parted by a line of background: at 8× an item at 2 with
// width 3 fills 20 to 42 instead of 20 to 43.
void LevelPainter::DrawObjectGFX(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height,
                                 Colour colour) {
    if (IsPastTheView(x, y)) return;
    const std::int64_t zoom = view_.ZoomLevel;
    const std::int64_t s = view_.DisplayLines ? 1 : 0;
    const std::int64_t left = ToPixel(x, zoom);
    const std::int64_t top = ToPixel(y, zoom);
    const std::int64_t right = ToPixel(std::int64_t{x} + width, zoom) - s;
    const std::int64_t bottom = ToPixel(std::int64_t{y} + height, zoom) - s;
    canvas_.FillRect(left, top, right, bottom, colour);
}

// A number the level lacks draws nothing. The given colour counts only with OverrideColour;
// otherwise the object's own is used.
void LevelPainter::DrawObject(std::int16_t ObjNum, bool OverrideColour, Colour colour) {
    const LevelObject* object = FindObject(level_, ObjNum);
    if (object == nullptr) return;
    DrawObjectGFX(object->X, object->Y, object->Width, object->Height,
                  OverrideColour ? colour : object->Colour);
}

void LevelPainter::DrawSprite(std::int16_t ObjNum, bool OverrideColour, Colour colour) {
    const LevelSprite* sprite = FindSprite(level_, ObjNum);
    if (sprite == nullptr) return;
    if (!OverrideColour) {
        // An overriding colour can be shown only on the plain cell, so the picture is used just
        // when there is none. SpritePictureRect has already found the collection and the picture
        // for this ObjType, which is why the pointers below are used without a test.
        if (const auto where = SpritePictureRect(*sprite, view_)) {
            DrawPicture(*view_.SpritePictures->Find(sprite->ObjType), *where);
            return;
        }
    }
    DrawObjectGFX(sprite->X, sprite->Y, 1, 1, OverrideColour ? colour : sprite->Colour);
}

// Scales a picture into the given rectangle and blends it onto the canvas, touching only pixels
// inside both. The clipped rows and columns cost nothing, since the stepping starts at the first
// visible one.
void LevelPainter::DrawPicture(const RgbaPicture& picture, const PixelRect& where) {
    const std::int64_t left = std::max(where.Left, canvas_.OriginX());
    const std::int64_t top = std::max(where.Top, canvas_.OriginY());
    const std::int64_t right = std::min(where.Right, canvas_.OriginX() + canvas_.Width());
    const std::int64_t bottom = std::min(where.Bottom, canvas_.OriginY() + canvas_.Height());
    // Leaving here when nothing is visible also rules out a rectangle of no width or height, so
    // the divisions by the drawn sides below cannot be by zero.
    if (left >= right || top >= bottom) return;
    // Nearest neighbour: drawn pixel i of a side of `drawn` pixels shows source pixel
    // floor(i × side / drawn), stepped without a division per pixel.
    const std::int64_t drawnWidth = where.Right - where.Left;
    const std::int64_t drawnHeight = where.Bottom - where.Top;
    // The quotient is the source column of the first visible pixel and the remainder carries the
    // fraction on. A picture 16 wide drawn 24 wide and cut by 5 columns starts at 80 / 24 = 3,
    // rest 8; one step adds 16, reaches 24 and moves to column 4 with rest 0.
    const std::int64_t firstColumn = left - where.Left;
    const std::int64_t sourceX0 = firstColumn * picture.Width / drawnWidth;
    const std::int64_t restX0 = firstColumn * picture.Width % drawnWidth;
    std::span<Colour> pixels = canvas_.Pixels();
    for (std::int64_t y = top; y < bottom; ++y) {
        const std::int64_t sourceY = (y - where.Top) * picture.Height / drawnHeight;
        const std::uint32_t* source = picture.Pixels.data() + sourceY * picture.Width;
        // The origin is taken off here once for the row, so the inner loop can index by the view's
        // x directly.
        Colour* target = pixels.data() + (y - canvas_.OriginY()) * canvas_.Width() - canvas_.OriginX();
        std::int64_t sourceX = sourceX0, rest = restX0;
        for (std::int64_t x = left; x < right; ++x) {
            const std::uint32_t pixel = source[sourceX];
            const std::uint32_t alpha = pixel >> 24;
            if (alpha == 255) {
                // The opaque case, copied without blending; the mask drops the alpha byte so that
                // the canvas holds a plain colour.
                target[x] = pixel & 0xFFFFFFu;
            } else if (alpha != 0) {
                // Straight alpha over the opaque canvas, each channel rounded to nearest.
                const Colour below = target[x];
                Colour blended = 0;
                for (const int shift : {0, 8, 16}) {
                    const std::uint32_t over = (pixel >> shift) & 0xFFu;
                    const std::uint32_t under = (below >> shift) & 0xFFu;
                    // Adding 127 before the division by 255 rounds to the nearest value: 200 over
                    // 100 at alpha 128 is 25600 + 12700 = 38300, and 38427 / 255 gives 150. The
                    // result never exceeds 255, so no channel spills into the next.
                    blended |= ((over * alpha + under * (255 - alpha) + 127) / 255) << shift;
                }
                target[x] = blended;
            }
            rest += picture.Width;
            // A loop, not a single test, because a reduced picture skips source pixels: 32 columns
            // drawn as 8 move on by four at each step.
            while (rest >= drawnWidth) {
                rest -= drawnWidth;
                ++sourceX;
            }
        }
    }
}

void LevelPainter::DrawObjectTile(std::int16_t ObjNum) {
    const LevelObject* object = FindObject(level_, ObjNum);
    if (object == nullptr || IsPastTheView(object->X, object->Y)) return;
    // The zoom places only the corner, while the blocks keep their size. RedrawLevel therefore
    // uses this method at 16× alone, where a unit is as large as a block.
    const std::int64_t zoom = view_.ZoomLevel;
    const std::int64_t left = ToPixel(object->X, zoom);
    const std::int64_t top = ToPixel(object->Y, zoom);
    // Blocks are 16 pixels square whatever the zoom; an object whose blocks all miss the canvas
    // is skipped here, so that a window onto the view costs only what reaches it.
    constexpr std::int64_t BlockSize = 16;
    // A size of zero or less has no blocks and leaves first, so the rectangle tested against the
    // canvas is in the right order. An object 3 wide is tested over 48 pixels.
    if (object->Width <= 0 || object->Height <= 0 ||
        MissesCanvas(canvas_, left, top, left + BlockSize * object->Width,
                     top + BlockSize * object->Height)) {
        return;
    }
    DrawObjectGraphics(gfx_, object->Tile1, left, top, object->Width, object->Height, object->Tile2 == 0,
                       canvas_);
}

// Frames an object just outside its pixels. The left and top lines lie one pixel before it and the
// others on the first pixel after it: at 8× an object at 2 with width 3 fills 20 to 43 and gets
// lines at 19 and 44.
void LevelPainter::DrawSelObject(std::int16_t ObjNum) {
    const LevelObject* object = FindObject(level_, ObjNum);
    if (object == nullptr) return;
    const std::int64_t zoom = view_.ZoomLevel;
    const std::int64_t l = ToPixel(object->X, zoom) - 1;
    const std::int64_t t = ToPixel(object->Y, zoom) - 1;
    const std::int64_t r = ToPixel(std::int64_t{object->X} + object->Width, zoom);
    const std::int64_t b = ToPixel(std::int64_t{object->Y} + object->Height, zoom);
    canvas_.Line(l, t, r, t, SelectionColour);
    canvas_.Line(l, t, l, b, SelectionColour);
    canvas_.Line(r, t, r, b, SelectionColour);
    canvas_.Line(l, b, r, b, SelectionColour);
}

// The frame goes around the sprite's one-unit cell, not around its picture. A sprite beyond the
// drawn positions gets no frame, just as it gets no cell.
void LevelPainter::DrawSelSprite(std::int16_t ObjNum) {
    const LevelSprite* sprite = FindSprite(level_, ObjNum);
    if (sprite == nullptr || IsPastTheView(sprite->X, sprite->Y)) return;
    const std::int64_t zoom = view_.ZoomLevel;
    canvas_.Box(ToPixel(sprite->X, zoom) - 1, ToPixel(sprite->Y, zoom) - 1,
                ToPixel(std::int64_t{sprite->X} + 1, zoom), ToPixel(std::int64_t{sprite->Y} + 1, zoom),
                SelectionColour);
}

namespace {

// The grid's lines that reach the canvas: for each unit boundary from the first unit on, a column
// and a row one pixel wide across the view.
void DrawGrid(const ViewState& view, Canvas& canvas) {
    const std::int64_t zoom = view.ZoomLevel;
    if (zoom < GridMinimumZoom) return;
    // Each line takes the pixel just before its unit, so at 8× the lines are at 3, 11 and 19 while
    // the units begin at 4, 12 and 20.
    const std::int64_t first = ToPixel(0, zoom) - 1;
    const std::int64_t end = ViewSize(view);
    const auto lines = [&](std::int64_t origin, std::int64_t size, auto&& draw) {
        // The boundaries from the one at the canvas's first pixel (or the view's first) to its last.
        const std::int64_t from = std::max<std::int64_t>(0, (origin - first + zoom - 1) / zoom);
        for (std::int64_t u = from;; ++u) {
            const std::int64_t p = first + u * zoom;
            if (p >= origin + size || p >= end) break;
            // The remainder of 0 is 0, so the view's first boundary is a strong line.
            draw(p, u % GridMajorUnits == 0 ? GridMajorColour : GridColour);
        }
    };
    // The lines are cut to both the grid and the canvas, so none runs into the margin before the
    // first unit.
    const std::int64_t top = std::max(first, canvas.OriginY());
    const std::int64_t bottom = std::min(end, canvas.OriginY() + canvas.Height());
    const std::int64_t left = std::max(first, canvas.OriginX());
    const std::int64_t right = std::min(end, canvas.OriginX() + canvas.Width());
    // The faint lines first, so that the strong ones cross them whole.
    for (const Colour pass : {GridColour, GridMajorColour}) {
        lines(canvas.OriginX(), canvas.Width(), [&](std::int64_t x, Colour colour) {
            if (colour == pass) canvas.FillRect(x, top, x + 1, bottom, colour);
        });
        lines(canvas.OriginY(), canvas.Height(), [&](std::int64_t y, Colour colour) {
            if (colour == pass) canvas.FillRect(left, y, right, y + 1, colour);
        });
    }
}

}  // namespace

// Where a sprite's picture goes, or nothing when the sprite is to be drawn as a plain cell: no
// pictures are set, the zoom is too low, the position is beyond the drawn range or its type has no
// picture.
std::optional<PixelRect> SpritePictureRect(const LevelSprite& sprite, const ViewState& view) {
    const std::int64_t zoom = view.ZoomLevel;
    if (view.SpritePictures == nullptr || zoom < SpritePictureMinimumZoom ||
        IsPastTheView(sprite.X, sprite.Y))
        return std::nullopt;
    const RgbaPicture* picture = view.SpritePictures->Find(sprite.ObjType);
    if (picture == nullptr) return std::nullopt;
    // A picture is measured in level pixels, so at 8× one 24 wide becomes 12. The minimum keeps a
    // tiny one at a pixel, which also keeps DrawPicture's divisors above zero.
    const std::int64_t width = std::max<std::int64_t>(1, picture->Width * zoom / PixelsPerUnit);
    const std::int64_t height = std::max<std::int64_t>(1, picture->Height * zoom / PixelsPerUnit);
    // Centred on the cell; half a pixel up and left when the sides differ by an odd number.
    const auto offset = [](std::int64_t cell, std::int64_t side) {
        // This halves and rounds down on both sides of zero. In a cell of 8, a side of 5 gives 3 /
        // 2 = 1, and a side of 11 gives -3 and thus -(4 / 2) = -2.
        const std::int64_t d = cell - side;
        return d >= 0 ? d / 2 : -((1 - d) / 2);
    };
    const std::int64_t left = ToPixel(sprite.X, zoom) + offset(zoom, width);
    const std::int64_t top = ToPixel(sprite.Y, zoom) + offset(zoom, height);
    return PixelRect{left, top, left + width, top + height};
}

// All the pixels a sprite can touch: its cell with the selection frame, joined with its picture if
// one is drawn. The cell counts even under a picture, because the frame follows the cell.
PixelRect SpritePixels(const LevelSprite& sprite, const ViewState& view) {
    const PixelRect cell = ItemPixels(sprite.X, sprite.Y, 1, 1, view);
    const auto picture = SpritePictureRect(sprite, view);
    if (!picture) return cell;
    return {std::min(cell.Left, picture->Left), std::min(cell.Top, picture->Top),
            std::max(cell.Right, picture->Right), std::max(cell.Bottom, picture->Bottom)};
}

// The outline of the screen guide, or an empty rectangle when none is set, which RedrawLevel tests
// for. Starting one pixel early and ending before the next unit puts all four edges on the pixels
// the grid uses for its boundaries.
PixelRect ScreenGuidePixels(const ViewState& view) {
    if (!view.ScreenGuideAt) return {};
    const std::int64_t zoom = view.ZoomLevel;
    const auto [x, y] = *view.ScreenGuideAt;
    return {ToPixel(x, zoom) - 1, ToPixel(y, zoom) - 1, ToPixel(std::int64_t{x} + ScreenWidthUnits, zoom),
            ToPixel(std::int64_t{y} + ScreenHeightUnits, zoom)};
}

// Clears the canvas and paints the view from back to front; each step covers the ones before it,
// so the order of the calls decides what stays visible. Since every drawing step clips to the
// canvas, the same call serves the whole view and a small window onto it.
void RedrawLevel(const Level& level, const Graphics& gfx, const ViewState& view, Canvas& canvas) {
    LevelPainter painter(level, gfx, view, canvas);
    canvas.Clear();
    if (view.ShowObjects) {
        // Blocks have a fixed size that matches a unit only at this zoom; at the others objects
        // are plain rectangles.
        const bool withBlocks = view.ZoomLevel == 16;
        for (std::int32_t item = 1; item <= std::ssize(level.LevelObjects); ++item) {
            const auto number = static_cast<std::int16_t>(item);
            if (withBlocks) {
                painter.DrawObjectTile(number);
            } else {
                painter.DrawObject(number, false, 0);
            }
        }
        // The frames follow after all objects, so that none is hidden by a later object, and
        // appear only while objects are being edited. Sprites are still painted over them.
        if (view.CurrentEditor == ItemKind::Object) {
            ForEachSelected(view.SelectedObjectLine, view.SelectedObjectLines,
                            static_cast<std::int16_t>(level.LevelObjects.size()),
                            [&](std::int16_t number) { painter.DrawSelObject(number); });
        }
    }
    if (view.ShowSprites) {
        for (std::int32_t item = 1; item <= std::ssize(level.LevelSprites); ++item) {
            painter.DrawSprite(static_cast<std::int16_t>(item), false, 0);
        }
        if (view.CurrentEditor == ItemKind::Sprite) {
            ForEachSelected(view.SelectedSpriteLine, view.SelectedSpriteLines,
                            static_cast<std::int16_t>(level.LevelSprites.size()),
                            [&](std::int16_t number) { painter.DrawSelSprite(number); });
        }
    }
    if (view.ShowGrid) DrawGrid(view, canvas);
    AreaPainter area(level, view, canvas);
    // The area layers decode records from the header, so they are skipped as a whole when it holds
    // none.
    if (HoldsAreaRecords(level.HeaderBytes)) {
        if (view.ShowZones) area.DrawRectangles(ItemKind::Zone);
        if (view.ShowViews) area.DrawRectangles(ItemKind::View);
        if (view.ShowPaths) {
            // The ordinary paths come second and so lie over the progress paths where both share a
            // place.
            area.DrawPaths(ItemKind::ProgressPathNode);
            area.DrawPaths(ItemKind::PathNode);
        }
        if (view.ShowEntrances) area.DrawEntrances();
    }
    // The handles above every layer.
    if (view.ShowHandles && IsLayerShown(view, view.CurrentEditor)) {
        // The two selections are kept differently: objects as list lines from 0, which
        // ForEachSelected turns into item numbers, and views and zones as item numbers from 1,
        // which are passed on as they are.
        if (view.CurrentEditor == ItemKind::Object) {
            ForEachSelected(view.SelectedObjectLine, view.SelectedObjectLines,
                            static_cast<std::int16_t>(level.LevelObjects.size()),
                            [&](std::int16_t number) { area.DrawHandles(number); });
        } else if (view.CurrentEditor == ItemKind::View || view.CurrentEditor == ItemKind::Zone) {
            for (const std::int16_t number : view.SelectedItems[KindIndex(view.CurrentEditor)])
                area.DrawHandles(number);
        }
    }
    // The screen guide last.
    if (const PixelRect guide = ScreenGuidePixels(view); guide.Right > guide.Left) {
        // The guide's rectangle is half-open, while Box includes its far corner.
        canvas.Box(guide.Left, guide.Top, guide.Right - 1, guide.Bottom - 1, ScreenGuideColour);
    }
}

}  // namespace tessary
