// Window tests of the header editor: every field read from its first copy and written into all of
// its copies, the start position in sixteenths, values a 16-bit field cannot hold, short headers,
// Cancel, the arrows and the S.P. help.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/rom/Codecs.h"
#include "gui/dialogs/frmHeaderEdit.h"
#include "gui/widgets/UpDown.h"
#include "support/EditorFixture.h"
#include "support/LayoutChecks.h"

namespace tessary::testing {
namespace {

using widgets::AppTitle;
using widgets::Prompt;
using widgets::PromptButton;
using widgets::PromptButtons;
using widgets::PromptIcon;

// Drives the header editor window through its boxes, buttons and arrows, then compares the level's
// raw header bytes with a separately built expected copy. PutWord builds those bytes low byte
// first: 400 is 0x0190 and goes in as 0x90, 0x01. The fixture holds one dialog over the opened
// area, and each showing starts with InitEditor, so a test that changes the level does so before
// ShowDialog. Offsets and copies come partly as literal numbers and partly from HeaderFieldDefs,
// so a change to that table has to be matched in the literals.
void PutWord(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// The dialog is built once per test and shown as often as the test needs. Boxes are therefore
// looked up on the same object each time, and state left from an earlier showing would be noticed.
class HeaderEditTest : public EditorFixture {
protected:
    void SetUp() override {
        OpenArea();
        Dialog = std::make_unique<dialogs::frmHeaderEdit>(TheSession, Editor.get());
    }

    // InitEditor, then the dialog shown, as the editor's Edit Header command does.
    void ShowDialog() {
        // Reloads the boxes from the level. Tests that show the dialog repeatedly depend on this
        // call, because the dialog object still holds what the last showing left in it.
        Dialog->InitEditor();
        Dialog->show();
        // Lets the pending show and layout events run, so geometry and focus can be checked right
        // after this helper returns.
        QApplication::processEvents();
    }

    // The box of a field, found by its name.
    QLineEdit* FieldBox(HeaderField field) const {
        // There is no default case, so a new HeaderField falls through to the failure below until
        // it gets its own box here.
        switch (field) {
            case HeaderField::TimeLimit:
                return Child<QLineEdit>(*Dialog, "txtTimeLimit");
            case HeaderField::StartX:
                return Child<QLineEdit>(*Dialog, "txtStartX");
            case HeaderField::StartY:
                return Child<QLineEdit>(*Dialog, "txtStartY");
            case HeaderField::Tileset:
                return Child<QLineEdit>(*Dialog, "txtTileset");
            case HeaderField::BGFar:
                return Child<QLineEdit>(*Dialog, "txtBGFar");
            case HeaderField::BGNear:
                return Child<QLineEdit>(*Dialog, "txtBGNear");
            case HeaderField::SP:
                return Child<QLineEdit>(*Dialog, "txtSP");
        }
        // ADD_FAILURE records the failure without ending the test, and callers use the returned
        // pointer directly. Each field in HeaderFieldDefs therefore needs a case above.
        ADD_FAILURE() << "a header field without a box";
        return nullptr;
    }

    std::string Text(const QLineEdit* box) const { return box->text().toStdString(); }

    // Returns a reference to the live bytes, not a snapshot. Tests that need the state before an
    // action copy it into a vector of their own first.
    const std::vector<std::uint8_t>& Header() const {
        return TheSession.Document.TheLevel().HeaderBytes.RawBytes();
    }

    // As a member of the derived fixture it is destroyed before the members of EditorFixture,
    // whose session and editor it was given.
    std::unique_ptr<dialogs::frmHeaderEdit> Dialog;
};

// Gives the later copies of a field other values than the first, so a box filled from the wrong
// offset shows a wrong number instead of passing by chance.
TEST_F(HeaderEditTest, InitEditorShowsEachFieldFromItsFirstCopy) {
    AdoptChangedLevel([](Level& level) {
        std::vector<std::uint8_t>& header = level.HeaderBytes.RawBytes();
        PutWord(header, 116, 400);
        // The box shows the stored word divided by 16: 200 / 16 = 12.5, and 8 / 16 = 0.5 on the
        // next line.
        PutWord(header, 228, 200);  // 12.5 units
        PutWord(header, 230, 8);    // half a unit
        PutWord(header, 124, 3);    // tileset, first copy
        PutWord(header, 192, 9);    // its second copy is not shown
        // 0x1234 is 4660 in decimal; with its bytes swapped it would show as 13330, so this value
        // also checks the byte order.
        PutWord(header, 118, 0x1234);
        PutWord(header, 170, 1);
        // The largest word has to show as 65535; read as a signed number it would be -1.
        PutWord(header, 130, 65535);
        PutWord(header, 212, 2);
        PutWord(header, 242, 0);
    });
    ShowDialog();

    EXPECT_EQ(Text(Child<QLineEdit>(*Dialog, "txtTimeLimit")), "400");
    EXPECT_EQ(Text(Child<QLineEdit>(*Dialog, "txtStartX")), "12.5");
    // A fraction below one is shown without a leading zero.
    EXPECT_EQ(Text(Child<QLineEdit>(*Dialog, "txtStartY")), ".5");
    EXPECT_EQ(Text(Child<QLineEdit>(*Dialog, "txtTileset")), "3");
    EXPECT_EQ(Text(Child<QLineEdit>(*Dialog, "txtBGFar")), "4660");
    EXPECT_EQ(Text(Child<QLineEdit>(*Dialog, "txtBGNear")), "65535");
    // A stored zero shows as "0". An empty box is what a field missing from a short header shows.
    EXPECT_EQ(Text(Child<QLineEdit>(*Dialog, "txtSP")), "0");
    for (const HeaderFieldDef& def : HeaderFieldDefs) EXPECT_TRUE(FieldBox(def.Field)->isEnabled());
}

// Fills the boxes with values that each take a different path through the number parsing, then
// compares the whole header, so a write to any other offset fails too.
TEST_F(HeaderEditTest, OkWritesEveryCopyOfEveryFieldAndNothingElse) {
    ShowDialog();
    // Copied before OK, so that every byte outside the offsets set below keeps its old value in
    // the expectation.
    std::vector<std::uint8_t> expected = Header();
    Child<QLineEdit>(*Dialog, "txtTimeLimit")->setText("300");
    Child<QLineEdit>(*Dialog, "txtStartX")->setText("12.53");  // 200.48, rounded
    Child<QLineEdit>(*Dialog, "txtStartY")->setText("511");
    Child<QLineEdit>(*Dialog, "txtTileset")->setText("3");
    // The &H prefix marks a hexadecimal number: &H102 is 258.
    Child<QLineEdit>(*Dialog, "txtBGFar")->setText("&H102");
    Child<QLineEdit>(*Dialog, "txtBGNear")->setText("7.5");  // a half goes to the even neighbour
    // Text that is no number counts as 0 and is accepted, so the S.P. word is expected to become 0
    // without a prompt.
    Child<QLineEdit>(*Dialog, "txtSP")->setText("no number");
    Child<QPushButton>(*Dialog, "cmdOK")->click();

    PutWord(expected, 116, 300);
    PutWord(expected, 228, 200);
    // 511 units are stored as 511 * 16 = 8176.
    PutWord(expected, 230, 511 * 16);
    // The tileset is held in two places; the far and near backgrounds below are held in three
    // each.
    for (std::size_t offset : {124, 192}) PutWord(expected, offset, 3);
    for (std::size_t offset : {118, 170, 172}) PutWord(expected, offset, 0x102);
    for (std::size_t offset : {130, 210, 212}) PutWord(expected, offset, 8);
    PutWord(expected, 242, 0);
    EXPECT_EQ(Header(), expected);
    EXPECT_TRUE(Editor->HasModified());
    EXPECT_FALSE(Dialog->isVisible());
}

TEST_F(HeaderEditTest, OkWithoutAChangeMakesEveryCopyEqualToTheFirst) {
    // The fixture's header holds a different byte pattern at every offset.
    std::vector<std::uint8_t> expected = Header();
    ShowDialog();
    Child<QPushButton>(*Dialog, "cmdOK")->click();

    for (const HeaderFieldDef& def : HeaderFieldDefs) {
        // Starts at 1 because the first copy is the source and is expected to keep its bytes.
        for (std::size_t copy = 1; copy < def.WriteCount; ++copy) {
            // The two bytes are copied as they stand, so the expectation does not depend on the
            // byte order used by PutWord.
            expected[def.WriteOffsets[copy]] = expected[def.ReadOffset];
            expected[def.WriteOffsets[copy] + 1] = expected[def.ReadOffset + 1];
        }
    }
    EXPECT_EQ(Header(), expected);
    // Nothing was typed, yet the level counts as modified, because bringing the later copies into
    // line changed its bytes.
    EXPECT_TRUE(Editor->HasModified());
}

TEST_F(HeaderEditTest, StartPositionIsStoredInSixteenthsRoundedHalfToEven) {
    struct Case {
        const char* Typed;
        std::uint16_t Stored;
    };
    // Each typed value is multiplied by 16 and then rounded: 0.03125 gives 0.5 and goes to 0,
    // 0.09375 gives 1.5 and goes to 2. -0.03125 gives -0.5, which rounds to zero and is accepted
    // despite its sign. 4095.9375 gives exactly 65535, the top of the range.
    for (const Case& c : {Case{"12.5", 200}, Case{"12.53", 200}, Case{".5", 8}, Case{"0.03125", 0},
                          Case{"0.09375", 2}, Case{"-0.03125", 0}, Case{"4095.9375", 65535}}) {
        SCOPED_TRACE(c.Typed);
        // A successful OK hides the dialog, so each case needs a new showing.
        ShowDialog();
        Child<QLineEdit>(*Dialog, "txtStartX")->setText(c.Typed);
        Child<QLineEdit>(*Dialog, "txtStartY")->setText(c.Typed);
        Child<QPushButton>(*Dialog, "cmdOK")->click();
        EXPECT_EQ(BytesToInt(std::span(Header()).subspan(228, 2)), c.Stored);
        EXPECT_EQ(BytesToInt(std::span(Header()).subspan(230, 2)), c.Stored);
    }
}

// Checks that a refusal applies to the whole dialog: one bad box keeps the valid changes in the
// others from being written as well.
TEST_F(HeaderEditTest, AValueAFieldCannotHoldIsRefusedAndNothingIsWritten) {
    struct Case {
        HeaderField Field;
        const char* Typed;
        const char* Message;
    };
    // The range is tested on the rounded stored value, while the message quotes the typed one.
    // 4095.97 * 16 = 65535.52 rounds to 65536, one too many, and -0.6 rounds to -1. 1e999 is too
    // large for a double and is reported as inf.
    const Case cases[] = {
        {HeaderField::TimeLimit, "65536",
         "Header: Start time limit: 65536 does not fit; the value must lie between 0 and 65535."},
        {HeaderField::TimeLimit, "-1",
         "Header: Start time limit: -1 does not fit; the value must lie between 0 and 65535."},
        {HeaderField::StartX, "4096",
         "Header: Mario's start position (X): 4096 does not fit; the value must lie between 0 and "
         "4095.9375."},
        {HeaderField::StartY, "4095.97",
         "Header: Mario's start position (Y): 4095.97 does not fit; the value must lie between 0 and "
         "4095.9375."},
        {HeaderField::Tileset, "-0.6",
         "Header: Tileset: -.6 does not fit; the value must lie between 0 and 65535."},
        {HeaderField::BGNear, "1e999",
         "Header: BG (near): inf does not fit; the value must lie between 0 and 65535."},
        {HeaderField::SP, "70000",
         "Header: S.P.: 70000 does not fit; the value must lie between 0 and 65535."},
    };
    // One snapshot serves all the cases, since none of them may change the header.
    const std::vector<std::uint8_t> before = Header();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed);
        ShowDialog();
        // A valid change before the bad field must not be written either.
        Child<QLineEdit>(*Dialog, "txtTimeLimit")->setText("300");
        // For the time limit cases this is the box just filled, so the 300 is overwritten; in the
        // other cases it stays there as the valid change.
        QLineEdit* box = FieldBox(c.Field);
        box->setText(c.Typed);
        // The answer has to be registered before the click, because the prompt comes up while
        // click() is still running.
        Prompts.Expect(Prompt{c.Message, AppTitle, PromptButtons::Ok, std::nullopt, PromptIcon::Warning},
                       PromptButton::Ok);
        Child<QPushButton>(*Dialog, "cmdOK")->click();

        EXPECT_EQ(Header(), before);
        EXPECT_FALSE(Editor->HasModified());
        EXPECT_TRUE(Dialog->isVisible());
        EXPECT_EQ(Text(box), c.Typed);
        // The box at fault has the focus, its text selected for retyping.
        EXPECT_EQ(Dialog->focusWidget(), box);
        EXPECT_EQ(box->selectedText().toStdString(), c.Typed);
        // Checked inside the loop, so a prompt that never came is reported under the case that
        // expected it.
        EXPECT_TRUE(Prompts.AllAnswered());
    }
}

TEST_F(HeaderEditTest, CancelAndTheCloseBoxWriteNothingAndTheNextShowingRefills) {
    const std::vector<std::uint8_t> before = Header();
    for (bool useCloseBox : {false, true}) {
        SCOPED_TRACE(useCloseBox ? "close box" : "Cancel");
        ShowDialog();
        // Read before anything is typed, so it can be compared with what the box holds after the
        // next InitEditor.
        const std::string shown = Text(Child<QLineEdit>(*Dialog, "txtTileset"));
        Child<QLineEdit>(*Dialog, "txtTileset")->setText("99");
        // OK would refuse 70000 with a prompt. No prompt is expected here, so a check made on the
        // way out would be noticed.
        Child<QLineEdit>(*Dialog, "txtTimeLimit")->setText("70000");  // not even checked
        if (useCloseBox)
            Dialog->close();
        else
            Child<QPushButton>(*Dialog, "cmdCancel")->click();

        EXPECT_FALSE(Dialog->isVisible());
        EXPECT_EQ(Header(), before);
        EXPECT_FALSE(Editor->HasModified());
        ShowDialog();
        EXPECT_EQ(Text(Child<QLineEdit>(*Dialog, "txtTileset")), shown);
        Dialog->hide();
    }
}

TEST_F(HeaderEditTest, EscapeWritesNothingAsCancelDoesWhereverTheFocusIs) {
    const std::vector<std::uint8_t> before = Header();
    // The focus is tried on a text box, two buttons and the dialog itself, since each kind of
    // widget gets the key first and could handle it differently.
    for (const char* focus : {"txtTileset", "cmdSPHelp", "cmdOK", "frmHeaderEdit"}) {
        SCOPED_TRACE(focus);
        ShowDialog();
        Child<QLineEdit>(*Dialog, "txtTileset")->setText("99");
        // The dialog is not among its own children, so its name is matched separately instead of
        // being looked up with Child.
        QWidget* target = Dialog->objectName() == focus ? Dialog.get() : Child<QWidget>(*Dialog, focus);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_FALSE(Dialog->isVisible());
        EXPECT_EQ(Header(), before);
        EXPECT_FALSE(Editor->HasModified());
    }
    // Escape with a modifier is no Cancel.
    ShowDialog();
    QTest::keyClick(Child<QLineEdit>(*Dialog, "txtTileset"), Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_TRUE(Dialog->isVisible());
}

TEST_F(HeaderEditTest, WindowLaysOutEachLabelOverItsBoxesInTwoColumns) {
    ShowDialog();
    const QWidget& d = *Dialog;
    // Looks a widget up by name and returns a reference, the form the layout checks take.
    const auto w = [&](const char* name) -> const QWidget& { return *Child<QWidget>(*Dialog, name); };
    EXPECT_TRUE(NothingClipped(d));
    // The window cannot be made smaller than its layout needs, which keeps the unclipped state
    // checked above true after a resize.
    EXPECT_EQ(Dialog->minimumSize(), Dialog->minimumSizeHint());
    const char* texts[][2] = {{"lblInfo0", "Start time limit:"}, {"lblInfo1", "Mario's start position:"},
                              {"lblInfo2", "Tileset:"},          {"lblInfo3", "BG (far):"},
                              {"lblInfo4", "BG (near):"},        {"lblInfo5", "S.P."}};
    for (const auto& [name, text] : texts)
        EXPECT_EQ(Child<QLabel>(*Dialog, name)->text().toStdString(), text);
    EXPECT_EQ(Child<QPushButton>(*Dialog, "cmdSPHelp")->text(), "?");
    // The time limit beside its label; each other label over its box, the left column's boxes under
    // the left labels and the right ones under the right labels.
    EXPECT_TRUE(ShareARow(d, w("lblInfo0"), w("txtTimeLimit")));
    EXPECT_TRUE(IsLeftOf(d, w("lblInfo0"), w("txtTimeLimit")));
    const char* boxes[][2] = {{"txtTimeLimit", "udTimeLimit"}, {"txtStartX", "udStartX"},
                              {"txtStartY", "udStartY"},       {"txtTileset", "udTileset"},
                              {"txtBGFar", "udBGFar"},         {"txtBGNear", "udBGNear"}};
    // S.P. is missing from this table because its box has no arrows.
    for (const auto& [box, arrows] : boxes) ExpectArrowsBeside(d, w(box), w(arrows));
    // Each pair is upper widget, then lower widget. The pairs chain down the columns, so a box
    // moved to the wrong label breaks one of them.
    const char* below[][2] = {
        {"txtTimeLimit", "lblInfo1"}, {"lblInfo1", "txtStartX"}, {"txtStartX", "lblInfo2"},
        {"lblInfo2", "txtTileset"},   {"lblInfo3", "txtBGFar"},  {"txtTileset", "lblInfo4"},
        {"lblInfo4", "txtBGNear"},    {"lblInfo5", "txtSP"},     {"cmdSPHelp", "txtSP"}};
    for (const auto& [upper, lower] : below)
        EXPECT_TRUE(IsAbove(d, w(upper), w(lower))) << upper << " " << lower;
    const char* rows[][2] = {{"txtStartX", "txtStartY"}, {"lblInfo2", "lblInfo3"},
                             {"txtTileset", "txtBGFar"}, {"lblInfo4", "lblInfo5"},
                             {"lblInfo5", "cmdSPHelp"},  {"txtBGNear", "txtSP"}};
    for (const auto& [left, right] : rows) {
        EXPECT_TRUE(ShareARow(d, w(left), w(right))) << left << " " << right;
        EXPECT_TRUE(IsLeftOf(d, w(left), w(right))) << left << " " << right;
    }
    // Equal left edges prove the columns; the row checks above only prove left and right.
    EXPECT_EQ(PlaceIn(d, w("txtStartY")).left(), PlaceIn(d, w("txtBGFar")).left());
    EXPECT_EQ(PlaceIn(d, w("txtBGFar")).left(), PlaceIn(d, w("txtSP")).left());
    EXPECT_EQ(PlaceIn(d, w("txtStartX")).left(), PlaceIn(d, w("txtTileset")).left());
    ExpectOkCancelAtTheBottom(d, w("cmdOK"), w("cmdCancel"));
    // The order follows the window from top to bottom, with the help button before the S.P. box it
    // stands above. The arrows are no tab stops.
    EXPECT_EQ(TabStops(Child<QLineEdit>(*Dialog, "txtTimeLimit")),
              (std::vector<std::string>{"txtTimeLimit", "txtStartX", "txtStartY", "txtTileset", "txtBGFar",
                                        "txtBGNear", "cmdSPHelp", "txtSP", "cmdOK", "cmdCancel"}));
}

TEST_F(HeaderEditTest, FieldsAShortHeaderLacksAreDisabledAndLeftOut) {
    // 172 bytes: the far background's third copy (172-173), the tileset's second (192-193), the near
    // background's second and third, the start position and S.P. lie beyond the end.
    AdoptChangedLevel([](Level& level) {
        // The last valid index is 171, so the word at 170 just fits (170 + 2 = 172) and the one at
        // 172 does not.
        level.HeaderBytes.RawBytes().resize(172);
        PutWord(level.HeaderBytes.RawBytes(), 116, 400);
    });
    std::vector<std::uint8_t> expected = Header();
    ShowDialog();

    for (const HeaderFieldDef& def : HeaderFieldDefs) {
        SCOPED_TRACE(std::string(def.Key));
        // A field counts as present when its first copy fits entirely. The tileset at 124 is
        // present though its second copy at 192 is cut off.
        const bool present = def.ReadOffset + 2 <= 172;
        EXPECT_EQ(FieldBox(def.Field)->isEnabled(), present);
        if (!present) {
            EXPECT_EQ(Text(FieldBox(def.Field)), "");
        }
    }
    // The arrows follow their box: disabled for the missing start position, enabled for the
    // tileset.
    EXPECT_FALSE(Child<widgets::UpDown>(*Dialog, "udStartX")->isEnabled());
    EXPECT_TRUE(Child<widgets::UpDown>(*Dialog, "udTileset")->isEnabled());

    Child<QLineEdit>(*Dialog, "txtTimeLimit")->setText("500");
    Child<QLineEdit>(*Dialog, "txtTileset")->setText("4");
    Child<QLineEdit>(*Dialog, "txtBGFar")->setText("5");
    Child<QLineEdit>(*Dialog, "txtBGNear")->setText("6");
    Child<QPushButton>(*Dialog, "cmdOK")->click();
    PutWord(expected, 116, 500);
    PutWord(expected, 124, 4);
    PutWord(expected, 118, 5);
    PutWord(expected, 170, 5);
    // Only the first copy of the near background lies inside 172 bytes, so only that one is
    // expected.
    PutWord(expected, 130, 6);
    // The comparison includes the length, so OK must not lengthen the header to make room for
    // missing copies.
    EXPECT_EQ(Header(), expected);
    EXPECT_TRUE(Editor->HasModified());

    // A level with the whole header enables every box again.
    AdoptChangedLevel([](Level& level) { level.HeaderBytes.RawBytes().resize(300); });
    ShowDialog();
    for (const HeaderFieldDef& def : HeaderFieldDefs) EXPECT_TRUE(FieldBox(def.Field)->isEnabled());
}

TEST_F(HeaderEditTest, ArrowsStepTheirBoxWithinTheirRange) {
    struct Case {
        widgets::UpDown* Arrows;
        const char* Before;
        bool Up;
        const char* After;
    };
    ShowDialog();
    // The time limit moves in tens and stops at its ends: 1995 + 10 is held at 2000, and 5 - 10 at
    // 0. The other boxes move by one, and a fraction is kept, so 12.5 becomes 13.5.
    const Case cases[] = {
        {Child<widgets::UpDown>(*Dialog, "udTimeLimit"), "400", true, "410"},
        {Child<widgets::UpDown>(*Dialog, "udTimeLimit"), "1995", true, "2000"},
        {Child<widgets::UpDown>(*Dialog, "udTimeLimit"), "5", false, "0"},
        {Child<widgets::UpDown>(*Dialog, "udStartX"), "12.5", true, "13.5"},
        {Child<widgets::UpDown>(*Dialog, "udStartY"), "511", true, "511"},
        {Child<widgets::UpDown>(*Dialog, "udTileset"), "255", true, "255"},
        {Child<widgets::UpDown>(*Dialog, "udBGFar"), "0", false, "0"},
        {Child<widgets::UpDown>(*Dialog, "udBGNear"), "7", false, "6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Arrows->objectName().toStdString() + " " + c.Before);
        c.Arrows->Buddy()->setText(c.Before);
        (c.Up ? c.Arrows->UpButton : c.Arrows->DownButton)->click();
        EXPECT_EQ(Text(c.Arrows->Buddy()), c.After);
    }
    // The loop writes and reads through Buddy(), so arrows tied to the wrong box would still pass
    // there. These checks compare the box itself.
    EXPECT_EQ(Child<widgets::UpDown>(*Dialog, "udTimeLimit")->Buddy(),
              Child<QLineEdit>(*Dialog, "txtTimeLimit"));
    EXPECT_EQ(Child<widgets::UpDown>(*Dialog, "udBGNear")->Buddy(), Child<QLineEdit>(*Dialog, "txtBGNear"));
}

TEST_F(HeaderEditTest, SPHelpShowsItsFourLines) {
    ShowDialog();
    // The four lines are one prompt text joined by newlines, compared as a whole.
    Prompts.Expect(
        Prompt{"The S.P. option is experimental, and should only be used by advanced users!\n"
               "So please, take care when using it, since it may crash the game or cause weird "
               "things to happen.\n"
               "I haven't fully tested what it does, but I think it specifies how Mario enters the "
               "level- eg. pipe, groundpound, standing, etc.\n"
               "If you can verify that it works and provide me some sample values, it would be "
               "great! :)",
               AppTitle, PromptButtons::Ok, std::nullopt, PromptIcon::Information},
        PromptButton::Ok);
    Child<QPushButton>(*Dialog, "cmdSPHelp")->click();
    EXPECT_TRUE(Dialog->isVisible());
}

}  // namespace
}  // namespace tessary::testing
