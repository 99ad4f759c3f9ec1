/*
 * Stores the properties common to the controls and mirrors them to the toolkit peer. The derived
 * class creates the peer, then calls InitPeer, which pushes the stored values and joins the form's
 * list. After that each setter drops an unchanged value, and otherwise stores it before pushing
 * it.
 */
#include "platform/forms/control.h"

#include "platform/forms/backend.h"
#include "platform/forms/form.h"

namespace platform {
namespace {

TRect AlignedBounds(TAlign align, const TRect& bounds, const TForm& parent) {
    // With alClient the given bounds are ignored: in a client area of 400 by 300 the result is {0,
    // 0, 400, 300}.
    return align == TAlign::alClient ? TRect{0, 0, parent.ClientWidth(), parent.ClientHeight()} : bounds;
}

}  // namespace

TControl::TControl(TForm& parent, const TRect& bounds, const std::optional<TFont>& font, TAlign align)
    : parent_(parent), align_(align), bounds_(AlignedBounds(align, bounds, parent)),
      font_(font.value_or(parent.Font())) {}

// The derived class and its peer are gone by now: the form only forgets the control.
TControl::~TControl() { parent_.RemoveControl(*this); }

// Cannot run from TControl's own constructor, where Peer() is still pure virtual.
void TControl::InitPeer() {
    Peer().SetFont(font_);
    Peer().SetBounds(bounds_);
    Peer().SetVisible(visible_);
    parent_.InsertControl(*this);
}

void TControl::Realign() {
    const TRect aligned = AlignedBounds(align_, bounds_, parent_);
    SetBounds(aligned.Left, aligned.Top, aligned.Width, aligned.Height);
}

void TControl::SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
    const TRect bounds{left, top, width, height};
    if (bounds == bounds_) return;
    bounds_ = bounds;
    Peer().SetBounds(bounds_);
}

void TControl::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    Peer().SetVisible(visible_);
}

void TControl::SetAccessibleName(std::u16string_view name) {
    if (name == accessibleName_) return;
    accessibleName_ = name;
    Peer().SetAccessibleName(accessibleName_);
}

void TControl::SetFont(const TFont& font) {
    if (font == font_) return;
    font_ = font;
    Peer().SetFont(font_);
    // Comes after the peer has the new font, because TComboBox measures its height from the peer
    // here.
    FontChanged();
}

TWinControl::TWinControl(TForm& parent, const TRect& bounds, const std::optional<TFont>& font, std::int32_t tabOrder)
    : TControl(parent, bounds, font), tabOrder_(tabOrder) {}

}  // namespace platform
