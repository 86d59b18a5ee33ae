// The one seam through which every message box and the open-file dialog pass: Qt's dialogs in the
// program, a scripted answerer in the tests.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tessary::widgets {

// SaveAnywayCancel: "Save anyway" and "Cancel", the question before saving an area with problems.
// RecoverDiscard ("Recover", "Discard") and KeepAsideDiscard ("Keep aside", "Discard"): the
// questions at start about the unsaved changes a stopped program left.
enum class PromptButtons { Ok, YesNo, YesNoCancel, SaveAnywayCancel, RecoverDiscard, KeepAsideDiscard };
enum class PromptButton { Ok, Yes, No, Cancel, SaveAnyway, Recover, Discard, KeepAside };
enum class PromptIcon { None, Information, Warning, Error };

struct Prompt {
    std::string Text;
    std::string Caption;
    PromptButtons Buttons = PromptButtons::Ok;
    std::optional<PromptButton> DefaultButton;  // the platform's default when not given
    PromptIcon Icon = PromptIcon::None;
    bool operator==(const Prompt&) const = default;
};

struct OpenFileRequest {
    std::string Title;
    std::string Filter;  // "Description|pattern", one choice
};

struct OpenFileResult {
    std::filesystem::path FullPath;
    std::string FileName;  // without its folder
};

// The caption of every message box.
inline constexpr const char* AppTitle = "Tessary Editor 2.1";

class Prompter {
public:
    virtual ~Prompter() = default;
    // Shows the message box and returns the button pressed. Closing the box without a button
    // answers Cancel where the box has one, No on a Yes/No box, Ok on an Ok box and Keep aside
    // on a Keep aside/Discard box. A Recover/Discard box has no close box and no Escape; gone
    // without a button (the program ending) it answers Cancel.
    virtual PromptButton Ask(const Prompt& prompt) = 0;
    // Shows the open-file dialog; nothing when the user cancels.
    virtual std::optional<OpenFileResult> OpenFile(const OpenFileRequest& request) = 0;
};

// An error told in a box with one OK button.
inline void ShowError(Prompter& prompts, const std::string& text) {
    prompts.Ask({text, AppTitle, PromptButtons::Ok, std::nullopt, PromptIcon::Error});
}

}  // namespace tessary::widgets
