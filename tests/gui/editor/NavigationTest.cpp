// Moving around the level editor's view: wheel, touchpad and middle-button scrolling, the zoom
// steps around the pointer, the pointer's cell and item in the status bar, the view following the
// list's choice, the title and the tooltips.
#include <QAction>
#include <QCursor>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>
#include <string>
#include <utility>

#include "Version.h"
#include "support/EditorFixture.h"
#include "support/MouseInput.h"
#include "support/WindowChildren.h"

namespace tessary::testing {
namespace {

using widgets::Prompt;
using widgets::PromptButton;
using widgets::PromptButtons;
using widgets::PromptIcon;

const Prompt Zoom16Warning{
    "Warning:\nThe graphics mode is incomplete and will not show correct graphics.\n"
    "Are you sure you want to continue?",
    widgets::AppTitle, PromptButtons::YesNo, PromptButton::Yes, PromptIcon::Warning};

class NavigationTest : public EditorFixture {
protected:
    widgets::CanvasWidget* View() const { return Child<widgets::CanvasWidget>(*Editor, "pbxDisplay"); }
    QWidget* Scroller() const { return Child<QWidget>(*Editor, "pbxScroller"); }
    QScrollBar* Horizontal() const { return Child<QScrollBar>(*Editor, "hscScroller"); }
    QScrollBar* Vertical() const { return Child<QScrollBar>(*Editor, "vscScroller"); }
    QString PointerText() const { return Child<QLabel>(*Editor, "lblPointer")->text(); }
    QPoint ScrollValues() const { return {Horizontal()->value(), Vertical()->value()}; }
    void ScrollTo(int h, int v) const {
        Horizontal()->setValue(h);
        Vertical()->setValue(v);
    }

    // A wheel event at `at` (scroller pixels) as the window system sends it to the view.
    void Wheel(QPoint at, QPoint angle, QPoint pixels = {}, Qt::KeyboardModifiers modifiers = {}) const {
        const QPointF local = View()->mapFrom(Scroller(), at);
        QWheelEvent event(local, View()->mapToGlobal(local), pixels, angle, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(View(), &event);
    }

    // The cell under `at` (scroller pixels) at the current zoom and scroll.
    std::pair<std::int64_t, std::int64_t> CellAt(QPoint at) const {
        const QPoint pixel = View()->mapFrom(Scroller(), at);
        return {PointerCell(pixel.x(), Editor->ZoomLevel()), PointerCell(pixel.y(), Editor->ZoomLevel())};
    }
};

TEST_F(NavigationTest, WheelAndTouchpadScrollTheViewInBothDirections) {
    OpenArea();
    QApplication::setWheelScrollLines(3);  // a notch: 3 lines of 16 pixels, 12 cells at 4x
    struct Case {
        const char* Name;
        QPoint Angle, Pixels;
        Qt::KeyboardModifiers Modifiers;
        QPoint Moved;  // scroll bar steps: horizontal, vertical
    };
    const Case cases[] = {
        {"wheel down", {0, -120}, {}, Qt::NoModifier, {0, 12}},
        {"wheel up", {0, 120}, {}, Qt::NoModifier, {0, -12}},
        {"Shift+wheel down", {0, -120}, {}, Qt::ShiftModifier, {12, 0}},
        {"Shift+wheel up", {0, 120}, {}, Qt::ShiftModifier, {-12, 0}},
        {"tilt wheel right", {-120, 0}, {}, Qt::NoModifier, {12, 0}},
        {"touchpad up and left", {40, 80}, {20, 40}, Qt::NoModifier, {-5, -10}},
        {"touchpad down and right", {-40, -80}, {-20, -40}, Qt::NoModifier, {5, 10}},
        {"half a notch", {0, -60}, {}, Qt::NoModifier, {0, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ScrollTo(100, 100);
        Wheel({50, 50}, c.Angle, c.Pixels, c.Modifiers);
        EXPECT_EQ(ScrollValues(), QPoint(100, 100) + c.Moved);
    }
    // Pixels short of a cell carry over: two 2-pixel moves make one cell at 4x.
    ScrollTo(100, 100);
    Wheel({50, 50}, {0, -4}, {0, -2});
    EXPECT_EQ(ScrollValues(), QPoint(100, 100));
    Wheel({50, 50}, {0, -4}, {0, -2});
    EXPECT_EQ(ScrollValues(), QPoint(100, 101));
    // The scroll bars stop at their ends.
    ScrollTo(2, 510);
    Wheel({50, 50}, {120, -120});
    EXPECT_EQ(ScrollValues(), QPoint(0, 512));
}

TEST_F(NavigationTest, MiddleDragPansTheViewAndMovesNothing) {
    OpenArea();
    // Object 1 lies under the press: a middle drag must not move it. The left end stops the pan.
    Press(View(), 14, 17, Qt::MiddleButton);
    Move(View(), 54, 5, Qt::MiddleButton);  // at 4x: 10 cells right, 3 cells up
    EXPECT_EQ(ScrollValues(), QPoint(0, 3));
    Release(View(), 54, 5, Qt::MiddleButton);

    ScrollTo(100, 100);
    const QPoint middle(60, 60);
    const QPoint middleGlobal = View()->mapToGlobal(middle);
    Press(View(), middle.x(), middle.y(), Qt::MiddleButton);
    Move(View(), middle.x() - 40, middle.y() + 20, Qt::MiddleButton);
    EXPECT_EQ(ScrollValues(), QPoint(110, 95));
    // Back where the drag began: the view is where it was.
    const QPoint back = View()->mapFromGlobal(middleGlobal);
    Move(View(), back.x(), back.y(), Qt::MiddleButton);
    EXPECT_EQ(ScrollValues(), QPoint(100, 100));
    Release(View(), back.x(), back.y(), Qt::MiddleButton);
    // After the release, moves pan no more.
    Move(View(), back.x() + 40, back.y(), Qt::NoButton);
    EXPECT_EQ(ScrollValues(), QPoint(100, 100));
    EXPECT_FALSE(Editor->HasModified());
    EXPECT_FALSE(Editor->DragObject());
}

TEST_F(NavigationTest, ZoomStepsKeepTheCellUnderThePointer) {
    OpenArea();
    const QPoint anchor(101, 57);
    struct Case {
        std::int16_t From;
        bool IsIn;
        bool ByWheel;  // Ctrl+wheel at the anchor; otherwise the menu item, the pointer at the anchor
        std::int16_t To;
    };
    const Case cases[] = {
        {1, true, true, 2},    {2, true, false, 4},  {4, true, true, 8},   {8, false, false, 4},
        {4, false, true, 2},   {2, false, false, 1}, {1, false, true, 1},  {1, false, false, 1},
        {16, true, false, 16}, {16, true, true, 16}, {16, false, true, 8}, {8, true, true, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.From) + (c.IsIn ? " in" : " out") +
                     (c.ByWheel ? " by wheel" : " by menu"));
        Editor->ChangeZoomLevel(c.From);
        ScrollTo(200, 150);
        const auto cell = CellAt(anchor);
        if (c.From == 8 && c.IsIn) Prompts.Expect(Zoom16Warning, PromptButton::No);
        if (c.ByWheel) {
            Wheel(anchor, {0, c.IsIn ? 120 : -120}, {}, Qt::ControlModifier);
        } else {
            QCursor::setPos(Scroller()->mapToGlobal(anchor));
            Child<QAction>(*Editor, c.IsIn ? "mnuZoomIn" : "mnuZoomOut")->trigger();
        }
        EXPECT_EQ(Editor->ZoomLevel(), c.To);
        EXPECT_EQ(CellAt(anchor), cell);
        if (c.From == c.To) {
            EXPECT_EQ(ScrollValues(), QPoint(200, 150));
        }
    }
}

TEST_F(NavigationTest, ZoomInToSixteenAsksTheWarningAndNoKeepsTheZoom) {
    OpenArea();
    Editor->ChangeZoomLevel(8);
    QCursor::setPos(Editor->mapToGlobal(QPoint(-200, -200)));  // away: the view's middle stays
    Prompts.Expect(Zoom16Warning, PromptButton::No);
    Child<QAction>(*Editor, "mnuZoomIn")->trigger();
    EXPECT_EQ(Editor->ZoomLevel(), 8);
    EXPECT_TRUE(Child<QAction>(*Editor, "mnuZoom8x")->isChecked());
    Prompts.Expect(Zoom16Warning, PromptButton::Yes);
    Child<QAction>(*Editor, "mnuZoomIn")->trigger();
    EXPECT_EQ(Editor->ZoomLevel(), 16);
    EXPECT_TRUE(Child<QAction>(*Editor, "mnuZoom16x")->isChecked());

    // The keys step the same way, and in to 16x asks again.
    Editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Editor.get()));
    QTest::keyClick(Editor.get(), Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(Editor->ZoomLevel(), 8);
    Prompts.Expect(Zoom16Warning, PromptButton::No);
    QTest::keyClick(Editor.get(), Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(Editor->ZoomLevel(), 8);
    QTest::keyClick(Editor.get(), Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(Editor->ZoomLevel(), 4);
    QTest::keyClick(Editor.get(), Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(Editor->ZoomLevel(), 8);

    // The keys: the platform's zoom keys, Ctrl+= beside Ctrl++, and Ctrl+-.
    const QList<QKeySequence> in = Child<QAction>(*Editor, "mnuZoomIn")->shortcuts();
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::ZoomIn))
        EXPECT_TRUE(in.contains(key));
    EXPECT_TRUE(in.contains(QKeySequence(Qt::CTRL | Qt::Key_Equal)));
    EXPECT_TRUE(
        Child<QAction>(*Editor, "mnuZoomOut")->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Minus)));
}

TEST_F(NavigationTest, StatusBarNamesTheCellAndTheItemUnderThePointer) {
    OpenArea();
    // The pixels below are the view's with no palette dock beside it.
    Editor->ShowPalette(false);
    QApplication::processEvents();
    const QString statusText = Child<QLabel>(*Editor, "stbStatusText")->text();
    EXPECT_EQ(PointerText(), "");
    // At 4x, unit u begins at pixel 4u + 4: (14, 17) is cell (2, 3), on object 1 (2,3 5x1).
    Move(View(), 14, 17, Qt::NoButton);
    EXPECT_EQ(PointerText(), "x 2, y 3 - " + Child<QListWidget>(*Editor, "lstObjects")->item(0)->text());
    Move(View(), 200, 101, Qt::NoButton);
    EXPECT_EQ(PointerText(), "x 49, y 24");
    // Scrolled by the wheel, the pointer stays and the cell under it changes.
    Wheel(View()->mapTo(Scroller(), QPoint(200, 101)), {0, -120});
    EXPECT_EQ(PointerText(), "x 49, y 36");
    ScrollTo(0, 0);

    // In sprite mode the sprites count: sprite 2 at (30,5).
    Editor->ChangeEditor(ItemKind::Sprite);
    Move(View(), 125, 25, Qt::NoButton);
    EXPECT_EQ(PointerText(), "x 30, y 5 - " + Child<QListWidget>(*Editor, "lstSprites")->item(1)->text());
    // A move of the item under the pointer shows at once.
    Editor->MoveItemBy(ItemKind::Sprite, 2, 1, 0);
    EXPECT_EQ(PointerText(), "x 30, y 5");

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(View(), &leave);
    EXPECT_EQ(PointerText(), "");
    // The status text itself stays in its place, as it was.
    Editor->ChangeEditor(ItemKind::Object);
    EXPECT_EQ(Child<QLabel>(*Editor, "stbStatusText")->text(), statusText);
}

TEST_F(NavigationTest, ChoosingAnItemFarAwayInAListScrollsTheViewToIt) {
    EditorArea area = DefaultArea();
    area.Objects.push_back({2, 0, 300, 200, 2, 2});  // object 6
    OpenArea(area);
    auto* list = Child<QListWidget>(*Editor, "lstObjects");
    const auto shows = [&](int x, int y, int w, int h) {
        const PixelRect r = ItemPixels(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                       static_cast<std::int16_t>(w), static_cast<std::int16_t>(h),
                                       Editor->CurrentViewState());
        const QRect seen(View()->mapFrom(Scroller(), QPoint(0, 0)), Scroller()->size());
        return seen.left() <= r.Left && r.Right <= seen.right() + 1 && seen.top() <= r.Top &&
               r.Bottom <= seen.bottom() + 1;
    };
    // Made from code (the view's own clicks, pastes), a selection leaves the view where it is.
    Editor->SelectItems(ItemKind::Object, {6});
    EXPECT_EQ(ScrollValues(), QPoint(0, 0));

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(5)).center());
    EXPECT_EQ(Editor->SelectedItems(), std::vector<std::int16_t>{6});
    EXPECT_TRUE(shows(300, 200, 2, 2));
    const QPoint there = ScrollValues();
    EXPECT_NE(there, QPoint(0, 0));

    // A visible item chosen leaves the view alone; the keyboard's choice of a far one scrolls back.
    QTest::keyClick(list, Qt::Key_Up);  // object 5 (12,12), far from (300,200)
    EXPECT_EQ(Editor->SelectedItems(), std::vector<std::int16_t>{5});
    EXPECT_TRUE(shows(12, 12, 2, 2));
    const QPoint back = ScrollValues();
    QTest::keyClick(list, Qt::Key_Up);  // object 4 (20,20), in sight
    EXPECT_EQ(ScrollValues(), back);
}

TEST_F(NavigationTest, TitleNamesTheLevelAndTheRomWithTheModifiedMarker) {
    OpenArea();
    const std::string program = ProgramNameAndVersion;
    EXPECT_EQ(Editor->windowTitle().toStdString(), "World 1-1 area 1 - test.nds[*] - " + program);
    EXPECT_FALSE(Editor->isWindowModified());
    Editor->MoveItemBy(ItemKind::Object, 1, 1, 0);
    EXPECT_TRUE(Editor->isWindowModified());
    EXPECT_EQ(Editor->windowTitle().toStdString(), "World 1-1 area 1 - test.nds[*] - " + program);
    TheSession.Document.Undo();
    EXPECT_FALSE(Editor->isWindowModified());
}

TEST_F(NavigationTest, TooltipsNameTheShortcutAndTheWholeCaptionOfACutLine) {
    EditorArea area = DefaultArea();
    area.DefinitionsText = "[0]\n5=A ground block with a name far too long for the list to show in full\n";
    OpenArea(area);
    EXPECT_EQ(Child<QAction>(*Editor, "save")->toolTip(), "Save Level (Ctrl+S)");
    // The tooltip follows the menu item's key.
    Child<QAction>(*Editor, "mnuOpenLevel")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(Child<QAction>(*Editor, "open")->toolTip(),
              "Open Level (" + QKeySequence(Qt::CTRL | Qt::Key_O).toString(QKeySequence::NativeText) + ")");

    auto* list = Child<QListWidget>(*Editor, "lstObjects");
    const auto tooltipOf = [&](int line) {
        const QPoint at = list->visualItemRect(list->item(line)).center();
        QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list->viewport(), &help);
        return QToolTip::text();
    };
    EXPECT_EQ(tooltipOf(2), "");  // "(0,0 1x1) Unknown Tile (7 0)" fits
    EXPECT_EQ(tooltipOf(0), list->item(0)->text());
    QToolTip::hideText();
}

}  // namespace
}  // namespace tessary::testing
