#include "platform/forms/control.h"

#include "platform/forms/backend.h"
#include "platform/forms/form.h"

namespace platform {

TControl::TControl(TForm& parent, const TRect& bounds, const std::optional<TFont>& font)
    : parent_(parent), bounds_(bounds), font_(font.value_or(parent.Font())) {}

void TControl::InitPeer() {
    Peer().SetFont(font_);
    Peer().SetBounds(bounds_);
    Peer().SetVisible(visible_);
}

void TControl::SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
    const TRect bounds{left, top, width, height};
    if (bounds == bounds_) return;
    bounds_ = bounds;
    Peer().SetBounds(bounds_);
    BoundsChanged();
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
    FontChanged();
}

TWinControl::TWinControl(TForm& parent, const TRect& bounds, const std::optional<TFont>& font, std::int32_t tabOrder)
    : TControl(parent, bounds, font), tabOrder_(tabOrder) {}

TWinControl::~TWinControl() { Parent().RemoveWinControl(*this); }

void TWinControl::InitPeer() {
    TControl::InitPeer();
    Parent().AddWinControl(*this);
}

}  // namespace platform
