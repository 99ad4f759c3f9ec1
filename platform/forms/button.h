#pragma once

#include <memory>
#include <string>

#include "platform/forms/control.h"

namespace platform {

namespace backend {
class ButtonPeer;
}

struct ButtonDescription {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 75;
    std::int32_t Height = 25;
    std::u16string Caption;
    std::optional<TFont> Font;
    std::int32_t TabOrder = 0;
    std::u16string AccessibleName;  // what a screen reader announces; empty: the caption
};

// A push button. It is never a default button: Enter elsewhere on the form does not press it. With the
// focus, Space and Enter (the main key or the keypad's) press it once each, as a click does. Toolkits give
// Space that way, and Enter only to default buttons; the backends add it where their toolkit lacks it.
class TButton : public TWinControl {
public:
    TButton(TForm& parent, const ButtonDescription& description);
    ~TButton() override;

    const std::u16string& Caption() const { return caption_; }
    void SetCaption(std::u16string_view caption);

    TNotifyEvent OnClick;
    void Click();

    backend::ControlPeer& Peer() const override;

private:
    std::u16string caption_;
    std::unique_ptr<backend::ButtonPeer> peer_;
};

}  // namespace platform
