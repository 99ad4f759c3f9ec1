/*
 * Keeps the button's caption, passes changes of it on to the toolkit peer, and turns a click
 * reported by the backend into the OnClick event.
 */
#include "platform/forms/button.h"

#include "platform/forms/backend.h"
#include "platform/forms/form.h"

namespace platform {

TButton::TButton(TForm& parent, const ButtonDescription& d)
    : TWinControl(parent, {d.Left, d.Top, d.Width, d.Height}, d.Font, d.TabOrder),
      caption_(d.Caption),
      peer_(backend::CreateButtonPeer(*this, parent.Peer())) {
    peer_->SetCaption(caption_);
    InitPeer();
    // An empty name equals the initial one, so the call returns early and the peer is not told.
    SetAccessibleName(d.AccessibleName);
}

TButton::~TButton() = default;

backend::ControlPeer& TButton::Peer() const { return *peer_; }

void TButton::SetCaption(std::u16string_view caption) {
    if (caption == caption_) return;
    caption_ = caption;
    peer_->SetCaption(caption_);
}

void TButton::Click() { DispatchEvent(OnClick, this); }

}  // namespace platform
