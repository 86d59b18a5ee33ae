// Window tests of the palette dock: the mode's types with their pictures and the filter, and the
// stamp that places a chosen type at each clicked cell.
#include <gtest/gtest.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/widgets/CanvasWidget.h"
#include "support/EditorFixture.h"
#include "support/MouseInput.h"
#include "support/WindowChildren.h"

namespace tessary::testing {
namespace {

// These tests work the editor through its widgets, choosing palette lines and clicking canvas
// cells, then compare the level, selection, cursor and status text. SetUp opens an area, shows the
// palette and sets the zoom first, since the helpers rely on real widget geometry. A stamp starts
// when Choose clicks a line; from then on ClickCell adds one item and one undo step per click. It
// lasts until EndStamp, Escape, a right-click, a change of mode or the loss of its type ends it.
constexpr std::int16_t Zoom = 8;

class PaletteTest : public EditorFixture {
protected:
    void SetUp() override {
        EditorArea area = DefaultArea();
        area.IsTabledHeader = true;  // sprites can come and go
        // The line joins whichever section stands last in the default text; sprite type 1 is later
        // expected to show this picture.
        area.DefinitionsText = std::string(DefaultDefinitionsText) + "1pic=walker.png\n";
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        // QImage::save makes no folders, so this one has to exist first.
        std::filesystem::create_directories(Dir / "previews");
        // A fatal failure here leaves SetUp at once, and the test body is then not run.
        ASSERT_TRUE(picture.save(QString::fromStdString((Dir / "previews" / "walker.png").string())));
        OpenArea(area);
        Editor->ShowPalette(true);
        Editor->ChangeZoomLevel(Zoom);
        // Lets waiting layout and resize events run, because the clicks depend on where the
        // widgets really are.
        QApplication::processEvents();
    }

    widgets::CanvasWidget* View() const { return Child<widgets::CanvasWidget>(*Editor, "pbxDisplay"); }
    QListWidget* Types() const { return Child<QListWidget>(*Editor, "lstPalette"); }
    QLineEdit* Filter() const { return Child<QLineEdit>(*Editor, "txtPaletteFilter"); }

    // Texts in row order, so comparing the result checks the order as well as the content.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (int line = 0; line < Types()->count(); ++line)
            lines.push_back(Types()->item(line)->text().toStdString());
        return lines;
    }

    // A click on the palette's line that reads `text`.
    void Choose(const std::string& text) {
        const QList<QListWidgetItem*> found =
            Types()->findItems(QString::fromStdString(text), Qt::MatchExactly);
        // A fatal assertion returns from this helper only and the test goes on, so callers check
        // StampType before they use it.
        ASSERT_EQ(found.size(), 1) << text;
        // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to
        // the list widget around it.
        QTest::mouseClick(Types()->viewport(), Qt::LeftButton, {},
                          Types()->visualItemRect(found.front()).center());
    }

    // A click in the middle of a cell of the view.
    void ClickCell(int x, int y, Qt::MouseButton button = Qt::LeftButton) {
        // Half a cell is added to stay clear of the borders: cell 30 covers pixels 240 to 247 and
        // is clicked at 244. Zoom has to be the level SetUp gave the editor.
        Press(View(), x * Zoom + Zoom / 2.0, y * Zoom + Zoom / 2.0, button);
        Release(View(), x * Zoom + Zoom / 2.0, y * Zoom + Zoom / 2.0, button);
    }
};

TEST_F(PaletteTest, ListsTheModesTypesUnderTheFilter) {
    EXPECT_EQ(Filter()->placeholderText().toStdString(), "Filter");
    // Text matches any part of a name, while a number has to match whole: "2" finds Flyer (2), but
    // "12" finds neither type 1 nor type 2.
    const struct {
        const char* What;
        ItemKind Mode;
        const char* Filter;
        std::vector<std::string> Lines;
    } cases[] = {
        {"layout mode, no filter",
         ItemKind::Object,
         "",
         {"Ground Block (5,0)", "Hard Block (3,0)", "Coin (2,0)", "Pipe (1,1)"}},
        {"sprite mode, no filter", ItemKind::Sprite, "", {"Walker (1)", "Flyer (2)"}},
        {"name, case ignored", ItemKind::Object, "BLOCK", {"Ground Block (5,0)", "Hard Block (3,0)"}},
        {"spaces around the filter", ItemKind::Object, "  coin ", {"Coin (2,0)"}},
        {"an object's tile 1", ItemKind::Object, "1", {"Pipe (1,1)"}},
        {"an object's two numbers", ItemKind::Object, "5, 0", {"Ground Block (5,0)"}},
        {"a sprite's type", ItemKind::Sprite, "2", {"Flyer (2)"}},
        {"a number is no part of another", ItemKind::Sprite, "12", {}},
        {"nothing matches", ItemKind::Sprite, "pipe", {}},
        {"area mode lists nothing", ItemKind::Entrance, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // The second case keeps the empty filter of the first, so its new lines come from the
        // change of mode alone.
        Editor->ChangeEditor(c.Mode);
        Filter()->setText(c.Filter);
        EXPECT_EQ(Lines(), c.Lines);
        // Being empty does not disable the list: sprite mode with no match stays enabled, and just
        // the area record modes turn it off.
        EXPECT_EQ(Types()->isEnabled(), !IsAreaRecordKind(c.Mode));
    }
    Filter()->clear();

    // A type with a picture shows it; one without, a square of its own.
    Editor->ChangeEditor(ItemKind::Sprite);
    const auto centre = [this](int line) {
        return Types()->item(line)->icon().pixmap(16, 16).toImage().pixelColor(8, 8);
    };
    // The picture is red all over, so one pixel from the middle tells whether it was used.
    EXPECT_EQ(centre(0), QColor(Qt::red));
    EXPECT_NE(centre(1), QColor(Qt::red));

    // The definitions read again refresh the list; a stamp goes on with its type's new name, and
    // ends when its type is gone.
    Choose("Flyer (2)");
    WriteDefinitions(Dir.Path(), "[sprites]\n2=Glider\n7=Jumper\n");
    DefsFile.Reload();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Glider (2)", "Jumper (7)"}));
    ASSERT_TRUE(Editor->StampType().has_value());
    EXPECT_EQ(Editor->StampType()->Name, "Glider");
    EXPECT_EQ(Types()->currentRow(), 0);
    EXPECT_EQ(StatusText(), "Placing Glider: click to place, Esc or right-click to stop");
    WriteDefinitions(Dir.Path(), "[sprites]\n7=Jumper\n");
    DefsFile.Reload();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Jumper (7)"}));
    EXPECT_FALSE(Editor->StampType().has_value());
    EXPECT_NE(View()->cursor().shape(), Qt::CrossCursor);
}

// The menu item, the dock and IsPaletteShown have to agree after each toggle; SetUp has already
// shown the palette.
TEST_F(PaletteTest, ViewMenuShowsAndHidesTheDock) {
    auto* dock = Child<QDockWidget>(*Editor, "dockPalette");
    QAction* item = Child<QAction>(*Editor, "mnuPalette");
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(dock->isVisible());
    item->trigger();
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(dock->isVisible());
    EXPECT_FALSE(Editor->IsPaletteShown());
    // Remembered for the next window.
    editor::frmLevelEdit another(TheSession);
    // The first window is still open here, so the choice has to be stored at the toggle and not
    // when a window closes.
    EXPECT_FALSE(another.IsPaletteShown());
    item->trigger();
    EXPECT_TRUE(dock->isVisible());
}

TEST_F(PaletteTest, StampPlacesOneItemPerClickAsOneStepEach) {
    const struct {
        const char* What;
        ItemKind Mode;
        const char* Line;
        std::vector<std::pair<int, int>> Cells;  // the second on an item already there
    } cases[] = {
        {"objects", ItemKind::Object, "Coin (2,0)", {{30, 30}, {2, 3}}},
        {"sprites", ItemKind::Sprite, "Flyer (2)", {{40, 9}, {30, 5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Editor->ChangeEditor(c.Mode);
        // A copy, because the clicks below change the document's own level.
        const Level before = TheSession.Document.TheLevel();
        const std::size_t steps = TheSession.Document.Position();
        Choose(c.Line);
        ASSERT_TRUE(Editor->StampType().has_value());
        EXPECT_EQ(View()->cursor().shape(), Qt::CrossCursor);
        EXPECT_EQ(StatusText(), std::string("Placing ") + Editor->StampType()->Name +
                                    ": click to place, Esc or right-click to stop");
        for (std::size_t i = 0; i < c.Cells.size(); ++i) {
            const auto [x, y] = c.Cells[i];
            ClickCell(x, y);
            const Level& level = TheSession.Document.TheLevel();
            // Position counts from where the case began: the first click gives steps + 1, the
            // second steps + 2.
            EXPECT_EQ(TheSession.Document.Position(), steps + i + 1);
            if (c.Mode == ItemKind::Object) {
                ASSERT_EQ(level.LevelObjects.size(), before.LevelObjects.size() + i + 1);
                const LevelObject& added = level.LevelObjects.back();
                // The tiles come from the chosen line, Coin (2,0), and a new object is one unit
                // wide and high.
                EXPECT_EQ(
                    (std::vector<int>{added.Tile1, added.Tile2, added.X, added.Y, added.Width, added.Height}),
                    (std::vector<int>{2, 0, x, y, 1, 1}));
                // Selected items are numbered from 1, so the newest item's number equals the table
                // size: when 5 objects become 6, item 6 is selected, at index 5.
                EXPECT_EQ(Editor->SelectedItems(),
                          std::vector<std::int16_t>{static_cast<std::int16_t>(level.LevelObjects.size())});
            } else {
                ASSERT_EQ(level.LevelSprites.size(), before.LevelSprites.size() + i + 1);
                const LevelSprite& added = level.LevelSprites.back();
                EXPECT_EQ((std::vector<int>{added.ObjType, added.X, added.Y}), (std::vector<int>{2, x, y}));
                EXPECT_EQ(added.OtherBytes, (std::array<std::uint8_t, 6>{}));
                EXPECT_EQ(Editor->SelectedItems(),
                          std::vector<std::int16_t>{static_cast<std::int16_t>(level.LevelSprites.size())});
            }
        }
        EXPECT_TRUE(Editor->StampType().has_value());
        // Each click is its own step.
        TheSession.Document.Undo();
        // Two clicks less one undo leaves one new item. Adding both table sizes lets the same
        // check serve objects and sprites.
        const Level& level = TheSession.Document.TheLevel();
        EXPECT_EQ(level.LevelObjects.size() + level.LevelSprites.size(),
                  before.LevelObjects.size() + before.LevelSprites.size() + 1);
        TheSession.Document.Undo();
        EXPECT_EQ(TheSession.Document.TheLevel(), before);
        Editor->EndStamp();
    }
}

TEST_F(PaletteTest, EscapeRightClickAndAnotherModeEndTheStamp) {
    const struct {
        const char* What;
        std::function<void()> End;
    } cases[] = {
        {"Escape on the view", [this] { QTest::keyClick(View(), Qt::Key_Escape); }},
        {"Escape in the palette", [this] { QTest::keyClick(Types(), Qt::Key_Escape); }},
        {"a right-click, which opens no context menu",
         [this] {
             ClickCell(50, 50, Qt::RightButton);
             const QPoint at(50 * Zoom, 50 * Zoom);
             // The menu request is sent by hand, as a separate event from the press and release;
             // it must not open the menu even though the stamp has already ended.
             QContextMenuEvent menu(QContextMenuEvent::Mouse, at, View()->mapToGlobal(at));
             QCoreApplication::sendEvent(View(), &menu);
             EXPECT_FALSE(Child<QMenu>(*Editor, "mnuContext")->isVisible());
         }},
        {"another mode", [this] { Editor->ChangeEditor(ItemKind::Sprite); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // Hard Block is listed in object mode only, so each case has to begin there.
        Editor->ChangeEditor(ItemKind::Object);
        Choose("Hard Block (3,0)");
        ASSERT_TRUE(Editor->StampType().has_value());
        c.End();
        EXPECT_FALSE(Editor->StampType().has_value());
        EXPECT_NE(View()->cursor().shape(), Qt::CrossCursor);
        // A line left selected would look like a stamp still in use.
        EXPECT_EQ(Types()->selectedItems().size(), 0);
        EXPECT_EQ(StatusText().find("Placing"), std::string::npos) << StatusText();
        // Clicks in the view select again instead of placing.
        const Level before = TheSession.Document.TheLevel();
        ClickCell(60, 60);
        EXPECT_EQ(TheSession.Document.TheLevel(), before);
    }
}

TEST_F(PaletteTest, AreaModesPlaceNothing) {
    Editor->ChangeEditor(ItemKind::Entrance);
    const Level before = TheSession.Document.TheLevel();
    // The palette is empty and disabled in this mode, so no click could start a stamp; the direct
    // call shows that StartStamp itself refuses.
    Editor->StartStamp({ItemKind::Object, 2, 0, "Coin"});
    EXPECT_FALSE(Editor->StampType().has_value());
    ClickCell(30, 30);
    EXPECT_EQ(TheSession.Document.TheLevel(), before);
    EXPECT_NE(View()->cursor().shape(), Qt::CrossCursor);
}

}  // namespace
}  // namespace tessary::testing
