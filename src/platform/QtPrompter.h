// The Prompter of the program: QMessageBox and QFileDialog.
#pragma once

#include "platform/Prompter.h"

class QWidget;

namespace tessary::platform {

class QtPrompter : public Prompter {
public:
    PromptButton Ask(const Prompt& prompt) override;
    std::optional<OpenFileResult> OpenFile(const OpenFileRequest& request) override;
};

}  // namespace tessary::platform
