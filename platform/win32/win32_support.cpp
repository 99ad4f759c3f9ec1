#include "platform/win32/win32_support.h"

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/runtime/exceptions.h"
#include "platform/runtime/text.h"
#include "platform/win32/win32_form.h"

namespace platform::win32 {
namespace {

// The procedure and id together identify a live entry; data is only the value handed back to the
// procedure on each call.
struct SubclassEntry {
    SUBCLASSPROC procedure;
    UINT_PTR id;
    DWORD_PTR data;
    bool removed = false;
};

// One subclassed window: its own procedure, the subclasses (the newest last) and, while a message is
// being handled, the position of each subclass at work. Entries are only marked removed while a message
// is being handled, so that positions stay valid; they go once the window is idle.
struct SubclassChain {
    // Whatever procedure the window had when its first subclass was added, which need not be that
    // of its window class.
    WNDPROC original = nullptr;
    std::vector<SubclassEntry> entries;
    // Works as a stack, since messages nest. With entries A, B, C at 0, 1, 2, a message passed
    // down from C to A leaves 2, 1, 0 here; if B sends the window another message instead, that
    // one starts at C again and the stack reads 2, 1, 2 until it returns.
    std::vector<std::size_t> running;
};

// Node-based: a chain stays where it is while others are added.
std::unordered_map<HWND, SubclassChain>& Chains() {
    static std::unordered_map<HWND, SubclassChain> chains;
    return chains;
}

LRESULT CALLBACK ChainProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Calls the newest live subclass below position `below`, or the window's own procedure.
LRESULT CallBelow(HWND hwnd, SubclassChain& chain, std::size_t below, UINT message, WPARAM wParam, LPARAM lParam) {
    while (below > 0) {
        --below;
        // A copy, not a reference: the procedure may call Subclass on this same window, and the
        // push_back there can move the vector's storage.
        const SubclassEntry entry = chain.entries[below];
        if (entry.removed) continue;
        chain.running.push_back(below);
        const LRESULT result = entry.procedure(hwnd, message, wParam, lParam, entry.id, entry.data);
        chain.running.pop_back();
        return result;
    }
    // Reached when nothing live is left below the starting position, so the window's own procedure
    // runs last.
    return CallWindowProcW(chain.original, hwnd, message, wParam, lParam);
}

// Drops what was removed; a chain with no subclass left gives the window its own procedure back, unless
// someone subclassed it after us, in which case the chain stays and only passes messages on.
void Tidy(HWND hwnd, SubclassChain& chain) {
    // A message is still inside some subclass, so erasing entries now would shift the positions
    // held in running. The outermost ChainProcedure call tidies again when it ends.
    if (!chain.running.empty()) return;
    std::erase_if(chain.entries, [](const SubclassEntry& entry) { return entry.removed; });
    if (!chain.entries.empty()) return;
    if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC)) != &ChainProcedure) return;
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(chain.original));
    // Destroys the object that chain refers to, so neither this function nor its callers may touch
    // it afterwards.
    Chains().erase(hwnd);
}

LRESULT CALLBACK ChainProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto found = Chains().find(hwnd);
    if (found == Chains().end()) return DefWindowProcW(hwnd, message, wParam, lParam);
    SubclassChain& chain = found->second;
    // The size is read once, at the start: a subclass added while this message is handled goes to
    // the end, above the starting point, and first sees the next message.
    const LRESULT result = CallBelow(hwnd, chain, chain.entries.size(), message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // The handle may be reused for another window: nothing of this one may stay.
        for (SubclassEntry& entry : chain.entries) entry.removed = true;
    }
    Tidy(hwnd, chain);
    return result;
}

}  // namespace

// Adding the same procedure and id again only replaces the data and keeps the entry's place in the
// order. An entry already marked removed does not count as a match, so removing and adding again
// within one message gives a new entry at the newest position. Returns false for a null window or
// procedure, or when the window's current procedure cannot be read.
bool Subclass(HWND hwnd, SUBCLASSPROC procedure, UINT_PTR id, DWORD_PTR data) {
    if (hwnd == nullptr || procedure == nullptr) return false;
    auto& chains = Chains();
    auto found = chains.find(hwnd);
    if (found == chains.end()) {
        SubclassChain chain;
        chain.original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
        if (chain.original == nullptr) return false;
        // The chain is stored before the window is switched over, because ChainProcedure answers a
        // window without a chain through DefWindowProcW and would bypass the original procedure.
        found = chains.emplace(hwnd, std::move(chain)).first;
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ChainProcedure));
    }
    for (SubclassEntry& entry : found->second.entries) {
        if (!entry.removed && entry.procedure == procedure && entry.id == id) {
            entry.data = data;
            return true;
        }
    }
    found->second.entries.push_back({procedure, id, data});
    return true;
}

// May be called from within the subclass being removed: the entry is then only marked, and
// CallNextSubclass still works for the rest of that message. Unknown windows or pairs are ignored.
void Unsubclass(HWND hwnd, SUBCLASSPROC procedure, UINT_PTR id) {
    const auto found = Chains().find(hwnd);
    if (found == Chains().end()) return;
    for (SubclassEntry& entry : found->second.entries) {
        if (entry.procedure == procedure && entry.id == id) entry.removed = true;
    }
    Tidy(hwnd, found->second);
}

LRESULT CallNextSubclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto found = Chains().find(hwnd);
    if (found == Chains().end() || found->second.running.empty()) return DefWindowProcW(hwnd, message, wParam, lParam);
    SubclassChain& chain = found->second;
    // The top of running is the subclass that is calling, so the search goes on just below it.
    // From position 2 it tries 1, then 0, then the original procedure.
    return CallBelow(hwnd, chain, chain.running.back(), message, wParam, lParam);
}

namespace {

LRESULT CALLBACK SelectAllProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    // The high bit of GetKeyState means the key is down. Alt must be up because Windows reports
    // AltGr as Ctrl+Alt, and AltGr+A types a character on some keyboard layouts.
    if (message == WM_KEYDOWN && wParam == 'A' && (GetKeyState(VK_CONTROL) & 0x8000) != 0 &&
        (GetKeyState(VK_MENU) & 0x8000) == 0) {
        SendMessageW(hwnd, EM_SETSEL, 0, -1);
        return 0;
    }
    return CallNextSubclass(hwnd, message, wParam, lParam);
}

void SelectAllIfEdit(HWND window) {
    wchar_t name[16] = {};
    // Window class names ignore case, hence the comparison. A name too long for the buffer arrives
    // cut off, but at 15 characters it still cannot equal the short edit class name.
    if (GetClassNameW(window, name, static_cast<int>(std::size(name))) > 0 && _wcsicmp(name, WC_EDITW) == 0) {
        // The chain goes with the window (WM_NCDESTROY): nothing to remove.
        Subclass(window, &SelectAllProc, 0, 0);
    }
}

}  // namespace

void SelectAllOnCtrlA(HWND window) {
    SelectAllIfEdit(window);
    // EnumChildWindows visits nested descendants too, so an edit field deeper than a direct child
    // is found; returning TRUE keeps the enumeration going.
    EnumChildWindows(
        window,
        [](HWND child, LPARAM) -> BOOL {
            SelectAllIfEdit(child);
            return TRUE;
        },
        0);
}

std::u16string WindowText(HWND hwnd) {
    const int length = GetWindowTextLengthW(hwnd);
    std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
    // The length asked for beforehand may exceed the real text, so the count actually copied
    // decides the result. The extra element holds the terminator; an empty text or a failure gives
    // an empty string.
    const int copied = GetWindowTextW(hwnd, buffer.data(), length + 1);
    return FromWide(buffer.data(), static_cast<std::size_t>(copied > 0 ? copied : 0));
}

HWND CreateWindowOrThrow(DWORD extendedStyle, const wchar_t* windowClass, DWORD style, int x, int y, int width,
                         int height, HWND parent, HMENU menu, void* parameter) {
    const HWND made = CreateWindowExW(extendedStyle, windowClass, L"", style, x, y, width, height, parent, menu,
                                      GetModuleHandleW(nullptr), parameter);
    if (made != nullptr) return made;
    // Read before anything else, since later calls could overwrite the thread's last error.
    const DWORD error = GetLastError();
    // A class may be given by its atom rather than its name.
    const std::u16string name = IS_INTRESOURCE(windowClass)
                                    ? u"#" + ToUtf16(std::to_string(reinterpret_cast<std::uintptr_t>(windowClass)))
                                    : FromWide(windowClass, std::wcslen(windowClass));
    throw Exception(u"Cannot create a window of class " + name + u" (Windows error " + ToUtf16(std::to_string(error)) +
                    u").");
}

// System roles are looked up at the time of the call, so a stored result does not follow a later
// change of the system colours.
COLORREF ToColorRef(TColor color) {
    if (!color.IsSystem()) return RGB(color.Red(), color.Green(), color.Blue());
    switch (color.Role()) {
        case SystemColor::BtnFace: return GetSysColor(COLOR_BTNFACE);
        case SystemColor::ScrollBar: return GetSysColor(COLOR_SCROLLBAR);
        case SystemColor::WindowText: return GetSysColor(COLOR_WINDOWTEXT);
    }
    return GetSysColor(COLOR_WINDOWTEXT);
}

namespace {

// A function of user32 that older systems lack; null there.
template <typename Function>
Function User32Function(const char* name) {
    static const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 != nullptr ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)))
                             : nullptr;
}

}  // namespace

UINT SystemDpi() {
    // Measured once and kept for the life of the process; 96 serves when the screen cannot be
    // queried.
    static const UINT dpi = [] {
        const HDC screen = GetDC(nullptr);
        const int pixels = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
        if (screen != nullptr) ReleaseDC(nullptr, screen);
        return pixels > 0 ? static_cast<UINT>(pixels) : kDesignDpi;
    }();
    return dpi;
}

UINT DpiOfWindow(HWND hwnd) {
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
    // Zero stands for a missing function, a null window or a failed query, and each of these ends
    // in the system's density.
    const UINT dpi = getDpiForWindow != nullptr && hwnd != nullptr ? getDpiForWindow(hwnd) : 0;
    return dpi != 0 ? dpi : SystemDpi();
}

void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, UINT dpi) {
    using AdjustFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    static const auto adjust = User32Function<AdjustFunction>("AdjustWindowRectExForDpi");
    // The fallback has no density parameter and so gives the frame at the system's density. FALSE
    // means the window has no menu bar to allow for.
    if (adjust == nullptr || adjust(&rect, style, FALSE, exStyle, dpi) == FALSE) {
        AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    }
}

int SystemMetricForDpi(int index, UINT dpi) {
    using MetricFunction = int(WINAPI*)(int, UINT);
    static const auto metric = User32Function<MetricFunction>("GetSystemMetricsForDpi");
    // Without it the system's metrics are at the system's density, which is then every window's.
    return metric != nullptr ? metric(index, dpi) : GetSystemMetrics(index);
}

Font::Font(const TFont& font, UINT dpi) : color_(ToColorRef(font.Color)) {
    LOGFONTW logFont{};
    // A negative height asks for the character height, not the cell height.
    logFont.lfHeight = -Scale(font.Height, dpi);
    logFont.lfWeight = (font.Style & fsBold) != 0 ? FW_BOLD : FW_NORMAL;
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

// The source is left with a null handle, so only one of the two objects deletes the font.
Font::Font(Font&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), color_(other.color_) {}

Font& Font::operator=(Font&& other) noexcept {
    // Without this check a self-move would delete the very font it is meant to keep.
    if (this != &other) {
        if (handle_ != nullptr) DeleteObject(handle_);
        handle_ = std::exchange(other.handle_, nullptr);
        color_ = other.color_;
    }
    return *this;
}

HWND WindowOf(const backend::ControlPeer& control) {
    // A cast across to a class unrelated to backend::ControlPeer, which static_cast cannot do. It
    // throws std::bad_cast for a peer that is not a Win32ControlPeer, and the result is null for
    // controls the form paints.
    return dynamic_cast<const Win32ControlPeer&>(control).Window();
}

namespace {

// Large icon at 0, small at 1; both stay null until SetApplicationIcon is called.
HICON applicationIcons[2] = {nullptr, nullptr};

}  // namespace

HICON LoadIconResource(std::u16string_view resourceName, bool small) {
    // The view need not end in a terminator, which LoadImageW requires, so the name is copied into
    // a string.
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
    // Shift is left out of the test because it only sets the direction; Ctrl+Tab and Alt+Tab pass
    // on as ordinary keys.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && (GetKeyState(VK_CONTROL) & 0x8000) == 0 &&
        (GetKeyState(VK_MENU) & 0x8000) == 0) {
        if (TabHandler* handler = TabHandlerOf(msg.hwnd);
            handler != nullptr && handler->HandleTab(msg.hwnd, (GetKeyState(VK_SHIFT) & 0x8000) != 0)) {
            // Returning before TranslateMessage means that no WM_CHAR is made for this Tab. If the
            // form declines it, the key continues to the focused window as usual.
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
        // PM_REMOVE has already taken WM_QUIT out and it is not posted again, so the caller must
        // act on the false result.
        if (msg.message == WM_QUIT) return false;
        DispatchOne(msg);
    }
    return true;
}

TabHandler* TabHandlerOf(HWND hwnd) {
    if (hwnd == nullptr) return nullptr;
    // GA_ROOT follows parents but not owners, so a control in an owned form leads to that form and
    // not to its owner.
    return FormWindowFromHandle(GetAncestor(hwnd, GA_ROOT));
}

}  // namespace platform::win32
