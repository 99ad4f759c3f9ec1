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
        description_ = font;
        font_ = Font(font, form_.Dpi());
        Changed();
    }
    void DpiChanged() override {
        font_ = Font(description_, form_.Dpi());
        GraphicPeerOf::DpiChanged();
    }
    // The font it is painted in. No window holds it: the test driver reads it here.
    const Font* ControlFont() const override { return &font_; }
    void SetCaption(std::u16string_view caption) override {
        caption_ = caption;
        Changed();
    }
    void SetTextFormat(TAlignment alignment, bool wordWrap) override {
        alignment_ = alignment;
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
        // Measured at the form's density, given at 96 dpi like every size of the form.
        const UINT dpi = form_.Dpi();
        return {Unscale(rect.right - rect.left, dpi), Unscale(rect.bottom - rect.top, dpi)};
    }

    void Paint(HDC dc) const override {
        const HGDIOBJ previous = SelectObject(dc, font_.Handle());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, font_.Color());
        const UINT flags = DT_NOPREFIX | DT_TOP | (wordWrap_ ? DT_WORDBREAK : DT_SINGLELINE) |
                           (alignment_ == TAlignment::taCenter ? DT_CENTER : DT_LEFT);
        RECT rect = ToRECT(bounds_);
        DrawTextW(dc, Wide(caption_), static_cast<int>(caption_.size()), &rect, flags);
        SelectObject(dc, previous);
    }

    bool Clickable() const override { return true; }
    void Clicked() override { label_.Click(); }

    void SetAccessibleName(std::u16string_view name) override { accessibleName_ = name; }
    bool Announced() const override { return true; }
    std::u16string AccessibleName() const override { return accessibleName_.empty() ? caption_ : accessibleName_; }
    void SetActsAsButton(bool actsAsButton) override { actsAsButton_ = actsAsButton; }
    bool Pressable() const override { return actsAsButton_; }
    LONG Role() const override { return Pressable() ? ROLE_SYSTEM_PUSHBUTTON : ROLE_SYSTEM_STATICTEXT; }

private:
    TLabel& label_;
    std::u16string caption_;
    std::u16string accessibleName_;
    TFont description_;
    Font font_;
    TAlignment alignment_ = TAlignment::taLeftJustify;
    bool wordWrap_ = false;
    bool actsAsButton_ = false;
};

// A plain push button: BS_PUSHBUTTON, never BS_DEFPUSHBUTTON, so Enter elsewhere does not press it.
class Win32ButtonPeer final : public ControlPeerOf<backend::ButtonPeer> {
public:
    Win32ButtonPeer(TButton& button, FormWindow& form)
        : ControlPeerOf(form, WC_BUTTONW, BS_PUSHBUTTON, ROLE_SYSTEM_PUSHBUTTON), button_(button) {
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

// The picture as a device-independent bitmap, drawn from the control's top-left corner at its natural size
// at 96 dpi: pixel for pixel there, and at any other density scaled once, smoothed, when first painted.
class Win32ImagePeer final : public GraphicPeerOf<backend::ImagePeer> {
public:
    explicit Win32ImagePeer(FormWindow& form) : GraphicPeerOf(form) {}
    ~Win32ImagePeer() override {
        DropScaled();
        if (bitmap_ != nullptr) DeleteObject(bitmap_);
    }

    void SetFont(const TFont&) override {}

    void SetPicture(Bitmap32 picture) override {
        DropScaled();
        if (bitmap_ != nullptr) DeleteObject(bitmap_);
        width_ = picture.Width;
        height_ = picture.Height;
        void* bits = nullptr;
        bitmap_ = NewBitmap(width_, height_, bits);
        if (bitmap_ != nullptr && bits != nullptr) {
            std::memcpy(bits, picture.Pixels.data(), picture.Pixels.size() * sizeof(std::uint32_t));
        }
        Changed();
    }

    void DpiChanged() override {
        DropScaled();
        GraphicPeerOf::DpiChanged();
    }

    bool Underlay() const override { return true; }

    void Paint(HDC dc) const override {
        const UINT dpi = form_.Dpi();
        const HBITMAP shown = dpi == kDesignDpi ? bitmap_ : ScaledBitmap(dpi);
        if (shown == nullptr) return;
        const HDC source = CreateCompatibleDC(dc);
        const HGDIOBJ previous = SelectObject(source, shown);
        BitBlt(dc, bounds_.Left, bounds_.Top, std::min(Scale(width_, dpi), bounds_.Width),
               std::min(Scale(height_, dpi), bounds_.Height), source, 0, 0, SRCCOPY);
        SelectObject(source, previous);
        DeleteDC(source);
    }

private:
    static HBITMAP NewBitmap(std::int32_t width, std::int32_t height, void*& bits) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;  // top-down rows, as decoded
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    }

    // HALFTONE averages the source pixels under each target pixel: smooth, where COLORONCOLOR would
    // repeat or drop whole rows and columns.
    HBITMAP ScaledBitmap(UINT dpi) const {
        if (scaled_ != nullptr || bitmap_ == nullptr) return scaled_;
        const int width = Scale(width_, dpi);
        const int height = Scale(height_, dpi);
        void* bits = nullptr;
        scaled_ = NewBitmap(width, height, bits);
        if (scaled_ == nullptr) return nullptr;
        const HDC source = CreateCompatibleDC(nullptr);
        const HDC target = CreateCompatibleDC(nullptr);
        const HGDIOBJ previousSource = SelectObject(source, bitmap_);
        const HGDIOBJ previousTarget = SelectObject(target, scaled_);
        SetStretchBltMode(target, HALFTONE);
        SetBrushOrgEx(target, 0, 0, nullptr);
        StretchBlt(target, 0, 0, width, height, source, 0, 0, width_, height_, SRCCOPY);
        SelectObject(target, previousTarget);
        SelectObject(source, previousSource);
        DeleteDC(target);
        DeleteDC(source);
        return scaled_;
    }

    void DropScaled() {
        if (scaled_ != nullptr) DeleteObject(scaled_);
        scaled_ = nullptr;
    }

    HBITMAP bitmap_ = nullptr;
    // The picture at the form's density, made when first painted there.
    mutable HBITMAP scaled_ = nullptr;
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
