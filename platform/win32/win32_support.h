#pragma once

#include <windows.h>
#include <commctrl.h>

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

COLORREF ToColorRef(TColor color);

// A font object for the lifetime of its owner.
class Font {
public:
    Font() = default;
    explicit Font(const TFont& font);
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
    // A WM_COMMAND notification from the child window.
    virtual void Command(WORD /*code*/) {}
    // The text colour for WM_CTLCOLOR*; none: the system's.
    virtual const Font* ControlFont() const { return nullptr; }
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

// Common handling of a control that is a child window of its form.
template <typename Base>
class ChildWindowPeerOf : public Base, public Win32ControlPeer {
public:
    ChildWindowPeerOf(FormWindow& form, const wchar_t* windowClass, DWORD style) {
        hwnd_ = CreateWindowExW(0, windowClass, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 0, 0, 0, 0,
                                form.Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(form.NextControlId())),
                                GetModuleHandleW(nullptr), nullptr);
        // The form finds the peer of a notifying child here.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(static_cast<Win32ControlPeer*>(this)));
    }
    ~ChildWindowPeerOf() override {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }

    HWND Window() const override { return hwnd_; }
    const Font* ControlFont() const override { return &font_; }

    void SetBounds(const TRect& bounds) override {
        SetWindowPos(hwnd_, nullptr, bounds.Left, bounds.Top, bounds.Width, bounds.Height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    void SetVisible(bool visible) override { ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE); }
    void SetFont(const TFont& font) override {
        font_ = Font(font);
        SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Handle()), TRUE);
    }

protected:
    HWND hwnd_ = nullptr;
    Font font_;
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
        bounds_ = bounds;
        form_.Invalidate(bounds_);
    }
    void SetVisible(bool visible) override {
        visible_ = visible;
        form_.Invalidate(bounds_);
    }

protected:
    void Changed() { form_.Invalidate(bounds_); }

    FormWindow& form_;
};

}  // namespace platform::win32
