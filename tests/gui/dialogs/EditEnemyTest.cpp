// Window tests of the Edit Enemy dialog: the window and its controls, GetReady, the type box's
// change handling with previews, the arrows, OK's storing and refusals, Cancel, and OK acting on
// the sprite that EditingSprite names at that moment.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <string>
#include <vector>

#include "EnemyDialogFixture.h"
#include "gui/widgets/CanvasWidget.h"
#include "gui/widgets/UpDown.h"
#include "support/LayoutChecks.h"
#include "support/WindowChildren.h"

namespace tessary::testing {
namespace {

using widgets::AppTitle;
using widgets::Prompt;
using widgets::PromptButton;
using widgets::PromptButtons;
using widgets::PromptIcon;

// Adds short ways to fill and read the dialog's boxes. OpenSprite and SpriteRecordBytes take
// sprite numbers from 1, while LevelSprites and SpriteLine count from 0, so sprite 2 is
// LevelSprites[1].
class EditEnemyTest : public EnemyDialogFixture {
protected:
    // Types into the boxes as the user does; nullptr leaves a box as it is.
    void Type(const char* objType, const char* x, const char* y, const char* other) {
        // Setting the text raises the box's change signal as typing does, so the name, description
        // and preview are already those of the new type when this returns.
        if (objType) Child<QLineEdit>(*Dialog, "txtObjType")->setText(objType);
        if (x) Child<QLineEdit>(*Dialog, "txtXPos")->setText(x);
        if (y) Child<QLineEdit>(*Dialog, "txtYPos")->setText(y);
        if (other) Child<QLineEdit>(*Dialog, "txtOther")->setText(other);
    }
    // The order is type, X, Y, other bytes; the expected lists in the tests depend on it.
    std::vector<std::string> BoxTexts() const {
        return {Text(Child<QLineEdit>(*Dialog, "txtObjType")), Text(Child<QLineEdit>(*Dialog, "txtXPos")),
                Text(Child<QLineEdit>(*Dialog, "txtYPos")), Text(Child<QLineEdit>(*Dialog, "txtOther"))};
    }
    std::string Description() const {
        return Child<QPlainTextEdit>(*Dialog, "txtDesc")->toPlainText().toStdString();
    }
    // This name hides the base class's function of the same name, so the call has to be qualified
    // to reach the one that takes two labels.
    bool ShowsPicture() const {
        return EnemyDialogFixture::ShowsPicture(Child<QLabel>(*Dialog, "imgPreview"),
                                                Child<QLabel>(*Dialog, "lblNoPreview"));
    }
};

// The design texts are checked before the first OpenSprite, because filling the dialog replaces
// them. Positions are checked after it, because the layout is settled only once the window is
// shown.
TEST_F(EditEnemyTest, WindowLaysOutTheControlsOfItsDesignInTheirOrder) {
    EXPECT_EQ(Dialog->objectName(), "frmEditEnemy");
    EXPECT_EQ(Dialog->windowTitle(), "Edit Enemy");
    EXPECT_FALSE(Dialog->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(Dialog->windowFlags() & Qt::WindowCloseButtonHint);
    // The dialog must not block the editor: other tests open another sprite or reorder the sprites
    // while it is showing.
    EXPECT_FALSE(Dialog->isModal());
    // Its texts before it was ever filled.
    const struct {
        const char* Name;
        const char* Text;
    } controls[] = {
        {"lblObjNum", "Object number 192"},
        {"lblObjName", "Object description goes here"},
        {"lblInfo_0", "Object type:"},
        {"txtObjType", ""},
        {"cmdPickTile", "Pick"},
        {"lblInfo_1", "Position:"},
        {"txtXPos", ""},
        {"txtYPos", ""},
        {"lblInfo_2", "Edit other bytes.. (hex)"},
        {"txtOther", "FF FF FF FF FF FF"},
        {"fraPreview", "Preview"},
        {"lblNoPreview", "No preview is available for this object."},
        {"imgPreview", ""},
        {"txtDesc", ""},
        {"cmdOK", "OK"},
        {"cmdCancel", "Cancel"},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.Name);
        // Looked up as a plain QWidget because the table mixes kinds of control. The casts below
        // then pick the text, title or content to compare, and a widget that fits none of them
        // would only be checked for existing.
        const auto* widget = Dialog->findChild<QWidget*>(c.Name);
        ASSERT_NE(widget, nullptr);
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            EXPECT_EQ(Text(label), c.Text);
        }
        if (const auto* box = qobject_cast<const QLineEdit*>(widget)) {
            EXPECT_EQ(Text(box), c.Text);
        }
        if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
            EXPECT_EQ(button->text(), c.Text);
        }
        if (const auto* frame = qobject_cast<const QGroupBox*>(widget)) {
            EXPECT_EQ(frame->title(), c.Text);
        }
        if (const auto* text = qobject_cast<const QPlainTextEdit*>(widget)) {
            EXPECT_EQ(text->toPlainText().toStdString(), c.Text);
        }
    }
    // The picture and the label saying there is none must share the frame, as they take turns in
    // the same place. Their equal top left corners are checked further down.
    EXPECT_EQ(Child<QLabel>(*Dialog, "lblNoPreview")->parent(), Child<QGroupBox>(*Dialog, "fraPreview"));
    EXPECT_EQ(Child<QLabel>(*Dialog, "imgPreview")->parent(), Child<QGroupBox>(*Dialog, "fraPreview"));

    OpenSprite(2);
    ASSERT_TRUE(Dialog->isVisible());
    // The window can be made larger but not smaller than its layout needs, so no control can be
    // cut off by dragging the border.
    EXPECT_EQ(Dialog->minimumSize(), Dialog->minimumSizeHint());
    EXPECT_GT(Dialog->maximumWidth(), Dialog->minimumWidth());
    EXPECT_TRUE(NothingClipped(*Dialog));
    // Top to bottom: the number, the name; the fields at the left, each label over its boxes, each
    // box with its arrows just right of it, Pick beside the type; the preview over the description
    // at the right; OK and Cancel at the bottom.
    const QWidget& d = *Dialog;
    const auto w = [&](const char* name) -> const QWidget& { return *Child<QWidget>(*Dialog, name); };
    EXPECT_TRUE(IsAbove(d, w("lblObjNum"), w("lblObjName")));
    EXPECT_TRUE(IsAbove(d, w("lblObjName"), w("lblInfo_0")));
    EXPECT_TRUE(IsAbove(d, w("lblObjName"), w("fraPreview")));
    EXPECT_TRUE(IsAbove(d, w("lblInfo_0"), w("txtObjType")));
    ExpectArrowsBeside(d, w("txtObjType"), w("udObjType_0"));
    EXPECT_TRUE(ShareARow(d, w("txtObjType"), w("cmdPickTile")));
    EXPECT_TRUE(IsLeftOf(d, w("udObjType_0"), w("cmdPickTile")));
    EXPECT_TRUE(IsAbove(d, w("txtObjType"), w("lblInfo_1")));
    EXPECT_TRUE(IsAbove(d, w("lblInfo_1"), w("txtXPos")));
    ExpectArrowsBeside(d, w("txtXPos"), w("udXPos"));
    ExpectArrowsBeside(d, w("txtYPos"), w("udYPos"));
    EXPECT_TRUE(ShareARow(d, w("txtXPos"), w("txtYPos")));
    EXPECT_TRUE(IsLeftOf(d, w("udXPos"), w("txtYPos")));
    EXPECT_TRUE(IsAbove(d, w("txtXPos"), w("lblInfo_2")));
    EXPECT_TRUE(IsAbove(d, w("lblInfo_2"), w("txtOther")));
    // These reach furthest to the right among the fields, so the preview being right of each of
    // them keeps the two columns apart.
    for (const char* name : {"cmdPickTile", "udYPos", "txtOther", "lblInfo_2"})
        EXPECT_TRUE(IsLeftOf(d, w(name), w("fraPreview"))) << name;
    EXPECT_TRUE(IsAbove(d, w("fraPreview"), w("txtDesc")));
    EXPECT_EQ(PlaceIn(d, w("imgPreview")).topLeft(), PlaceIn(d, w("lblNoPreview")).topLeft());
    ExpectOkCancelAtTheBottom(d, w("cmdOK"), w("cmdCancel"));

    // The number in bold, a twelfth larger than the dialog's font (9.75 points beside 9); the
    // description three quarters of it (6.75).
    const double base = Dialog->font().pointSizeF();
    EXPECT_TRUE(Child<QLabel>(*Dialog, "lblObjNum")->font().bold());
    EXPECT_DOUBLE_EQ(Child<QLabel>(*Dialog, "lblObjNum")->font().pointSizeF(), base * 13 / 12);
    EXPECT_DOUBLE_EQ(Child<QPlainTextEdit>(*Dialog, "txtDesc")->font().pointSizeF(), base * 0.75);
    EXPECT_TRUE(Child<QPlainTextEdit>(*Dialog, "txtDesc")->isReadOnly());
    EXPECT_EQ(Child<QPlainTextEdit>(*Dialog, "txtDesc")->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // Tested with a mask because the alignment also holds the vertical part, so comparing for
    // equality would fail.
    EXPECT_TRUE(Child<QLineEdit>(*Dialog, "txtOther")->alignment() & Qt::AlignHCenter);

    // Tab order: top to bottom, then left to right.
    EXPECT_EQ(TabStops(Child<QLineEdit>(*Dialog, "txtObjType")),
              (std::vector<std::string>{"txtObjType", "cmdPickTile", "txtXPos", "txtYPos", "txtDesc",
                                        "txtOther", "cmdOK", "cmdCancel"}));
}

// The focused control gets the key first, so Escape is tried from two line boxes, a button and the
// read-only description. Each must let it through to the dialog.
TEST_F(EditEnemyTest, EscapeDropsTheEditsAsCancelDoesAndHidesThePicker) {
    const Level before = TheSession.Document.TheLevel();
    for (const char* focus : {"txtOther", "txtObjType", "cmdCancel", "txtDesc"}) {
        SCOPED_TRACE(focus);
        OpenSprite(2);
        Child<QPushButton>(*Dialog, "cmdPickTile")->click();
        // Without this, the later check that the picker is hidden would also pass if it had never
        // been shown.
        ASSERT_TRUE(Picker->isVisible());
        Child<QLineEdit>(*Dialog, "txtXPos")->setText("40");
        Child<QLineEdit>(*Dialog, "txtOther")->setText("01 02 03 04 05 06");
        QWidget* target = Child<QWidget>(*Dialog, focus);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_FALSE(Dialog->isVisible());
        EXPECT_FALSE(Picker->isVisible());
        EXPECT_EQ(TheSession.Document.TheLevel(), before);
        EXPECT_FALSE(Editor->HasModified());
    }
}

TEST_F(EditEnemyTest, GetReadyFillsEveryBoxFromTheSprite) {
    OpenSprite(2);
    EXPECT_TRUE(Dialog->isVisible());
    // The other bytes appear as two capital hexadecimal digits each: the stored 0, 10, 255, 16, 0,
    // 1 become "00 0A FF 10 00 01".
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"1", "30", "5", "00 0A FF 10 00 01"}));
    EXPECT_EQ(Text(Child<QLabel>(*Dialog, "lblObjNum")), "Sprite number 2");
    EXPECT_EQ(Text(Child<QLabel>(*Dialog, "lblObjName")), "Walker");
    EXPECT_EQ(Description(), "Walks to the left.");
    EXPECT_TRUE(ShowsPicture());

    // Another EditSprite while open refills every control; what was typed is lost.
    Type("77", "1", "1", "12");
    OpenSprite(3);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"2", "6", "3", "00 00 00 00 00 00"}));
    EXPECT_EQ(Text(Child<QLabel>(*Dialog, "lblObjNum")), "Sprite number 3");
    EXPECT_EQ(Text(Child<QLabel>(*Dialog, "lblObjName")), "Flyer");
    EXPECT_EQ(Description(), "No description available.");
    // Both sprites have a picture, so only its size proves that the Flyer's replaced the Walker's.
    EXPECT_EQ(Child<QLabel>(*Dialog, "imgPreview")->pixmap().size(),
              QSize(FlyerPictureWidth, FlyerPictureHeight));

    OpenSprite(1);
    EXPECT_EQ(Text(Child<QLineEdit>(*Dialog, "txtObjType")), "94");
    EXPECT_EQ(Text(Child<QLabel>(*Dialog, "lblObjName")), "Unknown tile");
    EXPECT_FALSE(ShowsPicture());
    // Hiding the label is not enough. The Flyer's picture must be dropped too, or it could come
    // back with a type that has none.
    EXPECT_TRUE(Child<QLabel>(*Dialog, "imgPreview")->pixmap().isNull());
    // isHidden asks about the label's own state, whatever its parents are doing.
    EXPECT_FALSE(Child<QLabel>(*Dialog, "lblNoPreview")->isHidden());
}

// The lookup goes by the characters and not by the number they make: "5" finds the Hopper but "05"
// finds nothing, and " 1" does not find the Walker. A type can also have a name without a usable
// picture, so the two are checked apart.
TEST_F(EditEnemyTest, TypeBoxLooksUpItsTextAsTyped) {
    OpenSprite(2);
    const struct {
        const char* Typed;
        const char* Name;
        const char* Description;
        bool HasPicture;
    } cases[] = {
        {"1", "Walker", "Walks to the left.", true},
        {"05", "Unknown tile", "No description available.", false},  // nothing under 5 as typed
        {"5", "Hopper", "Hops.", false},                             // its picture cannot be decoded
        {"2", "Flyer", "No description available.", true},           // pic value with a leading "\"
        {"7", "Swimmer", "No description available.", false},        // a WMF picture counts as none
        {" 1", "Unknown tile", "No description available.", false},
        {"9", "Diver", "No description available.", false},  // its picture file is missing
        {"94", "Unknown tile", "No description available.", false},
        {"", "Unknown tile", "No description available.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.Typed + "\"");
        // From a shown picture each time, so that "no preview" must also clear it.
        Child<QLineEdit>(*Dialog, "txtObjType")->setText("1");
        // If the picture did not come up here, the cases expecting none would pass without showing
        // that anything was cleared.
        ASSERT_TRUE(ShowsPicture());
        Child<QLineEdit>(*Dialog, "txtObjType")->setText(c.Typed);
        EXPECT_EQ(Text(Child<QLabel>(*Dialog, "lblObjName")), c.Name);
        EXPECT_EQ(Description(), c.Description);
        EXPECT_EQ(ShowsPicture(), c.HasPicture);
        EXPECT_EQ(Child<QLabel>(*Dialog, "imgPreview")->pixmap().isNull(), !c.HasPicture);
    }
}

TEST_F(EditEnemyTest, ArrowsStepTheBoxesWithinTheirRanges) {
    OpenSprite(2);
    auto* type = Dialog->findChild<widgets::UpDown*>("udObjType_0");
    auto* x = Dialog->findChild<widgets::UpDown*>("udXPos");
    auto* y = Dialog->findChild<widgets::UpDown*>("udYPos");
    // The pointers are used directly from here on, so the test must stop if one is null.
    ASSERT_TRUE(type && x && y);
    EXPECT_EQ(type, Child<widgets::UpDown>(*Dialog, "udObjType_0"));
    EXPECT_EQ(type->Buddy(), Child<QLineEdit>(*Dialog, "txtObjType"));
    EXPECT_EQ(x->Buddy(), Child<QLineEdit>(*Dialog, "txtXPos"));
    EXPECT_EQ(y->Buddy(), Child<QLineEdit>(*Dialog, "txtYPos"));

    // Every step refreshes the name, description and preview.
    type->UpButton->click();
    EXPECT_EQ(Text(Child<QLineEdit>(*Dialog, "txtObjType")), "2");
    EXPECT_EQ(Text(Child<QLabel>(*Dialog, "lblObjName")), "Flyer");
    type->DownButton->click();
    EXPECT_EQ(Text(Child<QLabel>(*Dialog, "lblObjName")), "Walker");
    EXPECT_EQ(Description(), "Walks to the left.");

    // The type stops at 0 and 255 and X at 0 and 511. A start outside the range is stepped and
    // then brought to the nearest end: 300 down is 299, which becomes 255, and -4 up is -3, which
    // becomes 0. "12abc" counts as 12, so up gives 13. OK accepts more than the arrows reach, such
    // as a type of 32767 or -2.
    const struct {
        widgets::UpDown* Arrows;
        const char* Start;
        bool IsUp;
        const char* Expected;
    } cases[] = {
        {type, "255", true, "255"}, {type, "0", false, "0"}, {type, "300", false, "255"},
        {x, "511", true, "511"},    {x, "0", false, "0"},    {x, "510", true, "511"},
        {y, "5", false, "4"},       {y, "-4", true, "0"},    {y, "12abc", true, "13"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arrows->objectName().toStdString() + " from " + c.Start);
        // The start is written into the box only, so the result shows that the arrows step from
        // the text they find and not from a remembered count.
        c.Arrows->Buddy()->setText(c.Start);
        (c.IsUp ? c.Arrows->UpButton : c.Arrows->DownButton)->click();
        EXPECT_EQ(c.Arrows->Buddy()->text().toStdString(), c.Expected);
    }
}

// Follows one OK all the way: the sprite in the table, its neighbours, the editor's list line, the
// header bytes, the repaint and the hiding of both windows. A table of number formats follows on
// sprite 3.
TEST_F(EditEnemyTest, OkStoresTheRoundedValuesAndTheBytesThroughTheEditor) {
    int paints = 0;
    auto paint = Child<widgets::CanvasWidget>(*Editor, "pbxDisplay")->PaintHandler;
    // The old handler is copied into the new one and still called, so the view is drawn as before
    // while its paints are counted.
    Child<widgets::CanvasWidget>(*Editor, "pbxDisplay")->PaintHandler = [&paints, paint](Canvas& canvas) {
        ++paints;
        paint(canvas);
    };
    const std::vector<std::uint8_t> headerBefore = TheSession.Document.TheLevel().HeaderBytes.RawBytes();
    // Copies, not references, so they keep the neighbours as they were before OK.
    const LevelSprite others[] = {TheSession.Document.TheLevel().LevelSprites[0],
                                  TheSession.Document.TheLevel().LevelSprites[2]};

    OpenSprite(2);
    Dialog->EnemyPicker()->show();
    // The numbers are read leniently and rounded, a half going to the even neighbour: "12abc"
    // gives 12 and "3.5" gives 4.
    Type("2", "12abc", "3.5", "01 23 45 67 89 ab");  // lower-case hexadecimal is taken too
    QApplication::processEvents();
    // Opening the windows causes paints of its own. They are let through first and the count is
    // set back, so that only a paint caused by OK can satisfy the check below.
    paints = 0;
    Child<QPushButton>(*Dialog, "cmdOK")->click();

    const LevelSprite& sprite = TheSession.Document.TheLevel().LevelSprites[1];
    EXPECT_EQ(sprite.ObjType, 2);
    EXPECT_EQ(sprite.X, 12);
    EXPECT_EQ(sprite.Y, 4);
    EXPECT_EQ(sprite.OtherBytes, (std::array<std::uint8_t, 6>{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB}));
    EXPECT_EQ(sprite.Colour, Palette16[13]);
    EXPECT_EQ(TheSession.Document.TheLevel().LevelSprites[0], others[0]);
    EXPECT_EQ(TheSession.Document.TheLevel().LevelSprites[2], others[1]);
    EXPECT_EQ(SpriteLine(1), "(12,4) Flyer (2)");
    EXPECT_TRUE(Editor->HasModified());
    EXPECT_FALSE(Dialog->isVisible());
    EXPECT_FALSE(Dialog->EnemyPicker()->isVisible());
    // Only the sprite's record changed in the header bytes.
    std::vector<std::uint8_t> expected = headerBefore;
    // A record is twelve bytes: type, X and Y as two bytes each, low byte first, then the six
    // other bytes as they are.
    const std::vector<std::uint8_t> record = {2, 0, 12, 0, 4, 0, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB};
    // One record size past the start of the sprite block is where sprite 2 begins. The whole
    // header is then compared, so a write that strayed outside these twelve bytes would fail as
    // well.
    std::copy(record.begin(), record.end(),
              expected.begin() + TheSession.Document.TheLevel().HeaderBytes.SpriteBlockOffset() +
                  static_cast<int>(SpriteRecordSize));
    EXPECT_EQ(TheSession.Document.TheLevel().HeaderBytes.RawBytes(), expected);
    // A repaint is only requested by OK and carried out when events are processed, so without this
    // call the count would still be zero.
    QApplication::processEvents();
    EXPECT_GT(paints, 0) << "the view was not repainted";
    OpenSprite(2);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"2", "12", "4", "01 23 45 67 89 AB"}))
        << "shown in capitals";

    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and 510.5 gives 510. Blanks within
    // a number are skipped, so "1 2" is 12, while a text that starts with no number, or an empty
    // one, is 0. "&H10" is hexadecimal for 16. In the record, -2 becomes FE FF and 510, which is
    // 0x1FE, becomes FE 01.
    const struct {
        const char* ObjType;
        const char* X;
        const char* Y;
        std::int16_t WantType, WantX, WantY;
        std::vector<std::uint8_t> WantWords;
    } cases[] = {
        {"2.5", "3", "1.5E1", 2, 3, 15, {2, 0, 3, 0, 15, 0}},
        {"3.5", "2.5", "", 4, 2, 0, {4, 0, 2, 0, 0, 0}},
        {"-2", "0", "510.5", -2, 0, 510, {0xFE, 0xFF, 0, 0, 0xFE, 0x01}},
        {"32767", "511", "x12", 32767, 511, 0, {0xFF, 0x7F, 0xFF, 0x01, 0, 0}},
        {"&H10", "1 2", "+7", 16, 12, 7, {16, 0, 12, 0, 7, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ObjType) + " " + c.X + " " + c.Y);
        // All cases go into sprite 3 one after another, so each opens with the values the last one
        // stored and replaces all three numbers.
        OpenSprite(3);
        Type(c.ObjType, c.X, c.Y, nullptr);
        Child<QPushButton>(*Dialog, "cmdOK")->click();
        const LevelSprite& stored = TheSession.Document.TheLevel().LevelSprites[2];
        EXPECT_EQ(stored.ObjType, c.WantType);
        EXPECT_EQ(stored.X, c.WantX);
        EXPECT_EQ(stored.Y, c.WantY);
        std::vector<std::uint8_t> words = SpriteRecordBytes(3);
        // Keeps only the three numbers at the front. The six other bytes are not part of this
        // table.
        words.resize(6);
        EXPECT_EQ(words, c.WantWords);
        EXPECT_FALSE(Dialog->isVisible());
    }
}

// OK writes every box back, so reading the texts again must give exactly the bytes they were made
// from. Any loss in the hexadecimal text or in the numbers would show in the header.
TEST_F(EditEnemyTest, OkWithoutChangesWritesTheSameBytesBack) {
    const std::vector<std::uint8_t> headerBefore = TheSession.Document.TheLevel().HeaderBytes.RawBytes();
    const LevelSprite before = TheSession.Document.TheLevel().LevelSprites[1];
    OpenSprite(2);
    Child<QPushButton>(*Dialog, "cmdOK")->click();
    EXPECT_EQ(TheSession.Document.TheLevel().LevelSprites[1], before);
    EXPECT_EQ(TheSession.Document.TheLevel().HeaderBytes.RawBytes(), headerBefore);
    EXPECT_EQ(SpriteRecordBytes(2), (std::vector<std::uint8_t>{1, 0, 30, 0, 5, 0, 0, 10, 255, 16, 0, 1}));
    EXPECT_EQ(SpriteLine(1), "(30,5) Walker (1)");
    EXPECT_FALSE(Dialog->isVisible());
}

// A refusal must be total: nothing stored, both windows still open and every box as typed. The
// texts are split in two here, and the cases append the number the message has to name.
TEST_F(EditEnemyTest, RefusedInputChangesNothingAndKeepsTheDialogOpen) {
    const std::string format = dialogs::OtherBytesFormatMessage;
    const std::string type =
        "Sprite 2: Type must be a whole number from -32768 to 32767 except -1 (FFFF), which would end the "
        "level's sprite list, not ";
    const std::string x = "Sprite 2: X position must be a whole number from 0 to 511, not ";
    const std::string y = "Sprite 2: Y position must be a whole number from 0 to 511, not ";
    // nullptr keeps the sprite's own value, so each case fails for the box under test. Rounding
    // comes before the range check: 511.6 is refused as 512 and -0.6 as -1, the value that would
    // end the sprite list. "&HFFFF" is 65535 and not -1, and "1e999" is too large for a double and
    // is named as inf. The last case has a valid X of 3, which must not be stored when Y is
    // refused.
    const struct {
        const char* ObjType;
        const char* X;
        const char* Y;
        const char* Other;
        std::string Message;
        PromptIcon Icon;
    } cases[] = {
        {nullptr, nullptr, nullptr, "00 0A FF 10 00", format, PromptIcon::None},
        {nullptr, nullptr, nullptr, "00  0A FF 10 00 01", format, PromptIcon::None},
        {nullptr, nullptr, nullptr, " 00 0A FF 10 00 01", format, PromptIcon::None},
        {nullptr, nullptr, nullptr, "00 0A FF 10 00 01 ", format, PromptIcon::None},
        {nullptr, nullptr, nullptr, "00 0A FFF 10 00 01", format, PromptIcon::None},
        {nullptr, nullptr, nullptr, "00 0A FF 10 00 0G", format, PromptIcon::None},
        {nullptr, nullptr, nullptr, "00-0A-FF-10-00-01", format, PromptIcon::None},
        {nullptr, nullptr, nullptr, "00 0A FF 10 00 01 02", format, PromptIcon::None},
        {nullptr, nullptr, nullptr, "", format, PromptIcon::None},
        // The format is checked first, whatever the number boxes hold.
        {"70000", nullptr, nullptr, "00 0A FF 10 0 01", format, PromptIcon::None},
        // The numbers are named as rounded, half to even.
        {"32768", nullptr, nullptr, nullptr, type + "32768.", PromptIcon::Warning},
        {"-32769", nullptr, nullptr, nullptr, type + "-32769.", PromptIcon::Warning},
        {"&HFFFF", nullptr, nullptr, nullptr, type + "65535.", PromptIcon::Warning},
        {"-1", nullptr, nullptr, nullptr, type + "-1.", PromptIcon::Warning},
        {"-0.6", nullptr, nullptr, nullptr, type + "-1.", PromptIcon::Warning},
        {"1e999", nullptr, nullptr, nullptr, type + "inf.", PromptIcon::Warning},
        {nullptr, "40000", nullptr, nullptr, x + "40000.", PromptIcon::Warning},
        {nullptr, "-5000", nullptr, nullptr, x + "-5000.", PromptIcon::Warning},
        {nullptr, "511.6", nullptr, nullptr, x + "512.", PromptIcon::Warning},
        {nullptr, "-32768.6", nullptr, nullptr, x + "-32769.", PromptIcon::Warning},
        {nullptr, "-1e999", nullptr, nullptr, x + "-inf.", PromptIcon::Warning},
        {nullptr, nullptr, "32767.5", nullptr, y + "32768.", PromptIcon::Warning},
        {nullptr, nullptr, "9999", nullptr, y + "9999.", PromptIcon::Warning},
        {nullptr, "3", "99999", nullptr, y + "99999.", PromptIcon::Warning},
    };
    // Taken once for all cases, because no refusal may change the level. A write in one case would
    // make that case and the later ones fail.
    const Level levelBefore = TheSession.Document.TheLevel();
    OpenSprite(2);
    Dialog->EnemyPicker()->show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Message.substr(0, 20) + " / " + (c.ObjType ? c.ObjType : "") + " / " +
                     (c.X ? c.X : "") + " / " + (c.Y ? c.Y : "") + " / " + (c.Other ? c.Other : ""));
        // Refills the boxes from the sprite, as the last case left its refused input in them.
        // Without this a case would also carry the errors of those before it.
        OpenSprite(2);
        Type(c.ObjType, c.X, c.Y, c.Other);
        const std::vector<std::string> typed = BoxTexts();
        // The prompt appears during the click, so its answer must be waiting beforehand. A wrong
        // format comes without an icon, a wrong number with the warning icon.
        Prompts.Expect({c.Message, AppTitle, PromptButtons::Ok, std::nullopt, c.Icon}, PromptButton::Ok);
        Child<QPushButton>(*Dialog, "cmdOK")->click();
        EXPECT_TRUE(Prompts.AllAnswered());
        EXPECT_EQ(TheSession.Document.TheLevel(), levelBefore);
        EXPECT_FALSE(Editor->HasModified());
        EXPECT_EQ(SpriteLine(1), "(30,5) Walker (1)");
        EXPECT_TRUE(Dialog->isVisible());
        EXPECT_TRUE(Dialog->EnemyPicker()->isVisible());
        EXPECT_EQ(BoxTexts(), typed);
    }
}

// Every box is changed and the picker opened first, so that a stray write or a window left open
// would be seen. Both ways out go through the same checks.
TEST_F(EditEnemyTest, CancelAndTheCloseBoxWriteNothing) {
    const Level levelBefore = TheSession.Document.TheLevel();
    for (const bool useCloseBox : {false, true}) {
        SCOPED_TRACE(useCloseBox ? "close box" : "Cancel");
        OpenSprite(2);
        Dialog->EnemyPicker()->show();
        Type("2", "40", "41", "11 22 33 44 55 66");
        if (useCloseBox)
            Dialog->close();
        else
            Child<QPushButton>(*Dialog, "cmdCancel")->click();
        EXPECT_FALSE(Dialog->isVisible());
        EXPECT_FALSE(Dialog->EnemyPicker()->isVisible());
        EXPECT_EQ(TheSession.Document.TheLevel(), levelBefore);
        EXPECT_FALSE(Editor->HasModified());
        // The next showing is refilled from the sprite.
        OpenSprite(2);
        // The dialog object is kept between showings, so the discarded texts could still be in its
        // boxes. Opening must put the sprite's values over them.
        EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"1", "30", "5", "00 0A FF 10 00 01"}));
        EXPECT_EQ(Text(Child<QLabel>(*Dialog, "lblObjName")), "Walker");
        // Closes the dialog and so leaves the next pass the same start as the first.
        Child<QPushButton>(*Dialog, "cmdCancel")->click();
    }
}

// The dialog keeps no sprite of its own: OK looks at EditingSprite when it is pressed. The first
// half changes that number by reordering in the editor, the second half by setting it directly.
TEST_F(EditEnemyTest, OkWritesIntoTheSpriteThatEditingSpriteNamesThen) {
    OpenSprite(2);
    Type(nullptr, "40", nullptr, nullptr);
    // Reordering while open: the dialog follows its sprite, the former 2, to number 3; the former 3
    // is now sprite 2.
    Editor->SwapItems(ItemKind::Sprite, 1, 2);
    // SwapItems takes positions from 0, so 1 and 2 are sprites 2 and 3. The edited sprite is now
    // the third, and EditingSprite has to move with it or OK would overwrite its neighbour.
    EXPECT_EQ(TheSession.EditingSprite, 3);
    EXPECT_EQ(Text(Child<QLabel>(*Dialog, "lblObjNum")), "Sprite number 3");
    // The former sprite 3, copied in its new place before OK, to show below that it is not
    // touched.
    const LevelSprite moved = TheSession.Document.TheLevel().LevelSprites[1];
    Child<QPushButton>(*Dialog, "cmdOK")->click();
    EXPECT_EQ(TheSession.Document.TheLevel().LevelSprites[2].ObjType, 1);
    // The X typed before the swap survived it and went to the sprite's new place.
    EXPECT_EQ(TheSession.Document.TheLevel().LevelSprites[2].X, 40);
    EXPECT_EQ(TheSession.Document.TheLevel().LevelSprites[2].OtherBytes,
              (std::array<std::uint8_t, 6>{0, 10, 255, 16, 0, 1}));
    EXPECT_EQ(TheSession.Document.TheLevel().LevelSprites[1], moved);
    EXPECT_EQ(SpriteLine(2), "(40,5) Walker (1)");
    EXPECT_EQ(SpriteRecordBytes(3), (std::vector<std::uint8_t>{1, 0, 40, 0, 5, 0, 0, 10, 255, 16, 0, 1}));

    // A number set by another part of the program while the dialog is open.
    OpenSprite(3);
    Type(nullptr, nullptr, "9", nullptr);
    // The boxes still hold sprite 3's values and the typed Y, because setting the number does not
    // refill them.
    TheSession.EditingSprite = 1;
    Child<QPushButton>(*Dialog, "cmdOK")->click();
    // OK writes all the boxes and not only the changed one. Sprite 1 therefore takes over the type
    // 1 and X 40 shown for sprite 3, together with the typed 9.
    EXPECT_EQ(TheSession.Document.TheLevel().LevelSprites[0].ObjType, 1);
    EXPECT_EQ(TheSession.Document.TheLevel().LevelSprites[0].Y, 9);
    EXPECT_EQ(SpriteLine(0), "(40,9) Walker (1)");
    EXPECT_EQ(SpriteLine(2), "(40,5) Walker (1)");
}

// The level has three sprites, so 4 is the first number past the end; 0 and -1 lie before the
// start. With such a number OK closes the dialog without a prompt and without storing anything.
TEST_F(EditEnemyTest, NumbersThatNameNoSpriteWriteNothing) {
    const Level levelBefore = TheSession.Document.TheLevel();
    for (const std::int16_t number :
         {std::int16_t{0}, std::int16_t{-1}, std::int16_t{4}, std::int16_t{32767}}) {
        SCOPED_TRACE(number);
        OpenSprite(2);
        Type("2", "40", "41", nullptr);
        TheSession.EditingSprite = number;
        Child<QPushButton>(*Dialog, "cmdOK")->click();
        EXPECT_FALSE(Dialog->isVisible());
        EXPECT_EQ(TheSession.Document.TheLevel(), levelBefore);
        EXPECT_FALSE(Editor->HasModified());

        // GetReady for such a number fills nothing and reads nothing beyond the table.
        Dialog->show();
        // Called directly while EditingSprite still holds the bad number. The X box keeping the
        // typed 40 proves that nothing was filled in.
        Dialog->GetReady();
        EXPECT_EQ(Text(Child<QLineEdit>(*Dialog, "txtXPos")), "40");
        Child<QPushButton>(*Dialog, "cmdCancel")->click();
    }
}

TEST_F(EditEnemyTest, ASpriteTheHeaderBytesCannotHoldKeepsWhatWasTyped) {
    // A sprite block offset that puts sprite 2's record past the end of the header bytes.
    AdoptChangedLevel([](Level& level) {
        // Read low byte first, the two bytes make 0xFFF0, or 65520, which lies beyond the header
        // bytes of this level.
        level.HeaderBytes.RawBytes()[48] = 0xF0;
        level.HeaderBytes.RawBytes()[49] = 0xFF;
    });
    // Taken after the offset was changed, so the comparison below is with the altered level.
    const Level levelBefore = TheSession.Document.TheLevel();
    // The boxes are filled from the sprite table and not from the header bytes, so the dialog
    // opens as usual and the trouble appears only on OK.
    OpenSprite(2);
    Type(nullptr, "40", nullptr, nullptr);
    Prompts.Expect(
        {"Sprite 2: its record lies beyond the end of the level's header file, so it cannot be changed.",
         AppTitle, PromptButtons::Ok, std::nullopt, PromptIcon::Warning},
        PromptButton::Ok);
    Child<QPushButton>(*Dialog, "cmdOK")->click();
    EXPECT_TRUE(Prompts.AllAnswered());
    // The whole level is compared, so the X in the sprite table must stay too. Storing it there
    // alone would leave the table and the header bytes telling different things.
    EXPECT_EQ(TheSession.Document.TheLevel(), levelBefore);
    EXPECT_FALSE(Editor->HasModified());
    EXPECT_TRUE(Dialog->isVisible());
    EXPECT_EQ(Text(Child<QLineEdit>(*Dialog, "txtXPos")), "40");
}

}  // namespace
}  // namespace tessary::testing
