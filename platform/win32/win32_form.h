#pragma once

#include <windows.h>

#include <utility>
#include <vector>

#include "platform/win32/win32_support.h"

namespace platform {
class TForm;
}

namespace platform::win32 {

// A form is a top-level window of its own class. It paints its picture and its labels itself, beneath
// its child windows (WS_CLIPCHILDREN keeps it off them): labels thus lie directly on the picture or on
// the form's colour, with nothing of their own to draw a background with.
class Win32FormPeer final : public backend::FormPeer, public FormWindow, public TabHandler {
public:
    Win32FormPeer(TForm& form, backend::FormPeer* owner);
    ~Win32FormPeer() override;

    TForm& Form() const { return form_; }

    // backend::FormPeer
    void SetCaption(std::u16string_view caption) override;
    void SetClientSize(std::int32_t width, std::int32_t height) override;
    void SetColor(TColor color) override;
    void SetBorderStyle(TBorderStyle style) override;
    void SetIcon(std::u16string_view resourceName) override;
    void SetTabOrder(std::span<backend::ControlPeer* const> controls) override;
    bool HasFocusedControl() const override;
    void FocusControl(backend::ControlPeer& control) override;
    void Show() override;
    void Hide() override;
    bool IsVisible() const override;
    bool IsActive() const override;
    TRect FrameBounds() const override;
    void MoveFrameTo(TPoint topLeft) override;
    TRect Desktop() const override;

    // FormWindow
    HWND Handle() const override { return hwnd_; }
    UINT Dpi() const override { return dpi_; }
    void AddGraphic(GraphicPeer& graphic) override;
    void RemoveGraphic(GraphicPeer& graphic) override;
    void Invalidate(const TRect& area) override;
    int NextControlId() override { return nextControlId_++; }

    // TabHandler
    bool HandleTab(HWND focus, bool backwards) override;

    // The client area as the form draws it beneath its child windows.
    void PaintContent(HDC dc, const RECT& area) const;
    // The controls it paints, in the order it paints them.
    const std::vector<GraphicPeer*>& Graphics() const { return graphics_; }
    // Clicks the graphic once the message in hand is done; null when it is gone by then.
    void PostPress(const GraphicPeer& graphic);

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();
    GraphicPeer* ClickableAt(POINT point) const;
    void FocusControl(HWND control);
    DWORD Style() const;
    void ApplyClientSize();
    void DpiChanged(UINT dpi, const RECT& suggested);

    TForm& form_;
    HWND hwnd_ = nullptr;
    bool owned_;
    bool fixedFrame_ = false;
    bool sized_ = false;
    // The virtual screen, as last read (Desktop).
    mutable bool desktopKnown_ = false;
    mutable TRect desktop_{};
    UINT dpi_ = kDesignDpi;
    // At 96 dpi, as the form gave it.
    std::int32_t clientWidth_ = 0;
    std::int32_t clientHeight_ = 0;
    COLORREF color_ = 0;
    HBRUSH brush_ = nullptr;
    HICON icons_[2] = {nullptr, nullptr};
    std::vector<GraphicPeer*> graphics_;
    std::vector<std::pair<HWND, backend::ControlPeer*>> tabOrder_;
    HWND savedFocus_ = nullptr;
    GraphicPeer* pressed_ = nullptr;
    std::vector<const GraphicPeer*> pressesPosted_;
    int nextControlId_ = 100;
};

// The form whose window this is; null for any other window.
Win32FormPeer* FormWindowFromHandle(HWND hwnd);

// The answer to the form's WM_GETOBJECT (win32_accessible.cpp): for OBJID_CLIENT the standard client
// object, with the labels the form paints as its children; anything else is left to DefWindowProc.
bool AnswerGetObject(HWND form, WPARAM wParam, LPARAM lParam, LRESULT& result);
// Loads the accessibility library (oleacc) from System32, once; at start, as its import did.
void LoadAccessibility();

}  // namespace platform::win32
