// Window tests of the Edit Tile dialog: its controls, the filling from the object, the type lookups
// as the boxes change, the arrows, OK's checked and rounded storing, Cancel, and the object that
// EditingObject names at the moment of OK.
#include <QFont>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>
#include <array>
#include <string>
#include <vector>

#include "TileDialogFixture.h"
#include "core/defs/Palette16.h"
#include "gui/widgets/UpDown.h"
#include "support/LayoutChecks.h"
#include "support/WindowChildren.h"

namespace tessary::testing {
namespace {

using widgets::Prompt;
using widgets::PromptButton;
using widgets::PromptButtons;
using widgets::PromptIcon;
using widgets::UpDown;

// The complete warning the dialog is expected to raise, with OK as its only button. The refusal
// test hands it to Prompts.Expect before clicking OK, so the answer is ready when the prompt comes
// up.
Prompt Refusal(const std::string& text) {
    return {text, widgets::AppTitle, PromptButtons::Ok, std::nullopt, PromptIcon::Warning};
}

// Adds readers for what the dialog shows, which find the controls by object name, so renaming a
// control breaks them. Objects are numbered from 1 in Open and EditingObject but from 0 in
// LevelObjects and Line: object 2 is LevelObjects[1] and Line(1).
class EditTileTest : public TileDialogFixture {
protected:
    // Finds a box whose name comes from a test's table. The check is an EXPECT because ASSERT_NE
    // only compiles in a function that returns void; a missing box is reported under its name.
    QLineEdit* Box(const char* name) const {
        auto* box = Dialog->findChild<QLineEdit*>(name);
        EXPECT_NE(box, nullptr) << name;
        return box;
    }
    // The six texts in the order type 1, type 2, X, Y, width, height, which the expected arrays
    // must follow. A LevelObject is written in another order: X, Y, width, height, then the two
    // types and the colour.
    std::array<std::string, 6> Boxes() const {
        return {
            TextOf(Child<QLineEdit>(*Dialog, "txtTile1")), TextOf(Child<QLineEdit>(*Dialog, "txtTile2")),
            TextOf(Child<QLineEdit>(*Dialog, "txtXPos")),  TextOf(Child<QLineEdit>(*Dialog, "txtYPos")),
            TextOf(Child<QLineEdit>(*Dialog, "txtWidth")), TextOf(Child<QLineEdit>(*Dialog, "txtHeight"))};
    }
    std::string Description() const {
        return Child<QPlainTextEdit>(*Dialog, "txtDesc")->toPlainText().toStdString();
    }
    // Both halves must hold: the notice is shown and no earlier picture is left behind it.
    // isHidden() reads the label's own state, so the answer does not depend on whether the window
    // around it is on screen.
    bool ShowsNoPreview() const {
        return !Child<QLabel>(*Dialog, "lblNoPreview")->isHidden() &&
               PictureSize(Child<QLabel>(*Dialog, "imgPreview")).isEmpty();
    }
};

// The window's fixed properties are read before it is first shown; sizes and places only after
// Open, when the layout has been carried out.
TEST_F(EditTileTest, WindowLaysOutItsControlsInTheirOrder) {
    EXPECT_EQ(Dialog->objectName(), "frmEditTile");
    EXPECT_EQ(Dialog->windowTitle(), "Edit Tile");
    EXPECT_TRUE(Dialog->isWindow());
    EXPECT_FALSE(Dialog->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(Dialog->windowFlags() & Qt::WindowCloseButtonHint);
    // The dialog must not block the rest of the program: other tests use the picker and swap
    // objects in the editor while it is open.
    EXPECT_FALSE(Dialog->isModal());
    Open(1);
    ASSERT_TRUE(Dialog->isVisible());
    // It may be made larger than its layout needs, never smaller.
    EXPECT_EQ(Dialog->minimumSize(), Dialog->minimumSizeHint());
    EXPECT_GT(Dialog->maximumWidth(), Dialog->minimumWidth());
    EXPECT_TRUE(NothingClipped(*Dialog));

    // The texts as they stand with object 1 open, so the first two rows depend on that object's
    // number and type while the others are fixed captions.
    const struct {
        const char* Name;
        const char* Text;
    } controls[] = {
        {"lblObjNum", "Object number 1"},
        {"lblObjName", "Ground Block"},
        {"lblInfo_0", "Tile type:"},
        {"cmdPickTile", "Pick Tile"},
        {"lblInfo_1", "Position:"},
        {"lblInfo_2", "Width:"},
        {"lblInfo_3", "Height:"},
        {"lblNoPreview", "No preview is available for this object."},
        {"cmdOK", "OK"},
        {"cmdCancel", "Cancel"},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.Name);
        const QWidget* control = Dialog->findChild<QWidget*>(c.Name);
        ASSERT_NE(control, nullptr);
        // Stays in place for a control that is neither a label nor a push button, so that a
        // control of the wrong class fails with a readable text. Each cast below gives null for
        // the other class and is then skipped.
        std::string text = "(no text)";
        if (const auto* label = qobject_cast<const QLabel*>(control)) text = TextOf(label);
        if (const auto* button = qobject_cast<const QPushButton*>(control))
            text = button->text().toStdString();
        EXPECT_EQ(text, c.Text);
    }
    for (const char* name : {"imgPreview", "lblNoPreview"})
        EXPECT_EQ(Child<QLabel>(*Dialog, name)->parentWidget(), Child<QGroupBox>(*Dialog, "fraPreview"))
            << name;
    EXPECT_EQ(Child<QGroupBox>(*Dialog, "fraPreview")->title(), "Preview");

    // Top to bottom: the number, the name, then the fields at the left, each label over its boxes
    // (Pick Tile beside the type's label), each box with its arrows just right of it, the second box
    // of a row right of the first; the preview over the description right of the fields; OK and
    // Cancel at the bottom.
    const QWidget& d = *Dialog;
    const auto w = [&](const char* name) -> const QWidget& { return *Child<QWidget>(*Dialog, name); };
    EXPECT_TRUE(IsAbove(d, w("lblObjNum"), w("lblObjName")));
    EXPECT_TRUE(IsAbove(d, w("lblObjName"), w("lblInfo_0")));
    EXPECT_TRUE(IsAbove(d, w("lblObjName"), w("fraPreview")));
    EXPECT_TRUE(ShareARow(d, w("lblInfo_0"), w("cmdPickTile")));
    EXPECT_TRUE(IsLeftOf(d, w("lblInfo_0"), w("cmdPickTile")));
    // One row of boxes per line: first box, its arrows, second box, its arrows. The loop below
    // relies on this order of columns.
    const char* rows[][4] = {{"txtTile1", "udTile1", "txtTile2", "udTile2"},
                             {"txtXPos", "udXPos", "txtYPos", "udYPos"},
                             {"txtWidth", "udWidth", "txtHeight", "udHeight"}};
    // The label over the first box of each row. The height's label stands over a second box, so it
    // is checked on its own after the loop.
    const char* labelAbove[] = {"lblInfo_0", "lblInfo_1", "lblInfo_2"};
    for (std::size_t row = 0; row < std::size(rows); ++row) {
        SCOPED_TRACE(rows[row][0]);
        ExpectArrowsBeside(d, w(rows[row][0]), w(rows[row][1]));
        ExpectArrowsBeside(d, w(rows[row][2]), w(rows[row][3]));
        EXPECT_TRUE(ShareARow(d, w(rows[row][0]), w(rows[row][2])));
        EXPECT_TRUE(IsLeftOf(d, w(rows[row][1]), w(rows[row][2])));
        EXPECT_TRUE(IsAbove(d, w(labelAbove[row]), w(rows[row][0])));
        // The last row has no label below it; without this test labelAbove would be read past its
        // end.
        if (row + 1 < std::size(rows)) {
            EXPECT_TRUE(IsAbove(d, w(rows[row][0]), w(labelAbove[row + 1])));
        }
        EXPECT_TRUE(IsLeftOf(d, w(rows[row][3]), w("fraPreview")));
    }
    EXPECT_TRUE(ShareARow(d, w("lblInfo_2"), w("lblInfo_3")));
    EXPECT_TRUE(IsAbove(d, w("lblInfo_3"), w("txtHeight")));
    EXPECT_TRUE(IsAbove(d, w("fraPreview"), w("txtDesc")));
    // The picture and the notice share one corner of the frame, since one takes the other's place.
    EXPECT_EQ(PlaceIn(d, w("imgPreview")).topLeft(), PlaceIn(d, w("lblNoPreview")).topLeft());
    ExpectOkCancelAtTheBottom(d, w("cmdOK"), w("cmdCancel"));

    // The number in bold, a twelfth larger than the dialog's font (9.75 points beside 9); the
    // description three quarters of it (6.75).
    const QFont base = Dialog->font();
    EXPECT_TRUE(Child<QLabel>(*Dialog, "lblObjNum")->font().bold());
    // The product is worked out from left to right in floating point: 9 * 13 = 117, then 117 / 12
    // = 9.75. With 13 / 12 in brackets it would be an integer division giving 1.
    EXPECT_DOUBLE_EQ(Child<QLabel>(*Dialog, "lblObjNum")->font().pointSizeF(), base.pointSizeF() * 13 / 12);
    EXPECT_DOUBLE_EQ(Child<QPlainTextEdit>(*Dialog, "txtDesc")->font().pointSizeF(),
                     base.pointSizeF() * 0.75);
    EXPECT_TRUE(Child<QPlainTextEdit>(*Dialog, "txtDesc")->isReadOnly());
    // The bar is there even when there is nothing to scroll, so the test of the growing box looks
    // at the bar's maximum and not at whether it is visible.
    EXPECT_EQ(Child<QPlainTextEdit>(*Dialog, "txtDesc")->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    // The tab stops run from top to bottom; the arrows take no focus.
    EXPECT_EQ(TabStops(Child<QPushButton>(*Dialog, "cmdPickTile")),
              (std::vector<std::string>{"cmdPickTile", "txtTile1", "txtTile2", "txtXPos", "txtYPos",
                                        "txtWidth", "txtHeight", "txtDesc", "cmdOK", "cmdCancel"}));
}

// Escape is pressed with a line edit, two buttons and the read-only text box in focus in turn,
// because each kind of control gets the key first and has to let it through to the dialog.
TEST_F(EditTileTest, EscapeDropsTheEditsAsCancelDoesAndHidesThePicker) {
    const Level before = TheSession.Document.TheLevel();
    for (const char* focus : {"txtXPos", "cmdOK", "txtDesc", "cmdPickTile"}) {
        SCOPED_TRACE(focus);
        Open(1);
        Child<QPushButton>(*Dialog, "cmdPickTile")->click();
        ASSERT_TRUE(Picker->isVisible());
        // An edit that differs from the object's X of 2, so that a dialog which stored it on
        // Escape would be caught by the comparison of the levels.
        Child<QLineEdit>(*Dialog, "txtXPos")->setText("40");
        QWidget* target = Child<QWidget>(*Dialog, focus);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_FALSE(Dialog->isVisible());
        EXPECT_FALSE(Picker->isVisible());
        EXPECT_EQ(TheSession.Document.TheLevel(), before);
        EXPECT_FALSE(Editor->HasModified());
    }
}

TEST_F(EditTileTest, OpensCentredOverTheEditor) {
    Editor->setGeometry(30, 40, 500, 420);
    QApplication::processEvents();
    Open(1);
    // Two pixels are allowed because centring halves a difference in size and odd sizes are
    // rounded.
    EXPECT_LE(std::abs(Dialog->frameGeometry().center().x() - Editor->frameGeometry().center().x()), 2);
    EXPECT_LE(std::abs(Dialog->frameGeometry().center().y() - Editor->frameGeometry().center().y()), 2);
    // Where the user leaves it, it stands at its next showing.
    Dialog->move(Dialog->pos() + QPoint(25, 15));
    const QPoint moved = Dialog->pos();
    Child<QPushButton>(*Dialog, "cmdCancel")->click();
    Open(2);
    EXPECT_EQ(Dialog->pos(), moved);
}

// Compares three descriptions in one showing: a short one for the starting height, one that needs
// more room but under twelve lines, and one far too long. The dialog has to grow while open,
// without being shown again.
TEST_F(EditTileTest, TheDescriptionBoxGrowsWithItsTextUpToADozenLinesThenScrolls) {
    std::string words, manyWords;
    for (int i = 0; i < 24; ++i) words += "climb ";
    for (int i = 0; i < 400; ++i) manyWords += "climb ";
    // The added section is named after the second type number and its keys after the first: Ladder
    // is type 1 2 and Tower is type 2 2. The file is read again by Reload, which must come before
    // Open.
    WriteDefinitions(Dir.Path(), std::string(TileDefinitionsText) + "[2]\n1=Ladder\n1desc=" + words +
                                     "\n2=Tower\n2desc=" + manyWords + "\n");
    DefsFile.Reload();
    Open(1);
    auto* box = Child<QPlainTextEdit>(*Dialog, "txtDesc");
    // The room the box has for the one-line "Solid ground.", measured before any growth; the
    // longer text is later checked to need more than this.
    const int shortHeight = box->viewport()->height();
    // From the corner of the screen any growth would run over the edge, so the checks with
    // KeptOnItsScreen only pass if the dialog moves back as it grows.
    MoveToScreensCorner(*Dialog);
    QApplication::processEvents();

    Child<QLineEdit>(*Dialog, "txtTile2")->setText("2");
    Child<QLineEdit>(*Dialog, "txtTile1")->setText("1");
    QApplication::processEvents();
    ASSERT_EQ(Description(), words);
    // More lines than the box had room for, fewer than a dozen: all of them are seen.
    const int lines = box->document()->lineCount();
    const double lineHeight = box->document()->firstBlock().layout()->lineAt(0).height();
    // These two asserts guard the test itself. How the words wrap depends on the font and width;
    // were the text to fit at once or reach a dozen lines, the checks after them would prove
    // nothing.
    ASSERT_GT(lines * lineHeight, shortHeight);
    ASSERT_LT(lines, 12);
    EXPECT_EQ(box->verticalScrollBar()->maximum(), 0);
    EXPECT_GE(box->viewport()->height(), lines * lineHeight);
    EXPECT_TRUE(KeptOnItsScreen(*Dialog));
    EXPECT_TRUE(NothingClipped(*Dialog));

    // A longer text: a dozen lines, and the rest behind the scroll bar.
    Child<QLineEdit>(*Dialog, "txtTile1")->setText("2");
    QApplication::processEvents();
    EXPECT_GT(box->verticalScrollBar()->maximum(), 0);
    // Room for twelve full lines and less than a thirteenth; the slack between the two bounds
    // leaves space for the document's margin.
    EXPECT_GE(box->viewport()->height(), 12 * lineHeight);
    EXPECT_LT(box->viewport()->height(), 13 * lineHeight);
    EXPECT_TRUE(KeptOnItsScreen(*Dialog));
}

TEST_F(EditTileTest, GetReadyFillsEveryBoxFromTheObject) {
    // Object 3 has a type without a definition and an X of -1, below what the arrows or OK would
    // accept; the dialog must still show both as they are. Objects 1 and 7 share a type, so their
    // names agree while their positions differ.
    const struct {
        std::int16_t Number;
        std::array<std::string, 6> Boxes;
        const char* Name;
        const char* Description;
    } cases[] = {
        {1, {"5", "0", "2", "3", "5", "1"}, "Ground Block", "Solid ground."},
        {2, {"1", "1", "10", "4", "3", "2"}, "Pipe", "A pipe."},
        {3, {"7", "0", "-1", "0", "1", "1"}, "Unknown tile", "No description available."},
        {7, {"5", "0", "100", "50", "1", "1"}, "Ground Block", "Solid ground."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("object " + std::to_string(c.Number));
        // The dialog is not closed between the rows, so each call must also replace everything the
        // previous object left in the boxes and labels.
        Open(c.Number);
        EXPECT_TRUE(Dialog->isVisible());
        EXPECT_EQ(Boxes(), c.Boxes);
        EXPECT_EQ(TextOf(Child<QLabel>(*Dialog, "lblObjNum")), "Object number " + std::to_string(c.Number));
        EXPECT_EQ(TextOf(Child<QLabel>(*Dialog, "lblObjName")), c.Name);
        EXPECT_EQ(Description(), c.Description);
    }
    // Filling the boxes changes their text and sets off the type lookup, but that alone must not
    // mark the level as modified.
    EXPECT_FALSE(Editor->HasModified());
}

// The lookup while typing goes by the exact text of the two type boxes, not by its number: "05", "
// 5" and "00" find nothing, though OK would read them as 5, 5 and 0.
TEST_F(EditTileTest, TypeBoxChangesShowNameDescriptionAndPreviewAsTyped) {
    Open(2);
    const struct {
        const char *Tile1, *Tile2;
        const char* Name;
        const char* Description;
        QSize Picture;  // empty: "No preview…"
    } cases[] = {
        {"5", "0", "Ground Block", "Solid ground.", {10, 7}},
        {"3", "0", "Hard Block", "Cannot be broken.", {12, 5}},  // pic value \sub\hard.png
        {"05", "0", "Unknown tile", "No description available.", {}},
        {" 5", "0", "Unknown tile", "No description available.", {}},
        {"5", "00", "Unknown tile", "No description available.", {}},
        {"2", "0", "Coin", "No description available.", {}},  // broken.bmp cannot be decoded
        {"4", "0", "Vine", "Climb it.", {}},                  // no reader for vine.wmf
        {"1", "1", "Pipe", "A pipe.", {}},
        {"", "", "Unknown tile", "No description available.", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Tile1) + "/" + c.Tile2);
        // Back to a type with a picture first, so that each row shows its own preview state.
        Child<QLineEdit>(*Dialog, "txtTile1")->setText("5");
        Child<QLineEdit>(*Dialog, "txtTile2")->setText("0");
        ASSERT_EQ(PictureSize(Child<QLabel>(*Dialog, "imgPreview")), QSize(10, 7));
        // The two boxes change one after the other, so there may be a lookup of a mixed pair in
        // between, such as 5 1 on the way to 1 1. Only the state after the second change is
        // checked.
        Child<QLineEdit>(*Dialog, "txtTile2")->setText(c.Tile2);
        Child<QLineEdit>(*Dialog, "txtTile1")->setText(c.Tile1);
        EXPECT_EQ(TextOf(Child<QLabel>(*Dialog, "lblObjName")), c.Name);
        EXPECT_EQ(Description(), c.Description);
        // An empty Picture is a default QSize, which is -1 by -1 and not 0 by 0, so PictureSize
        // has to return exactly that when no picture is shown.
        EXPECT_EQ(PictureSize(Child<QLabel>(*Dialog, "imgPreview")), c.Picture);
        EXPECT_EQ(Child<QLabel>(*Dialog, "lblNoPreview")->isHidden(), !c.Picture.isEmpty());
    }

    // Typing raises the same change handling, keystroke by keystroke: "3" then "35".
    Child<QLineEdit>(*Dialog, "txtTile2")->setText("0");
    Child<QLineEdit>(*Dialog, "txtTile1")->clear();
    QTest::keyClicks(Child<QLineEdit>(*Dialog, "txtTile1"), "3");
    EXPECT_EQ(TextOf(Child<QLabel>(*Dialog, "lblObjName")), "Hard Block");
    QTest::keyClicks(Child<QLineEdit>(*Dialog, "txtTile1"), "5");
    EXPECT_EQ(TextOf(Child<QLabel>(*Dialog, "lblObjName")), "Unknown tile");
    EXPECT_TRUE(ShowsNoPreview());
    EXPECT_EQ(TheSession.Document.TheLevel().LevelObjects[1].Tile1,
              1);  // nothing reaches the object before OK
}

// First tests the limits of all six pairs of arrows, then walks through the types with the arrows
// and checks the lookup after each click.
TEST_F(EditTileTest, ArrowsStepWithinTheirRangeAndRefreshOnEveryStep) {
    Open(1);
    // For width and height the arrows cover less than OK accepts: they stop at 0 and 511, while a
    // typed size may be anything from -32768 to 32767.
    const struct {
        UpDown* Arrows;
        double Maximum;
    } ranges[] = {
        {Child<widgets::UpDown>(*Dialog, "udTile1"), 255}, {Child<widgets::UpDown>(*Dialog, "udTile2"), 255},
        {Child<widgets::UpDown>(*Dialog, "udXPos"), 511},  {Child<widgets::UpDown>(*Dialog, "udYPos"), 511},
        {Child<widgets::UpDown>(*Dialog, "udWidth"), 511}, {Child<widgets::UpDown>(*Dialog, "udHeight"), 511},
    };
    for (const auto& r : ranges) {
        SCOPED_TRACE(r.Arrows->objectName().toStdString());
        EXPECT_EQ(r.Arrows->Minimum(), 0);
        EXPECT_EQ(r.Arrows->Maximum(), r.Maximum);
        QLineEdit* box = r.Arrows->Buddy();
        // Starting one below the maximum, the first click reaches it and the second must leave it
        // there: 254, 255, 255 for a type box. The way down is tested likewise from 1: 0, then 0
        // again.
        box->setText(QString::number(r.Maximum - 1));
        r.Arrows->UpButton->click();
        EXPECT_EQ(box->text(), QString::number(r.Maximum));
        r.Arrows->UpButton->click();
        EXPECT_EQ(box->text(), QString::number(r.Maximum));
        box->setText("1");
        r.Arrows->DownButton->click();
        r.Arrows->DownButton->click();
        EXPECT_EQ(box->text(), "0");
    }

    // Each step of a type box's arrows looks the new type up.
    Open(1);  // 5 0
    // The rows build on each other: each click starts from where the last one left the boxes. Type
    // 1 runs 5, 4, 3, 4, 5, 4, 3, 2, 1, then type 2 goes from 0 to 1, which turns the unknown 1 0
    // into the pipe 1 1.
    const struct {
        UpDown* Arrows;
        bool IsUp;
        const char* Text;
        const char* Name;
        bool HasPicture;
    } steps[] = {
        {Child<widgets::UpDown>(*Dialog, "udTile1"), false, "4", "Vine", false},
        {Child<widgets::UpDown>(*Dialog, "udTile1"), false, "3", "Hard Block", true},
        {Child<widgets::UpDown>(*Dialog, "udTile1"), true, "4", "Vine", false},
        {Child<widgets::UpDown>(*Dialog, "udTile1"), true, "5", "Ground Block", true},
        {Child<widgets::UpDown>(*Dialog, "udTile1"), false, "4", "Vine", false},
        {Child<widgets::UpDown>(*Dialog, "udTile1"), false, "3", "Hard Block", true},
        {Child<widgets::UpDown>(*Dialog, "udTile1"), false, "2", "Coin", false},
        {Child<widgets::UpDown>(*Dialog, "udTile1"), false, "1", "Unknown tile", false},
        {Child<widgets::UpDown>(*Dialog, "udTile2"), true, "1", "Pipe", false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.Text) + " " + s.Name);
        (s.IsUp ? s.Arrows->UpButton : s.Arrows->DownButton)->click();
        EXPECT_EQ(TextOf(s.Arrows->Buddy()), s.Text);
        EXPECT_EQ(TextOf(Child<QLabel>(*Dialog, "lblObjName")), s.Name);
        EXPECT_EQ(Child<QLabel>(*Dialog, "lblNoPreview")->isHidden(), s.HasPicture);
    }
    EXPECT_EQ(Description(), "A pipe.");
}

// OK reads each box as a number, rounds it, and stores the object with the colour of its new type;
// the editor's line for it is rewritten too. Here "12abc" gives 12, 3.5 gives 4, and -0.5 gives 0.
TEST_F(EditTileTest, OkStoresTheRoundedValuesWithColourCaptionAndFlag) {
    const std::vector<std::string> before = Lines();
    Open(2);
    Child<QLineEdit>(*Dialog, "txtTile1")->setText("2.5");  // halves go to the even neighbour
    Child<QLineEdit>(*Dialog, "txtTile2")->setText("0");
    Child<QLineEdit>(*Dialog, "txtXPos")->setText("12abc");
    Child<QLineEdit>(*Dialog, "txtYPos")->setText("3.5");
    Child<QLineEdit>(*Dialog, "txtWidth")->setText(" 2 ");
    Child<QLineEdit>(*Dialog, "txtHeight")->setText("-0.5");
    Child<QPushButton>(*Dialog, "cmdOK")->click();

    EXPECT_EQ(TheSession.Document.TheLevel().LevelObjects[1],
              (LevelObject{12, 4, 2, 0, 2, 0, Palette16[11]}));
    EXPECT_EQ(Line(1), "(12,4 2x0) Coin (2 0)");
    std::vector<std::string> after = before;
    // Only the edited line is replaced in the copy, so the comparison shows that no other line of
    // the list changed.
    after[1] = Line(1);
    EXPECT_EQ(Lines(), after);
    EXPECT_TRUE(Editor->HasModified());
    EXPECT_FALSE(Dialog->isVisible());

    // A type box showing 05 finds nothing while open, yet stores 5 and is coloured and named as 5.
    Open(6);
    Child<QLineEdit>(*Dialog, "txtTile1")->setText("05");
    EXPECT_EQ(TextOf(Child<QLabel>(*Dialog, "lblObjName")), "Unknown tile");
    EXPECT_TRUE(ShowsNoPreview());
    Child<QPushButton>(*Dialog, "cmdOK")->click();
    EXPECT_EQ(TheSession.Document.TheLevel().LevelObjects[5],
              (LevelObject{30, 1, 1, 6, 5, 0, Palette16[10]}));
    EXPECT_EQ(Line(5), "(30,1 1x6) Ground Block (5 0)");

    // A type with neither a colour nor a section colour is white.
    Open(1);
    Child<QLineEdit>(*Dialog, "txtTile1")->setText("4");
    Child<QPushButton>(*Dialog, "cmdOK")->click();
    EXPECT_EQ(TheSession.Document.TheLevel().LevelObjects[0].Colour, Palette16[15]);
    EXPECT_EQ(Line(0), "(2,3 5x1) Vine (4 0)");
}

TEST_F(EditTileTest, OkReadsEachBoxLenientlyUpToTheEndsOfItsField) {
    // Values at the edges of what is accepted, after rounding halves to even: 254.5 becomes 254,
    // 32766.5 becomes 32766, and -32768.5 becomes -32768, just inside the range. Text without a
    // number counts as 0, blanks between digits are skipped, and &H starts a hexadecimal number.
    const struct {
        const char* Box;
        const char* Text;
        int Stored;
    } cases[] = {
        {"txtTile1", "254.5", 254}, {"txtTile1", "255.4", 255},       {"txtTile1", "&HFF", 255},
        {"txtTile1", "", 0},        {"txtTile2", "abc", 0},           {"txtTile2", "1 1", 11},
        {"txtXPos", "0", 0},        {"txtXPos", "5.11E2", 511},       {"txtYPos", "511.4", 511},
        {"txtYPos", "3.5", 4},      {"txtWidth", "-32768.5", -32768}, {"txtHeight", "32766.5", 32766},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Box) + " " + c.Text);
        Open(4);  // Hard Block (3 0) at (20,20) 4x4
        Box(c.Box)->setText(c.Text);
        Child<QPushButton>(*Dialog, "cmdOK")->click();
        EXPECT_FALSE(Dialog->isVisible());
        const LevelObject& object = TheSession.Document.TheLevel().LevelObjects[3];
        // A std::string, so that the comparisons below compare the characters and not the
        // addresses of two literals.
        const std::string box = c.Box;
        const int stored = box == "txtTile1"   ? object.Tile1
                           : box == "txtTile2" ? object.Tile2
                           : box == "txtXPos"  ? object.X
                           : box == "txtYPos"  ? object.Y
                           : box == "txtWidth" ? object.Width
                                               : object.Height;
        EXPECT_EQ(stored, c.Stored);
        // Puts object 4 back so that every row starts from the same values. The order here is
        // types first, then position and size, unlike LevelObject's.
        TheSession.Document.SetObject(4, {3, 0, 20, 20, 4, 4});
    }
}

// A single value out of range must stop the whole store: the level, the lines and the modified
// mark stay as they were, and the dialog stays open with what was typed.
TEST_F(EditTileTest, ValuesTheFieldsCannotHoldAreRefusedAndNothingIsWritten) {
    const std::string bytes = " must be a whole number from 0 to 255, not ";
    const std::string words = " must be a whole number from -32768 to 32767, not ";
    const std::string grid = " must be a whole number from 0 to 511, not ";
    // The message names the rounded number, not the typed text: 255.5 is refused as 256 and -0.6
    // as -1, whereas -0.5 would round to 0 and pass. 1e999 is too large for a double and is
    // reported as inf.
    const struct {
        const char* Box;
        const char* Text;
        std::string Message;
    } cases[] = {
        {"txtTile1", "256", "Object 2: Tile type 1" + bytes + "256."},
        {"txtTile1", "-1", "Object 2: Tile type 1" + bytes + "-1."},
        {"txtTile1", "255.5", "Object 2: Tile type 1" + bytes + "256."},  // rounded first
        {"txtTile2", "300", "Object 2: Tile type 2" + bytes + "300."},
        {"txtTile2", "-0.6", "Object 2: Tile type 2" + bytes + "-1."},
        {"txtXPos", "-5000", "Object 2: X position" + grid + "-5000."},
        {"txtXPos", "512", "Object 2: X position" + grid + "512."},
        {"txtXPos", "32768", "Object 2: X position" + grid + "32768."},
        {"txtYPos", "9999", "Object 2: Y position" + grid + "9999."},
        {"txtYPos", "-0.6", "Object 2: Y position" + grid + "-1."},
        {"txtWidth", "1e999", "Object 2: Width" + words + "inf."},
        {"txtHeight", "-1e999", "Object 2: Height" + words + "-inf."},
        {"txtHeight", "32767.5", "Object 2: Height" + words + "32768."},
    };
    const Level level = TheSession.Document.TheLevel();
    const std::vector<std::string> lines = Lines();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Box) + " " + c.Text);
        Open(2);
        // Valid changes in the boxes before the faulty one must not be written either.
        Child<QLineEdit>(*Dialog, "txtTile1")->setText("3");
        Child<QLineEdit>(*Dialog, "txtTile2")->setText("0");
        // Comes after the valid changes because in the rows about a type box it has to overwrite
        // one of them.
        Box(c.Box)->setText(c.Text);
        const std::array<std::string, 6> typed = Boxes();
        Prompts.Expect(Refusal(c.Message), PromptButton::Ok);
        Child<QPushButton>(*Dialog, "cmdOK")->click();
        EXPECT_TRUE(Prompts.AllAnswered());
        EXPECT_EQ(TheSession.Document.TheLevel(), level);
        EXPECT_EQ(Lines(), lines);
        EXPECT_FALSE(Editor->HasModified());
        EXPECT_TRUE(Dialog->isVisible());
        EXPECT_EQ(Boxes(), typed);
        // The box at fault has the focus, its text selected for retyping.
        EXPECT_EQ(Dialog->focusWidget(), Box(c.Box));
        EXPECT_EQ(Box(c.Box)->selectedText().toStdString(), c.Text);
    }

    // The first field in storing order is the one named.
    Open(2);
    // The boxes are filled in reverse, height before type 2, so the message naming type 2 shows
    // that the order of checking counts and not the order of typing.
    Child<QLineEdit>(*Dialog, "txtHeight")->setText("40000");
    Child<QLineEdit>(*Dialog, "txtTile2")->setText("256");
    Prompts.Expect(Refusal("Object 2: Tile type 2" + bytes + "256."), PromptButton::Ok);
    Child<QPushButton>(*Dialog, "cmdOK")->click();
    EXPECT_EQ(TheSession.Document.TheLevel(), level);
    EXPECT_EQ(Dialog->focusWidget(), Child<QLineEdit>(*Dialog, "txtTile2"));
}

// Both ways of closing must have the same effect, so one loop runs them through the same steps.
// The first type is changed as well, to show that the looked-up name is also reset at the next
// showing.
TEST_F(EditTileTest, CancelAndTheCloseBoxDiscardTheEditsAndHideThePicker) {
    const Level level = TheSession.Document.TheLevel();
    for (const bool useCloseBox : {false, true}) {
        SCOPED_TRACE(useCloseBox ? "close box" : "Cancel");
        Open(2);
        Child<QPushButton>(*Dialog, "cmdPickTile")->click();
        ASSERT_TRUE(Picker->isVisible());
        Child<QLineEdit>(*Dialog, "txtXPos")->setText("99");
        Child<QLineEdit>(*Dialog, "txtTile1")->setText("3");
        if (useCloseBox)
            Dialog->close();
        else
            Child<QPushButton>(*Dialog, "cmdCancel")->click();
        EXPECT_FALSE(Dialog->isVisible());
        EXPECT_FALSE(Picker->isVisible());
        EXPECT_EQ(TheSession.Document.TheLevel(), level);
        EXPECT_FALSE(Editor->HasModified());

        // The next showing is filled afresh from the object.
        Open(2);
        EXPECT_EQ(Boxes(), (std::array<std::string, 6>{"1", "1", "10", "4", "3", "2"}));
        EXPECT_EQ(TextOf(Child<QLabel>(*Dialog, "lblObjName")), "Pipe");
        Child<QPushButton>(*Dialog, "cmdCancel")->click();
    }

    // OK hides the picker as well.
    Open(2);
    // No box is changed here, so OK has only valid values to store and nothing keeps the dialog
    // open.
    Child<QPushButton>(*Dialog, "cmdPickTile")->click();
    ASSERT_TRUE(Picker->isVisible());
    Child<QPushButton>(*Dialog, "cmdOK")->click();
    EXPECT_FALSE(Picker->isVisible());
    EXPECT_FALSE(Dialog->isVisible());
}

TEST_F(EditTileTest, OkActsOnTheObjectThatEditingObjectNamesAtThatMoment) {
    // The dialog is open on object 2 when objects 2 and 3 change places: it follows the pipe to
    // number 3, and OK writes the boxes into it there.
    Open(2);
    const std::string unknownLine = Line(2);
    // SwapItems counts from 0, so 1 and 2 are objects 2 and 3.
    Editor->SwapItems(ItemKind::Object, 1, 2);
    EXPECT_EQ(TheSession.EditingObject, 3);
    EXPECT_EQ(TextOf(Child<QLabel>(*Dialog, "lblObjNum")), "Object number 3");
    // Taken after the swap: the object now at number 2, which OK must leave alone although the
    // dialog was opened under that number.
    const LevelObject movedUnknown = TheSession.Document.TheLevel().LevelObjects[1];
    Child<QLineEdit>(*Dialog, "txtXPos")->setText("40");
    Child<QPushButton>(*Dialog, "cmdOK")->click();
    EXPECT_EQ(TheSession.Document.TheLevel().LevelObjects[2], (LevelObject{40, 4, 3, 2, 1, 1, Palette16[9]}));
    EXPECT_EQ(TheSession.Document.TheLevel().LevelObjects[1], movedUnknown);
    EXPECT_EQ(Line(1), unknownLine);
    EXPECT_EQ(Line(2), "(40,4 3x2) Pipe (1 1)");

    // A number set by another part of the program while the dialog is open.
    Open(3);
    Child<QLineEdit>(*Dialog, "txtYPos")->setText("9");
    // The boxes still hold the pipe of object 3 with Y typed as 9. OK writes all six values into
    // object 1, which becomes a second pipe at (40,9), while object 3 keeps its Y of 4.
    TheSession.EditingObject = 1;
    Child<QPushButton>(*Dialog, "cmdOK")->click();
    EXPECT_EQ(TheSession.Document.TheLevel().LevelObjects[0], (LevelObject{40, 9, 3, 2, 1, 1, Palette16[9]}));
    EXPECT_EQ(TheSession.Document.TheLevel().LevelObjects[2].Y, 4);

    // Another edit request while it is open refills it; what was typed is lost.
    Open(5);
    Child<QLineEdit>(*Dialog, "txtXPos")->setText("77");
    Open(4);
    EXPECT_EQ(Boxes(), (std::array<std::string, 6>{"3", "0", "20", "20", "4", "4"}));
    EXPECT_EQ(TextOf(Child<QLabel>(*Dialog, "lblObjNum")), "Object number 4");
    Child<QPushButton>(*Dialog, "cmdOK")->click();
    // Object 5 keeps its X of 12: the typed 77 went when the dialog was refilled, and OK wrote to
    // object 4.
    EXPECT_EQ(TheSession.Document.TheLevel().LevelObjects[4].X, 12);
}

TEST_F(EditTileTest, ANumberThatNamesNoObjectWritesNothing) {
    ASSERT_FALSE(Editor->HasModified());
    const Level level = TheSession.Document.TheLevel();
    // Two numbers below the first object and one just past the last, which is 7.
    for (const std::int16_t number : {0, -1, 8}) {
        SCOPED_TRACE(number);
        Open(2);
        Child<QLineEdit>(*Dialog, "txtXPos")->setText("1");
        // Set only after Open, so the dialog is already showing object 2 when its number stops
        // naming an object; the X typed above must not reach object 2 either.
        TheSession.EditingObject = number;
        Child<QPushButton>(*Dialog, "cmdOK")->click();  // refused without a word: the dialog just closes
        EXPECT_FALSE(Dialog->isVisible());
        EXPECT_EQ(TheSession.Document.TheLevel(), level);
        EXPECT_FALSE(Editor->HasModified());

        Open(number);  // nothing to edit: not shown
        EXPECT_FALSE(Dialog->isVisible());
    }
    // Looks back over all three rounds: neither OK nor Open raised a prompt.
    EXPECT_TRUE(Prompts.Asked.empty());
}

}  // namespace
}  // namespace tessary::testing
