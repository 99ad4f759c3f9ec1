#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/backend.h"
#include "platform/forms/graphics.h"

namespace platform::win32 {

// UTF-16 on both sides: wchar_t is 16 bits wide on Windows.
inline const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }
inline std::u16string FromWide(const wchar_t* text, std::size_t length) {
    return {reinterpret_cast<const char16_t*>(text), length};
}
std::u16string WindowText(HWND hwnd);

// CreateWindowExW, or a platform::Exception naming the window class and GetLastError() when the window
// system refuses the window (no desktop, out of handles): a form without its window must not go on as if
// it had one.
HWND CreateWindowOrThrow(DWORD extendedStyle, const wchar_t* windowClass, DWORD style, int x, int y, int width,
                         int height, HWND parent, HMENU menu, void* parameter);

COLORREF ToColorRef(TColor color);

// Densities. The forms' descriptions are in pixels at 96 dpi; a window shows them at its own density,
// each value times dpi / 96, rounded as Windows rounds (MulDiv). The functions of Windows 10 for this are
// looked up at run time: older systems (and Wine 8) lack some, and then the system's density serves.
constexpr UINT kDesignDpi = 96;
inline int Scale(int value, UINT dpi) { return MulDiv(value, static_cast<int>(dpi), static_cast<int>(kDesignDpi)); }
inline int Unscale(int value, UINT dpi) { return MulDiv(value, static_cast<int>(kDesignDpi), static_cast<int>(dpi)); }
inline TRect Scale(const TRect& r, UINT dpi) {
    return {Scale(r.Left, dpi), Scale(r.Top, dpi), Scale(r.Width, dpi), Scale(r.Height, dpi)};
}
UINT SystemDpi();
UINT DpiOfWindow(HWND hwnd);
// The window rectangle around a client rectangle, with the frame of that density.
void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, UINT dpi);
int SystemMetricForDpi(int index, UINT dpi);

// Subclassing with the signature of comctl32's SetWindowSubclass, DefSubclassProc and RemoveWindowSubclass,
// its chains kept in this process: comctl32 finds a window's chain with GetProp on every message, which
// Wine answers from its server, a round trip for each message to each subclassed control (a fifth of the
// start-up under Wine went to it). UI thread only.
bool Subclass(HWND hwnd, SUBCLASSPROC procedure, UINT_PTR id, DWORD_PTR data);
void Unsubclass(HWND hwnd, SUBCLASSPROC procedure, UINT_PTR id);
LRESULT CallNextSubclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// A font object for the lifetime of its owner.
class Font {
public:
    Font() = default;
    // The font's height is in pixels at 96 dpi; `dpi` is the density it is drawn at.
    explicit Font(const TFont& font, UINT dpi = kDesignDpi);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    Font(Font&& other) noexcept;
    Font& operator=(Font&& other) noexcept;

    HFONT Handle() const { return handle_; }
    COLORREF Color() const { return color_; }

private:
    HFONT handle_ = nullptr;
    COLORREF color_ = 0;
};

// Every control peer of this backend is either a child window or something the form paints itself.
class Win32ControlPeer {
public:
    virtual ~Win32ControlPeer() = default;
    // The child window; none for controls the form paints.
    virtual HWND Window() const { return nullptr; }
    // The MSAA role it presents to assistive technology (ROLE_SYSTEM_PUSHBUTTON, ...); 0 for none.
    virtual LONG Role() const { return 0; }
    // A WM_COMMAND notification from the child window.
    virtual void Command(WORD /*code*/) {}
    // The text colour for WM_CTLCOLOR*; none: the system's.
    virtual const Font* ControlFont() const { return nullptr; }
    // The form's density has changed: bounds and font again, at the new one.
    virtual void DpiChanged() {}
};

// A control without a window of its own (a label, a picture), drawn by its form in the form's paint.
class GraphicPeer : public Win32ControlPeer {
public:
    virtual void Paint(HDC dc) const = 0;
    // Pictures lie beneath every other control, whatever the order of creation.
    virtual bool Underlay() const { return false; }
    // Left-button clicks that land on it.
    virtual bool Clickable() const { return false; }
    virtual void Clicked() {}
    // What assistive technology is told of it: nothing of a picture; of a label its name, and a push
    // button where a click does something, text otherwise.
    virtual bool Announced() const { return false; }
    virtual std::u16string AccessibleName() const { return {}; }
    virtual bool Pressable() const { return false; }
    // Where the form paints it, in the form's pixels.
    const TRect& Bounds() const { return bounds_; }
    bool Shown() const { return visible_; }

protected:
    TRect bounds_;
    bool visible_ = true;
};

// The form side of the backend, as the controls need it.
class FormWindow {
public:
    virtual ~FormWindow() = default;
    virtual HWND Handle() const = 0;
    // The density the form is shown at.
    virtual UINT Dpi() const = 0;
    virtual void AddGraphic(GraphicPeer& graphic) = 0;
    virtual void RemoveGraphic(GraphicPeer& graphic) = 0;
    virtual void Invalidate(const TRect& area) = 0;
    // A fresh child-window identifier, above those the dialog manager reserves (IDOK, IDCANCEL, ...).
    virtual int NextControlId() = 0;
};

FormWindow& FormWindowOf(backend::FormPeer& form);
HWND WindowOf(const backend::ControlPeer& control);
HWND WindowOf(const backend::FormPeer& form);

// The application's icon, the fallback of every form without one of its own.
HICON ApplicationIcon(bool small);
void SetApplicationIcon(std::u16string_view resourceName);
HICON LoadIconResource(std::u16string_view resourceName, bool small);

// One message of the event loop: the form layer's own keyboard handling (Tab through the tab order),
// then translation and dispatch. Shared by the application's loop and the test driver.
void DispatchOne(MSG& msg);
// Handles whatever is pending without waiting; false once WM_QUIT has been taken from the queue.
bool ProcessPending();

// The form that handles Tab for `hwnd` (a form or any of its descendants); null when none of ours.
class TabHandler {
public:
    virtual ~TabHandler() = default;
    virtual bool HandleTab(HWND focus, bool backwards) = 0;
};
TabHandler* TabHandlerOf(HWND hwnd);

inline RECT ToRECT(const TRect& r) { return {r.Left, r.Top, r.Left + r.Width, r.Top + r.Height}; }

// A child window's name for assistive technology (win32_accessible.cpp), given up before the window goes.
// A Dynamic Annotation of the window's standard object where the system has one; otherwise (Wine) the
// window answers WM_GETOBJECT with its standard object, the name and `role` put in.
class AccessibleAnnotation {
public:
    AccessibleAnnotation(HWND window, LONG role) : window_(window), role_(role) {}
    ~AccessibleAnnotation();
    AccessibleAnnotation(const AccessibleAnnotation&) = delete;
    AccessibleAnnotation& operator=(const AccessibleAnnotation&) = delete;

    void SetName(std::u16string_view name);

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                       DWORD_PTR data);

    HWND window_;
    LONG role_;
    std::u16string name_;
    bool annotated_ = false;
    bool subclassed_ = false;
};

// Ctrl+A highlights the whole text of the window and of every edit field in it (a combo box's field), as in
// the edit fields of Windows since Vista; Wine's lack it.
void SelectAllOnCtrlA(HWND window);

// Common handling of a control that is a child window of its form, and the one place that keeps the
// program's own changes from coming back as the user's: Windows notifies (EN_CHANGE, CBN_SELCHANGE, ...)
// when the program sets a text or an item as when the user does, so a setter holds a ProgramChange while it
// sends its messages, and every report to the control goes through ReportUserAction, which drops it meanwhile.
template <typename Base>
class ControlPeerOf : public Base, public Win32ControlPeer, protected backend::ProgramChanges {
public:
    // `role`: the window's MSAA role (ROLE_SYSTEM_PUSHBUTTON, ...); `extendedStyle`: its WS_EX_* styles, such
    // as the sunken WS_EX_CLIENTEDGE of an edit field.
    ControlPeerOf(FormWindow& form, const wchar_t* windowClass, DWORD style, LONG role,
                  DWORD extendedStyle = 0)
        : form_(form), role_(role) {
        hwnd_ = CreateWindowOrThrow(extendedStyle, windowClass, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 0, 0, 0,
                                    0, form.Handle(),
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(form.NextControlId())), nullptr);
        // The form finds the peer of a notifying child here.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(static_cast<Win32ControlPeer*>(this)));
        SelectAllOnCtrlA(hwnd_);
    }
    ~ControlPeerOf() override {
        annotation_.reset();
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }

    HWND Window() const override { return hwnd_; }
    LONG Role() const override { return role_; }
    const Font* ControlFont() const override { return &font_; }

    void SetBounds(const TRect& bounds) override {
        bounds_ = bounds;
        const TRect shown = Scale(bounds_, form_.Dpi());
        SetWindowPos(hwnd_, nullptr, shown.Left, shown.Top, shown.Width, shown.Height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    void SetVisible(bool visible) override { ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE); }
    void SetFont(const TFont& font) override {
        description_ = font;
        font_ = Font(font, form_.Dpi());
        // A window not yet on screen is painted whole when it is shown; redrawing it now only costs
        // round trips to the window system.
        SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Handle()), IsWindowVisible(hwnd_));
    }
    void DpiChanged() override {
        SetFont(description_);
        SetBounds(bounds_);
    }
    void SetAccessibleName(std::u16string_view name) override {
        if (annotation_ == nullptr) annotation_ = std::make_unique<AccessibleAnnotation>(hwnd_, role_);
        annotation_->SetName(name);
    }

protected:
    FormWindow& form_;
    HWND hwnd_ = nullptr;
    // As the control gave them, at 96 dpi.
    TRect bounds_;
    TFont description_;
    Font font_;

private:
    LONG role_;
    std::unique_ptr<AccessibleAnnotation> annotation_;
};

// Common handling of a control the form paints.
template <typename Base>
class GraphicPeerOf : public Base, public GraphicPeer {
public:
    explicit GraphicPeerOf(FormWindow& form) : form_(form) { form_.AddGraphic(*this); }
    ~GraphicPeerOf() override {
        form_.RemoveGraphic(*this);
        form_.Invalidate(bounds_);
    }

    void SetBounds(const TRect& bounds) override {
        form_.Invalidate(bounds_);
        designBounds_ = bounds;
        bounds_ = Scale(bounds, form_.Dpi());
        form_.Invalidate(bounds_);
    }
    void SetVisible(bool visible) override {
        visible_ = visible;
        form_.Invalidate(bounds_);
    }
    void DpiChanged() override { SetBounds(designBounds_); }

protected:
    void Changed() { form_.Invalidate(bounds_); }

    FormWindow& form_;
    // As the control gave them, at 96 dpi.
    TRect designBounds_;
};

}  // namespace platform::win32
