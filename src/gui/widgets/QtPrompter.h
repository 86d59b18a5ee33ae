// The Prompter of the program: QMessageBox and QFileDialog.
#pragma once

#include <QSize>
#include <QString>
#include <string>

class QFileDialog;
class QWidget;

#include "gui/widgets/Prompter.h"

namespace tessary::widgets {

// A filter of the form "Description|pattern" (pairs may follow, "|"-separated; several patterns
// in one pair are ";"-separated) as Qt's "Description (pattern)" choices, ";;"-separated.
QString QtFileFilter(const std::string& filter);

// The size a file dialog first gets, so that its list shows each file's name, size and date:
// 900 x 560, or the available area of `screenOf`'s screen (the primary screen without one) where
// that is smaller.
QSize FirstFileDialogSize(const QWidget* screenOf);

// Runs a file dialog of the program: Qt's own dialog (the same on every platform, so that its
// state can be kept), at the size and with the state (the list's columns and view, the places, the
// recent folders) the last file dialog was left with, or at FirstFileDialogSize the first time;
// the size and state are kept in the program's settings when it closes. Returns exec()'s result.
int RunFileDialog(QFileDialog& dialog);

// Message boxes are modal over the active window, with plain text; escape and the close box give
// the answer of Prompter::Ask's contract.
class QtPrompter : public Prompter {
public:
    PromptButton Ask(const Prompt& prompt) override;
    std::optional<OpenFileResult> OpenFile(const OpenFileRequest& request) override;
};

}  // namespace tessary::widgets
