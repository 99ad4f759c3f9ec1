#include <oleacc.h>

#include <algorithm>
#include <cstring>

#include "platform/forms/button.h"
#include "platform/forms/image.h"
#include "platform/forms/label.h"
#include "platform/win32/win32_support.h"

namespace platform::win32 {
namespace {

// Text drawn by the form straight onto what lies beneath (the picture, or the form's colour),
// wrapped or on one line, clipped at the label's edges.
class Win32LabelPeer final : public GraphicPeerOf<backend::LabelPeer> {
public:
    Win32LabelPeer(TLabel& label, FormWindow& form) : GraphicPeerOf(form), label_(label) {}

    void SetFont(const TFont& font) override {
        font_ = Font(font);
        Changed();
    }
    void SetCaption(std::u16string_view caption) override {
        caption_ = caption;
        Changed();
    }
    void SetTextFormat(TAlignment alignment, TTextLayout layout, bool wordWrap) override {
        alignment_ = alignment;
        layout_ = layout;
        wordWrap_ = wordWrap;
        Changed();
    }

    TPoint TextExtent() const override {
        const HDC dc = GetDC(nullptr);
        const HGDIOBJ previous = SelectObject(dc, font_.Handle());
        RECT rect{0, 0, 0, 0};
        DrawTextW(dc, Wide(caption_), static_cast<int>(caption_.size()), &rect,
                  DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, previous);
        ReleaseDC(nullptr, dc);
        return {rect.right - rect.left, rect.bottom - rect.top};
    }

    void Paint(HDC dc) const override {
        const HGDIOBJ previous = SelectObject(dc, font_.Handle());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, font_.Color());
        UINT flags = DT_NOPREFIX | (wordWrap_ ? DT_WORDBREAK : DT_SINGLELINE);
        switch (alignment_) {
            case TAlignment::taLeftJustify: flags |= DT_LEFT; break;
            case TAlignment::taCenter: flags |= DT_CENTER; break;
            case TAlignment::taRightJustify: flags |= DT_RIGHT; break;
        }
        RECT rect = ToRECT(bounds_);
        if (layout_ != TTextLayout::tlTop) {
            // DrawText centres vertically only single lines: the wrapped text is measured and placed.
            RECT measured = rect;
            DrawTextW(dc, Wide(caption_), static_cast<int>(caption_.size()), &measured, flags | DT_CALCRECT);
            const LONG spare = (rect.bottom - rect.top) - (measured.bottom - measured.top);
            rect.top += layout_ == TTextLayout::tlCenter ? spare / 2 : spare;
        }
        DrawTextW(dc, Wide(caption_), static_cast<int>(caption_.size()), &rect, flags);
        SelectObject(dc, previous);
    }

    bool Clickable() const override { return true; }
    void Clicked() override { label_.Click(); }

    void SetAccessibleName(std::u16string_view name) override { accessibleName_ = name; }
    bool Announced() const override { return true; }
    std::u16string AccessibleName() const override { return accessibleName_.empty() ? caption_ : accessibleName_; }
    // Asked at each query: the handler is bound after the label is made.
    bool Pressable() const override { return static_cast<bool>(label_.OnClick); }
    AccessibleRole Role() const override {
        return Pressable() ? AccessibleRole{ROLE_SYSTEM_PUSHBUTTON, "Button"}
                           : AccessibleRole{ROLE_SYSTEM_STATICTEXT, "StaticText"};
    }

private:
    TLabel& label_;
    std::u16string caption_;
    std::u16string accessibleName_;
    Font font_;
    TAlignment alignment_ = TAlignment::taLeftJustify;
    TTextLayout layout_ = TTextLayout::tlTop;
    bool wordWrap_ = false;
};

// A plain push button: BS_PUSHBUTTON, never BS_DEFPUSHBUTTON, so Enter elsewhere does not press it.
class Win32ButtonPeer final : public ControlPeerOf<backend::ButtonPeer> {
public:
    Win32ButtonPeer(TButton& button, FormWindow& form)
        : ControlPeerOf(form, WC_BUTTONW, BS_PUSHBUTTON, {ROLE_SYSTEM_PUSHBUTTON, "Button"}), button_(button) {
        Subclass(hwnd_, &Win32ButtonPeer::ButtonProc, 1, reinterpret_cast<DWORD_PTR>(this));
    }
    ~Win32ButtonPeer() override { Unsubclass(hwnd_, &Win32ButtonPeer::ButtonProc, 1); }

    void SetCaption(std::u16string_view caption) override {
        const std::u16string text(caption);
        SetWindowTextW(hwnd_, Wide(text));
    }

    void Command(WORD code) override {
        if (code == BN_CLICKED) ReportUserAction([this] { button_.Click(); });
    }

private:
    // Outside a dialog's message loop nothing gives a focused button Enter (the main key or the keypad's,
    // which differ only in the extended-key flag): it takes it as a click. Space stays the control's own,
    // pressed on the key going down, clicked on its release.
    static LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                       DWORD_PTR data) {
        if (message == WM_KEYDOWN && wParam == VK_RETURN && (GetKeyState(VK_CONTROL) & 0x8000) == 0 &&
            (GetKeyState(VK_SHIFT) & 0x8000) == 0) {
            auto* peer = reinterpret_cast<Win32ButtonPeer*>(data);
            peer->ReportUserAction([peer] { peer->button_.Click(); });
            return 0;
        }
        return CallNextSubclass(hwnd, message, wParam, lParam);
    }

    TButton& button_;
};

// The picture as a device-independent bitmap, drawn at its natural size from the control's top-left corner.
class Win32ImagePeer final : public GraphicPeerOf<backend::ImagePeer> {
public:
    explicit Win32ImagePeer(FormWindow& form) : GraphicPeerOf(form) {}
    ~Win32ImagePeer() override {
        if (bitmap_ != nullptr) DeleteObject(bitmap_);
    }

    void SetFont(const TFont&) override {}

    void SetPicture(Bitmap32 picture) override {
        if (bitmap_ != nullptr) DeleteObject(bitmap_);
        bitmap_ = nullptr;
        width_ = picture.Width;
        height_ = picture.Height;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = picture.Width;
        info.bmiHeader.biHeight = -picture.Height;  // top-down rows, as decoded
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (bitmap_ != nullptr && bits != nullptr) {
            std::memcpy(bits, picture.Pixels.data(), picture.Pixels.size() * sizeof(std::uint32_t));
        }
        Changed();
    }

    bool Underlay() const override { return true; }

    void Paint(HDC dc) const override {
        if (bitmap_ == nullptr) return;
        const HDC source = CreateCompatibleDC(dc);
        const HGDIOBJ previous = SelectObject(source, bitmap_);
        BitBlt(dc, bounds_.Left, bounds_.Top, std::min(width_, bounds_.Width), std::min(height_, bounds_.Height),
               source, 0, 0, SRCCOPY);
        SelectObject(source, previous);
        DeleteDC(source);
    }

private:
    HBITMAP bitmap_ = nullptr;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
};

}  // namespace
}  // namespace platform::win32

namespace platform::backend {

std::unique_ptr<LabelPeer> CreateLabelPeer(TLabel& label, FormPeer& parent) {
    return std::make_unique<win32::Win32LabelPeer>(label, win32::FormWindowOf(parent));
}

std::unique_ptr<ButtonPeer> CreateButtonPeer(TButton& button, FormPeer& parent) {
    return std::make_unique<win32::Win32ButtonPeer>(button, win32::FormWindowOf(parent));
}

std::unique_ptr<ImagePeer> CreateImagePeer(TImage&, FormPeer& parent) {
    return std::make_unique<win32::Win32ImagePeer>(win32::FormWindowOf(parent));
}

}  // namespace platform::backend
