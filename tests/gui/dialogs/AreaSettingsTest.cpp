// Window tests of the Area Settings dialog: its tabs filled from the records, OK writing every
// changed record as one step, Cancel and an untouched OK writing nothing, and a header whose block
// table is not consistent.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <memory>
#include <string>

#include "AreaDialogFixture.h"
#include "gui/dialogs/RecordFieldsForm.h"
#include "gui/dialogs/frmAreaSettings.h"
#include "support/LayoutChecks.h"
#include "support/WindowChildren.h"

namespace tessary::testing {
namespace {

using widgets::AppTitle;
using widgets::PromptButton;
using widgets::PromptButtons;
using widgets::PromptIcon;

// Drives the Area Settings dialog through its real widgets, found by object name, and judges the
// outcome by the header bytes and the document's step count. Each test starts with the dialog
// built but hidden; the menu action makes the editor emit its request, which fills and shows it.
// Values are then typed into the form of the chosen record, and OK or Cancel ends the visit. Since
// forms are stacked one per record, a camera's row must be chosen before its form is fetched.
class AreaSettingsTest : public AreaDialogFixture {
protected:
    void SetUp() override {
        OpenDialogArea();
        Dialog = std::make_unique<dialogs::frmAreaSettings>(TheSession, Editor.get());
        // As the program attaches it: the editor's request fills the dialog, then shows it.
        QObject::connect(Editor.get(), &editor::frmLevelEdit::AreaSettingsRequested, Dialog.get(), [this] {
            // Filling on every request, not once at construction, is what lets a reopened dialog
            // drop values typed before a Cancel.
            Dialog->InitEditor();
            Dialog->show();
        });
    }

    void OpenFromMenu() {
        Child<QAction>(*Editor, "mnuAreaSettings")->trigger();
        // Lets the pending show and layout events run, so that visibility and geometry can be
        // checked straight after.
        QApplication::processEvents();
    }
    // The form shown on a tab (the chosen record's).
    QWidget& Form(const char* tab) const {
        // The reference is to the page current at the time of the call, so call this again after
        // changing the list's row.
        return *Child<QStackedWidget>(*Child<QWidget>(*Dialog, tab), "fraRecords")->currentWidget();
    }
    void ClickOk() { QTest::mouseClick(Child<QPushButton>(*Dialog, "cmdOK"), Qt::LeftButton); }

    std::unique_ptr<dialogs::frmAreaSettings> Dialog;
};

TEST_F(AreaSettingsTest, OpensFromTheEditMenuWithItsTabsFilledFromTheRecords) {
    OpenFromMenu();
    ASSERT_TRUE(Dialog->isVisible());
    EXPECT_EQ(Dialog->windowTitle(), "Area Settings");
    auto* tabs = Child<QTabWidget>(*Dialog, "tabAreaSettings");
    ASSERT_EQ(tabs->count(), 5);
    const char* titles[] = {"Settings", "Cameras", "Backgrounds", "Tileset Screens", "Foregrounds"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(tabs->tabText(i).toStdString(), titles[i]);
    EXPECT_TRUE(NothingClipped(*Dialog));

    QWidget& settings = Form("tabSettings");
    EXPECT_EQ(Child<QSpinBox>(settings, "timeLimit")->value(), 300);
    EXPECT_EQ(Child<QSpinBox>(settings, "backgrounds_0")->value(), 4);
    // The stored flags are 0x0121 = 0x100 + 0x20 + 0x01, so the boxes for 0x01 and 0x20 are
    // checked and the one for 0x02 is not.
    EXPECT_TRUE(Child<QCheckBox>(settings, "flags_0x01")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(settings, "flags_0x02")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(settings, "flags_0x20")->isChecked());

    auto* cameras = Child<QListWidget>(*Dialog, "lstCameras");
    ASSERT_EQ(cameras->count(), 2);
    // Rows count from 0 and the names from 1, so row 1 is "Camera 2".
    EXPECT_EQ(cameras->item(1)->text().toStdString(), "Camera 2");
    EXPECT_EQ(Child<QSpinBox>(Form("tabCameras"), "top")->value(), -64);
    cameras->setCurrentRow(1);
    EXPECT_EQ(Child<QSpinBox>(Form("tabCameras"), "top")->value(), 128);
    EXPECT_EQ(Child<QSpinBox>(Form("tabBackgrounds"), "palette")->value(), 2);
    EXPECT_EQ(Child<QSpinBox>(Form("tabTilesetScreens"), "id")->value(), 5);
    EXPECT_EQ(Child<QSpinBox>(Form("tabForegrounds"), "id")->value(), 6);
}

TEST_F(AreaSettingsTest, OkWritesASettingAndACameraValueInOneStepThatUndoRestores) {
    OpenFromMenu();
    // A copy, because HeaderBytes() returns a reference into the document that would show the
    // edited bytes later.
    const std::vector<std::uint8_t> before = HeaderBytes();
    Child<QSpinBox>(Form("tabSettings"), "timeLimit")->setValue(720);
    Child<QCheckBox>(Form("tabSettings"), "flags_0x02")->setChecked(true);
    Child<QListWidget>(*Dialog, "lstCameras")->setCurrentRow(1);
    // Too large for 16 bits, so a field cut to that width would not read back as -70000.
    Child<QSpinBox>(Form("tabCameras"), "bottom")->setValue(-70000);
    ClickOk();
    EXPECT_FALSE(Dialog->isVisible());
    // Two records were changed, yet one step must hold both; the assertion also guards the
    // StepText(0) call below.
    ASSERT_EQ(TheSession.Document.StepCount(), 1u);
    EXPECT_EQ(TheSession.Document.StepText(0), "Edit Area Settings");
    EXPECT_EQ(ReadField(Record(RecordKind::Settings, 0), RecordKind::Settings, "timeLimit"), 720);
    // The unnamed bit 0x100 stays beside the named ones.
    EXPECT_EQ(ReadField(Record(RecordKind::Settings, 0), RecordKind::Settings, "flags"), 0x0123);
    EXPECT_EQ(ReadField(Record(RecordKind::Camera, 1), RecordKind::Camera, "bottom"), -70000);
    // DifferingBytes lists offsets in ascending order and the vectors are compared in order, so
    // the expected offsets are added in file order: flags, time limit, then the camera block.
    std::vector<std::size_t> expected = FieldBytes(RecordKind::Settings, 0, "flags");
    expected.resize(1);  // 0x21 to 0x23: the low byte
    // 300 is 0x012C and 720 is 0x02D0, so no byte of the field stays the same.
    for (const std::size_t offset : FieldBytes(RecordKind::Settings, 0, "timeLimit"))
        expected.push_back(offset);
    for (const std::size_t offset : FieldBytes(RecordKind::Camera, 1, "bottom")) expected.push_back(offset);
    EXPECT_EQ(DifferingBytes(before, HeaderBytes()), expected);
    TheSession.Document.Undo();
    EXPECT_EQ(HeaderBytes(), before);
}

TEST_F(AreaSettingsTest, CancelAndAnUntouchedOkWriteNothing) {
    const std::vector<std::uint8_t> before = HeaderBytes();
    OpenFromMenu();
    Child<QSpinBox>(Form("tabSettings"), "events")->setValue(9);
    QTest::mouseClick(Child<QPushButton>(*Dialog, "cmdCancel"), Qt::LeftButton);
    EXPECT_FALSE(Dialog->isVisible());
    // Opened again: the records' values, not what was typed.
    OpenFromMenu();
    EXPECT_EQ(Child<QSpinBox>(Form("tabSettings"), "events")->value(), 7);
    // Choosing another camera only changes the form shown; it must not count as an edit when OK is
    // clicked.
    Child<QListWidget>(*Dialog, "lstCameras")->setCurrentRow(1);
    ClickOk();
    EXPECT_FALSE(Dialog->isVisible());
    EXPECT_EQ(TheSession.Document.StepCount(), 0u);
    EXPECT_EQ(HeaderBytes(), before);
}

TEST_F(AreaSettingsTest, RefusedOtherBytesNameTheRecordAndKeepTheDialogOpen) {
    OpenFromMenu();
    Child<QListWidget>(*Dialog, "lstCameras")->setCurrentRow(1);
    // Two bytes, while the message expected below is built for 4, so OK must refuse them.
    Child<QLineEdit>(Form("tabCameras"), "txtOther")->setText("00 11");
    // Moves away from the faulty record, to another row and another tab, so that the checks after
    // OK prove the dialog went back to it by itself.
    Child<QListWidget>(*Dialog, "lstCameras")->setCurrentRow(0);
    Child<QTabWidget>(*Dialog, "tabAreaSettings")->setCurrentIndex(0);
    // Queued before the click, since the prompt is raised and answered while ClickOk() runs.
    Prompts.Expect({"Camera 2: " + dialogs::OtherBytesFormatText(4).toStdString(), AppTitle,
                    PromptButtons::Ok, std::nullopt, PromptIcon::Warning},
                   PromptButton::Ok);
    ClickOk();
    EXPECT_TRUE(Prompts.AllAnswered());
    EXPECT_TRUE(Dialog->isVisible());
    // The record at fault is shown.
    EXPECT_EQ(Child<QTabWidget>(*Dialog, "tabAreaSettings")->currentIndex(), 1);
    EXPECT_EQ(Child<QListWidget>(*Dialog, "lstCameras")->currentRow(), 1);
    // The refusal comes before anything is written, so no step is left behind.
    EXPECT_EQ(TheSession.Document.StepCount(), 0u);
}

TEST_F(AreaSettingsTest, ChangesMadeElsewhereReachTheValuesTheUserHasNotChanged) {
    OpenFromMenu();
    // Typed before the outside edit, which sets the same field to 8, so the two values compete.
    Child<QSpinBox>(Form("tabSettings"), "events")->setValue(9);
    // Records are numbered from 1 here and from 0 in Record(): Settings 1 is read back as index 0,
    // and Camera 2 is list row 1. Each field entry gives the key, the element and the new value.
    TheSession.Document.Apply(
        MakeRecordsEdit(TheSession.Document.TheLevel(),
                        {{RecordKind::Settings, 1, {{{"timeLimit", 0, 200}, {"events", 0, 8}}, std::nullopt}},
                         {RecordKind::Camera, 2, {{{"top", 0, 64}}, std::nullopt}}}));
    // The open dialog picks up 200 in place of 300 without being requested again.
    EXPECT_EQ(Child<QSpinBox>(Form("tabSettings"), "timeLimit")->value(), 200);
    EXPECT_EQ(Child<QSpinBox>(Form("tabSettings"), "events")->value(), 9);
    Child<QListWidget>(*Dialog, "lstCameras")->setCurrentRow(1);
    EXPECT_EQ(Child<QSpinBox>(Form("tabCameras"), "top")->value(), 64);
    ClickOk();
    // OK writes the typed 9 over the outside 8, but must not put back the 300 that the time limit
    // had when the dialog opened.
    EXPECT_EQ(ReadField(Record(RecordKind::Settings, 0), RecordKind::Settings, "events"), 9);
    EXPECT_EQ(ReadField(Record(RecordKind::Settings, 0), RecordKind::Settings, "timeLimit"), 200);
}

TEST_F(AreaSettingsTest, HeaderWithoutAConsistentTableSaysSoAndEditsNothing) {
    // Entry 0 runs past the end of the file.
    AdoptChangedLevel([](Level& level) {
        std::vector<std::uint8_t>& bytes = level.HeaderBytes.RawBytes();
        bytes[4] = 0xFF;
        bytes[5] = 0xFF;
    });
    // Taken after the table is damaged, so the last check compares with the damaged file, which
    // must stay as it is. Adopting the level adds no step, so the count below still starts from 0.
    const std::vector<std::uint8_t> before = HeaderBytes();
    OpenFromMenu();
    auto* reason = Child<QLabel>(*Dialog, "lblNoRecords");
    EXPECT_TRUE(reason->isVisible());
    // Looks for the key phrase only, so the rest of the message can be reworded.
    EXPECT_NE(reason->text().toStdString().find("not consistent"), std::string::npos);
    EXPECT_FALSE(Child<QTabWidget>(*Dialog, "tabAreaSettings")->isVisible());
    // With no records to edit, OK still closes the dialog.
    ClickOk();
    EXPECT_FALSE(Dialog->isVisible());
    EXPECT_EQ(TheSession.Document.StepCount(), 0u);
    EXPECT_EQ(HeaderBytes(), before);
}

}  // namespace
}  // namespace tessary::testing
