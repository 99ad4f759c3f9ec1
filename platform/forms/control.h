#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/forms/graphics.h"
#include "platform/forms/object.h"

namespace platform {

class TForm;
namespace backend {
class ControlPeer;
}

// How a control places itself in its form's client area.
enum class TAlign : std::uint8_t {
    alNone,    // where its bounds say
    alClient,  // over the whole client area, following its size
};

// A control on a form. The form owns it (controls are the form's members) and it lives as long as the form.
// Every control is in its form's list of controls from the moment it has its peer, which is how the form
// aligns it and, for a TWinControl, puts it in the tab order.
class TControl : public TObject {
public:
    ~TControl() override;

    std::int32_t Left() const { return bounds_.Left; }
    std::int32_t Top() const { return bounds_.Top; }
    std::int32_t Width() const { return bounds_.Width; }
    std::int32_t Height() const { return bounds_.Height; }
    const TRect& BoundsRect() const { return bounds_; }
    void SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);

    TAlign Align() const { return align_; }
    // Takes the bounds its alignment gives it in the parent's client area as it is now; alNone keeps them.
    void Realign();

    const TFont& Font() const { return font_; }
    void SetFont(const TFont& font);

    // The name assistive technology announces for the control.
    const std::u16string& AccessibleName() const { return accessibleName_; }
    void SetAccessibleName(std::u16string_view name);

    TForm& Parent() const { return parent_; }
    virtual backend::ControlPeer& Peer() const = 0;

protected:
    // `font` empty: the parent form's font. An aligned control starts with the bounds its alignment gives it.
    TControl(TForm& parent, const TRect& bounds, const std::optional<TFont>& font, TAlign align = TAlign::alNone);
    // Called once the derived class has its peer: pushes the common properties to it and joins the form's list.
    void InitPeer();
    virtual void FontChanged() {}

private:
    TForm& parent_;
    TAlign align_;
    TRect bounds_;
    bool visible_ = true;
    TFont font_;
    std::u16string accessibleName_;
};

// A control that takes the keyboard focus, in its form's tab order.
class TWinControl : public TControl {
public:
    std::int32_t TabOrder() const { return tabOrder_; }
    // The focus came to the control by Tab or Shift+Tab, or as by Tab (a window's first focus). Most controls
    // do nothing more.
    virtual void FocusedByTab() {}

protected:
    TWinControl(TForm& parent, const TRect& bounds, const std::optional<TFont>& font, std::int32_t tabOrder);

private:
    std::int32_t tabOrder_;
};

}  // namespace platform
