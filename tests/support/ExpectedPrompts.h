// The editor's prompts that tests of more than one window script a ScriptedPrompter for: the
// unsaved-changes guards, the header editing warning and the question before saving an area with
// problems, word for word as the user sees them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "gui/widgets/Prompter.h"

namespace tessary::testing {

inline const widgets::Prompt OpenGuardPrompt{
    "Your level contains unsaved changes.\r\n"
    "Would you like to save them before opening another level? :)",
    widgets::AppTitle, widgets::PromptButtons::YesNoCancel, std::nullopt, widgets::PromptIcon::Warning};
inline const widgets::Prompt RomGuardPrompt{
    "Your level contains unsaved changes.\r\n"
    "Would you like to save them before opening another ROM? :)",
    widgets::AppTitle, widgets::PromptButtons::YesNoCancel, std::nullopt, widgets::PromptIcon::Warning};
inline const widgets::Prompt ReloadGuardPrompt{
    "Your level contains unsaved changes.\r\nAre you sure you want to discard them?", widgets::AppTitle,
    widgets::PromptButtons::YesNo, std::nullopt, widgets::PromptIcon::Warning};
inline const widgets::Prompt ExitGuardPrompt{
    "Your level contains unsaved changes.\r\n"
    "Would you like to save them before exiting Tessary Editor? :)",
    widgets::AppTitle, widgets::PromptButtons::YesNoCancel, std::nullopt, widgets::PromptIcon::Warning};
inline const widgets::Prompt HeaderWarningPrompt{
    "Warning! The header editing is incomplete and may not work correctly for all levels. If you see garbage "
    "values in the tileset or Mario Start fields, then do not save your changes; this is an incompatible "
    "level.\r\nAre you sure you want to change the header?",
    widgets::AppTitle, widgets::PromptButtons::YesNo, widgets::PromptButton::No,
    widgets::PromptIcon::Warning};

// The question before saving an area the checks find problems in: the findings' messages, a line
// each (the first 12, then how many more), between its two sentences.
inline widgets::Prompt SaveQuestionPrompt(const std::vector<std::string>& messages) {
    std::string text = "Check Area found problems that may break this area in the game:";
    for (std::size_t i = 0; i < messages.size() && i < 12; ++i) text += "\n" + messages[i];
    if (messages.size() > 12)
        text += "\n... and " + std::to_string(messages.size() - 12) + " more, which Edit > Check Area lists.";
    text += "\n\nSave anyway?";
    return {text, widgets::AppTitle, widgets::PromptButtons::SaveAnywayCancel, widgets::PromptButton::Cancel,
            widgets::PromptIcon::Warning};
}

}  // namespace tessary::testing
