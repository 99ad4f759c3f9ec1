#include "platform/win32/win32_support.h"

#include <algorithm>
#include <utility>

#include "platform/win32/win32_form.h"

namespace platform::win32 {

std::u16string WindowText(HWND hwnd) {
    const int length = GetWindowTextLengthW(hwnd);
    std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(hwnd, buffer.data(), length + 1);
    return FromWide(buffer.data(), static_cast<std::size_t>(copied > 0 ? copied : 0));
}

COLORREF ToColorRef(TColor color) {
    if (!color.IsSystem()) return RGB(color.Red(), color.Green(), color.Blue());
    switch (color.Role()) {
        case SystemColor::BtnFace: return GetSysColor(COLOR_BTNFACE);
        case SystemColor::ScrollBar: return GetSysColor(COLOR_SCROLLBAR);
        case SystemColor::WindowText: return GetSysColor(COLOR_WINDOWTEXT);
    }
    return GetSysColor(COLOR_WINDOWTEXT);
}

Font::Font(const TFont& font) : color_(ToColorRef(font.Color)) {
    LOGFONTW logFont{};
    // A negative height asks for the character height, not the cell height.
    logFont.lfHeight = -font.Height;
    logFont.lfWeight = (font.Style & fsBold) != 0 ? FW_BOLD : FW_NORMAL;
    logFont.lfItalic = (font.Style & fsItalic) != 0 ? TRUE : FALSE;
    logFont.lfUnderline = (font.Style & fsUnderline) != 0 ? TRUE : FALSE;
    logFont.lfStrikeOut = (font.Style & fsStrikeOut) != 0 ? TRUE : FALSE;
    logFont.lfCharSet = DEFAULT_CHARSET;
    logFont.lfOutPrecision = OUT_DEFAULT_PRECIS;
    logFont.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    logFont.lfQuality = DEFAULT_QUALITY;
    logFont.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    const std::size_t length = std::min<std::size_t>(font.Name.size(), LF_FACESIZE - 1);
    font.Name.copy(reinterpret_cast<char16_t*>(logFont.lfFaceName), length);
    logFont.lfFaceName[length] = L'\0';
    handle_ = CreateFontIndirectW(&logFont);
}

Font::~Font() {
    if (handle_ != nullptr) DeleteObject(handle_);
}

Font::Font(Font&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), color_(other.color_) {}

Font& Font::operator=(Font&& other) noexcept {
    if (this != &other) {
        if (handle_ != nullptr) DeleteObject(handle_);
        handle_ = std::exchange(other.handle_, nullptr);
        color_ = other.color_;
    }
    return *this;
}

HWND WindowOf(const backend::ControlPeer& control) {
    return dynamic_cast<const Win32ControlPeer&>(control).Window();
}

namespace {

HICON applicationIcons[2] = {nullptr, nullptr};

}  // namespace

HICON LoadIconResource(std::u16string_view resourceName, bool small) {
    const std::u16string name(resourceName);
    const int size = GetSystemMetrics(small ? SM_CXSMICON : SM_CXICON);
    // Shared icons belong to the module and are never destroyed.
    return static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), Wide(name), IMAGE_ICON, size, size, LR_DEFAULTCOLOR | LR_SHARED));
}

HICON ApplicationIcon(bool small) { return applicationIcons[small ? 1 : 0]; }

void SetApplicationIcon(std::u16string_view resourceName) {
    applicationIcons[0] = LoadIconResource(resourceName, false);
    applicationIcons[1] = LoadIconResource(resourceName, true);
}

void DispatchOne(MSG& msg) {
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && (GetKeyState(VK_CONTROL) & 0x8000) == 0 &&
        (GetKeyState(VK_MENU) & 0x8000) == 0) {
        if (TabHandler* handler = TabHandlerOf(msg.hwnd);
            handler != nullptr && handler->HandleTab(msg.hwnd, (GetKeyState(VK_SHIFT) & 0x8000) != 0)) {
            return;
        }
    }
    // A Tab that moved the focus leaves its WM_CHAR behind in no control.
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

bool ProcessPending() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) return false;
        DispatchOne(msg);
    }
    return true;
}

TabHandler* TabHandlerOf(HWND hwnd) {
    if (hwnd == nullptr) return nullptr;
    return FormWindowFromHandle(GetAncestor(hwnd, GA_ROOT));
}

}  // namespace platform::win32
