// Tests of the view's area layers (views, zones, entrances and paths): where each is drawn, what a
// hidden layer leaves, the repaint rectangles, windows onto the view, the hit tests and the handles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/level/AreaRecords.h"
#include "core/view/LevelView.h"
#include "support/AreaFiles.h"

namespace tessary {
namespace {

// Also the colour expected for label digits, arrows, the door and the dot, so a probe of ink holds
// only while ink and view background share one colour.
constexpr Colour Black = ViewBackgroundColour;
constexpr Colour Green = Palette16[10];

using Fields = std::initializer_list<std::pair<std::string_view, std::int64_t>>;

// The record starts as zeros, so fields not named are 0. `FindField` is dereferenced unchecked: a
// misspelt key breaks the test setup and is not skipped.
std::vector<std::uint8_t> Record(RecordKind kind, Fields fields) {
    std::vector<std::uint8_t> record(LayoutOf(kind).Size);
    for (const auto& [key, value] : fields) WriteField(record, *FindField(kind, key), value);
    return record;
}

// A header of the game's layout holding the records given, the sprite block only its end record.
AreaHeader HeaderOf(const std::vector<std::pair<RecordKind, std::vector<Fields>>>& blocks) {
    testing::AreaBlocks bytes;
    bytes[6] = testing::SpriteBlock();
    for (const auto& [kind, records] : blocks) {
        // Records are appended in the order given, and that order is their number: the first of a
        // kind is item 1. The kind's layout decides which block takes them.
        for (const Fields& fields : records) {
            const std::vector<std::uint8_t> record = Record(kind, fields);
            bytes[LayoutOf(kind).Block].insert(bytes[LayoutOf(kind).Block].end(), record.begin(),
                                               record.end());
        }
    }
    return AreaHeader(testing::AreaHeaderFile(bytes));
}

// The test area. At 4x level pixel p lies at view pixel p / 4 + 4:
//   view 1 (id 3) covers [20, 420) x [20, 220), view 2 (id 5) [244, 324) x [124, 184);
//   zone 1 (id 2) [28, 412) x [28, 212);
//   entrances' markers (9 pixels square) at (44, 84) (id 1, pipe up, the start entrance),
//   (124, 84) (id 7, pipe down), (204, 84) (id 9, door) and (284, 84) (id 12, normal);
//   the path's nodes at (84, 164), (164, 164), (164, 244); the progress path's at (429, 429) and
//   (504, 429).
Level AreaLevel() {
    Level level;
    // One unit is 4 view pixels at 4x, so the object at (2, 60) of 5 x 1 units covers [12, 32) x
    // [244, 248), clear of the markers and nodes above.
    level.LevelObjects = {LevelObject{2, 60, 5, 1, 0, 0, Green}};
    // Positions and sizes are in level pixels. View 1's x of 64 gives 64 / 4 + 4 = 20, and its
    // width of 1600 gives 400 view pixels, hence the right edge at 420. The path takes three nodes
    // from node 0, the progress path two from its own node block.
    level.HeaderBytes = HeaderOf({
        {RecordKind::Settings, {{{"startEntrance", 1}}}},
        {RecordKind::Entrance,
         {{{"x", 160}, {"y", 320}, {"id", 1}, {"type", 3}},
          {{"x", 480}, {"y", 320}, {"id", 7}, {"type", 4}},
          {{"x", 800}, {"y", 320}, {"id", 9}, {"type", 2}},
          {{"x", 1120}, {"y", 320}, {"id", 12}, {"type", 0}}}},
        {RecordKind::View,
         {{{"x", 64}, {"y", 64}, {"width", 1600}, {"height", 800}, {"id", 3}},
          {{"x", 960}, {"y", 480}, {"width", 320}, {"height", 240}, {"id", 5}}}},
        {RecordKind::Zone, {{{"x", 96}, {"y", 96}, {"width", 1536}, {"height", 736}, {"id", 2}}}},
        {RecordKind::Path, {{{"id", 0}, {"firstNode", 0}, {"nodeCount", 3}}}},
        {RecordKind::PathNode,
         {{{"x", 320}, {"y", 640}}, {{"x", 640}, {"y", 640}}, {{"x", 640}, {"y", 960}}}},
        {RecordKind::ProgressPath, {{{"id", 1}, {"firstNode", 0}, {"nodeCount", 2}}}},
        {RecordKind::ProgressPathNode, {{{"x", 1700}, {"y", 1700}}, {{"x", 2000}, {"y", 1700}}}},
    });
    return level;
}

// The area layers a view can show. Paths stands for both paths and progress paths, which share one
// switch, so the tests must count the nodes of both kinds when they turn it on.
enum class Layer : std::uint8_t { Entrances, Views, Zones, Paths };

ViewState Showing(std::initializer_list<Layer> layers, std::int16_t zoom = 4) {
    ViewState view;
    view.ZoomLevel = zoom;
    // Objects and sprites are on by default. Turned off here, they leave only the layers asked
    // for, and an empty list gives the bare background.
    view.ShowObjects = view.ShowSprites = false;
    for (const Layer layer : layers) {
        switch (layer) {
            case Layer::Entrances:
                view.ShowEntrances = true;
                break;
            case Layer::Views:
                view.ShowViews = true;
                break;
            case Layer::Zones:
                view.ShowZones = true;
                break;
            case Layer::Paths:
                view.ShowPaths = true;
                break;
        }
    }
    return view;
}

// Showing switches objects and sprites off, so they are switched on again here.
ViewState AllLayers(std::int16_t zoom = 4) {
    ViewState view = Showing({Layer::Entrances, Layer::Views, Layer::Zones, Layer::Paths}, zoom);
    view.ShowObjects = view.ShowSprites = true;
    return view;
}

// Draws one rectangle of the view on a fresh canvas. The origin is in view pixels and the canvas
// is addressed by view coordinates, so the same pixel has the same x and y in a window and in the
// whole view.
Canvas Drawn(const Level& level, const ViewState& view, std::int32_t width = 600, std::int32_t height = 600,
             std::int64_t originX = 0, std::int64_t originY = 0) {
    Canvas canvas(width, height, originX, originY);
    // Filled beforehand so that a pixel the redraw fails to cover keeps this colour and is not
    // taken for background.
    canvas.FillRect(originX, originY, originX + width, originY + height, Palette16[9]);
    RedrawLevel(level, Graphics{}, view, canvas);
    return canvas;
}

// Cast to the 16-bit type of item numbers, which run from 1 to this count.
std::int16_t Count(const Level& level, RecordKind kind) {
    return static_cast<std::int16_t>(AreaRecordCount(level.HeaderBytes, kind));
}

// Right and bottom are exclusive, so a rectangle whose right is not past its left holds no pixel.
bool Holds(const PixelRect& r, std::int64_t x, std::int64_t y) {
    return r.Left <= x && x < r.Right && r.Top <= y && y < r.Bottom;
}

// Every pixel where the two canvases differ lies in one of `rects`; the message names the first
// one that does not.
::testing::AssertionResult DiffersOnlyWithin(const Canvas& a, const Canvas& b,
                                             const std::vector<PixelRect>& rects) {
    bool anyDifference = false;
    // The bounds are those of `a`, so both canvases must have the same origin and size.
    for (std::int64_t y = a.OriginY(); y < a.OriginY() + a.Height(); ++y) {
        for (std::int64_t x = a.OriginX(); x < a.OriginX() + a.Width(); ++x) {
            if (a.Pixel(x, y) == b.Pixel(x, y)) continue;
            anyDifference = true;
            bool inside = false;
            for (const PixelRect& r : rects) inside = inside || Holds(r, x, y);
            if (!inside) {
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") changed outside";
            }
        }
    }
    // Two equal canvases fail as well. Without this, a layer that draws nothing or a selection
    // that shows nothing would pass as staying inside its rectangles.
    if (!anyDifference) return ::testing::AssertionFailure() << "nothing changed";
    return ::testing::AssertionSuccess();
}

TEST(AreaLayersTest, EachLayerDrawsWhereItsItemsAreAndNothingWhenHidden) {
    const Level level = AreaLevel();
    struct Probe {
        const char* What;
        Layer Of;
        std::int64_t X, Y;
        Colour Want;
    };
    // The probes fall on telling pixels. The up arrow's head is in row 2 of the 9-row marker and
    // the down arrow's in row 6, its mirror, and each marker is also probed in the other row.
    // (124, 204) is midway between nodes 3 and 1, where a closed path would be drawn; it lies
    // inside view 1 and zone 1, which are outlines only.
    const std::vector<Probe> probes = {
        {"view 1's left edge", Layer::Views, 20, 120, ViewOutlineColour},
        {"view 2's bottom edge", Layer::Views, 280, 183, ViewOutlineColour},
        {"view 1's label box", Layer::Views, 21, 21, ViewOutlineColour},
        {"ink of view 1's id 3", Layer::Views, 24, 23, Black},
        {"paper of view 1's id 3", Layer::Views, 22, 23, ViewOutlineColour},
        {"zone 1's left edge", Layer::Zones, 28, 150, ZoneOutlineColour},
        {"zone 1's label, at its bottom", Layer::Zones, 29, 204, ZoneOutlineColour},
        {"the start entrance's marker", Layer::Entrances, 45, 85, StartEntranceColour},
        {"another entrance's marker", Layer::Entrances, 125, 85, EntranceColour},
        {"the up arrow's head", Layer::Entrances, 47, 86, Black},
        {"below the up arrow's head", Layer::Entrances, 47, 90, StartEntranceColour},
        {"the down arrow's head", Layer::Entrances, 127, 90, Black},
        {"above the down arrow's head", Layer::Entrances, 127, 86, EntranceColour},
        {"the door's side", Layer::Entrances, 206, 88, Black},
        {"the normal entrance's dot", Layer::Entrances, 288, 88, Black},
        {"beside the dot", Layer::Entrances, 286, 88, EntranceColour},
        {"the start entrance's label", Layer::Entrances, 54, 84, StartEntranceColour},
        {"the first node", Layer::Paths, 84, 164, PathColour},
        {"the line from node 1 to 2", Layer::Paths, 124, 164, PathColour},
        {"the line from node 2 to 3", Layer::Paths, 164, 200, PathColour},
        {"no line from node 3 back to 1", Layer::Paths, 124, 204, Black},
        {"node 2's label", Layer::Paths, 167, 155, PathColour},
        {"the progress path's node", Layer::Paths, 429, 429, ProgressPathColour},
        {"the progress path's line", Layer::Paths, 466, 429, ProgressPathColour},
    };
    const Canvas nothing = Drawn(level, Showing({}));
    const Canvas everything = Drawn(level, AllLayers());
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.What);
        // Each probe is read three times: its layer alone, with the others on top or below, and
        // with nothing shown. The points are chosen so that no other layer or object covers them.
        EXPECT_EQ(Drawn(level, Showing({probe.Of})).Pixel(probe.X, probe.Y), probe.Want);
        EXPECT_EQ(everything.Pixel(probe.X, probe.Y), probe.Want);
        EXPECT_EQ(nothing.Pixel(probe.X, probe.Y), Black);
    }
    // The view state's defaults draw objects and sprites only: today's pictures.
    ViewState defaults;
    defaults.ZoomLevel = 4;
    // The same level with no area records at all. Equal pictures show that the records leave no
    // trace while their layers are off.
    Level withoutRecords = level;
    withoutRecords.HeaderBytes = AreaHeader{};
    EXPECT_EQ(Drawn(level, defaults), Drawn(withoutRecords, defaults));
    EXPECT_EQ(Drawn(level, Showing({})), Drawn(withoutRecords, Showing({})));
}

TEST(AreaLayersTest, EachLayerAndSelectionChangesOnlyItsItemsPixels) {
    const Level level = AreaLevel();
    struct Case {
        const char* What;
        ItemKind Kind;
        Layer Of;
    };
    const std::vector<Case> cases = {
        {"entrances", ItemKind::Entrance, Layer::Entrances},
        {"views", ItemKind::View, Layer::Views},
        {"zones", ItemKind::Zone, Layer::Zones},
        {"path nodes", ItemKind::PathNode, Layer::Paths},
        {"progress path nodes", ItemKind::ProgressPathNode, Layer::Paths},
    };
    // From one view pixel for 16 level pixels at 1x to one for each at 16x, so rounding and
    // fixed-size markers are both put to the test.
    for (const std::int16_t zoom : {1, 4, 16}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.What) + " at " + std::to_string(zoom) + "x");
            const std::int16_t count = Count(level, *RecordKindOf(c.Kind));
            const ViewState shown = Showing({c.Of}, zoom);
            // Big enough for every item at this zoom.
            const std::int32_t size = 140 * zoom;
            // Drawn at the same zoom with no layer on, so the difference is the layer alone.
            const Canvas before = Drawn(level, Showing({}, zoom), size, size);
            const Canvas layer = Drawn(level, shown, size, size);
            std::vector<PixelRect> all;
            for (const ItemKind kind : {ItemKind::PathNode, ItemKind::ProgressPathNode, c.Kind}) {
                // Other layers need only their own kind. The paths layer draws both kinds of node
                // whichever is tested, so the rectangles of both are collected; one kind then
                // comes up twice, which does no harm to a test for lying in any of them.
                if (c.Of != Layer::Paths && kind != c.Kind) continue;
                for (std::int16_t n = 1; n <= Count(level, *RecordKindOf(kind)); ++n)
                    all.push_back(AreaItemPixels(level, shown, kind, n));
            }
            EXPECT_TRUE(DiffersOnlyWithin(before, layer, all));
            // Selecting one item in its mode (with the handles shown) repaints its pixels only.
            for (std::int16_t n = 1; n <= count; ++n) {
                SCOPED_TRACE("selecting number " + std::to_string(n));
                ViewState selected = shown;
                selected.CurrentEditor = c.Kind;
                // Set before the unselected picture is taken, so that the two pictures differ by
                // the selection only.
                selected.ShowHandles = true;
                const Canvas unselected = Drawn(level, selected, size, size);
                selected.SelectedItems[static_cast<std::size_t>(c.Kind)] = {n};
                // The rectangle is asked for with the selecting state, as the frame and handles
                // reach beyond the item's own edges: view 1 starts at column 19 with its frame and
                // not at 20.
                EXPECT_TRUE(DiffersOnlyWithin(unselected, Drawn(level, selected, size, size),
                                              {AreaItemPixels(level, selected, c.Kind, n)}));
            }
        }
    }
}

// Moves item `number` of an area kind by (dx, dy) pixels, writing its record's bytes directly.
void Move(Level& level, ItemKind kind, std::int16_t number, std::int64_t dx, std::int64_t dy) {
    const RecordKind recordKind = *RecordKindOf(kind);
    const RecordLayout& layout = LayoutOf(recordKind);
    // Numbers start at 1, so record n begins n - 1 records into its block. Nothing checks the
    // range; callers stay within `Count`.
    const std::size_t at =
        level.HeaderBytes.Block(layout.Block).Offset + static_cast<std::size_t>(number - 1) * layout.Size;
    // A view onto the header's own bytes, so the writes below change `level` in place. Width,
    // height and the other fields stay as they are.
    const std::span<std::uint8_t> record(level.HeaderBytes.RawBytes().data() + at, layout.Size);
    WriteField(record, *FindField(recordKind, "x"), ReadField(record, recordKind, "x") + dx);
    WriteField(record, *FindField(recordKind, "y"), ReadField(record, recordKind, "y") + dy);
}

TEST(AreaLayersTest, MovingAnItemRepaintsOnlyItsPixelsBeforeAndAfter) {
    const Level level = AreaLevel();
    for (const std::int16_t zoom : {1, 4, 16}) {
        for (const ItemKind kind : {ItemKind::Entrance, ItemKind::View, ItemKind::Zone, ItemKind::PathNode,
                                    ItemKind::ProgressPathNode}) {
            // Made anew for each kind, so only the item being moved is selected and no other
            // kind's selection is drawn.
            ViewState view = AllLayers(zoom);
            view.CurrentEditor = kind;
            view.ShowHandles = true;
            const std::int32_t size = 140 * zoom;
            for (std::int16_t n = 1; n <= Count(level, *RecordKindOf(kind)); ++n) {
                SCOPED_TRACE("kind " + std::to_string(static_cast<int>(kind)) + " number " +
                             std::to_string(n) + " at " + std::to_string(zoom) + "x");
                view.SelectedItems[static_cast<std::size_t>(kind)] = {n};
                Level moved = level;
                // At 1x, 16 level pixels make one view pixel, so 37 and 21 shift an item by at
                // least 2 and 1. There is a change to see at the lowest zoom, and neither distance
                // is a whole number of units.
                Move(moved, kind, n, 37, 21);
                // Both rectangles are needed: the old one to clear the item, the new one to draw
                // it. For a path node they must also take in the lines to its neighbours, whose
                // ends move with it.
                EXPECT_TRUE(DiffersOnlyWithin(
                    Drawn(level, view, size, size), Drawn(moved, view, size, size),
                    {AreaItemPixels(level, view, kind, n), AreaItemPixels(moved, view, kind, n)}));
            }
        }
    }
}

TEST(AreaLayersTest, ObjectHandlesStayWithinTheObjectsPixels) {
    const Level level = AreaLevel();
    for (const std::int16_t zoom : {1, 4, 16}) {
        SCOPED_TRACE(std::to_string(zoom) + "x");
        ViewState view = AllLayers(zoom);
        view.SelectedObjectLine = 0;
        // The object is already selected here, so its frame is in both pictures and only the
        // handles differ. At 16x it reaches row 980, inside the 1200 drawn.
        const Canvas frameOnly = Drawn(level, view, 1200, 1200);
        view.ShowHandles = true;
        const Canvas handles = Drawn(level, view, 1200, 1200);
        EXPECT_TRUE(
            DiffersOnlyWithin(frameOnly, handles, {AreaItemPixels(level, view, ItemKind::Object, 1)}));
        // A handle is a square of 5 pixels; 2 in from its corner is the centre.
        const PixelRect corner = HandlePixels(level, view, ItemKind::Object, 1, Handle::BottomRight);
        EXPECT_EQ(handles.Pixel(corner.Left + 2, corner.Top + 2), HandleColour);
    }
}

TEST(AreaLayersTest, SelectedViewsAreFramedAndShowHandlesInTheirModeOnly) {
    const Level level = AreaLevel();
    ViewState view = Showing({Layer::Views});
    // Selected while the editor is still in its default mode, where a view's selection must not
    // show.
    view.SelectedItems[static_cast<std::size_t>(ItemKind::View)] = {1};
    // View 1's frame runs from (19, 19) to (420, 220); its top handle is centred at (219, 19).
    EXPECT_EQ(Drawn(level, view).Pixel(100, 19), Black) << "framed in the layout mode";
    view.CurrentEditor = ItemKind::View;
    const Canvas framed = Drawn(level, view);
    EXPECT_EQ(framed.Pixel(100, 19), SelectionColour);
    EXPECT_EQ(framed.Pixel(219, 19), SelectionColour);
    // The top handle would cover rows 17 to 21 around the frame line at 19. Row 21 still being
    // background shows that the frame came without handles.
    EXPECT_EQ(framed.Pixel(219, 21), Black);
    view.ShowHandles = true;
    const Canvas withHandles = Drawn(level, view);
    for (const Handle handle : {Handle::TopLeft, Handle::Top, Handle::BottomRight, Handle::Left}) {
        const PixelRect square = HandlePixels(level, view, ItemKind::View, 1, handle);
        EXPECT_EQ(withHandles.Pixel(square.Left + 2, square.Top + 2), HandleColour);
        // The square's corner pixel has the frame's colour and its middle the handle's, so a
        // handle is a filled square with a border.
        EXPECT_EQ(withHandles.Pixel(square.Left, square.Top), SelectionColour);
    }
    // Two pixels left of the centre column, (19 + 420) / 2 = 219 rounded down.
    EXPECT_EQ(HandlePixels(level, view, ItemKind::View, 1, Handle::Top).Left, 217);
}

TEST(AreaLayersTest, AWindowOntoTheViewEqualsThatRectangleOfTheWholeView) {
    const Level level = AreaLevel();
    struct Case {
        std::int16_t Zoom;
        ItemKind Mode;
        std::int64_t X, Y;
        std::int32_t Width, Height;
    };
    // The windows cut through items on purpose. The one at (100, 150) begins between nodes 1 and
    // 2, so their line comes in from outside. The one at (1700, 1690) holds the progress path's
    // first node at 1704 but ends at 2000, before the second at 2004, so the line must run out of
    // it.
    const std::vector<Case> cases = {
        {1, ItemKind::Entrance, 0, 0, 300, 300},      {4, ItemKind::View, 15, 15, 33, 41},
        {4, ItemKind::PathNode, 100, 150, 77, 120},   {4, ItemKind::Object, 40, 80, 20, 20},
        {16, ItemKind::Zone, 90, 90, 500, 400},       {16, ItemKind::ProgressPathNode, 1700, 1690, 300, 40},
        {16, ItemKind::Entrance, 150, 310, 600, 300}, {8, ItemKind::View, 500, 250, 333, 222},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("zoom " + std::to_string(c.Zoom) + " at (" + std::to_string(c.X) + ", " +
                     std::to_string(c.Y) + ")");
        ViewState view = AllLayers(c.Zoom);
        view.CurrentEditor = c.Mode;
        view.ShowHandles = true;
        view.SelectedObjectLine = 0;
        // Some kinds have a single item, such as the one zone, so the selection also holds a
        // number without an item, which both drawings have to treat alike.
        for (const ItemKind kind : AllItemKinds) view.SelectedItems[static_cast<std::size_t>(kind)] = {1, 2};
        const Canvas whole = Drawn(level, view, 2200, 2200);
        const Canvas window = Drawn(level, view, c.Width, c.Height, c.X, c.Y);
        // Given the window's own origin, so that pixels are copied between equal view coordinates
        // and the canvases can be compared as a whole.
        Canvas expected(c.Width, c.Height, c.X, c.Y);
        for (std::int64_t y = c.Y; y < c.Y + c.Height; ++y)
            for (std::int64_t x = c.X; x < c.X + c.Width; ++x) expected.SetPixel(x, y, whole.Pixel(x, y));
        EXPECT_EQ(window, expected);
    }
}

TEST(AreaLayersTest, AHeaderWithoutAConsistentTableHasNoAreaItems) {
    Level level = AreaLevel();
    // Block 13's entry made to run past the end of the file.
    level.HeaderBytes.RawBytes()[13 * 8 + 4] = 0xF0;
    // Makes sure the changed byte really broke the table, or the checks below would be about an
    // intact header.
    ASSERT_FALSE(HoldsAreaRecords(level.HeaderBytes));
    ViewState view = AllLayers();
    // The picture compared with has no objects, so they are hidden here too; the area layers stay
    // on and must draw nothing.
    view.ShowObjects = false;
    view.CurrentEditor = ItemKind::Entrance;
    EXPECT_EQ(Drawn(level, view), Drawn(level, Showing({})));
    // The same point hits entrance 1 when the table is intact.
    EXPECT_EQ(HitTest(level, view, 45, 85), 0);
    const PixelRect none = AreaItemPixels(level, view, ItemKind::Entrance, 1);
    EXPECT_TRUE(none.Right <= none.Left);
}

// The cases sit on both sides of each limit. Entrance 1's marker is [44, 53), so 52.9 hits while
// 53 and 43.5 miss. Node 1 at (84, 164) reaches 3 pixels, so 87 hits and 88 misses. View 2's left
// edge is 244 and 241 still picks it over view 1 around it. Positions that are not finite hit
// nothing.
TEST(AreaLayersHitTest, TheItemOfTheCurrentModeUnderThePixel) {
    const Level level = AreaLevel();
    struct Case {
        ItemKind Mode;
        double X, Y;
        std::int16_t Want;
    };
    const std::vector<Case> cases = {
        {ItemKind::Entrance, 45, 85, 1},
        {ItemKind::Entrance, 44, 84, 1},
        {ItemKind::Entrance, 52.9, 92.9, 1},
        {ItemKind::Entrance, 53, 85, 0},  // just right of the marker: its label
        {ItemKind::Entrance, 125, 90, 2},
        {ItemKind::Entrance, 43.5, 85, 0},
        {ItemKind::View, 20, 120, 1},   // on view 1's edge
        {ItemKind::View, 23, 120, 1},   // within reach of it
        {ItemKind::View, 200, 120, 1},  // inside view 1 only
        {ItemKind::View, 280, 150, 2},  // inside both: the smaller
        {ItemKind::View, 241, 150, 2},  // within reach of view 2's edge
        {ItemKind::View, 500, 500, 0},
        {ItemKind::Zone, 28, 150, 1},
        {ItemKind::Zone, 200, 120, 1},
        {ItemKind::Zone, 20, 120, 0},
        {ItemKind::PathNode, 84, 164, 1},
        {ItemKind::PathNode, 87, 167, 1},
        {ItemKind::PathNode, 88, 164, 0},
        {ItemKind::PathNode, 164, 244, 3},
        {ItemKind::PathNode, 124, 164, 0},  // on a line, not a node
        {ItemKind::PathNode, 429, 429, 0},  // the progress path's node
        {ItemKind::ProgressPathNode, 429, 429, 1},
        {ItemKind::ProgressPathNode, 506, 427, 2},
        {ItemKind::Entrance, std::nan(""), 85, 0},
        {ItemKind::View, std::numeric_limits<double>::infinity(), 120, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(static_cast<int>(c.Mode)) + " at (" + std::to_string(c.X) +
                     ", " + std::to_string(c.Y) + ")");
        // With every layer visible, the mode alone decides which kind may be hit: (429, 429) is
        // node 1 in the progress path mode and nothing in the path mode.
        ViewState view = AllLayers();
        view.CurrentEditor = c.Mode;
        EXPECT_EQ(HitTest(level, view, c.X, c.Y), c.Want);
        // A hidden layer's items are never hit.
        view.ShowEntrances = view.ShowViews = view.ShowZones = view.ShowPaths = false;
        EXPECT_EQ(HitTest(level, view, c.X, c.Y), 0);
    }
    // In the default mode objects are what can be hit. (14, 244) lies in the object's first row.
    ViewState layout = AllLayers();
    EXPECT_EQ(HitTest(level, layout, 14, 244), 1) << "the object under the entrances";
    layout.ShowObjects = false;
    EXPECT_EQ(HitTest(level, layout, 14, 244), 0);
}

// A pointer within 3 pixels of a frame line takes it: for column 19, 16 hits and 15 does not; for
// column 420, 423 hits and 424 does not. Near a column and a row at once it is a corner. For the
// one-unit-high object, row 245 is 2 from the top line at 243 and 3 from the bottom at 248, so the
// top wins; row 246 is the reverse.
TEST(AreaLayersHitTest, HandlesAtTheEdgesAndCornersOfViewsZonesAndObjects) {
    const Level level = AreaLevel();
    struct Case {
        ItemKind Kind;
        std::int16_t Number;
        double X, Y;
        Handle Want;
    };
    // View 1's frame lines: columns 19 and 420, rows 19 and 220. The object (2, 60) of 5 x 1
    // units: columns 11 and 32, rows 243 and 248 (so close that the nearer row wins).
    const std::vector<Case> cases = {
        {ItemKind::View, 1, 19, 19, Handle::TopLeft},   {ItemKind::View, 1, 420, 220, Handle::BottomRight},
        {ItemKind::View, 1, 419, 18, Handle::TopRight}, {ItemKind::View, 1, 18, 221, Handle::BottomLeft},
        {ItemKind::View, 1, 21, 120, Handle::Left},     {ItemKind::View, 1, 16, 120, Handle::Left},
        {ItemKind::View, 1, 15, 120, Handle::None},     {ItemKind::View, 1, 200, 17, Handle::Top},
        {ItemKind::View, 1, 423, 120, Handle::Right},   {ItemKind::View, 1, 424, 120, Handle::None},
        {ItemKind::View, 1, 200, 222, Handle::Bottom},  {ItemKind::View, 1, 200, 120, Handle::None},
        {ItemKind::View, 3, 19, 19, Handle::None},      {ItemKind::Zone, 1, 27, 27, Handle::TopLeft},
        {ItemKind::Zone, 1, 412, 100, Handle::Right},   {ItemKind::Object, 1, 11, 245, Handle::TopLeft},
        {ItemKind::Object, 1, 20, 246, Handle::Bottom}, {ItemKind::Object, 1, 32, 246, Handle::BottomRight},
        {ItemKind::Object, 1, 20, 251, Handle::Bottom}, {ItemKind::Object, 1, 20, 252, Handle::None},
        {ItemKind::Object, 2, 11, 245, Handle::None},   {ItemKind::Entrance, 1, 44, 84, Handle::None},
        {ItemKind::PathNode, 1, 84, 164, Handle::None},
    };
    // Nothing is selected and ShowHandles is not set: HandleAt answers for the kind and number
    // passed in. Numbers without an item, such as view 3 or object 2, and kinds without edges to
    // drag, entrances and nodes, give None.
    const ViewState view = AllLayers();
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(static_cast<int>(c.Kind)) + " " + std::to_string(c.Number) +
                     " at (" + std::to_string(c.X) + ", " + std::to_string(c.Y) + ")");
        EXPECT_EQ(HandleAt(level, view, c.Kind, c.Number, c.X, c.Y), c.Want);
        // The handle found holds the pixel's square or lies on the edge its square centres on.
        if (c.Want == Handle::None) continue;
        const PixelRect square = HandlePixels(level, view, c.Kind, c.Number, c.Want);
        // The square drawn reaches 2 pixels to each side of its centre, one less than the
        // pointer's reach, so a handle can be taken just outside its square.
        EXPECT_EQ(square.Right - square.Left, 5);
    }
}

TEST(AreaLayersHitTest, LevelPixelsAndViewPixels) {
    struct Case {
        std::int64_t Pixel;
        std::int16_t Zoom;
        std::int64_t View;
    };
    // The view pixel is pixel * zoom / 16 rounded down, plus 4. Negative pixels show why it must
    // round down and not towards zero: -1 at 1x gives -1 + 4 = 3, where cutting off the fraction
    // would give 4, the same as pixel 0.
    const std::vector<Case> cases = {
        {0, 1, 4}, {15, 1, 4}, {16, 1, 5},  {-1, 1, 3},     {-16, 1, 3},          {-17, 1, 2},
        {7, 2, 4}, {8, 2, 5},  {32, 4, 12}, {100, 16, 104}, {-32768, 16, -32764}, {65535, 16, 65539},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Pixel) + " at " + std::to_string(c.Zoom) + "x");
        EXPECT_EQ(AreaPixelToView(c.Pixel, c.Zoom), c.View);
    }
    // Each view pixel's first level pixel is drawn there; the pixel before it is not.
    for (const std::int16_t zoom : {1, 2, 4, 8, 16}) {
        // Starts below 0 so that the margin and pixels left of the level are covered, where
        // rounding goes wrong most easily.
        for (std::int64_t v = -40; v < 300; ++v) {
            SCOPED_TRACE(std::to_string(v) + " at " + std::to_string(zoom) + "x");
            // A quarter into the pixel, so the pointer's fraction has to be dropped. For v = 12 at
            // 4x the result is (12 - 4) * 16 / 4 = 32, and level pixel 31 belongs to view pixel
            // 11.
            const std::int64_t first = PointerAreaPixel(static_cast<double>(v) + 0.25, zoom);
            EXPECT_EQ(AreaPixelToView(first, zoom), v);
            EXPECT_EQ(AreaPixelToView(first - 1, zoom), v - 1);
        }
    }
    // Zoom 0 would divide by zero and a NaN has no integer value, so both give pixel 0.
    EXPECT_EQ(PointerAreaPixel(10, 0), 0);
    EXPECT_EQ(PointerAreaPixel(std::nan(""), 4), 0);
}

}  // namespace
}  // namespace tessary
