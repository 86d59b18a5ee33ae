// Message boxes and the open-file dialog on Qt.
#include "platform/QtPrompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace tessary::platform {

namespace {

// Ask uses this for the default button alone; the buttons of the box are chosen by its own switch.
// A value outside the four cases becomes NoButton.
QMessageBox::StandardButton ToQt(PromptButton button) {
    switch (button) {
        case PromptButton::Ok:
            return QMessageBox::Ok;
        case PromptButton::Yes:
            return QMessageBox::Yes;
        case PromptButton::No:
            return QMessageBox::No;
        case PromptButton::Cancel:
            return QMessageBox::Cancel;
    }
    return QMessageBox::NoButton;
}

// Error becomes Critical, which is Qt's name for its error icon.
QMessageBox::Icon ToQt(PromptIcon icon) {
    switch (icon) {
        case PromptIcon::None:
            return QMessageBox::NoIcon;
        case PromptIcon::Information:
            return QMessageBox::Information;
        case PromptIcon::Warning:
            return QMessageBox::Warning;
        case PromptIcon::Error:
            return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

PromptButton QtPrompter::Ask(const Prompt& prompt) {
    // The box starts with no buttons and gets them from the switch below. With no active window
    // the parent is null and the box stands on its own.
    QMessageBox box(ToQt(prompt.Icon), QString::fromStdString(prompt.Caption),
                    QString::fromStdString(prompt.Text), QMessageBox::NoButton, QApplication::activeWindow());
    switch (prompt.Buttons) {
        case PromptButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case PromptButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case PromptButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
    }
    // This comes after the buttons are set, because Qt looks the default up among those the box
    // already has.
    if (prompt.DefaultButton) box.setDefaultButton(ToQt(*prompt.DefaultButton));
    const int result = box.exec();
    switch (result) {
        case QMessageBox::Yes:
            return PromptButton::Yes;
        case QMessageBox::No:
            return PromptButton::No;
        case QMessageBox::Cancel:
            return PromptButton::Cancel;
        default:
            break;
    }
    // Escape or the close box on a box without Cancel: Qt answers with the escape button.
    if (prompt.Buttons == PromptButtons::YesNo) return PromptButton::No;
    // An OK-only box ends here whether it was answered or dismissed.
    return PromptButton::Ok;
}

std::optional<OpenFileResult> QtPrompter::OpenFile(const OpenFileRequest& request) {
    // "Nintendo DS ROMs|*.nds" becomes Qt's "Nintendo DS ROMs (*.nds)".
    QString filter = QString::fromStdString(request.Filter);
    // For "ROMs|*.nds" the bar is at 4: left(4) gives "ROMs" and mid(5) gives "*.nds". Without a
    // bar the index is -1 and the filter goes to Qt unchanged.
    const auto bar = filter.indexOf('|');
    if (bar >= 0) filter = filter.left(bar) + " (" + filter.mid(bar + 1) + ")";
    const QString path = QFileDialog::getOpenFileName(
        QApplication::activeWindow(), QString::fromStdString(request.Title), QString(), filter);
    // Qt returns an empty path when the user cancels.
    if (path.isEmpty()) return std::nullopt;
    OpenFileResult result;
    // Going through UTF-16 keeps letters that a narrow Windows code page could not hold. FileName
    // below is UTF-8.
    result.FullPath = std::filesystem::path(path.toStdU16String());
    result.FileName = QFileInfo(path).fileName().toStdString();
    return result;
}

}  // namespace tessary::platform
