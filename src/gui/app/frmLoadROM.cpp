// The ROM window: the open-file dialog, the ROM's file system read through the core, the level
// list with each entry's RomFiles index, and the hand-over of a double-clicked level to the editor.
#include "gui/app/frmLoadROM.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <new>

#include "Version.h"
#include "core/level/LevelNames.h"
#include "core/rom/Codecs.h"
#include "core/rom/SafeSave.h"
#include "gui/editor/frmLevelEdit.h"
#include "gui/widgets/ListInput.h"
#include "gui/widgets/WindowParts.h"

namespace tessary::app {

using widgets::TwipsRect;

frmLoadROM::frmLoadROM(editor::Session& session, QWidget* parent) : QWidget(parent), TheSession(session) {
    setObjectName("frmLoadROM");
    widgets::SetFixedDialogWindow(this, ProgramNameAndVersion, 2265, 3960, Qt::Window);

    fraLevel = new QGroupBox("Choose a level..", this);
    fraLevel->setObjectName("fraLevel");
    fraLevel->setGeometry(TwipsRect(120, 120, 2055, 2775));

    lstLevels = widgets::MakeList("lstLevels", TwipsRect(120, 240, 1815, 2400), fraLevel);
    widgets::ConnectLeftDoubleClick(lstLevels, [this] { LevelsDblClick(); });

    lblROM = widgets::PlainLabel("No ROM loaded.", "lblROM", TwipsRect(120, 3000, 2055, 255), this);
    lblStatus = widgets::MakeLabel("0 levels found", "lblStatus", TwipsRect(120, 3240, 2055, 255), this);

    cmdLoadROM = widgets::MakeButton("Load ROM", "cmdLoadROM", TwipsRect(120, 3480, 1095, 375), this);
    connect(cmdLoadROM, &QPushButton::clicked, this, [this] { LoadRomClick(); });
}

void frmLoadROM::LoadRomClick() {
    const auto chosen =
        TheSession.Prompts.OpenFile({"Select a New Super Mario Bros. ROM...", "Nintendo DS ROMs|*.nds"});
    if (!chosen) return;
    LoadRom(chosen->FullPath, chosen->FileName);
}

void frmLoadROM::LoadRom(const std::filesystem::path& path, const std::string& fileName) {
    try {
        LoadRomFileSystem(TheSession.TheRom, path);
        // What a save that was cut short left beside the ROM.
        if (TheSession.TheRom.RomLoaded)
            RemoveStaleTemporaries(std::filesystem::absolute(path).parent_path());
        if (!TheSession.TheRom.RomLoaded) {
            // The file tables are empty now: entries of an earlier ROM would point into nothing.
            lstLevels->clear();
            TheSession.Prompts.Ask({"The ROM wasn't found!", widgets::AppTitle, widgets::PromptButtons::Ok,
                                    std::nullopt, widgets::PromptIcon::None});
            return;
        }
        const std::vector<LevelListEntry> levels = ListLevels(TheSession.TheRom);
        lstLevels->clear();
        for (const LevelListEntry& level : levels) {
            auto* item = new QListWidgetItem(QString::fromStdString(level.DisplayName));
            item->setData(Qt::UserRole, level.FileIndex);
            lstLevels->addItem(item);
        }
        lblStatus->setText(QString::fromStdString(DecimalText(lstLevels->count()) + " levels found"));
        lblROM->setText(QString::fromStdString(fileName));
    } catch (const RomError& error) {
        ReportLoadError(error.Number, error.what());
    } catch (const std::bad_alloc&) {
        ReportLoadError(LoadErrorOutOfMemory, "there is not enough memory to hold the ROM's files");
    } catch (const std::exception& error) {
        ReportLoadError(LoadErrorUnexpected, error.what());
    }
}

void frmLoadROM::ReportLoadError(int number, const std::string& description) {
    lblStatus->setText("0 levels found");
    lblROM->setText("No ROM loaded");
    lstLevels->clear();
    TheSession.Prompts.Ask(
        {"An error #" + DecimalText(number) + " occured while loading the ROM:\n  " + description,
         widgets::AppTitle, widgets::PromptButtons::Ok, std::nullopt, widgets::PromptIcon::Warning});
}

void frmLoadROM::LevelsDblClick() {
    const QList<QListWidgetItem*> selected = lstLevels->selectedItems();
    if (selected.isEmpty()) return;
    const std::int32_t index = selected.front()->data(Qt::UserRole).toInt();
    const std::string name = selected.front()->text().toStdString();

    hide();
    editor::frmLevelEdit& levelEdit = *TheSession.LevelEditWindow;
    levelEdit.show();
    if (levelEdit.LoadLevel(index, name)) levelEdit.InitLevel();
}

void frmLoadROM::closeEvent(QCloseEvent* event) {
    event->accept();
    TheSession.EndProgram();
}

}  // namespace tessary::app
