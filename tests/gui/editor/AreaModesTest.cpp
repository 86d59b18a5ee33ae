// Window tests of the area's modes: entrances, views, zones and both kinds of path in their modes,
// lists and toolbar buttons, selecting (the rubber band), moving (nudges), inserting and deleting
// with undo, the layers of the View menu kept between runs, and the dialogs' requests.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/level/AreaRecords.h"
#include "gui/widgets/CanvasWidget.h"
#include "support/AreaFiles.h"
#include "support/EditorFixture.h"
#include "support/MouseInput.h"
#include "support/WindowChildren.h"

namespace tessary::testing {
namespace {

using Numbers = std::vector<std::int16_t>;

// Appends one record of `size` bytes with 16-bit fields at their offsets and 8-bit ones.
void AppendRecord(std::vector<std::uint8_t>& block, std::size_t size,
                  std::initializer_list<std::pair<std::size_t, std::uint16_t>> words,
                  std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes = {}) {
    const std::size_t start = block.size();
    block.resize(start + size);
    for (const auto& [at, value] : words) {
        block[start + at] = static_cast<std::uint8_t>(value);
        block[start + at + 1] = static_cast<std::uint8_t>(value >> 8);
    }
    for (const auto& [at, value] : bytes) block[start + at] = value;
}

// The default area's objects and sprites with a header of every area kind (pixels):
//   entrance 1 (32,48) id 0, entrance 2 (160,64) id 2
//   view 1 (0,0 256x192) id 0            zone 1 (256,0 256x192) id 0
//   path 0: nodes 1 (64,160), 2 (128,160)   progress path 0: nodes 1 (64,256), 2 (160,256)
std::vector<std::uint8_t> AreaHeaderWithItems() {
    AreaBlocks blocks;
    blocks[0].assign(0x20, 0);
    AppendRecord(blocks[5], 0x14, {{0, 32}, {2, 48}}, {{8, 0}});
    AppendRecord(blocks[5], 0x14, {{0, 160}, {2, 64}}, {{8, 2}});
    blocks[6] = SpriteBlock(DefaultArea().Sprites);
    AppendRecord(blocks[7], 0x10, {{0, 0}, {2, 0}, {4, 256}, {6, 192}});
    AppendRecord(blocks[8], 0x0C, {{0, 256}, {2, 0}, {4, 256}, {6, 192}});
    AppendRecord(blocks[9], 8, {{2, 0}, {4, 2}});
    AppendRecord(blocks[10], 8, {{2, 0}, {4, 2}});
    AppendRecord(blocks[11], 0x10, {{0, 64}, {2, 160}});
    AppendRecord(blocks[11], 0x10, {{0, 128}, {2, 160}});
    AppendRecord(blocks[12], 0x10, {{0, 64}, {2, 256}});
    AppendRecord(blocks[12], 0x10, {{0, 160}, {2, 256}});
    return AreaHeaderFile(blocks);
}

struct ModeCase {
    ItemKind Kind;
    const char* MenuItem;
    const char* Button;
    const char* List;
    const char* NewText;
    const char* Counted;  // the status text's end
    int Key;              // Ctrl and this digit
};
const ModeCase Modes[] = {
    {ItemKind::Entrance, "mnuEditEntrances", "editentrances", "lstEntrances", "&New Entrance", "2 entrances",
     Qt::Key_3},
    {ItemKind::View, "mnuEditViews", "editviews", "lstViews", "&New View", "1 views", Qt::Key_4},
    {ItemKind::Zone, "mnuEditZones", "editzones", "lstZones", "&New Zone", "1 zones", Qt::Key_5},
    {ItemKind::PathNode, "mnuEditPaths", "editpaths", "lstPathNodes", "&New Path Node", "2 path nodes",
     Qt::Key_6},
    {ItemKind::ProgressPathNode, "mnuEditProgressPaths", "editprogresspaths", "lstProgressPathNodes",
     "&New Progress Path Node", "2 progress path nodes", Qt::Key_7},
};

// The area with its records at 4× (level pixel p at view pixel p / 4 + 4).
class AreaModesTest : public EditorFixture {
protected:
    void SetUp() override {
        EditorArea area = DefaultArea();
        area.IsTabledHeader = true;
        OpenArea(area);
        AdoptChangedLevel([](Level& level) { level.HeaderBytes = AreaHeader(AreaHeaderWithItems()); });
        ResizeEditor(800, 600);
        Editor->ChangeZoomLevel(4);
        Editor->activateWindow();
        QApplication::processEvents();
        QCursor::setPos(Editor->mapToGlobal(QPoint(-200, -200)));
        QObject::connect(Editor.get(), &editor::frmLevelEdit::EditAreaItemRequested,
                         [this](ItemKind kind, std::int16_t number, editor::DialogFocus focus) {
                             Requests.push_back({kind, number, focus == editor::DialogFocus::Dialog});
                         });
    }

    // The dialogs asked for: kind, number, and whether the dialog takes the keyboard.
    struct Request {
        ItemKind Kind;
        std::int16_t Number;
        bool IsDialogFocused;
        bool operator==(const Request&) const = default;
    };
    std::vector<Request> Requests;

    QWidget* View() const { return Child<widgets::CanvasWidget>(*Editor, "pbxDisplay"); }
    QAction* Action(const char* name) const { return Child<QAction>(*Editor, name); }
    const AreaHeader& Header() const { return TheSession.Document.TheLevel().HeaderBytes; }
    std::size_t Count(ItemKind kind) const { return AreaRecordCount(Header(), *RecordKindOf(kind)); }
    // A field of item `number` (1-based) of `kind`.
    std::int64_t Field(ItemKind kind, std::size_t number, const char* key) const {
        const RecordKind records = *RecordKindOf(kind);
        return ReadField(AreaRecord(Header(), records, number - 1), records, key);
    }
    std::pair<std::int64_t, std::int64_t> Place(ItemKind kind, std::size_t number) const {
        return {Field(kind, number, "x"), Field(kind, number, "y")};
    }
    // The view pixel of level pixel p at 4×.
    static int Pixel(int p) { return p / 4 + 4; }
};

TEST_F(AreaModesTest, EachModeHasItsMenuItemButtonKeyListNewTextAndCount) {
    for (const ModeCase& mode : Modes) {
        SCOPED_TRACE(mode.MenuItem);
        // The menu item, then back to the layout, then the key.
        for (const bool isByKey : {false, true}) {
            Editor->ChangeEditor(ItemKind::Object);
            if (isByKey) {
                QTest::keyClick(Editor.get(), static_cast<Qt::Key>(mode.Key), Qt::ControlModifier);
            } else {
                Action(mode.MenuItem)->trigger();
            }
            EXPECT_EQ(Editor->CurrentEditor(), mode.Kind);
        }
        EXPECT_TRUE(Action(mode.MenuItem)->isChecked());
        EXPECT_TRUE(Child<QAction>(*Editor, mode.Button)->isChecked());
        EXPECT_FALSE(Action("mnuEditLayout")->isChecked());
        for (const char* list : {"lstObjects", "lstSprites", "lstEntrances", "lstViews", "lstZones",
                                 "lstPathNodes", "lstProgressPathNodes"})
            EXPECT_EQ(Child<QListWidget>(*Editor, list)->isVisible(), std::string(list) == mode.List) << list;
        EXPECT_EQ(static_cast<std::size_t>(Child<QListWidget>(*Editor, mode.List)->count()),
                  Count(mode.Kind));
        EXPECT_EQ(Action("mnuNewItem")->text().toStdString(), mode.NewText);
        EXPECT_TRUE(StatusText().ends_with(mode.Counted)) << StatusText();
    }
    // The toolbar's button switches too.
    Child<QAction>(*Editor, "editzones")->trigger();
    EXPECT_EQ(Editor->CurrentEditor(), ItemKind::Zone);
}

TEST_F(AreaModesTest, SelectionFramesTheItemsAndSelectAllTakesTheMode) {
    Editor->ChangeEditor(ItemKind::Entrance);
    Editor->SelectItems(ItemKind::Entrance, {2});
    EXPECT_EQ(Editor->SelectedItems(), (Numbers{2}));
    EXPECT_EQ(Editor->CurrentViewState().SelectedItems[static_cast<std::size_t>(ItemKind::Entrance)],
              (Numbers{2}));
    Action("mnuSelectAll")->trigger();
    EXPECT_EQ(Editor->SelectedItems(), (Numbers{1, 2}));
    EXPECT_TRUE(Action("mnuDelete")->isEnabled());
    // Other kinds keep their own selections.
    Editor->ChangeEditor(ItemKind::View);
    EXPECT_TRUE(Editor->SelectedItems().empty());
    EXPECT_FALSE(Action("mnuDelete")->isEnabled());
}

TEST_F(AreaModesTest, ClickSelectsCtrlClickTogglesAndADragMovesInUnitsOrWithAltInPixels) {
    struct Case {
        ItemKind Kind;
        int GrabX, GrabY;  // a level pixel of item 1 that its kind's hit test takes
    };
    const Case cases[] = {
        {ItemKind::Entrance, 36, 52},
        {ItemKind::View, 128, 96},
        {ItemKind::Zone, 384, 96},
        {ItemKind::PathNode, 64, 160},
        {ItemKind::ProgressPathNode, 64, 256},
    };
    for (const Case& c : cases) {
        for (const bool isAlt : {false, true}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(c.Kind)) + (isAlt ? " with Alt" : ""));
            const std::vector<std::uint8_t> before = Header().Bytes();
            Editor->ChangeEditor(c.Kind);
            Editor->SelectItems(c.Kind, {});
            Click(View(), Pixel(c.GrabX), Pixel(c.GrabY), Qt::ControlModifier);
            EXPECT_EQ(Editor->SelectedItems(), (Numbers{1}));
            Click(View(), Pixel(c.GrabX), Pixel(c.GrabY), Qt::ControlModifier);
            EXPECT_TRUE(Editor->SelectedItems().empty());

            // 9 view pixels right and 4 down are 36 and 16 level pixels: a unit right (36 is nearer
            // 32 than 48) and one down; with Alt exactly as far as the pointer went.
            const auto [x, y] = Place(c.Kind, 1);
            const Qt::KeyboardModifiers modifiers = isAlt ? Qt::AltModifier : Qt::NoModifier;
            Press(View(), Pixel(c.GrabX), Pixel(c.GrabY), Qt::LeftButton, modifiers);
            EXPECT_EQ(Editor->SelectedItems(), (Numbers{1}));
            SendMouse(View(), QEvent::MouseMove, Pixel(c.GrabX) + 5, Pixel(c.GrabY) + 2, Qt::NoButton,
                      Qt::LeftButton, modifiers);
            SendMouse(View(), QEvent::MouseMove, Pixel(c.GrabX) + 9, Pixel(c.GrabY) + 4, Qt::NoButton,
                      Qt::LeftButton, modifiers);
            Release(View(), Pixel(c.GrabX) + 9, Pixel(c.GrabY) + 4, Qt::LeftButton, modifiers);
            EXPECT_EQ(Place(c.Kind, 1),
                      isAlt ? std::pair(x + 36, y + 16) : std::pair((x + 36 + 8) / 16 * 16, y + 16));
            EXPECT_EQ(TheSession.Document.StepCount(), 1U);
            TheSession.Document.Undo();
            EXPECT_EQ(Header().Bytes(), before);
            AdoptChangedLevel([](Level&) {});  // a fresh history
        }
    }
}

TEST_F(AreaModesTest, RubberBandSelectsTheItemsItTouches) {
    // A band from empty space around entrance 2 (160,64), and one around both entrances with Ctrl
    // adding to nothing new.
    Editor->ChangeEditor(ItemKind::Entrance);
    Press(View(), Pixel(150), Pixel(400));
    Move(View(), Pixel(170), Pixel(60));
    Release(View(), Pixel(170), Pixel(60));
    EXPECT_EQ(Editor->SelectedItems(), (Numbers{2}));
    Press(View(), Pixel(100), Pixel(400), Qt::LeftButton, Qt::ControlModifier);
    Move(View(), Pixel(20), Pixel(40));
    Release(View(), Pixel(20), Pixel(40));
    EXPECT_EQ(Editor->SelectedItems(), (Numbers{1, 2}));

    // A view is touched by a band over any part of its rectangle.
    Editor->ChangeEditor(ItemKind::View);
    Press(View(), Pixel(200), Pixel(400));
    Move(View(), Pixel(240), Pixel(180));
    Release(View(), Pixel(240), Pixel(180));
    EXPECT_EQ(Editor->SelectedItems(), (Numbers{1}));
}

TEST_F(AreaModesTest, NudgesMoveByAUnitShiftByEightAltByAPixelAsOneStepThatUndoes) {
    for (const ModeCase& mode : Modes) {
        SCOPED_TRACE(mode.MenuItem);
        const std::vector<std::uint8_t> before = Header().Bytes();
        Editor->ChangeEditor(mode.Kind);
        Editor->SelectItems(mode.Kind, {1});
        View()->setFocus();
        const auto [x, y] = Place(mode.Kind, 1);
        QTest::keyClick(View(), Qt::Key_Right);
        EXPECT_EQ(Place(mode.Kind, 1), std::pair(x + 16, y));
        QTest::keyClick(View(), Qt::Key_Down, Qt::ShiftModifier);
        EXPECT_EQ(Place(mode.Kind, 1), std::pair(x + 16, y + 128));
        QTest::keyClick(View(), Qt::Key_Left, Qt::AltModifier);
        EXPECT_EQ(Place(mode.Kind, 1), std::pair(x + 15, y + 128));
        // The list line follows: "(x,y)" or "(x,y WxH)" first.
        const std::string line = Child<QListWidget>(*Editor, mode.List)->item(0)->text().toStdString();
        const std::string place = "(" + std::to_string(x + 15) + "," + std::to_string(y + 128);
        EXPECT_TRUE(line.starts_with(place + ")") || line.starts_with(place + " ")) << line;
        TheSession.Document.Undo();
        EXPECT_EQ(Header().Bytes(), before);
        EXPECT_FALSE(TheSession.Document.CanUndo());
    }
}

TEST_F(AreaModesTest, InsertAddsAtThePointersCellSelectedWithItsDialogAndUndoes) {
    struct Case {
        ItemKind Kind;
        std::int64_t Width, Height;  // 0: the kind has no size
        std::int64_t Id;             // the lowest id no item of the kind has; -1: none to check
    };
    const Case cases[] = {
        {ItemKind::Entrance, 0, 0, 1},
        {ItemKind::View, 256, 192, 1},
        {ItemKind::Zone, 256, 192, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Kind));
        const std::vector<std::uint8_t> before = Header().Bytes();
        Editor->ChangeEditor(c.Kind);
        // The pointer over unit (20, 30).
        QCursor::setPos(View()->mapToGlobal(QPoint(4 * 20 + 4 + 1, 4 * 30 + 4 + 1)));
        Action("mnuNewItem")->trigger();
        const std::size_t added = Count(c.Kind);
        ASSERT_EQ(Editor->SelectedItems(), (Numbers{static_cast<std::int16_t>(added)}));
        EXPECT_EQ(Place(c.Kind, added), std::pair(std::int64_t{320}, std::int64_t{480}));
        if (c.Width != 0) {
            EXPECT_EQ(Field(c.Kind, added, "width"), c.Width);
            EXPECT_EQ(Field(c.Kind, added, "height"), c.Height);
        }
        EXPECT_EQ(Field(c.Kind, added, "id"), c.Id);
        EXPECT_EQ(Requests, (std::vector<Request>{{c.Kind, static_cast<std::int16_t>(added), true}}));
        Requests.clear();
        TheSession.Document.Undo();
        EXPECT_EQ(Header().Bytes(), before);
        EXPECT_TRUE(Editor->SelectedItems().empty());
    }
}

TEST_F(AreaModesTest, InsertInAPathModeAddsANodeAfterTheSelectedOneOrANewPathOfTwo) {
    for (const ItemKind kind : {ItemKind::PathNode, ItemKind::ProgressPathNode}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const RecordKind pathKind = PathKindOf(*RecordKindOf(kind));
        const std::vector<std::uint8_t> before = Header().Bytes();
        Editor->ChangeEditor(kind);
        QCursor::setPos(View()->mapToGlobal(QPoint(4 * 10 + 4 + 1, 4 * 40 + 4 + 1)));

        // After node 1 of path 0: the new node is node 2, the old node 2 now 3, the path three long.
        Editor->SelectItems(kind, {1});
        Action("mnuNewItem")->trigger();
        EXPECT_EQ(Editor->SelectedItems(), (Numbers{2}));
        EXPECT_EQ(Place(kind, 2), std::pair(std::int64_t{160}, std::int64_t{640}));
        EXPECT_EQ(Count(kind), 3U);
        EXPECT_EQ(DecodePath(AreaRecord(Header(), pathKind, 0)).NodeCount, 3);
        TheSession.Document.Undo();
        EXPECT_EQ(Header().Bytes(), before);

        // With nothing selected: a second path of two nodes, its first at the cell.
        Editor->SelectItems(kind, {});
        Action("mnuNewItem")->trigger();
        ASSERT_EQ(AreaRecordCount(Header(), pathKind), 2U);
        const AreaPath added = DecodePath(AreaRecord(Header(), pathKind, 1));
        EXPECT_EQ(added.NodeCount, 2);
        EXPECT_EQ(added.Id, 1);
        EXPECT_EQ(Editor->SelectedItems(), (Numbers{3}));
        EXPECT_EQ(Place(kind, 3), std::pair(std::int64_t{160}, std::int64_t{640}));
        TheSession.Document.Undo();
        EXPECT_EQ(Header().Bytes(), before);
    }
}

TEST_F(AreaModesTest, DeleteRemovesTheSelectionAndUndoBringsItBackSelected) {
    for (const ModeCase& mode : Modes) {
        SCOPED_TRACE(mode.MenuItem);
        const std::vector<std::uint8_t> before = Header().Bytes();
        const std::size_t count = Count(mode.Kind);
        Editor->ChangeEditor(mode.Kind);
        Editor->SelectItems(mode.Kind, {1});
        Action("mnuDelete")->trigger();
        EXPECT_EQ(Count(mode.Kind), count - 1);
        EXPECT_EQ(static_cast<std::size_t>(Child<QListWidget>(*Editor, mode.List)->count()), count - 1);
        EXPECT_TRUE(Editor->SelectedItems().empty());
        TheSession.Document.Undo();
        EXPECT_EQ(Header().Bytes(), before);
        EXPECT_EQ(Editor->SelectedItems(), (Numbers{1}));
        EXPECT_TRUE(StatusText().ends_with(mode.Counted)) << StatusText();
    }
}

TEST_F(AreaModesTest, CopyPasteDuplicateAndCutCarryTheItemsAsJson) {
    struct Case {
        ItemKind Kind;
        const char* Key;
        Numbers Copied;  // the selection copied; a path's nodes go with their path
    };
    const Case cases[] = {
        {ItemKind::Entrance, "entrances", {2}},
        {ItemKind::View, "views", {1}},
        {ItemKind::Zone, "zones", {1}},
        {ItemKind::PathNode, "paths", {1, 2}},
        {ItemKind::ProgressPathNode, "progressPaths", {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Key);
        const std::vector<std::uint8_t> before = Header().Bytes();
        const std::size_t count = Count(c.Kind);
        Editor->ChangeEditor(c.Kind);
        Editor->SelectItems(c.Kind, c.Copied);
        const auto [x, y] = Place(c.Kind, static_cast<std::size_t>(c.Copied.front()));
        Action("mnuCopy")->trigger();
        const nlohmann::ordered_json copied =
            nlohmann::ordered_json::parse(QGuiApplication::clipboard()->text().toStdString());
        ASSERT_TRUE(copied.contains(c.Key)) << copied.dump();
        ASSERT_EQ(copied[c.Key].size(), c.Kind == ItemKind::PathNode || c.Kind == ItemKind::ProgressPathNode
                                            ? 1U
                                            : c.Copied.size());

        // Pasted with the pointer over unit (20, 30): the first item there, the copies selected.
        QCursor::setPos(View()->mapToGlobal(QPoint(4 * 20 + 4 + 1, 4 * 30 + 4 + 1)));
        Action("mnuPaste")->trigger();
        ASSERT_EQ(Count(c.Kind), count + c.Copied.size());
        Numbers pasted;
        for (std::size_t n = count + 1; n <= Count(c.Kind); ++n)
            pasted.push_back(static_cast<std::int16_t>(n));
        EXPECT_EQ(Editor->SelectedItems(), pasted);
        EXPECT_EQ(Place(c.Kind, count + 1), std::pair(std::int64_t{320}, std::int64_t{480}));
        TheSession.Document.Undo();
        EXPECT_EQ(Header().Bytes(), before);

        // Duplicated: a unit right and down.
        QCursor::setPos(Editor->mapToGlobal(QPoint(-200, -200)));
        Editor->SelectItems(c.Kind, c.Copied);
        Action("mnuDuplicate")->trigger();
        ASSERT_EQ(Count(c.Kind), count + c.Copied.size());
        EXPECT_EQ(Place(c.Kind, count + 1), std::pair(x + 16, y + 16));
        EXPECT_EQ(TheSession.Document.UndoText().rfind("Duplicate", 0), 0U) << TheSession.Document.UndoText();
        TheSession.Document.Undo();

        // Cut: gone, and on the clipboard.
        QGuiApplication::clipboard()->clear();
        Editor->SelectItems(c.Kind, c.Copied);
        Action("mnuCut")->trigger();
        EXPECT_EQ(Count(c.Kind), count - c.Copied.size());
        EXPECT_EQ(nlohmann::ordered_json::parse(QGuiApplication::clipboard()->text().toStdString()), copied);
        TheSession.Document.Undo();
        EXPECT_EQ(Header().Bytes(), before);
    }
}

TEST_F(AreaModesTest, DoubleClickAndTheContextMenuActOnTheAreaItemUnderThePointer) {
    // Zone 1 (256,0 256x192), grabbed inside.
    Editor->ChangeEditor(ItemKind::Zone);
    DoubleClick(View(), Pixel(384), Pixel(96));
    EXPECT_EQ(Requests, (std::vector<Request>{{ItemKind::Zone, 1, false}}));

    // A right-click selects the item under it and offers the rows that act on it.
    Editor->SelectItems(ItemKind::Zone, {});
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(Pixel(384), Pixel(96)),
                            View()->mapToGlobal(QPoint(Pixel(384), Pixel(96))));
    QCoreApplication::sendEvent(View(), &event);
    EXPECT_EQ(Editor->SelectedItems(), (Numbers{1}));
    auto* menu = Child<QMenu>(*Editor, "mnuContext");
    EXPECT_TRUE(menu->actions().contains(Action("mnuContextEdit")));
    menu->hide();
    Action("mnuContextEdit")->trigger();
    EXPECT_EQ(Requests.back(), (Request{ItemKind::Zone, 1, false}));
    Action("mnuDelete")->trigger();
    EXPECT_EQ(Count(ItemKind::Zone), 0U);
}

TEST_F(AreaModesTest, TheStatusBarNamesTheAreaItemUnderThePointerInAnyMode) {
    const auto pointerText = [this] { return Child<QLabel>(*Editor, "lblPointer")->text().toStdString(); };
    const auto line = [this](const char* list, int row) {
        return Child<QListWidget>(*Editor, list)->item(row)->text().toStdString();
    };
    // In sprite mode, no sprite at entrance 1 (32,48), which lies in view 1: the entrance's marker
    // before the view that holds it.
    Editor->ChangeEditor(ItemKind::Sprite);
    Move(View(), Pixel(36), Pixel(52), Qt::NoButton);
    EXPECT_EQ(pointerText(), "x 2, y 3 - " + line("lstEntrances", 0));
    // A hidden layer's items are not under the pointer.
    Action("mnuShowEntrances")->trigger();
    Move(View(), Pixel(36) + 1, Pixel(52), Qt::NoButton);
    EXPECT_EQ(pointerText(), "x 2, y 3 - " + line("lstViews", 0));
    // In its own mode the current kind comes first.
    Editor->ChangeEditor(ItemKind::Entrance);
    Move(View(), Pixel(36), Pixel(52), Qt::NoButton);
    EXPECT_EQ(pointerText(), "x 2, y 3 - " + line("lstEntrances", 0));
}

TEST_F(AreaModesTest, AHiddenLayerIsRememberedAndStillDrawnInItsOwnMode) {
    EXPECT_TRUE(Action("mnuShowEntrances")->isChecked());
    EXPECT_TRUE(Editor->CurrentViewState().ShowEntrances);
    Action("mnuShowEntrances")->trigger();
    EXPECT_FALSE(Action("mnuShowEntrances")->isChecked());
    EXPECT_FALSE(Editor->CurrentViewState().ShowEntrances);
    EXPECT_TRUE(Editor->CurrentViewState().ShowViews);
    // Its own mode draws it and still lists its items.
    Editor->ChangeEditor(ItemKind::Entrance);
    EXPECT_TRUE(Editor->CurrentViewState().ShowEntrances);
    EXPECT_EQ(Child<QListWidget>(*Editor, "lstEntrances")->count(), 2);
    // Both path modes draw the paths' layer.
    Action("mnuShowPaths")->trigger();
    Editor->ChangeEditor(ItemKind::ProgressPathNode);
    EXPECT_TRUE(Editor->CurrentViewState().ShowPaths);
    EXPECT_FALSE(Editor->CurrentViewState().ShowEntrances);

    // The next window starts with the layers as they were left.
    Editor.reset();
    CreateEditor();
    EXPECT_FALSE(Action("mnuShowEntrances")->isChecked());
    EXPECT_FALSE(Action("mnuShowPaths")->isChecked());
    EXPECT_TRUE(Action("mnuShowViews")->isChecked());
    EXPECT_FALSE(Editor->IsLayerShown(editor::AreaLayer::Entrances));
}

}  // namespace
}  // namespace tessary::testing
