#pragma once

#include <memory>
#include <string>

#include "platform/forms/control.h"

namespace platform {

namespace backend {
class LabelPeer;
}

struct LabelDescription {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::u16string Caption;
    std::optional<TFont> Font;  // empty: the form's font
    bool AutoSize = true;       // the label takes the size of its caption, on one line
    TAlignment Alignment = TAlignment::taLeftJustify;
    bool WordWrap = false;
    std::u16string AccessibleName;  // what a screen reader announces; empty: the caption
};

// Text drawn straight onto whatever lies behind it, clipped at the label's edges.
class TLabel : public TControl {
public:
    TLabel(TForm& parent, const LabelDescription& description);
    ~TLabel() override;

    const std::u16string& Caption() const { return caption_; }
    void SetCaption(std::u16string_view caption);

    bool AutoSize() const { return autoSize_; }
    TAlignment Alignment() const { return alignment_; }
    bool WordWrap() const { return wordWrap_; }

    // Assigned as a TNotifyEvent; the label sees each binding, so that its role follows its handler.
    class ClickHandler {
    public:
        ClickHandler(const ClickHandler&) = delete;
        ClickHandler& operator=(const ClickHandler&) = delete;
        ClickHandler& operator=(TNotifyEvent handler);
        explicit operator bool() const { return static_cast<bool>(handler_); }

    private:
        friend class TLabel;
        explicit ClickHandler(TLabel& label) : label_(label) {}
        TLabel& label_;
        TNotifyEvent handler_;
    };
    ClickHandler OnClick{*this};
    // What a click on the label does; the backend calls it for the user's click.
    void Click();
    // A label that does something when clicked acts as a button (to assistive technology too, which can
    // press it); any other label is text.
    bool ActsAsButton() const { return static_cast<bool>(OnClick); }

    backend::ControlPeer& Peer() const override;

private:
    void FontChanged() override;
    void FitToText();

    std::u16string caption_;
    bool autoSize_;
    TAlignment alignment_;
    bool wordWrap_;
    std::unique_ptr<backend::LabelPeer> peer_;
};

}  // namespace platform
