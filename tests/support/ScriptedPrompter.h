// A Prompter for the window tests: each expected prompt is queued with its answer; a prompt that
// was not expected, or one whose text, caption, buttons, default or icon differ, fails the test.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "gui/widgets/Prompter.h"

namespace tessary::testing {

class ScriptedPrompter : public widgets::Prompter {
public:
    // The next message box must be `prompt`; it is answered with `answer`.
    void Expect(const widgets::Prompt& prompt, widgets::PromptButton answer) {
        expected_.push_back({prompt, answer});
    }
    // The next open-file dialog is answered with `result` (nothing: the user cancels).
    void ExpectOpenFile(std::optional<widgets::OpenFileResult> result) {
        files_.push_back(std::move(result));
    }

    widgets::PromptButton Ask(const widgets::Prompt& prompt) override {
        Asked.push_back(prompt);
        if (expected_.empty()) {
            ADD_FAILURE() << "Unexpected message box: \"" << prompt.Text << "\"";
            return prompt.Buttons == widgets::PromptButtons::Ok ? widgets::PromptButton::Ok
                                                                : widgets::PromptButton::Cancel;
        }
        const auto [want, answer] = expected_.front();
        expected_.pop_front();
        EXPECT_EQ(prompt.Text, want.Text);
        EXPECT_EQ(prompt.Caption, want.Caption);
        EXPECT_EQ(prompt.Buttons, want.Buttons) << prompt.Text;
        EXPECT_EQ(prompt.DefaultButton, want.DefaultButton) << prompt.Text;
        EXPECT_EQ(prompt.Icon, want.Icon) << prompt.Text;
        return answer;
    }

    std::optional<widgets::OpenFileResult> OpenFile(const widgets::OpenFileRequest& request) override {
        FileRequests.push_back(request);
        if (files_.empty()) {
            ADD_FAILURE() << "Unexpected open-file dialog: \"" << request.Title << "\"";
            return std::nullopt;
        }
        auto result = files_.front();
        files_.pop_front();
        return result;
    }

    // Every expected prompt has been shown.
    bool AllAnswered() const { return expected_.empty() && files_.empty(); }

    std::vector<widgets::Prompt> Asked;
    std::vector<widgets::OpenFileRequest> FileRequests;

private:
    struct Expected {
        widgets::Prompt Want;
        widgets::PromptButton Answer;
    };
    std::deque<Expected> expected_;
    std::deque<std::optional<widgets::OpenFileResult>> files_;
};

}  // namespace tessary::testing
