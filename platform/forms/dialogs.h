#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

class TForm;

enum class TMsgDlgType : std::uint8_t { mtError, mtInformation };

struct MessageBoxRequest {
    std::u16string Caption;
    std::u16string Text;
    TMsgDlgType Type = TMsgDlgType::mtError;
    TForm* Owner = nullptr;  // the box stays in front of it; none: a box of its own
    // The language of the text as a BCP 47 tag, for a screen reader's voice where the toolkit can say it
    // (on the web); empty: the program's.
    std::u16string Language;
};

// Shows a modal box with one OK button and returns once the user has dismissed it.
void ShowMessageBox(const MessageBoxRequest& request);

// Puts another presenter in place of the real box (a test answers it without a nested event loop);
// an empty one restores the real box. Returns the presenter it replaced.
using MessageBoxPresenter = std::function<void(const MessageBoxRequest&)>;
MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter);

}  // namespace platform
