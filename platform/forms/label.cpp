/*
 * Keeps a label's caption in its peer and, with AutoSize on, refits the control whenever the
 * caption or font changes.
 */
#include "platform/forms/label.h"

#include "platform/forms/backend.h"
#include "platform/forms/form.h"

namespace platform {

TLabel::TLabel(TForm& parent, const LabelDescription& d)
    : TControl(parent, {d.Left, d.Top, d.Width, d.Height}, d.Font),
      caption_(d.Caption),
      autoSize_(d.AutoSize),
      alignment_(d.Alignment),
      layout_(d.Layout),
      wordWrap_(d.WordWrap),
      peer_(backend::CreateLabelPeer(*this, parent.Peer())) {
    peer_->SetTextFormat(alignment_, layout_, wordWrap_);
    peer_->SetCaption(caption_);
    InitPeer();
    SetAccessibleName(d.AccessibleName);
    // Comes last because the peer measures the caption and format given to it above.
    FitToText();
}

TLabel::~TLabel() = default;

backend::ControlPeer& TLabel::Peer() const { return *peer_; }

void TLabel::SetCaption(std::u16string_view caption) {
    if (caption == caption_) return;
    caption_ = caption;
    peer_->SetCaption(caption_);
    FitToText();
}

void TLabel::Click() { DispatchEvent(OnClick, this); }

void TLabel::FontChanged() { FitToText(); }

// Left and top stay fixed while the measured extent replaces width and height; with AutoSize off,
// the bounds stay as described.
void TLabel::FitToText() {
    if (!autoSize_) return;
    const TPoint extent = peer_->TextExtent();
    SetBounds(Left(), Top(), extent.X, extent.Y);
}

}  // namespace platform
