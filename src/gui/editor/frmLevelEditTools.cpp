// Trying the level in an emulator from a temporary copy of the ROM, exporting the view as a PNG
// picture, and the Preferences dialog.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "core/gfx/Canvas.h"
#include "core/level/Level.h"
#include "core/rom/SafeSave.h"
#include "gui/editor/Emulator.h"
#include "gui/editor/LevelViewWidget.h"
#include "gui/editor/Preferences.h"
#include "gui/editor/frmLevelEdit.h"
#include "gui/widgets/CanvasWidget.h"
#include "gui/widgets/FilePaths.h"
#include "gui/widgets/QtPrompter.h"

namespace tessary::editor {

namespace {

using widgets::ShowError;
using widgets::ToPath;
using widgets::ToQString;

// How long an emulator still running when the window goes gets to end after it was killed.
constexpr int EmulatorEndWait = 2000;

}  // namespace

void frmLevelEdit::TestInEmulator() {
    const QString command = EmulatorCommand();
    if (QProcess::splitCommand(command).isEmpty()) {
        // The test goes on once the user has given a command and pressed OK.
        connect(ShowPreferences(), &QDialog::accepted, this, &frmLevelEdit::TestAfterPreferences,
                Qt::UniqueConnection);
        return;
    }
    auto folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/tessary-emulator-XXXXXX");
    if (!folder->isValid()) {
        ShowError(TheSession.Prompts, "A temporary folder for the test copy of the ROM cannot be made (" +
                                          folder->errorString().toStdString() + ").");
        return;
    }
    const std::filesystem::path romPath = TheSession.TheRom.RomPath;
    const std::filesystem::path copyPath =
        ToPath(folder->path()) /
        (romPath.filename().empty() ? std::filesystem::path("test.nds") : romPath.filename());
    try {
        WriteLevelCopy(TheSession.Document.TheLevel(), TheSession.TheRom, copyPath);
    } catch (const LevelSaveError& error) {
        const std::string reason =
            error.ErrorKind == LevelSaveError::Kind::RomMissing ? RomMissingAtSaveMessage : error.what();
        ShowError(TheSession.Prompts, "The level cannot be tested:\n" + reason);
        return;
    }

    QStringList arguments = EmulatorArguments(command, ToQString(copyPath));
    auto* process = new QProcess(this);
    process->setObjectName("prcEmulator");
    process->setProgram(arguments.takeFirst());
    process->setArguments(arguments);
    // The emulator's messages go where the editor's go, instead of piling up unread.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    EmulatorRuns[process] = std::move(folder);
    connect(process, &QProcess::finished, this, [this, process] { EndEmulatorRun(process); });
    connect(process, &QProcess::errorOccurred, this, [this, process, command](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        const std::string reason = process->errorString().toStdString();
        EndEmulatorRun(process);
        ShowError(TheSession.Prompts, "The emulator command \"" + command.toStdString() +
                                          "\" could not be started: " + reason +
                                          ".\nThe command can be changed in Edit > Preferences.");
    });
    process->start();
}

void frmLevelEdit::TestAfterPreferences() {
    // A command still empty after OK would only open the dialog again.
    if (!QProcess::splitCommand(EmulatorCommand()).isEmpty()) TestInEmulator();
}

void frmLevelEdit::EndEmulatorRun(QProcess* process) {
    // Dropping the folder removes the copy in it.
    if (EmulatorRuns.erase(process) > 0) process->deleteLater();
}

void frmLevelEdit::EndEmulators() {
    for (auto& [process, folder] : EmulatorRuns) {
        disconnect(process, nullptr, this, nullptr);
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(EmulatorEndWait);
        }
    }
    EmulatorRuns.clear();
}

bool frmLevelEdit::ExportImage(const QString& path, ImageArea area, ImageGrid grid) {
    ViewState view = CurrentViewState();
    view.ShowGrid = grid == ImageGrid::With;
    view.ScreenGuideAt.reset();
    const std::int64_t viewSize = ViewSize(view);
    QRect rect(0, 0, static_cast<int>(viewSize), static_cast<int>(viewSize));
    if (area == ImageArea::Visible) {
        // The part of the view the window shows: the canvas from the scroll position, as far as the
        // viewport reaches.
        rect = rect.intersected(View->VisibleRect());
    }
    const std::string name = path.toStdString();
    if (rect.isEmpty()) {
        ShowError(TheSession.Prompts,
                  "The image " + name + " was not written: no part of the view is visible.");
        return false;
    }
    Canvas canvas(rect.width(), rect.height(), rect.x(), rect.y());
    ::tessary::RedrawLevel(TheSession.Document.TheLevel(), TheSession.Document.Gfx(), view, canvas);
    // The canvas's 0x00BBGGRR words are the bytes R, G, B and an unused one.
    const QImage image(reinterpret_cast<const uchar*>(canvas.Pixels().data()), canvas.Width(),
                       canvas.Height(), canvas.Width() * 4, QImage::Format_RGBX8888);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        ShowError(TheSession.Prompts, "The image " + name + " could not be encoded as PNG.");
        return false;
    }
    try {
        WriteFileAtomically(ToPath(path), std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                    static_cast<std::size_t>(bytes.size())));
    } catch (const SafeSaveError& error) {
        ShowError(TheSession.Prompts, error.what());
        return false;
    }
    return true;
}

void frmLevelEdit::ExportImageClick(ImageArea area) {
    if (ExportFolder.isEmpty()) ExportFolder = QFileInfo(ToQString(TheSession.TheRom.RomPath)).absolutePath();
    const QString suggested =
        QDir(ExportFolder)
            .filePath(QString::fromStdString(TheSession.Document.TheLevel().LevelName) + ".png");
    // The program's own file dialog, at the size and with the columns the last one was left with.
    QFileDialog dialog(this, area == ImageArea::WholeLevel ? "Export Whole Level Image" : "Export Image",
                       suggested, "PNG images (*.png)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (widgets::RunFileDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    QString path = dialog.selectedFiles().front();
    if (path.isEmpty()) return;
    if (QFileInfo(path).suffix().isEmpty()) path += ".png";
    ExportFolder = QFileInfo(path).absolutePath();
    ExportImage(path, area, IsExportGridOn ? ImageGrid::With : ImageGrid::Without);
}

frmPreferences* frmLevelEdit::ShowPreferences() {
    auto* dialog = findChild<frmPreferences*>("frmPreferences", Qt::FindDirectChildrenOnly);
    if (dialog == nullptr) {
        dialog = new frmPreferences(this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
    }
    dialog->open();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

}  // namespace tessary::editor
