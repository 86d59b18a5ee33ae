// Message boxes and the open-file dialog on Qt.
#include "gui/widgets/QtPrompter.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStringList>
#include <QWidget>
#include <utility>
#include <vector>

namespace tessary::widgets {

namespace {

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
        case PromptButton::SaveAnyway:
            return QMessageBox::Save;
        case PromptButton::Recover:
        case PromptButton::Discard:
        case PromptButton::KeepAside:
            break;  // buttons of their own texts (OwnButtons)
    }
    return QMessageBox::NoButton;
}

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

// The answer of a box that is closed without a button.
PromptButton EscapeAnswer(PromptButtons buttons) {
    switch (buttons) {
        case PromptButtons::Ok:
            return PromptButton::Ok;
        case PromptButtons::YesNo:
            return PromptButton::No;
        case PromptButtons::YesNoCancel:
        case PromptButtons::SaveAnywayCancel:
        case PromptButtons::RecoverDiscard:
            return PromptButton::Cancel;
        case PromptButtons::KeepAsideDiscard:
            return PromptButton::KeepAside;
    }
    return PromptButton::Cancel;
}

// The buttons of the boxes whose buttons are none of Qt's standard ones: answer, text and role.
struct OwnButton {
    PromptButton Answer;
    const char* Text;
    QMessageBox::ButtonRole Role;
};

std::vector<OwnButton> OwnButtons(PromptButtons buttons) {
    switch (buttons) {
        case PromptButtons::RecoverDiscard:
            return {{PromptButton::Recover, "Recover", QMessageBox::AcceptRole},
                    {PromptButton::Discard, "Discard", QMessageBox::DestructiveRole}};
        case PromptButtons::KeepAsideDiscard:
            return {{PromptButton::KeepAside, "Keep aside", QMessageBox::RejectRole},
                    {PromptButton::Discard, "Discard", QMessageBox::DestructiveRole}};
        default:
            return {};
    }
}

// Where the file dialogs' size and state are kept: one for all of them, as the user left the last.
constexpr const char* FileDialogSizeKey = "FileDialog/Size";
constexpr const char* FileDialogStateKey = "FileDialog/State";

}  // namespace

QSize FirstFileDialogSize(const QWidget* screenOf) {
    const QScreen* screen = screenOf != nullptr ? screenOf->screen() : nullptr;
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    const QSize wanted(900, 560);
    return screen != nullptr ? wanted.boundedTo(screen->availableGeometry().size()) : wanted;
}

int RunFileDialog(QFileDialog& dialog) {
    // The platform's own dialog keeps no state the program can restore, and some come up too
    // small to show more than the names.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QSettings settings;
    const QByteArray state = settings.value(FileDialogStateKey).toByteArray();
    if (!state.isEmpty()) dialog.restoreState(state);
    QSize size = settings.value(FileDialogSizeKey).toSize();
    if (!size.isValid()) size = FirstFileDialogSize(dialog.parentWidget());
    const QScreen* screen = dialog.parentWidget() != nullptr ? dialog.parentWidget()->screen() : nullptr;
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    // A size kept on a larger screen than today's is cut to this one.
    if (screen != nullptr) size = size.boundedTo(screen->availableGeometry().size());
    dialog.resize(size.expandedTo(dialog.minimumSizeHint()));
    const int result = dialog.exec();
    settings.setValue(FileDialogSizeKey, dialog.size());
    settings.setValue(FileDialogStateKey, dialog.saveState());
    return result;
}

QString QtFileFilter(const std::string& filter) {
    // "Nintendo DS ROMs|*.nds" becomes Qt's "Nintendo DS ROMs (*.nds)"; further description and
    // pattern pairs become further choices, and patterns separated by ";" Qt's blank-separated list.
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList choices;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        choices.append(parts[i] + " (" + parts[i + 1].split(';', Qt::SkipEmptyParts).join(' ') + ")");
    }
    if (choices.isEmpty() && !filter.empty()) choices.append(parts.front());
    return choices.join(";;");
}

PromptButton QtPrompter::Ask(const Prompt& prompt) {
    QMessageBox box(ToQt(prompt.Icon), QString::fromStdString(prompt.Caption),
                    QString::fromStdString(prompt.Text), QMessageBox::NoButton, QApplication::activeWindow());
    // The texts are plain: a file name or an error description that looks like markup shows as it
    // stands.
    box.setTextFormat(Qt::PlainText);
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
        case PromptButtons::SaveAnywayCancel:
            box.setStandardButtons(QMessageBox::Save | QMessageBox::Cancel);
            box.button(QMessageBox::Save)->setText("Save anyway");
            break;
        case PromptButtons::RecoverDiscard:
        case PromptButtons::KeepAsideDiscard:
            break;
    }
    const std::vector<OwnButton> own = OwnButtons(prompt.Buttons);
    if (!own.empty()) {
        std::vector<std::pair<QAbstractButton*, PromptButton>> added;
        for (const OwnButton& button : own) {
            QPushButton* pushButton = box.addButton(QString::fromUtf8(button.Text), button.Role);
            added.emplace_back(pushButton, button.Answer);
            if (prompt.DefaultButton == button.Answer) box.setDefaultButton(pushButton);
        }
        box.exec();
        for (const auto& [pushButton, answer] : added)
            if (box.clickedButton() == pushButton) return answer;
        return EscapeAnswer(prompt.Buttons);
    }
    const PromptButton escape = EscapeAnswer(prompt.Buttons);
    // Escape and the close box then press this button, and a Yes/No box keeps its close box.
    box.setEscapeButton(ToQt(escape));
    if (prompt.DefaultButton) box.setDefaultButton(ToQt(*prompt.DefaultButton));
    switch (box.exec()) {
        case QMessageBox::Ok:
            return PromptButton::Ok;
        case QMessageBox::Yes:
            return PromptButton::Yes;
        case QMessageBox::No:
            return PromptButton::No;
        case QMessageBox::Cancel:
            return PromptButton::Cancel;
        case QMessageBox::Save:
            return PromptButton::SaveAnyway;
        default:
            // The box went away without any button, as when the program is ending.
            return escape;
    }
}

std::optional<OpenFileResult> QtPrompter::OpenFile(const OpenFileRequest& request) {
    QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(request.Title), QString(),
                       QtFileFilter(request.Filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (RunFileDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString path = dialog.selectedFiles().front();
    if (path.isEmpty()) return std::nullopt;
    OpenFileResult result;
#ifdef Q_OS_WIN
    result.FullPath = std::filesystem::path(path.toStdWString());
#else
    // The bytes the file system knows the file by, which Qt decoded for the dialog.
    result.FullPath = std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
    result.FileName = QFileInfo(path).fileName().toStdString();
    return result;
}

}  // namespace tessary::widgets
