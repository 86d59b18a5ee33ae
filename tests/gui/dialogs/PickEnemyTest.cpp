// Window tests of the enemy picker: the window, the list of every sprite type, the selected entry's
// preview, description and number, the hand-over into the Edit Enemy dialog, rebuilding, and the
// missing definitions file.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "EnemyDialogFixture.h"
#include "support/LayoutChecks.h"
#include "support/WindowChildren.h"

namespace tessary::testing {
namespace {

using widgets::AppTitle;
using widgets::Prompt;
using widgets::PromptButton;
using widgets::PromptButtons;
using widgets::PromptIcon;

// The fixture drives the picker the way a user does. PressPick opens it from the Edit Enemy
// dialog, the tests then work on its child controls, found by object name, and a successful
// hand-over is read back from the dialog's txtObjType box. Dialog and picker list the definitions
// as DefsFile last read them, so a test that rewrites or removes the file calls Reload before it
// picks again.
class PickEnemyTest : public EnemyDialogFixture {
protected:
    // The base set-up comes first, since the dialog opened here belongs to the base fixture.
    // Sprite numbers count from one: sprite 2 is LevelSprites[1], of type 1, which is why
    // untouched dialogs are expected to show "1" and "Walker".
    void SetUp() override {
        EnemyDialogFixture::SetUp();
        OpenSprite(2);
    }

    // The dialog's Pick button, as the user presses it.
    void PressPick() {
        // click() runs the connected handlers before it returns. The events still queued, such as
        // those from showing and laying out the window, are handled by processEvents, so tests may
        // read positions and sizes straight afterwards.
        Child<QPushButton>(*Dialog, "cmdPickTile")->click();
        QApplication::processEvents();
    }
    // Reads the lines by row, including those the filter has hidden, because count() and item()
    // take no notice of hiding. It also works while the picker itself is hidden. The filter test
    // has its own helper for the visible lines.
    std::vector<std::string> ListTexts() const {
        std::vector<std::string> texts;
        for (int i = 0; i < Child<QListWidget>(*Picker, "lstObjects")->count(); ++i)
            texts.push_back(Child<QListWidget>(*Picker, "lstObjects")->item(i)->text().toStdString());
        return texts;
    }
    // Clicks list line `row` with the mouse.
    void ClickLine(int row) {
        QListWidget* list = Child<QListWidget>(*Picker, "lstObjects");
        // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to
        // the list widget, whose frame would shift the point. The row has to be scrolled into
        // view, or the centre lies outside the viewport.
        const QRect rect = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }
    std::string Description() const {
        return Child<QPlainTextEdit>(*Picker, "txtDesc")->toPlainText().toStdString();
    }
    // isHidden() asks for a widget's own hidden state, while isVisible() would also be false
    // whenever the picker window is closed. The picture and the notice take the same place, so a
    // shown picture requires the notice to be hidden.
    bool ShowsPicture() const {
        return !Child<QLabel>(*Picker, "imgPreview")->isHidden() &&
               !Child<QLabel>(*Picker, "imgPreview")->pixmap().isNull() &&
               Child<QLabel>(*Picker, "lblNoPreview")->isHidden();
    }
};

// Each with its type number.
const std::vector<std::string> SpriteNames = {"Walker (1)",  "Flyer (2)",        "Hopper (5)",
                                              "Swimmer (7)", "Walker again (1)", "Diver (9)"};

// The first half checks properties that hold before the picker is ever opened. The second half
// checks geometry and tab order, and has to follow PressPick because a layout gives its widgets
// their final places when the window is shown.
TEST_F(PickEnemyTest, WindowLaysOutTheControlsOfItsDesignInTheirOrder) {
    EXPECT_EQ(Picker->objectName(), "frmPickEnemy");
    EXPECT_EQ(Picker->windowTitle(), "Pick an Enemy...");
    EXPECT_TRUE(Picker->isWindow());
    EXPECT_EQ(Picker->parentWidget(), Dialog.get());  // an owned window: no task bar entry of its own
    // The mask holds both hints, so a single one of them being set already fails the check.
    EXPECT_FALSE(Picker->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(Picker->isModal());
    EXPECT_FALSE(Picker->isVisible());

    // Text is compared with whatever the control's class displays: a label's or button's text, or
    // a group box's title. "Tile type: 255 255" is the label before any entry was shown; once the
    // picker has been opened it reads "Enemy type: ...".
    const struct {
        const char* Name;
        const char* Text;
    } controls[] = {
        {"fraPreview", "Preview"}, {"lblNoPreview", "No preview is available for this object."},
        {"imgPreview", ""},        {"lblTileType", "Tile type: 255 255"},
        {"cmdOK", "OK"},           {"cmdCancel", "Cancel"},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.Name);
        const auto* widget = Picker->findChild<QWidget*>(c.Name);
        // qobject_cast turns a null pointer into null, so without this assertion a missing control
        // would skip all three checks below and pass unnoticed.
        ASSERT_NE(widget, nullptr);
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            EXPECT_EQ(Text(label), c.Text);
        }
        if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
            EXPECT_EQ(button->text(), c.Text);
        }
        if (const auto* frame = qobject_cast<const QGroupBox*>(widget)) {
            EXPECT_EQ(frame->title(), c.Text);
        }
    }
    EXPECT_EQ(Child<QListWidget>(*Picker, "lstObjects")->selectionMode(), QAbstractItemView::SingleSelection);
    // The tests address lines by row and expect the order of the file. Sorting would move "Diver
    // (9)" from row 5 to the top.
    EXPECT_FALSE(Child<QListWidget>(*Picker, "lstObjects")->isSortingEnabled());
    EXPECT_TRUE(Child<QPlainTextEdit>(*Picker, "txtDesc")->isReadOnly());
    // Three quarters of the window's font: 6.75 points beside the usual 9.
    EXPECT_DOUBLE_EQ(Child<QPlainTextEdit>(*Picker, "txtDesc")->font().pointSizeF(),
                     Picker->font().pointSizeF() * 0.75);

    PressPick();
    // The list at the left with OK and Cancel under it; the preview, the description and the
    // type's numbers over one another at the right.
    ASSERT_TRUE(Picker->isVisible());
    // The lower bound on the window's size is what the layout needs, so a user cannot shrink it
    // until controls are cut off. The next check keeps the window resizable: its maximum width
    // must exceed its minimum.
    EXPECT_EQ(Picker->minimumSize(), Picker->minimumSizeHint());
    EXPECT_GT(Picker->maximumWidth(), Picker->minimumWidth());
    EXPECT_TRUE(NothingClipped(*Picker));
    const QWidget& p = *Picker;
    const auto w = [&](const char* name) -> const QWidget& { return *Child<QWidget>(*Picker, name); };
    for (const char* name : {"fraPreview", "txtDesc", "lblTileType"})
        EXPECT_TRUE(IsLeftOf(p, w("lstObjects"), w(name))) << name;
    EXPECT_TRUE(IsAbove(p, w("txtFilter"), w("lstObjects")));
    EXPECT_TRUE(IsAbove(p, w("lstObjects"), w("cmdOK")));
    EXPECT_TRUE(ShareARow(p, w("cmdOK"), w("cmdCancel")));
    EXPECT_TRUE(IsLeftOf(p, w("cmdOK"), w("fraPreview")) && IsLeftOf(p, w("cmdCancel"), w("fraPreview")));
    EXPECT_TRUE(IsAbove(p, w("fraPreview"), w("txtDesc")));
    EXPECT_TRUE(IsAbove(p, w("txtDesc"), w("lblTileType")));
    // The picture and the notice lie in one cell of the preview frame and would cover each other.
    // Hiding one of them is what makes the other readable, which ShowsPicture relies on.
    EXPECT_TRUE(ShareAGridCell(w("fraPreview"), w("imgPreview"), w("lblNoPreview")));
    // From the list round to the filter box above it.
    EXPECT_EQ(TabStops(Child<QListWidget>(*Picker, "lstObjects")),
              (std::vector<std::string>{"lstObjects", "txtDesc", "cmdOK", "cmdCancel", "txtFilter"}));
}

TEST_F(PickEnemyTest, EscapeHidesThePickerAndHandsNothingOver) {
    for (const char* focus : {"lstObjects", "txtDesc", "cmdCancel"}) {
        SCOPED_TRACE(focus);
        PressPick();
        // Row 1 is Flyer, type 2, while the dialog holds 1. If Escape handed over the selection,
        // the box would read "2"; with row 0 selected the mistake could not be seen.
        Child<QListWidget>(*Picker, "lstObjects")->setCurrentRow(1);
        QWidget* target = Child<QWidget>(*Picker, focus);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_FALSE(Picker->isVisible());
        EXPECT_TRUE(Dialog->isVisible());
        // Sprite 2's own type stays in the dialog's box.
        EXPECT_EQ(Text(Child<QLineEdit>(*Dialog, "txtObjType")), "1");
    }
}

TEST_F(PickEnemyTest, PickListsEverySpriteTypeInFileOrder) {
    PressPick();
    EXPECT_TRUE(Picker->isVisible());
    EXPECT_TRUE(Dialog->isVisible());
    EXPECT_EQ(ListTexts(), SpriteNames);
    // Position i in this vector is the type of list row i. The number 1 stands at rows 0 and 4, so
    // a type does not identify a line; the loop below checks that each item carries its own index
    // instead.
    EXPECT_EQ(Picker->EntryObjType(), (std::vector<std::int16_t>{1, 2, 5, 7, 1, 9}));
    for (int i = 0; i < Child<QListWidget>(*Picker, "lstObjects")->count(); ++i)
        EXPECT_EQ(Child<QListWidget>(*Picker, "lstObjects")->item(i)->data(Qt::UserRole).toInt(), i);

    // The dialog's type is the line the picker opens on (the first of two), shown as a click
    // shows it; a type the file does not define selects nothing.
    const struct {
        const char* Type;
        int Row;  // -1: none
        const char* Label;
        const char* Description;
    } cases[] = {
        {"1", 0, "Enemy type: 1", "Walks to the left."},  // sprite 2's own
        {"9", 5, "Enemy type: 9", "No description for this object."},
        {"3", -1, "Enemy type: N/A", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Type);
        // The picker goes by what the box says at the moment of the press, not by the type stored
        // in the level, which is still 1. It is also still open from the round before, so a press
        // must select anew in an open picker: "9" moves it to row 5, and "3" matches none of 1, 2,
        // 5, 7, 1, 9.
        Child<QLineEdit>(*Dialog, "txtObjType")->setText(c.Type);
        PressPick();
        const QList<QListWidgetItem*> selected = Child<QListWidget>(*Picker, "lstObjects")->selectedItems();
        if (c.Row < 0) {
            EXPECT_TRUE(selected.isEmpty());
            EXPECT_TRUE(Child<QLabel>(*Picker, "imgPreview")->pixmap().isNull());
        } else {
            // front() on an empty list is undefined, so a wrong count has to end the test here.
            ASSERT_EQ(selected.size(), 1);
            EXPECT_EQ(Child<QListWidget>(*Picker, "lstObjects")->row(selected.front()), c.Row);
        }
        EXPECT_EQ(Text(Child<QLabel>(*Picker, "lblTileType")), c.Label);
        EXPECT_EQ(Description(), c.Description);
    }
}

TEST_F(PickEnemyTest, DownInTheFilterLeadsIntoTheListAndReturnOnALineIsOk) {
    PressPick();  // on Walker (1)
    QLineEdit* filter = Child<QLineEdit>(*Picker, "txtFilter");
    QListWidget* list = Child<QListWidget>(*Picker, "lstObjects");
    filter->setFocus();
    // All six names contain "er", so no line is hidden and Walker at row 0 stays selected. The
    // first Down moves the focus and leaves the selection where it is; the second, sent to the
    // list, goes from row 0 to row 1. Return then hands over type 2.
    QTest::keyClicks(filter, "er");  // Walker, Flyer, Hopper, Swimmer, Walker again, Diver
    QTest::keyClick(filter, Qt::Key_Down);
    // focusWidget() names the child that holds the focus within its window even if the window is
    // not the active one, which hasFocus() would require.
    EXPECT_EQ(Picker->focusWidget(), list);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(Picker->isVisible());
    EXPECT_EQ(Text(Child<QLineEdit>(*Dialog, "txtObjType")), "2");  // Flyer
}

TEST_F(PickEnemyTest, TheDialogsTypeIsSelectedInSightInALongList) {
    std::string text = "[sprites]\n";
    // Types run from 0 without gaps, so a type equals its row and 250 must be found at row 250.
    // With 300 lines the list has to scroll to get there; a short list would show the line without
    // any scrolling.
    for (int type = 0; type < 300; ++type)
        text += std::to_string(type) + "=Sprite " + std::to_string(type) + "\n";
    WriteDefinitions(Dir.Path(), text);
    DefsFile.Reload();
    Child<QLineEdit>(*Dialog, "txtObjType")->setText("250");
    PressPick();
    QListWidget* list = Child<QListWidget>(*Picker, "lstObjects");
    ASSERT_EQ(list->currentRow(), 250);
    // The whole rectangle must lie inside the viewport, so a line cut off at the edge fails too.
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(250))));
}

TEST_F(PickEnemyTest, SelectingAnEntryShowsItsPictureDescriptionAndNumber) {
    PressPick();
    const struct {
        int Row;
        const char* Number;
        const char* Description;
        bool HasPicture;
    } cases[] = {
        {0, "Enemy type: 1", "Walks to the left.", true},
        {1, "Enemy type: 2", "No description for this object.", true},
        {2, "Enemy type: 5", "Hops.", false},                            // a picture that cannot be decoded
        {3, "Enemy type: 7", "No description for this object.", false},  // WMF
        {4, "Enemy type: 1", "Walks to the left.", true},  // the same number shows the first definition
        {5, "Enemy type: 9", "No description for this object.", false},  // no such picture file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Row);
        Child<QListWidget>(*Picker, "lstObjects")
            ->setCurrentRow(c.Row);  // a selection change, as by keyboard
        EXPECT_EQ(Text(Child<QLabel>(*Picker, "lblTileType")), c.Number);
        EXPECT_EQ(Description(), c.Description);
        // A false result does not tell which of the three conditions failed, so the next line
        // checks separately that the notice appears exactly when there is no picture.
        EXPECT_EQ(ShowsPicture(), c.HasPicture);
        EXPECT_EQ(Child<QLabel>(*Picker, "lblNoPreview")->isHidden(), c.HasPicture);
    }
    Child<QListWidget>(*Picker, "lstObjects")->setCurrentRow(0);
    // The pixmap has the picture file's own width and height, so the preview is not scaled. Row 0
    // is selected again first because the last case, row 5, has no picture.
    EXPECT_EQ(Child<QLabel>(*Picker, "imgPreview")->pixmap().size(),
              QSize(WalkerPictureWidth, WalkerPictureHeight));

    // A mouse click shows the entry, also one that is already selected.
    ClickLine(1);
    EXPECT_EQ(Text(Child<QLabel>(*Picker, "lblTileType")), "Enemy type: 2");
    // Clicking a line that is already selected changes no selection, so a handler for selection
    // changes alone would leave "stale" standing. The click itself has to show the entry.
    Child<QLabel>(*Picker, "lblTileType")->setText("stale");
    ClickLine(1);
    EXPECT_EQ(Text(Child<QLabel>(*Picker, "lblTileType")), "Enemy type: 2");
}

TEST_F(PickEnemyTest, OkHandsTheTypeToTheDialogsTypeBox) {
    // A separate copy, so the comparison after the picker's OK sees any change to the level made
    // in between.
    const Level levelBefore = TheSession.Document.TheLevel();
    PressPick();
    Child<QListWidget>(*Picker, "lstObjects")->setCurrentRow(1);
    Child<QPushButton>(*Picker, "cmdOK")->click();
    EXPECT_FALSE(Picker->isVisible());
    EXPECT_TRUE(Dialog->isVisible());
    EXPECT_EQ(Text(Child<QLineEdit>(*Dialog, "txtObjType")), "2");
    // The type box's change handling ran.
    EXPECT_EQ(Text(Child<QLabel>(*Dialog, "lblObjName")), "Flyer");
    EXPECT_EQ(Child<QLabel>(*Dialog, "imgPreview")->pixmap().size(),
              QSize(FlyerPictureWidth, FlyerPictureHeight));
    // Nothing reaches the level before the dialog's OK.
    EXPECT_EQ(TheSession.Document.TheLevel(), levelBefore);
    EXPECT_FALSE(Editor->HasModified());

    // This second OK is what writes to the level: LevelSprites[1] goes from type 1 to 2, and the
    // sprite's line in the editor takes the new name.
    Child<QPushButton>(*Dialog, "cmdOK")->click();
    EXPECT_EQ(TheSession.Document.TheLevel().LevelSprites[1].ObjType, 2);
    EXPECT_EQ(SpriteLine(1), "(30,5) Flyer (2)");
}

TEST_F(PickEnemyTest, OkWithoutSelectionAndCancelHandNothingOver) {
    for (const bool useCancel : {false, true}) {
        SCOPED_TRACE(useCancel ? "Cancel" : "OK without selection");
        PressPick();
        if (useCancel) {
            // Another type than the dialog's is selected before Cancel, so a wrong hand-over would
            // change the box from "1" to "2" and the name to "Flyer".
            Child<QListWidget>(*Picker, "lstObjects")->setCurrentRow(1);
            Child<QPushButton>(*Picker, "cmdCancel")->click();
        } else {
            Child<QPushButton>(*Picker, "cmdOK")->click();
        }
        EXPECT_FALSE(Picker->isVisible());
        EXPECT_EQ(Text(Child<QLineEdit>(*Dialog, "txtObjType")), "1");
        EXPECT_EQ(Text(Child<QLabel>(*Dialog, "lblObjName")), "Walker");
    }
}

TEST_F(PickEnemyTest, EachPickListsTheFileAsLastReadAndDropsTheSelection) {
    PressPick();
    Child<QListWidget>(*Picker, "lstObjects")->setCurrentRow(2);
    // Neither 94 nor 3 is the dialog's type 1, so the new list has no line to open on. The label
    // must go from "Enemy type: 5" to N/A and the description from "Hops." to nothing, showing
    // that the old selection leaves no trace.
    WriteDefinitions(Dir.Path(), "[sprites]\n94=Walker\n3=Shell\n3desc=Spins.\n");
    DefsFile.Reload();
    PressPick();
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Walker (94)", "Shell (3)"}));
    EXPECT_EQ(Picker->EntryObjType(), (std::vector<std::int16_t>{94, 3}));
    EXPECT_TRUE(Child<QListWidget>(*Picker, "lstObjects")->selectedItems().isEmpty());
    EXPECT_EQ(Text(Child<QLabel>(*Picker, "lblTileType")), "Enemy type: N/A");
    EXPECT_EQ(Description(), "");
    // Row 0 stood for type 1 before the reload. Reading 94 now shows that the types were rebuilt
    // together with the lines.
    Child<QListWidget>(*Picker, "lstObjects")->setCurrentRow(0);
    EXPECT_EQ(Text(Child<QLabel>(*Picker, "lblTileType")), "Enemy type: 94");

    // An empty file lists nothing, and the picker still opens.
    Picker->hide();
    WriteDefinitions(Dir.Path(), "");
    DefsFile.Reload();
    PressPick();
    EXPECT_TRUE(Picker->isVisible());
    EXPECT_TRUE(ListTexts().empty());
}

TEST_F(PickEnemyTest, MissingDefinitionsFileIsReportedAndThePickerLeftAsItWas) {
    PressPick();
    Child<QListWidget>(*Picker, "lstObjects")->setCurrentRow(0);
    // The picker must be closed beforehand, or the later check that it is not visible would say
    // nothing about whether the press opened it.
    Picker->hide();
    std::filesystem::remove(Dir / "objdef.ini");
    DefsFile.Reload();  // what the watcher does once the file is left alone
    // The expectation is queued before the press because the prompt comes up, and is answered,
    // while the click is being handled. AllAnswered afterwards shows that it did appear.
    Prompts.Expect({dialogs::EnemyDefinitionsMissingMessage, AppTitle, PromptButtons::Ok, std::nullopt,
                    PromptIcon::Warning},
                   PromptButton::Ok);
    PressPick();
    EXPECT_TRUE(Prompts.AllAnswered());
    EXPECT_FALSE(Picker->isVisible());
    // The missing file is noticed before anything is cleared: the six lines, the selected row 0
    // and its label are all still there.
    EXPECT_EQ(ListTexts(), SpriteNames);
    EXPECT_EQ(Child<QListWidget>(*Picker, "lstObjects")->currentRow(), 0);
    EXPECT_EQ(Text(Child<QLabel>(*Picker, "lblTileType")), "Enemy type: 1");
    EXPECT_TRUE(Dialog->isVisible());
}

// The picker is not modal, so the dialog's buttons can be pressed while it is open. The dialog
// then has to take the picker down with it, on either way out.
TEST_F(PickEnemyTest, TheDialogsOkAndCancelHideThePicker) {
    PressPick();
    Child<QPushButton>(*Dialog, "cmdCancel")->click();
    EXPECT_FALSE(Picker->isVisible());

    OpenSprite(2);
    PressPick();
    Child<QPushButton>(*Dialog, "cmdOK")->click();
    EXPECT_FALSE(Dialog->isVisible());
    EXPECT_FALSE(Picker->isVisible());
}

// Sprites: Walker 1, Flyer 2, Hopper 5, Swimmer 7, Walker again 1, Diver 9.
TEST_F(PickEnemyTest, FilterNarrowsTheListByNameOrNumberAndPicksTheRightType) {
    PressPick();
    QLineEdit* filter = Child<QLineEdit>(*Picker, "txtFilter");
    EXPECT_EQ(filter->placeholderText(), "Filter");
    QListWidget* list = Child<QListWidget>(*Picker, "lstObjects");
    // Collects the lines still shown. The filter hides items without removing them, so rows keep
    // their numbers: Diver is row 5 even when it is the one line in sight.
    const auto shown = [list] {
        std::vector<std::string> texts;
        for (int i = 0; i < list->count(); ++i)
            if (!list->item(i)->isHidden()) texts.push_back(list->item(i)->text().toStdString());
        return texts;
    };
    // The filter ignores case and surrounding blanks and searches the whole line, number included.
    // "(1)" therefore finds both Walkers, " er " matches like "er", and "9" finds Diver by its
    // number.
    const struct {
        const char* Typed;
        std::vector<std::string> Shown;
    } cases[] = {
        {"walker", {"Walker (1)", "Walker again (1)"}},
        {"WAL", {"Walker (1)", "Walker again (1)"}},
        {"9", {"Diver (9)"}},
        {"(1)", {"Walker (1)", "Walker again (1)"}},
        {" er ", {"Walker (1)", "Flyer (2)", "Hopper (5)", "Swimmer (7)", "Walker again (1)", "Diver (9)"}},
        {"nothing like it", {}},
        {"", SpriteNames},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        // keyClicks adds to what the box holds. Without clearing, "WAL" typed after "walker" would
        // filter for "walkerWAL".
        filter->clear();
        QTest::keyClicks(filter, c.Typed);
        EXPECT_EQ(shown(), c.Shown);
    }

    // A selected line that the filter hides is no longer picked by OK.
    list->setCurrentRow(1);  // Flyer
    QTest::keyClicks(filter, "Diver");
    EXPECT_TRUE(list->selectedItems().isEmpty());
    // The one line left, double-clicked: its type goes to the dialog.
    const QListWidgetItem* diver = list->item(5);
    ASSERT_FALSE(diver->isHidden());
    const QPoint centre = list->visualItemRect(diver).center();
    // The filter has dropped the selection, so this click selects Diver first; the double click
    // then acts as OK and puts "9" in the dialog's box.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
    EXPECT_FALSE(Picker->isVisible());
    EXPECT_EQ(Text(Child<QLineEdit>(*Dialog, "txtObjType")), "9");

    // Each opening starts unfiltered.
    PressPick();
    // The same filter box serves all openings, and "Diver" was left in it when the picker closed.
    // The opening has to empty it and bring the hidden lines back.
    EXPECT_TRUE(filter->text().isEmpty());
    EXPECT_EQ(shown(), SpriteNames);
}

}  // namespace
}  // namespace tessary::testing
