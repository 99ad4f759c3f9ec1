#pragma once

#include <span>
#include <string>
#include <utility>

#include "platform/forms/drive.h"

// What the user does to a control in a table's row, one step at a time: characters typed on the keyboard,
// text an input method commits, a key pressed by its name ("Backspace", "Ctrl+A"), or text pasted.
struct Step {
    enum Kind { Type, Commit, Press, Paste } kind;
    std::u16string text;
    std::string key;
};
inline Step Type(std::u16string text) { return {Step::Type, std::move(text), {}}; }
inline Step Commit(std::u16string text) { return {Step::Commit, std::move(text), {}}; }
inline Step Press(std::string key) { return {Step::Press, {}, std::move(key)}; }
inline Step Paste(std::u16string text) { return {Step::Paste, std::move(text), {}}; }

// Does the steps to `control` through the test driver, then delivers what they left pending.
inline void Perform(platform::TControl& control, std::span<const Step> steps) {
    namespace drive = platform::drive;
    for (const Step& step : steps) {
        switch (step.kind) {
            case Step::Type: drive::TypeKeys(control, step.text); break;
            case Step::Commit: drive::CommitText(control, step.text); break;
            case Step::Press: drive::PressKey(control, step.key); break;
            case Step::Paste: drive::Paste(control, step.text); break;
        }
    }
    drive::ProcessEvents();
}
