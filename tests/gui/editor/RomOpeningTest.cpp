// Window tests of opening another ROM from the editor: File > Open ROM..., Open Recent and a dropped
// .nds file, each behind the unsaved-changes guard, and the About box's text.
#include <gtest/gtest.h>

#include <QAction>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QUrl>

#include "Version.h"
#include "gui/widgets/RomFiles.h"
#include "support/EditorFixture.h"
#include "support/ExpectedPrompts.h"

namespace tessary::testing {
namespace {

using widgets::PromptButton;

class RomOpeningTest : public EditorFixture {
protected:
    void SetUp() override {
        QStandardPaths::setTestModeEnabled(true);
        widgets::ClearRecentRoms();
        OpenArea();
        ItemWindow.show();
        TheSession.ItemWindows.emplace_back(&ItemWindow);
    }
    void TearDown() override {
        widgets::ClearRecentRoms();
        EditorFixture::TearDown();
    }

    void Modify() {
        Editor->MoveItemBy(ItemKind::Object, 1, 1, 0);
        ASSERT_TRUE(Editor->HasModified());
    }

    // Sends a drop of `urls` to the editor, as a drag from a file manager ends, and lets the queued
    // opening run.
    bool Drop(const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Editor.get(), &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Editor.get(), &drop);
        QApplication::processEvents();
        return enter.isAccepted();
    }

    QWidget ItemWindow;
    std::filesystem::path Other = Dir / "Other.NDS";
};

TEST_F(RomOpeningTest, OpenRomHasTheStandardShortcutAndAsksTheGuardBeforeTheDialog) {
    QAction* item = Child<QAction>(*Editor, "mnuOpenRom");
    EXPECT_EQ(item->shortcut(), QKeySequence(QKeySequence::Open));
    QSignalSpy chosen(Editor.get(), &editor::frmLevelEdit::RomFileChosen);

    // Cancel at the guard: no dialog, the editor stays.
    Modify();
    Prompts.Expect(RomGuardPrompt, PromptButton::Cancel);
    item->trigger();
    EXPECT_TRUE(Prompts.FileRequests.empty());
    EXPECT_TRUE(Editor->isVisible());

    // No at the guard, then a cancelled dialog: still in the editor with the edits.
    Prompts.Expect(RomGuardPrompt, PromptButton::No);
    Prompts.ExpectOpenFile(std::nullopt);
    item->trigger();
    ASSERT_EQ(Prompts.FileRequests.size(), 1u);
    EXPECT_EQ(Prompts.FileRequests[0].Title, "Select a New Super Mario Bros. ROM...");
    EXPECT_EQ(Prompts.FileRequests[0].Filter, "Nintendo DS ROMs|*.nds");
    EXPECT_TRUE(Editor->isVisible());
    EXPECT_TRUE(Editor->HasModified());
    EXPECT_EQ(chosen.count(), 0);

    // A chosen file: the editor and its item windows go, the ROM window gets the file.
    Prompts.Expect(RomGuardPrompt, PromptButton::No);
    Prompts.ExpectOpenFile(widgets::OpenFileResult{Other, "Other.NDS"});
    item->trigger();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0].toString().toStdString(), Other.string());
    EXPECT_FALSE(Editor->isVisible());
    EXPECT_FALSE(ItemWindow.isVisible());
}

TEST_F(RomOpeningTest, DroppedRomOpensBehindTheGuardAndOtherDropsAreRefused) {
    QSignalSpy chosen(Editor.get(), &editor::frmLevelEdit::RomFileChosen);
    // Not a ROM, not a local file: refused, nothing asked.
    EXPECT_FALSE(Drop({QUrl::fromLocalFile(QString::fromStdString((Dir / "notes.txt").string()))}));
    EXPECT_FALSE(Drop({QUrl("https://example.org/game.nds")}));
    EXPECT_EQ(chosen.count(), 0);

    // Unsaved edits: the guard first; Cancel keeps the editor.
    Modify();
    const QUrl rom = QUrl::fromLocalFile(QString::fromStdString(Other.string()));
    Prompts.Expect(RomGuardPrompt, PromptButton::Cancel);
    EXPECT_TRUE(Drop({rom}));
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_TRUE(Editor->isVisible());

    // Without unsaved edits (".NDS" counts as well): no question.
    TheSession.Document.Undo();
    ASSERT_FALSE(Editor->HasModified());
    EXPECT_TRUE(Drop({rom}));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0].toString().toStdString(), Other.string());
    EXPECT_FALSE(Editor->isVisible());
}

TEST_F(RomOpeningTest, OpenRecentListsTheRemberedRomsAndOpensOneBehindTheGuard) {
    WriteRomImage(Other, tools::RomFolder());
    widgets::AddRecentRom(QString::fromStdString((Dir / "gone.nds").string()));
    widgets::AddRecentRom(QString::fromStdString(Other.string()));
    QMenu* recent = Child<QMenu>(*Editor, "mnuOpenRecent");
    emit recent->aboutToShow();
    const QList<QAction*> actions = recent->actions();
    ASSERT_EQ(actions.size(), 4);  // two ROMs, a separator, Clear List
    EXPECT_EQ(actions[0]->data().toString().toStdString(), Other.string());
    EXPECT_TRUE(actions[0]->isEnabled());
    EXPECT_FALSE(actions[1]->isEnabled());  // its file is gone
    EXPECT_EQ(actions[3]->objectName(), "mnuClearRecent");

    QSignalSpy chosen(Editor.get(), &editor::frmLevelEdit::RomFileChosen);
    Modify();
    Prompts.Expect(RomGuardPrompt, PromptButton::No);
    actions[0]->trigger();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0].toString().toStdString(), Other.string());
}

TEST_F(RomOpeningTest, AboutNamesTheProgramItsVersionAndTheDefinitionsFile) {
    const std::string text = Editor->AboutText().toStdString();
    EXPECT_NE(text.find(ProgramNameAndVersion), std::string::npos) << text;
    EXPECT_NE(text.find(std::filesystem::absolute(Dir / "objdef.ini").string()), std::string::npos) << text;
}

}  // namespace
}  // namespace tessary::testing
