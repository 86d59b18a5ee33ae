// The Prompter of the program: QMessageBox and QFileDialog.
#pragma once

#include <QString>
#include <string>

#include "gui/widgets/Prompter.h"

namespace tessary::widgets {

// A filter of the form "Description|pattern" (pairs may follow, "|"-separated; several patterns
// in one pair are ";"-separated) as Qt's "Description (pattern)" choices, ";;"-separated.
QString QtFileFilter(const std::string& filter);

// Message boxes are modal over the active window, with plain text; escape and the close box give
// the answer of Prompter::Ask's contract.
class QtPrompter : public Prompter {
public:
    PromptButton Ask(const Prompt& prompt) override;
    std::optional<OpenFileResult> OpenFile(const OpenFileRequest& request) override;
};

}  // namespace tessary::widgets
