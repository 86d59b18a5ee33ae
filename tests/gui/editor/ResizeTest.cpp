// Window tests of the resize handles: an object's, a view's and a zone's edges and corners dragged
// as one history step (objects in whole units, views and zones in units or, with Alt, pixels), the
// pointer's shape over the handles, and Escape taking a drag back.
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <array>
#include <string>

#include "core/level/AreaRecords.h"
#include "gui/widgets/CanvasWidget.h"
#include "support/EditorFixture.h"
#include "support/MouseInput.h"
#include "support/WindowChildren.h"

namespace tessary::testing {
namespace {

// At 4x, object 4 of the default area, (20,20) 4x4, covers view pixels 84..99 both ways: its left
// and top edges lie at 84, its right and bottom edges at 99.
constexpr std::int16_t Zoom = 4;
// One set of numbers serves both axes because the object is square and has X = Y = 20. Middle is
// unit 22, 8 pixels from Near and 7 from Far, which is far enough from every edge to hit no
// handle.
constexpr double Near = 84, Far = 99, Middle = 92;

// Holds one selected object at a fixed zoom, so that each test can press a handle straight away.
// The tests drive the view with mouse events and then read the result from the session's document,
// not from what is drawn.
class ResizeTest : public EditorFixture {
protected:
    void SetUp() override {
        OpenArea();
        Editor->ChangeZoomLevel(Zoom);
        // A handle answers only while its object is the whole selection, so a test that presses
        // one depends on this line.
        Editor->SelectItems(ItemKind::Object, {4});
        QApplication::processEvents();
    }

    QWidget* View() const { return Child<widgets::CanvasWidget>(*Editor, "pbxDisplay"); }
    // Numbers start at 1, as in the selection. Number 0 or one past the last object makes at()
    // throw.
    const LevelObject& Object(std::size_t number) const {
        return TheSession.Document.TheLevel().LevelObjects.at(number - 1);
    }
    // A move event has no button of its own, so the held left button goes in the second button
    // argument. The modifiers are passed on so that a case can hold Alt during the drag.
    void MoveWith(double x, double y, Qt::KeyboardModifiers modifiers) {
        SendMouse(View(), QEvent::MouseMove, x, y, Qt::NoButton, Qt::LeftButton, modifiers);
    }
};

// At 4x a unit is 4 pixels, so a pointer offset is divided by 4 and rounded. For the right edge, 8
// pixels give 2 units and width 6, while 5 pixels give 1.25, rounded to 1, and width 5. A side
// handle ignores the other axis, as the move {5, 3} shows. Limits apply afterwards: -60 on the
// bottom edge is -15 units, which would leave -11, so the height becomes 1.
TEST_F(ResizeTest, AnObjectsHandlesFollowThePointerInWholeUnitsAsOneStep) {
    const struct {
        const char* What;
        double PressX, PressY;
        // The pointer's moves from the press, in view pixels: the last one counts.
        std::vector<std::pair<double, double>> Moves;
        Qt::KeyboardModifiers Modifiers;
        LevelObject After;  // X, Y, Width, Height
    } cases[] = {
        {"right edge, two units wider", Far, Middle, {{3, 0}, {8, 0}}, Qt::NoModifier, {20, 20, 6, 4}},
        {"right edge, to the nearest unit", Far, Middle, {{5, 3}}, Qt::NoModifier, {20, 20, 5, 4}},
        {"Alt still gives whole units", Far, Middle, {{5, 0}}, Qt::AltModifier, {20, 20, 5, 4}},
        {"left edge, the right one stays", Near, Middle, {{-8, 0}}, Qt::NoModifier, {18, 20, 6, 4}},
        {"top-left corner", Near, Near, {{-4, 8}}, Qt::NoModifier, {19, 22, 5, 2}},
        {"bottom-right corner", Far, Far, {{8, 4}}, Qt::NoModifier, {20, 20, 6, 5}},
        {"bottom edge past the top keeps one unit", Middle, Far, {{0, -60}}, Qt::NoModifier, {20, 20, 4, 1}},
        {"left edge past the right keeps one unit", Near, Middle, {{40, 0}}, Qt::NoModifier, {23, 20, 1, 4}},
        {"left edge stops at the grid's edge", Near, Middle, {{-200, 0}}, Qt::NoModifier, {0, 20, 24, 4}},
        {"there and back leaves no step", Far, Middle, {{8, 0}, {0, 0}}, Qt::NoModifier, {20, 20, 4, 4}},
    };
    // A copy, not a reference: the document changes in each case and must equal this again after
    // the undo. Every case therefore starts from the same level and history position.
    const Level opened = TheSession.Document.TheLevel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Press(View(), c.PressX, c.PressY);
        // Without a drag the remaining checks would mean nothing, so the test stops here.
        ASSERT_TRUE(Editor->DragObject());
        for (const auto& [dx, dy] : c.Moves) MoveWith(c.PressX + dx, c.PressY + dy, c.Modifiers);
        // The release comes at the place of the last move and so adds no movement of its own.
        const auto [endX, endY] = c.Moves.back();
        Release(View(), c.PressX + endX, c.PressY + endY);
        EXPECT_FALSE(Editor->DragObject());

        // Starting from the opened object means that a resize which touched any field besides the
        // four set below would fail the comparison.
        LevelObject expected = opened.LevelObjects[3];
        expected.X = c.After.X;
        expected.Y = c.After.Y;
        expected.Width = c.After.Width;
        expected.Height = c.After.Height;
        EXPECT_EQ(Object(4), expected);
        const bool isChanged = expected != opened.LevelObjects[3];
        // The undo at the end of each changing case puts the position back to 0, so the next drag
        // ends at 1 again, however many moves it had.
        EXPECT_EQ(TheSession.Document.Position(), isChanged ? 1U : 0U);
        if (isChanged) {
            EXPECT_EQ(TheSession.Document.UndoText(), "Resize Object");
        }
        // The next case presses a handle without selecting again, so the object has to stay
        // selected through the resize and its undo.
        EXPECT_EQ(Editor->SelectedItems(), std::vector<std::int16_t>{4});
        if (isChanged) TheSession.Document.Undo();
        EXPECT_EQ(TheSession.Document.TheLevel(), opened);
        EXPECT_FALSE(Editor->HasModified());
    }
}

// The press is the one that resizes in the test above; only the selection differs. Object 4 keeps
// its width of 4 and goes from X 20 to 22, as 8 pixels are two units.
TEST_F(ResizeTest, APressAtAnEdgeOfAnUnselectedOrOneOfSeveralObjectsMovesIt) {
    const Level opened = TheSession.Document.TheLevel();
    // The selection is set anew in each round, because the press and drag of the round before may
    // have changed it. With {1, 4} object 1 is dragged along, and the comparison after the undo
    // covers it too.
    for (const std::vector<std::int16_t>& selected : {std::vector<std::int16_t>{1}, {1, 4}}) {
        SCOPED_TRACE(selected.size());
        Editor->SelectItems(ItemKind::Object, selected);
        Press(View(), Far, Middle);
        Move(View(), Far + 8, Middle);
        Release(View(), Far + 8, Middle);
        EXPECT_EQ(TheSession.Document.UndoText(), "Move Object");
        EXPECT_EQ(Object(4).X, 22);
        EXPECT_EQ(Object(4).Width, 4);
        TheSession.Document.Undo();
        EXPECT_EQ(TheSession.Document.TheLevel(), opened);
    }
}

// Object 4 is the whole selection, so toggling it leaves nothing selected. The move and release
// are still sent, to show that the press left no drag waiting for them.
TEST_F(ResizeTest, CtrlAtAHandleTogglesTheSelectionAndResizesNothing) {
    const Level opened = TheSession.Document.TheLevel();
    Press(View(), Far, Middle, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_FALSE(Editor->DragObject());
    Move(View(), Far + 8, Middle);
    Release(View(), Far + 8, Middle, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_TRUE(Editor->SelectedItems().empty());
    EXPECT_EQ(TheSession.Document.TheLevel(), opened);
    EXPECT_FALSE(TheSession.Document.CanUndo());
}

// A handle reaches a little outside the object: 2 pixels beyond an edge still count (82 and 101),
// 10 pixels beyond do not (109). Opposite corners share a diagonal shape, so top-left and
// bottom-right have one and the other two corners have the other.
TEST_F(ResizeTest, ThePointerTakesTheShapeOfTheHandleUnderIt) {
    const struct {
        double X, Y;
        Qt::CursorShape Shape;
    } cases[] = {
        {Far, Middle, Qt::SizeHorCursor},  {Near - 2, Middle, Qt::SizeHorCursor},
        {Middle, Near, Qt::SizeVerCursor}, {Middle, Far + 2, Qt::SizeVerCursor},
        {Near, Near, Qt::SizeFDiagCursor}, {Far, Far, Qt::SizeFDiagCursor},
        {Far, Near, Qt::SizeBDiagCursor},  {Near, Far, Qt::SizeBDiagCursor},
        {Middle, Middle, Qt::ArrowCursor}, {Far + 10, Middle, Qt::ArrowCursor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.X << "," << c.Y);
        // No button is held here, so the pointer only hovers and the shape comes from its place
        // alone.
        Move(View(), c.X, c.Y, Qt::NoButton);
        EXPECT_EQ(View()->cursor().shape(), c.Shape);
    }
    // A resize keeps the handle's shape wherever the pointer goes.
    Press(View(), Far, Middle);
    // On the opened object this same spot gives the arrow when hovered, as the {Middle, Middle}
    // case shows.
    Move(View(), Middle, Middle);
    EXPECT_EQ(View()->cursor().shape(), Qt::SizeHorCursor);
    Release(View(), Middle, Middle);
}

TEST_F(ResizeTest, EscapeDuringTheDragTakesItsStepBack) {
    // An earlier step has to exist, so that an Escape which took back one step too many would show
    // in the level and in the step count.
    TheSession.Document.MoveItems(ItemKind::Object, {1}, 1, 0);
    const Level before = TheSession.Document.TheLevel();

    Press(View(), Far, Middle);
    Move(View(), Far + 8, Middle);
    // The drag must already have changed the object, two units for 8 pixels, or the Escape would
    // have nothing to take back.
    ASSERT_EQ(Object(4).Width, 6);
    QTest::keyClick(View(), Qt::Key_Escape);
    EXPECT_EQ(TheSession.Document.TheLevel(), before);
    EXPECT_EQ(TheSession.Document.StepCount(), 1U);
    // Unlike an undo, the Escape drops the step altogether and it cannot be redone.
    EXPECT_FALSE(TheSession.Document.CanRedo());
    // The rest of the drag changes nothing.
    Move(View(), Far + 16, Middle);
    Release(View(), Far + 16, Middle);
    EXPECT_EQ(TheSession.Document.TheLevel(), before);

    // Escape before the drag changed anything leaves the earlier step alone.
    Press(View(), Far, Middle);
    QTest::keyClick(View(), Qt::Key_Escape);
    Release(View(), Far, Middle);
    EXPECT_EQ(TheSession.Document.StepCount(), 1U);
    EXPECT_EQ(TheSession.Document.UndoText(), "Move Object");
}

// The default area with a header in the game's layout, its one view at (64,48) 256 x 192 pixels,
// its one zone at (160,96) 128 x 64. At 16x a level pixel is a view pixel, 4 further on: the view's
// edges lie at 68 and 323 across, 52 and 243 down; the zone's at 164 and 291, 100 and 163.
EditorArea AreaWithRectangles() {
    EditorArea area = DefaultArea();
    // This has to come before the calls to put, which find their targets through the offsets
    // stored in this header.
    area.HeaderFile = GameLayoutHeaderFile(area.Sprites);
    std::vector<std::uint8_t>& bytes = area.HeaderFile;
    // Overwrites the first 8 bytes of a block. The header begins with an 8-byte entry for each
    // block, whose first four bytes are the block's offset, lowest byte first: 80 01 00 00 gives
    // 0x180. The block must already have room for the four fields.
    const auto put = [&bytes](std::size_t block, std::array<std::uint16_t, 4> fields) {
        std::size_t at = 0;
        for (std::size_t i = 0; i < 4; ++i) at |= std::size_t{bytes[block * 8 + i]} << (8 * i);
        for (const std::uint16_t field : fields) {
            // Fields are stored low byte first, so 256 becomes 00 01.
            bytes[at++] = static_cast<std::uint8_t>(field & 0xFF);
            bytes[at++] = static_cast<std::uint8_t>(field >> 8);
        }
    };
    put(7, {64, 48, 256, 192});
    put(8, {160, 96, 128, 64});
    return area;
}

// Views and zones are kept as records in the header's bytes, in pixels, so this fixture reads
// results by decoding those bytes. Nothing is selected here, since each test first picks the mode
// it needs.
class AreaResizeTest : public EditorFixture {
protected:
    void SetUp() override {
        OpenArea(AreaWithRectangles());
        Editor->ChangeZoomLevel(16);
    }

    QWidget* View() const { return Child<widgets::CanvasWidget>(*Editor, "pbxDisplay"); }
    // Decodes the first record of its kind from the document's current bytes. Any kind other than
    // View is read as a zone.
    AreaRectangle Rectangle(ItemKind kind) const {
        return DecodeRectangle(AreaRecord(TheSession.Document.TheLevel().HeaderBytes,
                                          kind == ItemKind::View ? RecordKind::View : RecordKind::Zone, 0));
    }
};

// A unit is 16 pixels here. The view's right edge dragged by 20 pixels moves 1.25 units, rounded
// to 1, so the width is 272; with Alt it moves all 20, giving 276. The zone's left edge dragged by
// 40 is exactly 2.5 units and goes to 3, so X is 160 + 48 = 208 and the width 80.
TEST_F(AreaResizeTest, AViewsOrAZonesHandlesSnapToUnitsOrWithAltToPixelsAsOneStep) {
    const struct {
        const char* What;
        ItemKind Kind;
        // Both points are absolute view pixels, unlike the offsets in the object table.
        double PressX, PressY, ToX, ToY;
        Qt::KeyboardModifiers Modifiers;
        std::int32_t X, Y, Width, Height;
    } cases[] = {
        {"view's right edge, to the nearest unit", ItemKind::View, 323, 150, 343, 150, Qt::NoModifier, 64, 48,
         272, 192},
        {"view's right edge with Alt, to the pixel", ItemKind::View, 323, 150, 343, 150, Qt::AltModifier, 64,
         48, 276, 192},
        {"view's top-left corner, the bottom-right one stays", ItemKind::View, 68, 52, 58, 82, Qt::NoModifier,
         48, 80, 272, 160},
        {"view's top-left corner with Alt", ItemKind::View, 68, 52, 58, 82, Qt::AltModifier, 54, 78, 266,
         162},
        {"view's bottom edge past its top keeps one pixel", ItemKind::View, 150, 243, 150, 10,
         Qt::AltModifier, 64, 48, 256, 1},
        {"zone's left edge", ItemKind::Zone, 164, 130, 204, 130, Qt::NoModifier, 208, 96, 80, 64},
        {"zone's bottom-left corner stops at the grid's left edge", ItemKind::Zone, 164, 163, 0, 200,
         Qt::NoModifier, 0, 96, 288, 96},
    };
    const Level opened = TheSession.Document.TheLevel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Editor->ChangeEditor(c.Kind);
        Editor->SelectItems(c.Kind, {1});
        Press(View(), c.PressX, c.PressY);
        ASSERT_TRUE(Editor->DragObject());
        // A stop halfway makes the drag two moves, which still have to end as a single history
        // step.
        SendMouse(View(), QEvent::MouseMove, (c.PressX + c.ToX) / 2, (c.PressY + c.ToY) / 2, Qt::NoButton,
                  Qt::LeftButton, c.Modifiers);
        SendMouse(View(), QEvent::MouseMove, c.ToX, c.ToY, Qt::NoButton, Qt::LeftButton, c.Modifiers);
        Release(View(), c.ToX, c.ToY);

        const AreaRectangle r = Rectangle(c.Kind);
        EXPECT_EQ(r.X, c.X);
        EXPECT_EQ(r.Y, c.Y);
        EXPECT_EQ(r.Width, c.Width);
        EXPECT_EQ(r.Height, c.Height);
        EXPECT_EQ(TheSession.Document.Position(), 1U);
        EXPECT_EQ(TheSession.Document.UndoText(), c.Kind == ItemKind::View ? "Resize View" : "Resize Zone");
        // Only the record's place and size changed in the header's bytes.
        const std::vector<std::uint8_t>& after = TheSession.Document.TheLevel().HeaderBytes.Bytes();
        std::vector<std::uint8_t> expected = opened.HeaderBytes.Bytes();
        const auto record =
            static_cast<std::ptrdiff_t>(opened.HeaderBytes.Block(c.Kind == ItemKind::View ? 7 : 8).Offset);
        // The copy and the comparison below use the same positions in both arrays, so a difference
        // in length ends the test first.
        ASSERT_EQ(after.size(), expected.size());
        // The record's four 16-bit fields were checked above by decoding them. Taking their 8
        // bytes over into the expected array leaves the comparison to prove that no other byte
        // changed.
        std::copy(after.begin() + record, after.begin() + record + 8, expected.begin() + record);
        EXPECT_EQ(after, expected);

        TheSession.Document.Undo();
        EXPECT_EQ(TheSession.Document.TheLevel(), opened);
        EXPECT_FALSE(Editor->HasModified());
    }
}

TEST_F(AreaResizeTest, EscapeTakesAViewsResizeBack) {
    Editor->ChangeEditor(ItemKind::View);
    Editor->SelectItems(ItemKind::View, {1});
    const Level opened = TheSession.Document.TheLevel();
    Press(View(), 323, 150);
    Move(View(), 363, 190);
    // 40 pixels are 2.5 units, rounded to 3, so the width is 256 + 48 = 304. The 40 pixels
    // downwards do not count for a side handle.
    ASSERT_EQ(Rectangle(ItemKind::View).Width, 304);
    QTest::keyClick(View(), Qt::Key_Escape);
    Release(View(), 363, 190);
    EXPECT_EQ(TheSession.Document.TheLevel(), opened);
    EXPECT_FALSE(TheSession.Document.CanUndo());
    EXPECT_FALSE(TheSession.Document.CanRedo());
}

}  // namespace
}  // namespace tessary::testing
