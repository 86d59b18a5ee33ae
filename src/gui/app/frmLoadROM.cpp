// The ROM window: the open-file dialog, the ROM's file system read through the core, the level
// list with each entry's RomFiles index, and the hand-over of a double-clicked level to the editor.
#include "gui/app/frmLoadROM.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>
#include <new>

#include "Version.h"
#include "core/level/LevelNames.h"
#include "core/rom/Codecs.h"
#include "core/rom/SafeSave.h"
#include "gui/editor/frmLevelEdit.h"
#include "gui/widgets/ListInput.h"
#include "gui/widgets/RomFiles.h"
#include "gui/widgets/WindowParts.h"
#include "gui/widgets/WindowPlacement.h"

namespace tessary::app {

// Loads a ROM into the session and hands a level chosen from its list to the editor. The button,
// the recent menu, a drop and callers with a path all end in LoadRom, which replaces the session's
// ROM and refills the list only after the new one has been read. Each list line carries its
// level's file index, and both a double click and an opening by name pass that index on through
// LevelsDblClick. Choosing a level hides this window, whereas closing it ends the program.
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

    cmdRecent = widgets::MakeButton("Recent", "cmdRecent", this);
    auto* recent = new QMenu(cmdRecent);
    recent->setObjectName("mnuRecentRoms");
    widgets::AttachRecentRomsMenu(*recent, [this](const QString& path) { LoadRomFile(path); });
    cmdRecent->setMenu(recent);

    // Top to bottom: the frame with the list, which takes what the window grows by; the ROM's name,
    // the count, and the button at the left.
    auto* frameLayout = new QVBoxLayout(fraLevel);
    frameLayout->addWidget(lstLevels);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraLevel, 1);
    layout->addWidget(lblROM);
    layout->addWidget(lblStatus);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdLoadROM);
    buttons->addWidget(cmdRecent);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    // The first showing: room for some 30 characters by 24 lines, centred on the screen.
    widgets::RememberPlacement(*this, [](QWidget& window) {
        const QFontMetrics metrics(window.font());
        window.resize(
            window.sizeHint().expandedTo(QSize(30 * metrics.averageCharWidth(), 24 * metrics.lineSpacing())));
        widgets::CentreOnScreen(window);
    });

    setAcceptDrops(true);
}

bool frmLoadROM::LoadRomFile(const QString& path) {
    // The file system's own bytes for the name as Qt decoded it.
    return LoadRom(std::filesystem::path(QFile::encodeName(path).toStdString()),
                   QFileInfo(path).fileName().toStdString());
}

// The names are looked up in the session's ROM but the line in the list, so the list must show
// that ROM. True means the level was handed to the editor, not that it loaded there.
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
        // LevelsDblClick works from the selection, so the line is made current first.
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
    // The path is copied into the queued call below, because the event and its data no longer
    // exist when that runs.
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

// Returns true only once the ROM is in the session and listed. Failures are told to the user here,
// so callers need no message of their own.
bool frmLoadROM::LoadRom(const std::filesystem::path& path, const std::string& fileName) {
    // The ROM is read beside the one that is open, which stays open and listed (and the level
    // open in the editor keeps its files) unless this one loads.
    Rom loaded;
    try {
        LoadRomFileSystem(loaded, path);
        if (!loaded.RomLoaded) {
            TheSession.Prompts.Ask({"The ROM wasn't found!", widgets::AppTitle, widgets::PromptButtons::Ok,
                                    std::nullopt, widgets::PromptIcon::None});
            return false;
        }
        // What a save that was cut short left beside the ROM.
        RemoveStaleTemporaries(std::filesystem::absolute(path).parent_path());
        // Listing comes before the move, so that a ROM whose levels can't be listed throws while
        // the open one is still in place.
        const std::vector<LevelListEntry> levels = ListLevels(loaded);
        TheSession.TheRom = std::move(loaded);
        ShowLevels(levels, fileName);
        widgets::AddRecentRom(QFile::decodeName(path.native().c_str()));
        return true;
    } catch (const RomError& error) {
        // Only a file that doesn't look like a DS image passes its name on, which puts the "is not
        // a Nintendo DS ROM image" sentence before the error.
        ReportLoadError(error.Number, error.what(), LooksLikeNdsImage(path) ? std::string() : fileName);
    } catch (const std::bad_alloc&) {
        ReportLoadError(LoadErrorOutOfMemory, "there is not enough memory to hold the ROM's files");
    } catch (const std::exception& error) {
        ReportLoadError(LoadErrorUnexpected, error.what());
    }
    return false;
}

void frmLoadROM::ShowLevels(const std::vector<LevelListEntry>& levels, const std::string& fileName) {
    lstLevels->clear();
    for (const LevelListEntry& level : levels) {
        auto* item = new QListWidgetItem(QString::fromStdString(level.DisplayName));
        // The index travels with the line, so opening a level doesn't depend on its position or
        // its text.
        item->setData(Qt::UserRole, level.FileIndex);
        lstLevels->addItem(item);
    }
    lblStatus->setText(QString::fromStdString(DecimalText(lstLevels->count()) + " levels found"));
    lblROM->setText(QString::fromStdString(fileName));
}

// Fills the list from the ROM already in the session, without reading the file again. The levels
// are gathered before ShowLevels clears anything, so an error leaves the old lines standing.
void frmLoadROM::ShowOpenRom() {
    try {
        ShowLevels(ListLevels(TheSession.TheRom), TheSession.TheRom.RomPath.filename().string());
    } catch (const std::exception& error) {
        ReportLoadError(LoadErrorUnexpected, error.what());
    }
}

void frmLoadROM::ReportLoadError(int number, const std::string& description, const std::string& notRomName) {
    const std::string notRom = notRomName.empty() ? "" : notRomName + " is not a Nintendo DS ROM image.\n\n";
    TheSession.Prompts.Ask(
        {notRom + "An error #" + DecimalText(number) + " occured while loading the ROM:\n  " + description,
         widgets::AppTitle, widgets::PromptButtons::Ok, std::nullopt, widgets::PromptIcon::Warning});
}

// Needs the session's LevelEditWindow to be set, as it is used unchecked. Without a selected line
// nothing happens.
void frmLoadROM::LevelsDblClick() {
    const QList<QListWidgetItem*> selected = lstLevels->selectedItems();
    if (selected.isEmpty()) return;
    const std::int32_t index = selected.front()->data(Qt::UserRole).toInt();
    const std::string name = selected.front()->text().toStdString();

    // Hidden rather than closed, since closeEvent would end the program.
    hide();
    editor::frmLevelEdit& levelEdit = *TheSession.LevelEditWindow;
    levelEdit.show();
    // InitLevel runs only after a successful load; after a failed one the editor stays shown and
    // this window hidden.
    if (levelEdit.LoadLevel(index, name)) levelEdit.InitLevel();
}

void frmLoadROM::closeEvent(QCloseEvent* event) {
    event->accept();
    TheSession.EndProgram();
}

}  // namespace tessary::app
