// Window tests of the tile picker: its controls, the list of every object type, the selected
// entry's preview, description and numbers, the hand-over into the Edit Tile dialog, and a
// missing definitions file.
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "TileDialogFixture.h"
#include "core/defs/Palette16.h"
#include "support/LayoutChecks.h"
#include "support/WindowChildren.h"

namespace tessary::testing {
namespace {

using widgets::Prompt;
using widgets::PromptButton;
using widgets::PromptButtons;
using widgets::PromptIcon;

// The complete prompt expected when objdef.ini is gone. The message is written out here and not
// taken from a constant of the dialog, so this text has to follow when the wording changes.
const Prompt DefinitionsMissing{"The object definition file could not be found. (Are you sure one exists?)",
                                widgets::AppTitle, PromptButtons::Ok, std::nullopt, PromptIcon::Warning};

// A tile type is a pair of numbers, held by the dialog in txtTile1 and txtTile2 and by the picker
// in two vectors that run parallel to its list. The tests open the dialog on an object, pick a
// line and read the pair back from the two boxes. Set-up opens nothing by itself, so a test calls
// OpenPicker, or Open with another object number, before it uses the list.
class PickTileTest : public TileDialogFixture {
protected:
    // The Edit Tile dialog open on object 2 (Pipe, 1 1), and its Pick Tile button pressed.
    void OpenPicker() {
        // Opening the object again puts 1 1 back in the boxes as long as the level is unchanged,
        // so loops can call this helper each round and start from the same state.
        Open(2);
        Child<QPushButton>(*Dialog, "cmdPickTile")->click();
        // A failed ASSERT in a helper leaves just the helper. The calling test is marked as failed
        // but runs on, so its own checks still follow.
        ASSERT_TRUE(Picker->isVisible());
    }

    // Hidden lines are included. After a reload under the filter "block" it still returns "Coin (2
    // 0)", although that line is not in sight.
    std::vector<std::string> ListTexts() const {
        std::vector<std::string> texts;
        for (int i = 0; i < Child<QListWidget>(*Picker, "lstObjects")->count(); ++i)
            texts.push_back(Child<QListWidget>(*Picker, "lstObjects")->item(i)->text().toStdString());
        return texts;
    }
    std::string Description() const {
        return Child<QPlainTextEdit>(*Picker, "txtDesc")->toPlainText().toStdString();
    }
};

TEST_F(PickTileTest, WindowLaysOutItsControlsInTheirOrder) {
    EXPECT_EQ(Picker->objectName(), "frmPickTile");
    EXPECT_EQ(Picker->windowTitle(), "Pick a Tile...");
    EXPECT_TRUE(Picker->isWindow());
    // As the picker's parent, the dialog destroys it along with itself, and the picker window
    // stays in front of it.
    EXPECT_EQ(Picker->parentWidget(), Dialog.get());
    EXPECT_FALSE(Picker->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(Picker->isModal());
    // The text before any opening. It is read ahead of OpenPicker, which selects Pipe and turns it
    // into "Tile type: 1 1".
    EXPECT_EQ(TextOf(Child<QLabel>(*Picker, "lblTileType")), "Tile type: 255 255");
    EXPECT_EQ(TextOf(Child<QLabel>(*Picker, "lblNoPreview")), "No preview is available for this object.");
    EXPECT_EQ(Child<QPushButton>(*Picker, "cmdOK")->text(), "OK");
    EXPECT_EQ(Child<QPushButton>(*Picker, "cmdCancel")->text(), "Cancel");
    EXPECT_EQ(Child<QListWidget>(*Picker, "lstObjects")->selectionMode(), QAbstractItemView::SingleSelection);
    // The rows used throughout these tests are positions in the definitions file, so the list must
    // not reorder its lines.
    EXPECT_FALSE(Child<QListWidget>(*Picker, "lstObjects")->isSortingEnabled());
    EXPECT_TRUE(Child<QPlainTextEdit>(*Picker, "txtDesc")->isReadOnly());

    OpenPicker();
    // The list at the left with OK and Cancel under it; the preview, the description and the
    // type's numbers over one another at the right.
    ASSERT_TRUE(Picker->isVisible());
    // Sizes and positions are read after opening, when the layout has been applied. The minimum
    // size equals what the layout asks for, and the larger maximum width in the next check leaves
    // the window resizable.
    EXPECT_EQ(Picker->minimumSize(), Picker->minimumSizeHint());
    EXPECT_GT(Picker->maximumWidth(), Picker->minimumWidth());
    EXPECT_TRUE(NothingClipped(*Picker));
    const QWidget& p = *Picker;
    // Looks a control up by name and dereferences it at once, so the names passed in must exist in
    // the picker.
    const auto w = [&](const char* name) -> const QWidget& { return *Child<QWidget>(*Picker, name); };
    for (const char* name : {"fraPreview", "txtDesc", "lblTileType"})
        EXPECT_TRUE(IsLeftOf(p, w("lstObjects"), w(name))) << name;
    EXPECT_TRUE(IsAbove(p, w("txtFilter"), w("lstObjects")));
    EXPECT_TRUE(IsAbove(p, w("lstObjects"), w("cmdOK")));
    EXPECT_TRUE(ShareARow(p, w("cmdOK"), w("cmdCancel")));
    EXPECT_TRUE(IsLeftOf(p, w("cmdOK"), w("fraPreview")) && IsLeftOf(p, w("cmdCancel"), w("fraPreview")));
    EXPECT_TRUE(IsAbove(p, w("fraPreview"), w("txtDesc")));
    EXPECT_TRUE(IsAbove(p, w("txtDesc"), w("lblTileType")));
    EXPECT_TRUE(ShareAGridCell(w("fraPreview"), w("imgPreview"), w("lblNoPreview")));
    // From the list round to the filter box above it.
    EXPECT_EQ(TabStops(Child<QListWidget>(*Picker, "lstObjects")),
              (std::vector<std::string>{"lstObjects", "txtDesc", "cmdOK", "cmdCancel", "txtFilter"}));
}

TEST_F(PickTileTest, EscapeHidesThePickerAndHandsNothingOver) {
    for (const char* focus : {"lstObjects", "txtDesc", "cmdOK"}) {
        SCOPED_TRACE(focus);
        OpenPicker();
        // Ground Block is 5 0 and differs from the dialog's 1 1 in both numbers, so a hand-over by
        // mistake would show in either box.
        Child<QListWidget>(*Picker, "lstObjects")->setCurrentRow(0);
        QWidget* target = Child<QWidget>(*Picker, focus);
        // Lists, text boxes and buttons handle keys in their own ways, so Escape is tried from one
        // of each. On cmdOK it must close the picker without pressing the focused button.
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_FALSE(Picker->isVisible());
        EXPECT_TRUE(Dialog->isVisible());
        // Object 2's own type stays in the dialog's boxes.
        EXPECT_EQ(TextOf(Child<QLineEdit>(*Dialog, "txtTile1")), "1");
        EXPECT_EQ(TextOf(Child<QLineEdit>(*Dialog, "txtTile2")), "1");
    }
}

TEST_F(PickTileTest, ListsEveryObjectTypeInFileOrderWithTheDialogsTypeSelected) {
    OpenPicker();
    // Sprites, pictures, descriptions and colours are no entries; both definitions of 1 1 are.
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Ground Block (5 0)", "Hard Block (3 0)", "Coin (2 0)",
                                                     "Vine (4 0)", "Pipe (1 1)", "Green pipe (1 1)"}));
    // Read together with the next vector, one position gives one type: position 1 is 3 and 0, Hard
    // Block. Positions 4 and 5 are both 1 1, so a line is told apart by the index stored in its
    // item and not by its type.
    EXPECT_EQ(Picker->EntryTile1(), (std::vector<std::int16_t>{5, 3, 2, 4, 1, 1}));
    EXPECT_EQ(Picker->EntryTile2(), (std::vector<std::int16_t>{0, 0, 0, 0, 1, 1}));
    for (int i = 0; i < Child<QListWidget>(*Picker, "lstObjects")->count(); ++i)
        EXPECT_EQ(Child<QListWidget>(*Picker, "lstObjects")->item(i)->data(Qt::UserRole).toInt(), i);

    // The type in the dialog's boxes is the line the picker opens on, shown as a click shows it;
    // a type the file does not define selects nothing.
    const struct {
        std::int16_t Object;
        int Row;  // -1: none
        const char* Label;
        const char* Description;
    } cases[] = {
        {2, 4, "Tile type: 1 1", "A pipe."},  // the first of the two definitions
        {4, 1, "Tile type: 3 0", "Cannot be broken."},
        {3, -1, "Tile type: N/A", ""},  // 7 0
        {1, 0, "Tile type: 5 0", "Solid ground."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Object);
        // Opens the dialog on the case's own object, as OpenPicker is fixed to object 2. Objects
        // count from one, like the 2 that stands for LevelObjects[1].
        Open(c.Object);
        Child<QPushButton>(*Dialog, "cmdPickTile")->click();
        const QList<QListWidgetItem*> selected = Child<QListWidget>(*Picker, "lstObjects")->selectedItems();
        if (c.Row < 0) {
            EXPECT_TRUE(selected.isEmpty());
            EXPECT_TRUE(PictureSize(Child<QLabel>(*Picker, "imgPreview")).isEmpty());
        } else {
            ASSERT_EQ(selected.size(), 1);
            EXPECT_EQ(Child<QListWidget>(*Picker, "lstObjects")->row(selected.front()), c.Row);
            // Item views keep the current line apart from the selected one, and arrow keys start
            // from the current line. Both must therefore be on the dialog's type.
            EXPECT_EQ(Child<QListWidget>(*Picker, "lstObjects")->currentRow(), c.Row);
        }
        EXPECT_EQ(TextOf(Child<QLabel>(*Picker, "lblTileType")), c.Label);
        EXPECT_EQ(Description(), c.Description);
    }
}

TEST_F(PickTileTest, SelectingAnEntryShowsItsPreviewDescriptionAndNumbers) {
    OpenPicker();
    // Entries with and without a picture alternate: 10x7, none, 12x5, none, 10x7. An entry without
    // a picture must remove the one before it, and the next picture must bring the label back.
    const struct {
        int Row;
        const char* Label;
        const char* Description;
        QSize Picture;  // empty: no preview
    } cases[] = {
        {0, "Tile type: 5 0", "Solid ground.", {10, 7}},
        {2, "Tile type: 2 0", "No description for this object.", {}},  // broken.bmp
        {1, "Tile type: 3 0", "Cannot be broken.", {12, 5}},
        {3, "Tile type: 4 0", "Climb it.", {}},  // vine.wmf
        {0, "Tile type: 5 0", "Solid ground.", {10, 7}},
        {4, "Tile type: 1 1", "A pipe.", {}},
        {5, "Tile type: 1 1", "A pipe.", {}},  // the first definition's description
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Row);
        Child<QListWidget>(*Picker, "lstObjects")->setCurrentRow(c.Row);
        EXPECT_EQ(TextOf(Child<QLabel>(*Picker, "lblTileType")), c.Label);
        EXPECT_EQ(Description(), c.Description);
        // A default QSize is -1 by -1 and not 0 by 0, so for the empty cases to match, PictureSize
        // has to return a default QSize for a label without a picture.
        EXPECT_EQ(PictureSize(Child<QLabel>(*Picker, "imgPreview")), c.Picture);
        EXPECT_EQ(Child<QLabel>(*Picker, "imgPreview")->isHidden(), c.Picture.isEmpty());
        EXPECT_EQ(Child<QLabel>(*Picker, "lblNoPreview")->isHidden(), !c.Picture.isEmpty());
    }

    // The keyboard moves the selection and shows the entry just as a click does.
    Child<QListWidget>(*Picker, "lstObjects")->setCurrentRow(0);
    // From row 0 to row 1, so the details change from Ground Block to Hard Block without any mouse
    // click.
    QTest::keyClick(Child<QListWidget>(*Picker, "lstObjects"), Qt::Key_Down);
    EXPECT_EQ(TextOf(Child<QLabel>(*Picker, "lblTileType")), "Tile type: 3 0");
    EXPECT_EQ(Description(), "Cannot be broken.");
}

TEST_F(PickTileTest, DownInTheFilterLeadsIntoTheListAndReturnOrEnterOnALineIsOk) {
    OpenPicker();  // on Pipe (1 1)
    QLineEdit* filter = Child<QLineEdit>(*Picker, "txtFilter");
    QListWidget* list = Child<QListWidget>(*Picker, "lstObjects");
    // Goes by the selected items, because currentRow() can still name a line after its selection
    // was cleared. The result is -1 when nothing is selected.
    const auto selectedRow = [list] {
        const QList<QListWidgetItem*> selected = list->selectedItems();
        return selected.isEmpty() ? -1 : list->row(selected.front());
    };

    // The filter hides the selected line: Down selects the first line still shown.
    filter->setFocus();
    // "block" keeps rows 0 and 1, Ground Block and Hard Block, and hides Pipe at row 4, which
    // loses its selection. The next Down thus finds nothing selected and must choose row 0 itself.
    QTest::keyClicks(filter, "block");
    ASSERT_EQ(selectedRow(), -1);
    QTest::keyClick(filter, Qt::Key_Down);
    EXPECT_EQ(selectedRow(), 0);  // Ground Block
    EXPECT_EQ(Picker->focusWidget(), list);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(selectedRow(), 1);  // Hard Block
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(Picker->isVisible());
    EXPECT_EQ(TextOf(Child<QLineEdit>(*Dialog, "txtTile1")), "3");
    EXPECT_EQ(TextOf(Child<QLineEdit>(*Dialog, "txtTile2")), "0");

    // A shown selected line stays selected; Enter on the keypad is OK as well.
    Child<QPushButton>(*Dialog, "cmdPickTile")->click();
    filter->setFocus();
    QTest::keyClick(filter, Qt::Key_Down);
    EXPECT_EQ(selectedRow(), 1);
    EXPECT_EQ(Picker->focusWidget(), list);
    // Row 2 is Coin, which "block" would hide. Reaching it shows that the new opening has dropped
    // the old filter.
    QTest::keyClick(list, Qt::Key_Down);
    // Qt reports the keypad's Enter as a key of its own, separate from Return, so the list has to
    // handle both.
    QTest::keyClick(list, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(Picker->isVisible());
    EXPECT_EQ(TextOf(Child<QLineEdit>(*Dialog, "txtTile1")), "2");  // Coin
    EXPECT_EQ(TextOf(Child<QLineEdit>(*Dialog, "txtTile2")), "0");

    // Without a selected line, Return picks nothing and the picker stays.
    Child<QPushButton>(*Dialog, "cmdPickTile")->click();
    // Opening has selected Coin, the dialog's type by now, so the selection must be cleared first.
    // Return then does less than the OK button, which closes the picker even with nothing
    // selected.
    list->clearSelection();
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(Picker->isVisible());
    EXPECT_EQ(TextOf(Child<QLineEdit>(*Dialog, "txtTile1")), "2");
}

TEST_F(PickTileTest, OkHandsTheTypeToTheEditTileDialog) {
    OpenPicker();
    std::vector<std::string> changes;
    // The connections end when this object is destroyed. It is declared after the vector and so
    // goes first; the dialog, which outlives the test body, can never call a lambda whose vector
    // is gone.
    QObject recorder;
    QObject::connect(Child<QLineEdit>(*Dialog, "txtTile1"), &QLineEdit::textChanged, &recorder, [&] {
        // Both boxes are recorded at the moment of the change, so the entries show the order of
        // the writes as well as what the dialog's own handlers could read in between.
        changes.push_back("txtTile1 " + TextOf(Child<QLineEdit>(*Dialog, "txtTile1")) + " " +
                          TextOf(Child<QLineEdit>(*Dialog, "txtTile2")));
    });
    QObject::connect(Child<QLineEdit>(*Dialog, "txtTile2"), &QLineEdit::textChanged, &recorder, [&] {
        changes.push_back("txtTile2 " + TextOf(Child<QLineEdit>(*Dialog, "txtTile1")) + " " +
                          TextOf(Child<QLineEdit>(*Dialog, "txtTile2")));
    });

    Child<QListWidget>(*Picker, "lstObjects")->setCurrentRow(1);  // Hard Block, 3 0
    Child<QPushButton>(*Picker, "cmdOK")->click();
    EXPECT_FALSE(Picker->isVisible());
    // The first box is written first, while the second still holds 1. For a moment the dialog
    // therefore has the type 3 1, and the second change completes it to 3 0. The name, description
    // and picture checked next must come from the completed pair.
    EXPECT_EQ(changes, (std::vector<std::string>{"txtTile1 3 1", "txtTile2 3 0"}));
    EXPECT_EQ(TextOf(Child<QLabel>(*Dialog, "lblObjName")), "Hard Block");
    EXPECT_EQ(Child<QPlainTextEdit>(*Dialog, "txtDesc")->toPlainText(), "Cannot be broken.");
    EXPECT_EQ(PictureSize(Child<QLabel>(*Dialog, "imgPreview")), QSize(12, 5));
    // Nothing reaches the level before the dialog's own OK.
    EXPECT_EQ(TheSession.Document.TheLevel().LevelObjects[1].Tile1, 1);
    EXPECT_FALSE(Editor->HasModified());
    Child<QPushButton>(*Dialog, "cmdOK")->click();
    // The first four values return in the editor's line as "10,4 3x2" and the next two as "(3 0)".
    // Until the dialog's OK, Tile1 of this object was still 1.
    EXPECT_EQ(TheSession.Document.TheLevel().LevelObjects[1],
              (LevelObject{10, 4, 3, 2, 3, 0, Palette16[14]}));
    EXPECT_EQ(Line(1), "(10,4 3x2) Hard Block (3 0)");

    // OK with nothing selected, and Cancel after a selection, hand nothing over.
    OpenPicker();
    // Emptied after opening, because filling the boxes for the object may itself be recorded.
    changes.clear();
    Child<QListWidget>(*Picker, "lstObjects")->clearSelection();
    Child<QPushButton>(*Picker, "cmdOK")->click();
    EXPECT_FALSE(Picker->isVisible());
    Child<QPushButton>(*Dialog, "cmdPickTile")->click();
    // Ground Block is 5 0 while the boxes hold 3 0, so a hand-over on Cancel would be recorded as
    // a change of txtTile1.
    Child<QListWidget>(*Picker, "lstObjects")->setCurrentRow(0);
    Child<QPushButton>(*Picker, "cmdCancel")->click();
    EXPECT_FALSE(Picker->isVisible());
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(TextOf(Child<QLineEdit>(*Dialog, "txtTile1")), "3");
    EXPECT_EQ(TextOf(Child<QLineEdit>(*Dialog, "txtTile2")), "0");
}

TEST_F(PickTileTest, AMissingDefinitionsFileIsReportedAndLeavesThePickerAsItWas) {
    OpenPicker();
    // Leaves a known state behind: six lines, row 4 current and the label "Tile type: 1 1". The
    // failed opening below must not touch any of it.
    Child<QListWidget>(*Picker, "lstObjects")->setCurrentRow(4);
    Child<QPushButton>(*Picker, "cmdCancel")->click();
    std::filesystem::remove(Dir / "objdef.ini");
    DefsFile.Reload();  // what the watcher does once the file is left alone

    // Queued before the click, since the prompt is answered while the click is still being
    // handled.
    Prompts.Expect(DefinitionsMissing, PromptButton::Ok);
    Child<QPushButton>(*Dialog, "cmdPickTile")->click();
    EXPECT_TRUE(Prompts.AllAnswered());
    EXPECT_FALSE(Picker->isVisible());
    EXPECT_EQ(ListTexts().size(), 6u);
    EXPECT_EQ(Child<QListWidget>(*Picker, "lstObjects")->currentRow(), 4);
    EXPECT_EQ(TextOf(Child<QLabel>(*Picker, "lblTileType")), "Tile type: 1 1");
    EXPECT_EQ(Picker->EntryTile1().size(), 6u);
    EXPECT_FALSE(std::filesystem::exists(Dir / "objdef.ini"));  // the scan does not create it
    EXPECT_TRUE(Dialog->isVisible());
    // A missing file makes InitPicker return false. An empty file is a different case, for which
    // it returns true and empties the list.
    EXPECT_FALSE(Picker->InitPicker(1, 1));
}

TEST_F(PickTileTest, EachOpeningListsTheFileAsLastReadAndRebuildsTheList) {
    OpenPicker();
    // Moves away from the dialog's type to an entry with a 10x7 picture. The press on the still
    // open picker has to undo both: back to row 4, with the picture gone and the notice in its
    // place.
    Child<QListWidget>(*Picker, "lstObjects")->setCurrentRow(0);  // with a picture
    Child<QPushButton>(*Dialog, "cmdPickTile")->click();
    EXPECT_EQ(ListTexts().size(), 6u);
    // The last selection is gone: the dialog's own type (1 1, no picture) is selected again.
    EXPECT_EQ(Child<QListWidget>(*Picker, "lstObjects")->selectedItems().size(), 1);
    EXPECT_EQ(Child<QListWidget>(*Picker, "lstObjects")->currentRow(), 4);
    EXPECT_EQ(TextOf(Child<QLabel>(*Picker, "lblTileType")), "Tile type: 1 1");
    EXPECT_EQ(Description(), "A pipe.");
    EXPECT_TRUE(PictureSize(Child<QLabel>(*Picker, "imgPreview")).isEmpty());
    EXPECT_TRUE(Child<QLabel>(*Picker, "imgPreview")->isHidden());
    EXPECT_FALSE(Child<QLabel>(*Picker, "lblNoPreview")->isHidden());

    // The section gives the second number and the key the first, so 10 under [12] is the type 10
    // 12. The line starting with a semicolon is skipped, and 10desc describes Ledge without
    // becoming an entry of its own.
    WriteDefinitions(Dir.Path(), "[0]\n9=Spring\n;10=Comment\n[12]\n10=Ledge\n10desc=High.\n");
    DefsFile.Reload();
    Child<QPushButton>(*Dialog, "cmdPickTile")->click();
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Spring (9 0)", "Ledge (10 12)"}));
    EXPECT_EQ(Picker->EntryTile1(), (std::vector<std::int16_t>{9, 10}));
    EXPECT_EQ(Picker->EntryTile2(), (std::vector<std::int16_t>{0, 12}));
    Child<QListWidget>(*Picker, "lstObjects")->setCurrentRow(1);
    EXPECT_EQ(TextOf(Child<QLabel>(*Picker, "lblTileType")), "Tile type: 10 12");
    EXPECT_EQ(Description(), "High.");

    WriteDefinitions(Dir.Path(), "");
    DefsFile.Reload();
    // Called directly to check the result for an empty file; the press that follows shows that the
    // window opens with no lines in it.
    EXPECT_TRUE(Picker->InitPicker(0, 0));
    EXPECT_TRUE(ListTexts().empty());
    Child<QPushButton>(*Dialog, "cmdPickTile")->click();
    EXPECT_TRUE(Picker->isVisible());
}

TEST_F(PickTileTest, AnOpenPickerFollowsTheReloadedFileKeepingItsFilterAndSelection) {
    OpenPicker();
    QListWidget* list = Child<QListWidget>(*Picker, "lstObjects");
    // setText emits textChanged just as typing does, so the filter applies at once.
    Child<QLineEdit>(*Picker, "txtFilter")->setText("block");
    list->setCurrentRow(1);  // Hard Block
    ASSERT_EQ(TextOf(Child<QLabel>(*Picker, "lblTileType")), "Tile type: 3 0");

    // Type 3 0 comes back with another spelling, "Hard block", so the selection can be kept by its
    // numbers but not by its text. Coin is now row 0 and must be hidden, as the filter has to be
    // applied again to the new items.
    WriteDefinitions(Dir.Path(), "[0]\n2=Coin\n3=Hard block\n3desc=Tough.\n9=Soft Block\n");
    // No button is pressed from here on: the reload alone has to bring the open picker up to date.
    DefsFile.Reload();
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Coin (2 0)", "Hard block (3 0)", "Soft Block (9 0)"}));
    EXPECT_EQ(TextOf(Child<QLineEdit>(*Picker, "txtFilter")), "block");
    EXPECT_TRUE(list->item(0)->isHidden());
    // Guards the front() call below, which needs at least one selected item.
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->selectedItems().front()->text(), "Hard block (3 0)");
    EXPECT_EQ(Description(), "Tough.");

    // The selected type gone: nothing is selected.
    WriteDefinitions(Dir.Path(), "[0]\n9=Soft Block\n");
    DefsFile.Reload();
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Soft Block (9 0)"}));
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_EQ(TextOf(Child<QLabel>(*Picker, "lblTileType")), "Tile type: N/A");

    // Nothing selected stays so: neither type 0 0 nor the dialog's own (1 1) is taken up.
    Child<QLineEdit>(*Picker, "txtFilter")->clear();
    WriteDefinitions(Dir.Path(), "[0]\n0=Brick\n9=Soft Block\n[1]\n1=Pipe\n");
    DefsFile.Reload();
    EXPECT_EQ(ListTexts().size(), 3u);
    EXPECT_TRUE(list->selectedItems().isEmpty());
}

}  // namespace
}  // namespace tessary::testing
