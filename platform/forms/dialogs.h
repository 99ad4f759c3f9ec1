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

// Shows a modal box with one OK button. `dismissed` runs once, when the user has dismissed the box; an
// exception from it is reported as a handler's is. The call itself may return before that (the web's page
// cannot wait inside a handler) or after (a desktop's nested event loop): what must follow the answer goes
// in `dismissed`, never after the call.
void ShowMessageBox(const MessageBoxRequest& request, std::function<void()> dismissed = {});

// Puts another presenter in place of the real box (a test answers it without a nested event loop);
// an empty one restores the real box. Returns the presenter it replaced. The presenter calls `dismissed`
// once, when its box counts as answered.
using MessageBoxPresenter = std::function<void(const MessageBoxRequest&, std::function<void()> dismissed)>;
MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter);

}  // namespace platform
