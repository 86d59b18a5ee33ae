// Window tests of the dialogs of entrances, views, zones and path nodes: filling from the record,
// OK writing exactly the fields changed as one step, the type drop-down, the flag check boxes, the
// other bytes, the path's id, refusals with the core's message, and following the item.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <array>
#include <memory>
#include <string>

#include "AreaDialogFixture.h"
#include "gui/dialogs/RecordFieldsForm.h"
#include "gui/dialogs/frmEditAreaItem.h"
#include "support/LayoutChecks.h"
#include "support/WindowChildren.h"

namespace tessary::testing {
namespace {

using widgets::AppTitle;
using widgets::PromptButton;
using widgets::PromptButtons;
using widgets::PromptIcon;

// SetUp builds Dialogs[i] for AreaKinds[i], so this list decides which dialogs exist. The size 5
// is written again where Dialogs is declared, and a sixth kind needs both raised, since the loop
// there indexes Dialogs by this list's size.
constexpr std::array<ItemKind, 5> AreaKinds = {ItemKind::Entrance, ItemKind::View, ItemKind::Zone,
                                               ItemKind::PathNode, ItemKind::ProgressPathNode};

// Holds one dialog for each area kind, all on the same session and editor. Tests reach them
// through Open, which goes by way of the editor's signal. Item numbers count from 1, while the
// indices given to Record count from 0.
class EditAreaItemTest : public AreaDialogFixture {
protected:
    void SetUp() override {
        // Comes before the loop because each dialog is handed TheSession and the Editor pointer
        // when it is built.
        OpenDialogArea();
        for (std::size_t i = 0; i < AreaKinds.size(); ++i) {
            Dialogs[i] = std::make_unique<dialogs::frmEditAreaItem>(TheSession, AreaKinds[i], Editor.get(),
                                                                    Editor.get());
        }
        // As the program attaches them: the editor's request shows the kind's dialog, then GetReady.
        QObject::connect(Editor.get(), &editor::frmLevelEdit::EditAreaItemRequested, Editor.get(),
                         [this](ItemKind kind, std::int16_t number, editor::DialogFocus) {
                             // The dialog is looked up at each request and the focus argument is
                             // left unnamed, so the View that Open passes makes no difference
                             // here.
                             dialogs::frmEditAreaItem& dialog = DialogOf(kind);
                             dialog.show();
                             dialog.GetReady(number);
                         });
    }

    // Asks each dialog which kind it edits instead of relying on the slot order. A kind outside
    // AreaKinds ends in the exception, which fails the test.
    dialogs::frmEditAreaItem& DialogOf(ItemKind kind) {
        for (auto& dialog : Dialogs)
            if (dialog->Items() == kind) return *dialog;
        throw std::out_of_range("no dialog");
    }
    // The connected function runs inside the emit, so the dialog is shown and filled when it
    // returns. Processing events then lets the window lay itself out before a test clicks or
    // measures it. Opening the same kind twice gives the same object, so references from an
    // earlier Open then show the new item.
    dialogs::frmEditAreaItem& Open(ItemKind kind, std::int16_t number) {
        emit Editor->EditAreaItemRequested(kind, number, editor::DialogFocus::View);
        QApplication::processEvents();
        return DialogOf(kind);
    }
    // Looks only below fraFields. The boxes of a path node's path lie below fraPathFields and are
    // fetched from there by hand, so that a field name such as "id" cannot find the wrong record's
    // box.
    template <typename T>
    static T* Control(dialogs::frmEditAreaItem& dialog, const char* name) {
        return Child<T>(*Child<QWidget>(dialog, "fraFields"), name);
    }
    // The click is delivered before this returns, together with any prompt that OK raises, so a
    // test expecting a refusal must set up Prompts first.
    static void ClickOk(dialogs::frmEditAreaItem& dialog) {
        QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
    }
    // What the core says of `values` for record `number` of `kind`: the message a refusal shows.
    std::string CoreMessage(RecordKind kind, std::int16_t number, const RecordValues& values) const {
        // Builds the edit only to catch what it throws. The result is dropped and never applied,
        // so asking for the message leaves the document as it was.
        try {
            MakeRecordEdit(TheSession.Document.TheLevel(), kind, number, values);
        } catch (const EditError& error) {
            return error.what();
        }
        // ADD_FAILURE lets the function go on to return a string. FAIL would not compile here,
        // because it returns without a value.
        ADD_FAILURE() << "the core took the values";
        return {};
    }

    // Being a member of the derived class, this is destroyed before the base fixture's members, so
    // the dialogs go while the Editor they were given still exists.
    std::array<std::unique_ptr<dialogs::frmEditAreaItem>, 5> Dialogs;
};

// Each case opens an item, changes one spin box, presses OK and compares the header bytes with a
// copy taken before. The Undo at the end of a case gives the next one the original record, which
// matters where one kind appears twice.
TEST_F(EditAreaItemTest, EachKindsDialogFillsFromItsRecordAndOkWritesOnlyTheChangedFieldAsOneUndoableStep) {
    const struct {
        ItemKind Kind;
        std::int16_t Number;
        const char* Name;
        const char* Title;
        const char* Heading;
        const char* Field;  // a spin box
        int Shown;
        // Must differ from Shown, as OK makes no step for an unchanged value. Some values probe
        // the sign: -300 needs a signed field, and 60000 lies above 32767, so the delay must be
        // shown and stored unsigned.
        int Typed;
    } cases[] = {
        {ItemKind::Entrance, 1, "frmEditEntrance", "Edit Entrance", "Entrance 1", "cameraY", 32, 48},
        {ItemKind::Entrance, 2, "frmEditEntrance", "Edit Entrance", "Entrance 2", "x", 200, 17},
        {ItemKind::View, 1, "frmEditView", "Edit View", "View 1", "width", 512, 1024},
        {ItemKind::Zone, 1, "frmEditZone", "Edit Zone", "Zone 1", "id", 4, 255},
        {ItemKind::PathNode, 2, "frmEditPathNode", "Edit Path Node", "Path node 2", "y", -8, -300},
        {ItemKind::ProgressPathNode, 1, "frmEditProgressPathNode", "Edit Progress Path Node",
         "Progress path node 1", "delay",
         static_cast<int>(
             ReadField(Record(RecordKind::ProgressPathNode, 0), RecordKind::ProgressPathNode, "delay")),
         60000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name + std::string(" ") + c.Field);
        // Dereferenced without a check, so the table may hold only kinds for which RecordKindOf
        // gives a value.
        const RecordKind kind = *RecordKindOf(c.Kind);
        const std::vector<std::uint8_t> before = HeaderBytes();
        // Read again in every case, so that the check below asks for exactly one step more,
        // whatever position the earlier cases left.
        const std::size_t steps = TheSession.Document.Position();
        dialogs::frmEditAreaItem& dialog = Open(c.Kind, c.Number);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.objectName().toStdString(), c.Name);
        EXPECT_EQ(dialog.windowTitle().toStdString(), c.Title);
        EXPECT_EQ(Child<QLabel>(dialog, "lblItem")->text().toStdString(), c.Heading);
        EXPECT_TRUE(NothingClipped(dialog));
        auto* box = Control<QSpinBox>(dialog, c.Field);
        EXPECT_EQ(box->value(), c.Shown);
        box->setValue(c.Typed);
        ClickOk(dialog);
        EXPECT_FALSE(dialog.isVisible());
        // Stops the test if no step was made, because the Undo below would then have nothing of
        // this case to take back.
        ASSERT_EQ(TheSession.Document.Position(), steps + 1);
        // The number counts from 1 and the record index from 0: entrance 2 is read from record 1.
        EXPECT_EQ(ReadField(Record(kind, static_cast<std::size_t>(c.Number - 1)), kind, c.Field), c.Typed);
        const std::vector<std::size_t> changed = DifferingBytes(before, HeaderBytes());
        const std::vector<std::size_t> field =
            FieldBytes(kind, static_cast<std::size_t>(c.Number - 1), c.Field);
        // Checks one direction only: a changed byte must belong to the field, but a byte of the
        // field may stay the same. Going from 32 to 48 alters just the low eight bits, so asking
        // for equal lists would fail on a wider field.
        for (const std::size_t offset : changed)
            EXPECT_NE(std::find(field.begin(), field.end(), offset), field.end()) << "byte " << offset;
        TheSession.Document.Undo();
        EXPECT_EQ(HeaderBytes(), before);
    }
}

// One copy of the bytes serves all cases, since no case may change anything. A value that lost
// precision between record and box would show up here as a step or a differing byte.
TEST_F(EditAreaItemTest, OkWithNothingChangedWritesNoByteAndMakesNoStep) {
    // Fixed-point values (1.5, 1/4096, -2.25) are shown exactly, so that nothing is rounded on OK.
    const struct {
        ItemKind Kind;
        std::int16_t Number;
        // nullptr skips the text check for that item; the OK that follows is still checked. At
        // 4096 units to 1, a path node's 1.5 is the raw value 6144 and 0.000244140625 is a single
        // unit.
        const char* Speed;
        const char* Acceleration;
    } cases[] = {
        {ItemKind::Entrance, 1, nullptr, nullptr},
        {ItemKind::Entrance, 2, nullptr, nullptr},
        {ItemKind::View, 1, nullptr, nullptr},
        {ItemKind::Zone, 1, nullptr, nullptr},
        {ItemKind::PathNode, 1, "1.5", "0.000244140625"},
        {ItemKind::PathNode, 2, "-2.25", "0"},
        {ItemKind::ProgressPathNode, 1, "0.5", nullptr},
    };
    const std::vector<std::uint8_t> before = HeaderBytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(dialogs::AreaItemDialogName(c.Kind).toStdString() + " " + std::to_string(c.Number));
        dialogs::frmEditAreaItem& dialog = Open(c.Kind, c.Number);
        if (c.Speed) {
            EXPECT_EQ(Control<QLineEdit>(dialog, "speed")->text().toStdString(), c.Speed);
        }
        if (c.Acceleration) {
            EXPECT_EQ(Control<QLineEdit>(dialog, "acceleration")->text().toStdString(), c.Acceleration);
        }
        ClickOk(dialog);
        EXPECT_FALSE(dialog.isVisible());
        // Compared with zero and not with an earlier count: nothing else in this test applies an
        // edit, so any step came from an OK.
        EXPECT_EQ(TheSession.Document.StepCount(), 0u);
        EXPECT_EQ(HeaderBytes(), before);
    }
}

TEST_F(EditAreaItemTest, TypeDropDownAndFlagCheckBoxesRoundTripKeepingWhatTheyDoNotName) {
    dialogs::frmEditAreaItem& dialog = Open(ItemKind::Entrance, 1);
    auto* type = Control<QComboBox>(dialog, "type");
    EXPECT_EQ(type->currentText().toStdString(), "pipe up");
    auto* connected = Control<QCheckBox>(dialog, "flags_0x08");
    auto* fade = Control<QCheckBox>(dialog, "flags_0x10");
    EXPECT_TRUE(connected->isChecked());
    EXPECT_FALSE(fade->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(dialog, "flags_0x01")->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(dialog, "flags_0x80")->isChecked());
    // The entry is found by its text, because its position in the list need not be the number that
    // is stored. The record is checked below for 2, the number behind "door".
    type->setCurrentIndex(type->findText("door"));
    // The flags start as 0x48. Clearing 0x08 leaves 0x40 and setting 0x10 gives 0x50, the value
    // checked after OK.
    connected->setChecked(false);
    fade->setChecked(true);
    ClickOk(dialog);
    EXPECT_EQ(ReadField(Record(RecordKind::Entrance, 0), RecordKind::Entrance, "type"), 2);
    // The unnamed bit 0x40 stays.
    EXPECT_EQ(ReadField(Record(RecordKind::Entrance, 0), RecordKind::Entrance, "flags"), 0x50);

    // A type without a name shows as its number, and stays when another field changes.
    dialogs::frmEditAreaItem& second = Open(ItemKind::Entrance, 2);
    EXPECT_EQ(Control<QComboBox>(second, "type")->currentText().toStdString(), "30");
    Control<QSpinBox>(second, "y")->setValue(41);
    ClickOk(second);
    EXPECT_EQ(ReadField(Record(RecordKind::Entrance, 1), RecordKind::Entrance, "type"), 30);
    EXPECT_EQ(ReadField(Record(RecordKind::Entrance, 1), RecordKind::Entrance, "y"), 41);
    // Reopened on the first: the names it was given.
    dialogs::frmEditAreaItem& again = Open(ItemKind::Entrance, 1);
    // The same dialog object was showing entrance 2 with type 30 just before, so these checks also
    // prove that a refill replaces the old selection and check marks.
    EXPECT_EQ(Control<QComboBox>(again, "type")->currentText().toStdString(), "door");
    EXPECT_TRUE(Control<QCheckBox>(again, "flags_0x10")->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(again, "flags_0x08")->isChecked());
}

TEST_F(EditAreaItemTest, OtherBytesAreCheckedHexAndWrittenWhenChanged) {
    dialogs::frmEditAreaItem& dialog = Open(ItemKind::View, 1);
    auto* other = Control<QLineEdit>(dialog, "txtOther");
    const std::vector<std::uint8_t> shown = OtherBytes(Record(RecordKind::View, 0), RecordKind::View);
    // The refused texts below and the number in the expected message are written for three bytes,
    // so another size would make the rest meaningless.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(other->text().toStdString(), dialogs::HexPairsText(shown).toStdString());
    // Too few bytes, too many, no blanks, a double blank, a digit that is not hexadecimal, pairs
    // shifted by a leading blank, a sign, and a letter outside ASCII. Five of them have the eight
    // characters of a correct text, so a check of the length alone would let them through, and
    // "+F" would pass a lenient number parser.
    for (const char* bad : {"AB CD", "AB CD EF 01", "ABCDEF", "AB  CD EF", "AB CD EG", " AB CD E", "AB +F EF",
                            "AB CD \u00C90"}) {
        SCOPED_TRACE(bad);
        other->setText(bad);
        Prompts.Expect({dialogs::OtherBytesFormatText(3).toStdString(), AppTitle, PromptButtons::Ok,
                        std::nullopt, PromptIcon::Warning},
                       PromptButton::Ok);
        ClickOk(dialog);
        EXPECT_TRUE(Prompts.AllAnswered());
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(TheSession.Document.StepCount(), 0u);
    }
    // The dialog is still open from the last refusal, so the corrected text goes in without
    // reopening. Small and capital digits may be mixed: "ab 0c FF" is stored as AB, 0C, FF.
    other->setText("ab 0c FF");
    ClickOk(dialog);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(OtherBytes(Record(RecordKind::View, 0), RecordKind::View),
              (std::vector<std::uint8_t>{0xAB, 0x0C, 0xFF}));
}

// The expected message comes from the core itself through CoreMessage, so the test pins that the
// dialog passes the message on unchanged, not how it is worded.
TEST_F(EditAreaItemTest, RefusedValueShowsTheCoresMessageAndTheDialogStaysWithWhatWasTyped) {
    const struct {
        const char* Typed;
        // The number the typed text amounts to, with NaN for a text that is none. In units of
        // 1/4096, 0.1 would be 409.6, which is not whole, and 600000 would be 2457600000, more
        // than a signed 32-bit number holds.
        double Value;
    } cases[] = {{"0.1", 0.1}, {"600000", 600000}, {"fast", std::nan("")}};
    dialogs::frmEditAreaItem& dialog = Open(ItemKind::PathNode, 1);
    const std::vector<std::uint8_t> before = HeaderBytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        Control<QLineEdit>(dialog, "speed")->setText(c.Typed);
        const std::string message =
            CoreMessage(RecordKind::PathNode, 1, {{{"speed", 0, c.Value}}, std::nullopt});
        Prompts.Expect({message, AppTitle, PromptButtons::Ok, std::nullopt, PromptIcon::Warning},
                       PromptButton::Ok);
        ClickOk(dialog);
        EXPECT_TRUE(Prompts.AllAnswered());
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(Control<QLineEdit>(dialog, "speed")->text().toStdString(), c.Typed);
        EXPECT_EQ(HeaderBytes(), before);
    }
    // A value the field holds exactly goes in.
    Control<QLineEdit>(dialog, "speed")->setText("-3.75");
    ClickOk(dialog);
    // -3.75 times 4096 is -15360, a whole number, so the field can hold it without rounding.
    EXPECT_EQ(ReadField(Record(RecordKind::PathNode, 0), RecordKind::PathNode, "speed"), -3.75 * 4096);
}

// Nodes 1 and 2 share Path 1 and node 3 belongs to Path 2, so the dialog has to find the path from
// the node's number. Editing node 3 must therefore reach path record 1 and leave record 0 alone.
TEST_F(EditAreaItemTest, PathNodeShowsItsPathsIdAndOkWritesNodeAndPathInOneStep) {
    const struct {
        std::int16_t Node;
        const char* Path;
        int Id;
        std::size_t PathIndex;
    } cases[] = {{1, "Path 1", 3, 0}, {2, "Path 1", 3, 0}, {3, "Path 2", 9, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Node);
        dialogs::frmEditAreaItem& dialog = Open(ItemKind::PathNode, c.Node);
        EXPECT_EQ(Child<QLabel>(dialog, "lblPath")->text().toStdString(), c.Path);
        EXPECT_EQ(Child<QSpinBox>(*Child<QWidget>(dialog, "fraPathFields"), "id")->value(), c.Id);
    }
    const std::vector<std::uint8_t> before = HeaderBytes();
    dialogs::frmEditAreaItem& dialog = Open(ItemKind::PathNode, 3);
    Control<QSpinBox>(dialog, "delay")->setValue(90);
    Child<QSpinBox>(*Child<QWidget>(dialog, "fraPathFields"), "id")->setValue(12);
    ClickOk(dialog);
    // The two boxes belong to two records, yet one step must cover both, so that the single Undo
    // below restores every byte.
    ASSERT_EQ(TheSession.Document.StepCount(), 1u);
    EXPECT_EQ(TheSession.Document.StepText(0), "Edit Path Node");
    EXPECT_EQ(ReadField(Record(RecordKind::PathNode, 2), RecordKind::PathNode, "delay"), 90);
    EXPECT_EQ(ReadField(Record(RecordKind::Path, 1), RecordKind::Path, "id"), 12);
    EXPECT_EQ(ReadField(Record(RecordKind::Path, 0), RecordKind::Path, "id"), 3);
    TheSession.Document.Undo();
    EXPECT_EQ(HeaderBytes(), before);

    // The path's id alone is an edit of the path.
    dialogs::frmEditAreaItem& node = Open(ItemKind::PathNode, 1);
    Child<QSpinBox>(*Child<QWidget>(node, "fraPathFields"), "id")->setValue(4);
    ClickOk(node);
    EXPECT_EQ(ReadField(Record(RecordKind::Path, 0), RecordKind::Path, "id"), 4);
    // Equal lists are right here because the id is one byte wide: going from 3 to 4 changes only
    // the low eight bits, so a wider field would also have bytes that do not differ.
    EXPECT_EQ(DifferingBytes(before, HeaderBytes()), FieldBytes(RecordKind::Path, 0, "id"));
}

// Edits are applied straight to the document while a dialog is open. Boxes the user has not
// touched must take the new values, and touched ones must keep what was typed.
TEST_F(EditAreaItemTest, DialogFollowsItsItemThroughChangesMadeElsewhere) {
    dialogs::frmEditAreaItem& dialog = Open(ItemKind::Entrance, 1);
    auto* x = Control<QSpinBox>(dialog, "x");
    auto* y = Control<QSpinBox>(dialog, "y");
    y->setValue(100);  // typed by the user: kept
    TheSession.Document.Apply(
        MakeAreaMoveEdit(TheSession.Document.TheLevel(), ItemKind::Entrance, {1}, 16, 16));
    // The entrance was at 64 and moved by 16. The box shows this without a new GetReady, so the
    // dialog itself reacts to the document's change.
    EXPECT_EQ(x->value(), 80);
    EXPECT_EQ(y->value(), 100);
    // OK writes what the user changed, over the moved item.
    ClickOk(dialog);
    // Had OK written every box as first filled, the old x would have undone the move. It writes
    // only y, so the 80 stays.
    EXPECT_EQ(ReadField(Record(RecordKind::Entrance, 0), RecordKind::Entrance, "x"), 80);
    EXPECT_EQ(ReadField(Record(RecordKind::Entrance, 0), RecordKind::Entrance, "y"), 100);

    // An item before it leaving takes the dialog to the item's new number, what was typed kept.
    dialogs::frmEditAreaItem& second = Open(ItemKind::Entrance, 2);
    Control<QSpinBox>(second, "cameraX")->setValue(99);
    TheSession.Document.Apply(MakeDeleteRecordsEdit(TheSession.Document.TheLevel(), ItemKind::Entrance, {1}));
    ASSERT_TRUE(second.isVisible());
    EXPECT_EQ(second.Number(), 1);
    EXPECT_EQ(Child<QLabel>(second, "lblItem")->text().toStdString(), "Entrance 1");
    // 200 is the x of the former entrance 2, which shows that the dialog followed the item and did
    // not merely take the number 1.
    EXPECT_EQ(Control<QSpinBox>(second, "x")->value(), 200);
    ClickOk(second);
    EXPECT_EQ(ReadField(Record(RecordKind::Entrance, 0), RecordKind::Entrance, "cameraX"), 99);
    EXPECT_EQ(ReadField(Record(RecordKind::Entrance, 0), RecordKind::Entrance, "x"), 200);
    // The two calls take back the OK on cameraX and then the deletion, so that there is an
    // entrance 2 again for the last part. The move and the first OK stay applied.
    TheSession.Document.Undo();
    TheSession.Document.Undo();

    // An item that leaves the level closes its dialog: OK must not write into another.
    dialogs::frmEditAreaItem& last = Open(ItemKind::Entrance, 2);
    TheSession.Document.Apply(MakeDeleteRecordsEdit(TheSession.Document.TheLevel(), ItemKind::Entrance, {2}));
    EXPECT_FALSE(last.isVisible());
}

// The three ways out must end alike: hidden, nothing written, one Cancelled. The width is changed
// first so that there is something to lose.
TEST_F(EditAreaItemTest, CancelEscapeAndTheCloseBoxHideWritingNothingAndReportCancelled) {
    enum class Close { Cancel, Escape, CloseBox };
    const std::vector<std::uint8_t> before = HeaderBytes();
    for (const Close close : {Close::Cancel, Close::Escape, Close::CloseBox}) {
        SCOPED_TRACE(static_cast<int>(close));
        dialogs::frmEditAreaItem& dialog = Open(ItemKind::Zone, 1);
        // Made anew in each pass, after the dialog is open, so it counts only the signals of this
        // one closing. The count must be exactly 1, even where one way of closing leads through
        // another.
        QSignalSpy cancelled(&dialog, &dialogs::frmEditAreaItem::Cancelled);
        Control<QSpinBox>(dialog, "width")->setValue(16);
        switch (close) {
            case Close::Cancel:
                QTest::mouseClick(Child<QPushButton>(dialog, "cmdCancel"), Qt::LeftButton);
                break;
            case Close::Escape:
                QTest::keyClick(&dialog, Qt::Key_Escape);
                break;
            case Close::CloseBox:
                dialog.close();
                break;
        }
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(cancelled.count(), 1);
        EXPECT_EQ(HeaderBytes(), before);
        // Opened again: the record's values, not what was typed.
        EXPECT_EQ(Control<QSpinBox>(Open(ItemKind::Zone, 1), "width")->value(), 320);
        // Puts away the dialog that was reopened for the check, so that the next pass starts with
        // it hidden. The signals were counted before this.
        DialogOf(ItemKind::Zone).hide();
    }
}

}  // namespace
}  // namespace tessary::testing
