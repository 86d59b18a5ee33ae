// The ROM window: the open-file dialog, the ROM's file system read through the core, the level
// list with each entry's RomFiles index, and the hand-over of a double-clicked level to the editor.
#include "gui/app/frmLoadROM.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <new>

#include "Version.h"
#include "core/level/LevelNames.h"
#include "core/rom/Codecs.h"
#include "core/rom/SafeSave.h"
#include "gui/editor/frmLevelEdit.h"
#include "gui/widgets/ListInput.h"
#include "gui/widgets/WindowParts.h"
#include "gui/widgets/WindowPlacement.h"

namespace tessary::app {

frmLoadROM::frmLoadROM(editor::Session& session, QWidget* parent) : QWidget(parent), TheSession(session) {
    setObjectName("frmLoadROM");
    widgets::SetDialogBorder(this, Qt::Window);
    setWindowTitle(ProgramNameAndVersion);

    fraLevel = new QGroupBox("Choose a level..", this);
    fraLevel->setObjectName("fraLevel");

    lstLevels = widgets::MakeList("lstLevels", fraLevel);
    widgets::ConnectLeftDoubleClick(lstLevels, [this] { LevelsDblClick(); });

    lblROM = widgets::PlainLabel("No ROM loaded.", "lblROM", this);
    lblStatus = widgets::MakeLabel("0 levels found", "lblStatus", this);

    cmdLoadROM = widgets::MakeButton("Load ROM", "cmdLoadROM", this);
    connect(cmdLoadROM, &QPushButton::clicked, this, [this] { LoadRomClick(); });

    // Top to bottom: the frame with the list, which takes what the window grows by; the ROM's name,
    // the count, and the button at the left.
    auto* frameLayout = new QVBoxLayout(fraLevel);
    frameLayout->addWidget(lstLevels);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraLevel, 1);
    layout->addWidget(lblROM);
    layout->addWidget(lblStatus);
    layout->addWidget(cmdLoadROM, 0, Qt::AlignLeft);

    // The first showing: room for some 30 characters by 24 lines, centred on the screen.
    widgets::RememberPlacement(*this, [](QWidget& window) {
        const QFontMetrics metrics(window.font());
        window.resize(
            window.sizeHint().expandedTo(QSize(30 * metrics.averageCharWidth(), 24 * metrics.lineSpacing())));
        widgets::CentreOnScreen(window);
    });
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
