// The ROM window: the open-file dialog, the ROM's file system read through the core, the level
// list with each entry's RomFiles index, and the hand-over of a double-clicked level to the editor.
#include "gui/app/frmLoadROM.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <new>

#include "Version.h"
#include "core/level/LevelNames.h"
#include "core/rom/Codecs.h"
#include "core/rom/SafeSave.h"
#include "gui/editor/frmLevelEdit.h"
#include "gui/widgets/ListInput.h"
#include "gui/widgets/RomFiles.h"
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

    cmdRecent = widgets::MakeButton("Recent", "cmdRecent", TwipsRect(1290, 3480, 885, 375), this);
    auto* recent = new QMenu(cmdRecent);
    recent->setObjectName("mnuRecentRoms");
    widgets::AttachRecentRomsMenu(*recent, [this](const QString& path) { LoadRomFile(path); });
    cmdRecent->setMenu(recent);

    setAcceptDrops(true);
}

bool frmLoadROM::LoadRomFile(const QString& path) {
    // The file system's own bytes for the name as Qt decoded it.
    return LoadRom(std::filesystem::path(QFile::encodeName(path).toStdString()),
                   QFileInfo(path).fileName().toStdString());
}

bool frmLoadROM::OpenLevelNamed(const std::string& levelName) {
    const std::vector<LevelListEntry> matches = FindLevels(TheSession.TheRom, levelName);
    if (matches.size() != 1) {
        const std::string text =
            matches.empty() ? "The ROM has no level \"" + levelName +
                                  "\" (give an object file name like A01_1_bgdat.bin or a name like \"World "
                                  "1-1 area 1\")."
                            : "The ROM lists the level \"" + levelName + "\" more than once.";
        TheSession.Prompts.Ask({text, widgets::AppTitle, widgets::PromptButtons::Ok, std::nullopt,
                                widgets::PromptIcon::Warning});
        return false;
    }
    for (int line = 0; line < lstLevels->count(); ++line) {
        QListWidgetItem* item = lstLevels->item(line);
        if (item->data(Qt::UserRole).toInt() != matches.front().FileIndex) continue;
        lstLevels->setCurrentItem(item);
        LevelsDblClick();
        return true;
    }
    return false;
}

void frmLoadROM::dragEnterEvent(QDragEnterEvent* event) {
    if (widgets::DroppedRom(event->mimeData())) event->acceptProposedAction();
}

void frmLoadROM::dropEvent(QDropEvent* event) {
    const std::optional<QString> rom = widgets::DroppedRom(event->mimeData());
    if (!rom) return;
    event->acceptProposedAction();
    // A message box about the file must not run inside the drop, which the source waits for.
    QMetaObject::invokeMethod(
        this, [this, path = *rom] { LoadRomFile(path); }, Qt::QueuedConnection);
}

void frmLoadROM::LoadRomClick() {
    const auto chosen = TheSession.Prompts.OpenFile({widgets::RomDialogTitle, widgets::RomDialogFilter});
    if (!chosen) return;
    LoadRom(chosen->FullPath, chosen->FileName);
}

bool frmLoadROM::LoadRom(const std::filesystem::path& path, const std::string& fileName) {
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
            return false;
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
        widgets::AddRecentRom(QFile::decodeName(path.native().c_str()));
        return true;
    } catch (const RomError& error) {
        ReportLoadError(error.Number, error.what(), LooksLikeNdsImage(path) ? std::string() : fileName);
    } catch (const std::bad_alloc&) {
        ReportLoadError(LoadErrorOutOfMemory, "there is not enough memory to hold the ROM's files");
    } catch (const std::exception& error) {
        ReportLoadError(LoadErrorUnexpected, error.what());
    }
    return false;
}

void frmLoadROM::ReportLoadError(int number, const std::string& description, const std::string& notRomName) {
    lblStatus->setText("0 levels found");
    lblROM->setText("No ROM loaded");
    lstLevels->clear();
    const std::string notRom = notRomName.empty() ? "" : notRomName + " is not a Nintendo DS ROM image.\n\n";
    TheSession.Prompts.Ask(
        {notRom + "An error #" + DecimalText(number) + " occured while loading the ROM:\n  " + description,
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
