#include "platform/forms/drive.h"

#include <oleacc.h>
#include <wrl/client.h>

#include <cctype>
#include <cstdint>
#include <cwchar>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/forms/control.h"
#include "platform/forms/form.h"
#include "platform/win32/win32_form.h"
#include "platform/win32/win32_support.h"

namespace platform::drive {
namespace {

HWND FormWindow(TForm& form) { return win32::WindowOf(form.Peer()); }

// The control's window when it is one of the system's combo boxes; null otherwise.
HWND ComboBoxOf(TControl& control) {
    const HWND window = win32::WindowOf(control.Peer());
    wchar_t name[16] = {};
    if (window == nullptr || GetClassNameW(window, name, 16) == 0 || _wcsicmp(name, WC_COMBOBOXW) != 0) return nullptr;
    return window;
}

// Keys go to the window that takes them inside the control (a combo box's edit field), or to the control's
// window; for a control the form paints, to the form.
HWND KeyTarget(TControl& control) {
    if (const HWND comboBox = ComboBoxOf(control)) {
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        if (GetComboBoxInfo(comboBox, &info) != FALSE && info.hwndItem != nullptr) return info.hwndItem;
    }
    const HWND window = win32::WindowOf(control.Peer());
    return window != nullptr ? window : FormWindow(control.Parent());
}

UINT VirtualKey(std::string_view name) {
    static const std::pair<std::string_view, UINT> keys[] = {
        {"Tab", VK_TAB},     {"Return", VK_RETURN}, {"Enter", VK_RETURN}, {"Backspace", VK_BACK},
        {"Escape", VK_ESCAPE}, {"Space", VK_SPACE}, {"Delete", VK_DELETE}, {"Home", VK_HOME},
        {"End", VK_END},     {"Left", VK_LEFT},     {"Right", VK_RIGHT},  {"Up", VK_UP},
        {"Down", VK_DOWN},   {"F4", VK_F4},
    };
    for (const auto& [keyName, key] : keys) {
        if (keyName == name) return key;
    }
    return 0;
}

// `extended`: the key is one of the enhanced keyboard's additions, the keypad's Enter for one.
LPARAM KeyData(UINT key, bool release, bool extended = false) {
    const LPARAM scanCode = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
    return 1 | scanCode | (extended ? static_cast<LPARAM>(1) << 24 : 0) |
           (release ? static_cast<LPARAM>(0xC0000000u) : 0);
}

LPARAM PointData(int x, int y) {
    return static_cast<LPARAM>(static_cast<std::uint16_t>(x)) | static_cast<LPARAM>(static_cast<std::uint16_t>(y)) << 16;
}

}  // namespace

void ProcessEvents() { win32::ProcessPending(); }

void Click(TControl& control) { Click(control, {control.Width() / 2, control.Height() / 2}); }

// The point is in the control's pixels at 96 dpi, as its description gives them; the window's are at its density.
void Click(TControl& control, TPoint point) {
    HWND target = win32::WindowOf(control.Peer());
    const UINT dpi = win32::FormWindowFromHandle(FormWindow(control.Parent()))->Dpi();
    point = {win32::Scale(point.X, dpi), win32::Scale(point.Y, dpi)};
    if (target == nullptr) {
        // A control the form paints: the form receives the mouse.
        target = FormWindow(control.Parent());
        const TRect shown = ShownBounds(control);
        point = {point.X + shown.Left, point.Y + shown.Top};
    }
    PostMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, PointData(point.X, point.Y));
    PostMessageW(target, WM_LBUTTONUP, 0, PointData(point.X, point.Y));
    ProcessEvents();
}

void RequestClose(TForm& form) {
    SendMessageW(FormWindow(form), WM_SYSCOMMAND, SC_CLOSE, 0);
    ProcessEvents();
}

void MoveWindow(TForm& form, TPoint topLeft) {
    SetWindowPos(FormWindow(form), nullptr, topLeft.X, topLeft.Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ProcessEvents();
}

void TypeKeys(TControl& control, std::u16string_view text) {
    const HWND target = KeyTarget(control);
    for (const char16_t character : text) {
        PostMessageW(target, WM_CHAR, character, 1);
        ProcessEvents();
    }
}

void PressKey(TControl& control, std::string_view keyName) {
    // "Ctrl+A", "Shift+Tab": modifiers are held in the thread's key state while the key goes down and up.
    std::vector<UINT> modifiers;
    for (std::size_t plus = keyName.find('+'); plus != std::string_view::npos && plus + 1 < keyName.size();
         plus = keyName.find('+')) {
        const std::string_view modifier = keyName.substr(0, plus);
        modifiers.push_back(modifier == "Ctrl" ? VK_CONTROL : modifier == "Shift" ? VK_SHIFT : VK_MENU);
        keyName.remove_prefix(plus + 1);
    }
    UINT key = VirtualKey(keyName);
    if (key == 0 && keyName.size() == 1) key = static_cast<UINT>(std::toupper(static_cast<unsigned char>(keyName[0])));

    BYTE saved[256];
    GetKeyboardState(saved);
    BYTE held[256];
    std::memcpy(held, saved, sizeof held);
    for (const UINT modifier : modifiers) held[modifier] |= 0x80;
    SetKeyboardState(held);
    const HWND target = KeyTarget(control);
    const bool extended = keyName == "Enter";
    PostMessageW(target, WM_KEYDOWN, key, KeyData(key, false, extended));
    PostMessageW(target, WM_KEYUP, key, KeyData(key, true, extended));
    ProcessEvents();
    SetKeyboardState(saved);
}

void Paste(TControl& control, std::u16string_view text) {
    // The clipboard is owned by the form: emptied for no window, it would take no data.
    if (OpenClipboard(FormWindow(control.Parent())) == FALSE) return;
    EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(char16_t);
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    void* data = memory != nullptr ? GlobalLock(memory) : nullptr;
    if (data != nullptr) {
        std::memcpy(data, std::u16string(text).c_str(), bytes);
        GlobalUnlock(memory);
        if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) GlobalFree(memory);
    } else if (memory != nullptr) {
        GlobalFree(memory);
    }
    CloseClipboard();
    PressKey(control, "Ctrl+V");
}

void CommitText(TControl& control, std::u16string_view text) {
    const HWND target = KeyTarget(control);
    for (const char16_t character : text) {
        PostMessageW(target, WM_IME_CHAR, character, 1);
        ProcessEvents();
    }
}

bool HasFocus(TControl& control) {
    const HWND window = win32::WindowOf(control.Peer());
    const HWND focus = GetFocus();
    return window != nullptr && focus != nullptr && (focus == window || IsChild(window, focus) != FALSE);
}

int HighlightedItem(TControl& comboBox) {
    const HWND window = ComboBoxOf(comboBox);
    return window != nullptr ? static_cast<int>(SendMessageW(window, CB_GETCURSEL, 0, 0)) : -1;
}

TRect ShownBounds(TControl& control) {
    const HWND window = win32::WindowOf(control.Peer());
    // A control the form paints: the box the form paints it in.
    if (window == nullptr) {
        const auto* graphic = dynamic_cast<const win32::GraphicPeer*>(&control.Peer());
        return graphic != nullptr ? graphic->Bounds() : TRect{};
    }
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

namespace {

// Reads the font a control draws its text in, selected into a device context of the control's window.
// A control the form paints: the font the form paints it in, in a device context of the form.
template <typename Read>
auto WithShownFont(TControl& control, Read read) -> decltype(read(HDC{})) {
    HWND window = win32::WindowOf(control.Peer());
    HFONT font = nullptr;
    if (window != nullptr) {
        font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    } else if (const auto* peer = dynamic_cast<const win32::Win32ControlPeer*>(&control.Peer());
               peer != nullptr && peer->ControlFont() != nullptr) {
        window = FormWindow(control.Parent());
        font = peer->ControlFont()->Handle();
    }
    if (window == nullptr) return {};
    const HDC dc = GetDC(window);
    const HGDIOBJ previous = SelectObject(dc, font != nullptr ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    auto result = read(dc);
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    return result;
}

}  // namespace

std::int32_t ShownFontHeight(TControl& control) {
    return WithShownFont(control, [](HDC dc) -> std::int32_t {
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        // The character height: the cell less the leading inside it.
        return metrics.tmHeight - metrics.tmInternalLeading;
    });
}

std::u16string ShownFontFamily(TControl& control) {
    return WithShownFont(control, [](HDC dc) {
        wchar_t face[LF_FACESIZE] = {};
        GetTextFaceW(dc, LF_FACESIZE, face);
        return win32::FromWide(face, std::wcslen(face));
    });
}

// The open list's client height in whole items.
std::int32_t OpenListRows(TControl& control) {
    const HWND window = ComboBoxOf(control);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (window == nullptr || GetComboBoxInfo(window, &info) == FALSE) return 0;
    SendMessageW(window, CB_SHOWDROPDOWN, TRUE, 0);
    ProcessEvents();
    RECT client{};
    GetClientRect(info.hwndList, &client);
    const auto item = static_cast<LONG>(SendMessageW(info.hwndList, LB_GETITEMHEIGHT, 0, 0));
    SendMessageW(window, CB_SHOWDROPDOWN, FALSE, 0);
    ProcessEvents();
    return item > 0 ? static_cast<std::int32_t>((client.bottom - client.top) / item) : 0;
}

TPoint ShownClientSize(TForm& form) {
    RECT client{};
    GetClientRect(FormWindow(form), &client);
    return {client.right - client.left, client.bottom - client.top};
}

double DevicePixelRatio(TForm&) { return 1.0; }

// What Windows suggests to a window dragged onto a monitor of another density: its client area scaled by
// the ratio of the two, with the frame of the new density, and its top-left corner where it is.
std::optional<TRect> MoveToDpi(TForm& form, int dpi) {
    const HWND window = FormWindow(form);
    const int from = static_cast<int>(win32::FormWindowFromHandle(window)->Dpi());
    RECT client{};
    GetClientRect(window, &client);
    RECT frame{};
    GetWindowRect(window, &frame);
    RECT suggested{0, 0, MulDiv(client.right, dpi, from), MulDiv(client.bottom, dpi, from)};
    win32::AdjustWindowRectForDpi(suggested, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)),
                                  static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)), static_cast<UINT>(dpi));
    OffsetRect(&suggested, frame.left - suggested.left, frame.top - suggested.top);
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    ProcessEvents();
    return TRect{suggested.left, suggested.top, suggested.right - suggested.left, suggested.bottom - suggested.top};
}

bool IsOwnedBy(TForm& form, TForm& owner) { return GetWindow(FormWindow(form), GW_OWNER) == FormWindow(owner); }

Bitmap32 Grab(TForm& form) {
    const HWND window = FormWindow(form);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT client{};
    GetClientRect(window, &client);
    Bitmap32 bitmap{client.right, client.bottom, {}};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = bitmap.Width;
    info.bmiHeader.biHeight = -bitmap.Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HDC memory = CreateCompatibleDC(nullptr);
    const HGDIOBJ previous = SelectObject(memory, dib);
    if (IsWindowVisible(window) != FALSE) {
        // What is on the screen, child windows included.
        const HDC screen = GetDC(window);
        BitBlt(memory, 0, 0, bitmap.Width, bitmap.Height, screen, 0, 0, SRCCOPY);
        ReleaseDC(window, screen);
    } else {
        SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
    }
    GdiFlush();
    const auto count = static_cast<std::size_t>(bitmap.Width) * static_cast<std::size_t>(bitmap.Height);
    bitmap.Pixels.resize(count);
    if (bits != nullptr) std::memcpy(bitmap.Pixels.data(), bits, count * sizeof(std::uint32_t));
    for (std::uint32_t& pixel : bitmap.Pixels) pixel |= 0xFF000000u;
    SelectObject(memory, previous);
    DeleteDC(memory);
    DeleteObject(dib);
    return bitmap;
}

Bitmap32 GrabWithPlainButton(TControl& button) {
    const HWND shown = win32::WindowOf(button.Peer());
    if (shown == nullptr) return {};
    const HWND form = GetParent(shown);
    RECT bounds{};
    GetWindowRect(shown, &bounds);
    MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&bounds), 2);
    std::vector<wchar_t> text(static_cast<std::size_t>(GetWindowTextLengthW(shown)) + 1);
    GetWindowTextW(shown, text.data(), static_cast<int>(text.size()));
    const HWND plain = CreateWindowExW(0, WC_BUTTONW, text.data(), WS_CHILD | BS_PUSHBUTTON, bounds.left, bounds.top,
                                       bounds.right - bounds.left, bounds.bottom - bounds.top, form, nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
    SendMessageW(plain, WM_SETFONT, static_cast<WPARAM>(SendMessageW(shown, WM_GETFONT, 0, 0)), FALSE);
    ShowWindow(shown, SW_HIDE);
    ShowWindow(plain, SW_SHOWNA);
    Bitmap32 image = Grab(button.Parent());
    DestroyWindow(plain);
    ShowWindow(shown, SW_SHOWNA);
    ProcessEvents();
    return image;
}

std::u16string ResolvedFamily(const TFont& font) {
    // The family that the font file GDI picked names for itself (its "name" table, name 1 for Windows in
    // US English): GetTextFace and the outline metrics give back the requested name even where a
    // replacement (Wine's Fonts\Replacements, Windows' FontSubstitutes) draws another face.
    const win32::Font handle(font);
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, handle.Handle());
    constexpr DWORD kNameTable = 'n' | 'a' << 8 | 'm' << 16 | 'e' << 24;
    std::vector<std::uint8_t> table;
    if (const DWORD size = GetFontData(dc, kNameTable, 0, nullptr, 0); size != GDI_ERROR && size != 0) {
        table.resize(size);
        if (GetFontData(dc, kNameTable, 0, table.data(), size) != size) table.clear();
    }
    SelectObject(dc, previous);
    DeleteDC(dc);

    const auto word = [&table](std::size_t at) -> unsigned {
        return at + 1 < table.size() ? static_cast<unsigned>(table[at] << 8 | table[at + 1]) : 0u;
    };
    const std::size_t count = word(2);
    const std::size_t strings = word(4);
    for (std::size_t record = 6; record < 6 + 12 * count; record += 12) {
        if (word(record) != 3 || word(record + 4) != 0x409 || word(record + 6) != 1) continue;
        const std::size_t length = word(record + 8);
        const std::size_t offset = strings + word(record + 10);
        std::u16string family;
        for (std::size_t at = offset; at + 1 < offset + length; at += 2) family += static_cast<char16_t>(word(at));
        return family;
    }
    return {};
}

namespace {

using Microsoft::WRL::ComPtr;

ComPtr<IAccessible> ClientObject(HWND window) {
    static const bool initialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    (void)initialised;
    ComPtr<IAccessible> accessible;
    // __uuidof: mingw-w64's oleacc import library resolves IID_IAccessible to code, not to the GUID.
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(accessible.GetAddressOf())))) {
        return nullptr;
    }
    return accessible;
}

// The control as Microsoft Active Accessibility presents it: a child window's client object, or for a
// control the form paints the child that the form's object finds at the control's centre. Null when none.
struct Accessible {
    ComPtr<IAccessible> object;
    LONG child = CHILDID_SELF;
};

Accessible AccessibleOf(TControl& control) {
    if (const HWND window = win32::WindowOf(control.Peer())) return {ClientObject(window), CHILDID_SELF};
    const HWND form = FormWindow(control.Parent());
    const ComPtr<IAccessible> parent = ClientObject(form);
    if (!parent) return {};
    const TRect shown = ShownBounds(control);
    POINT centre{shown.Left + shown.Width / 2, shown.Top + shown.Height / 2};
    ClientToScreen(form, &centre);
    VARIANT found;
    VariantInit(&found);
    Accessible result;
    if (SUCCEEDED(parent->accHitTest(centre.x, centre.y, &found))) {
        if (found.vt == VT_I4 && found.lVal != CHILDID_SELF) {
            result = {parent, found.lVal};
        } else if (found.vt == VT_DISPATCH && found.pdispVal != nullptr) {
            found.pdispVal->QueryInterface(__uuidof(IAccessible),
                                           reinterpret_cast<void**>(result.object.GetAddressOf()));
        }
    }
    VariantClear(&found);
    return result;
}

// Qt's names for the MSAA roles (Qt's roles are MSAA's numbers), so that the tests of every backend read
// alike; any other role by its number.
std::string RoleName(LONG role) {
    static const std::pair<LONG, const char*> names[] = {
        {ROLE_SYSTEM_WINDOW, "Window"},         {ROLE_SYSTEM_CLIENT, "Client"},
        {ROLE_SYSTEM_GRAPHIC, "Graphic"},       {ROLE_SYSTEM_STATICTEXT, "StaticText"},
        {ROLE_SYSTEM_TEXT, "EditableText"},     {ROLE_SYSTEM_PUSHBUTTON, "Button"},
        {ROLE_SYSTEM_CHECKBUTTON, "CheckBox"},  {ROLE_SYSTEM_RADIOBUTTON, "RadioButton"},
        {ROLE_SYSTEM_COMBOBOX, "ComboBox"},     {ROLE_SYSTEM_LIST, "List"},
    };
    for (const auto& [id, name] : names) {
        if (id == role) return name;
    }
    return "MSAA role " + std::to_string(role);
}

VARIANT Child(LONG id) {
    VARIANT child;
    VariantInit(&child);
    child.vt = VT_I4;
    child.lVal = id;
    return child;
}

}  // namespace

std::u16string AccessibleName(TControl& control) {
    const Accessible accessible = AccessibleOf(control);
    if (!accessible.object) return {};
    BSTR name = nullptr;
    std::u16string result;
    if (SUCCEEDED(accessible.object->get_accName(Child(accessible.child), &name)) && name != nullptr) {
        result = win32::FromWide(name, SysStringLen(name));
        SysFreeString(name);
    }
    return result;
}

std::string AccessibleRole(TControl& control) {
    const Accessible accessible = AccessibleOf(control);
    if (!accessible.object) return {};
    VARIANT role;
    VariantInit(&role);
    std::string result;
    if (SUCCEEDED(accessible.object->get_accRole(Child(accessible.child), &role)) && role.vt == VT_I4) {
        result = RoleName(role.lVal);
    }
    VariantClear(&role);
    return result;
}

namespace {

std::function<void()>& PendingAnswer() {
    static std::function<void()> pending;
    return pending;
}

// The box of this thread's that shows: the system's dialog class.
HWND ShownMessageBox() {
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM result) -> BOOL {
            wchar_t name[16] = {};
            GetClassNameW(window, name, 16);
            if (std::wcscmp(name, L"#32770") != 0 || IsWindowVisible(window) == FALSE) return TRUE;
            *reinterpret_cast<HWND*>(result) = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

}  // namespace

// A thread timer: the box's own modal loop dispatches it, until the box shows and is answered.
void AnswerNextMessageBox(std::function<void()> whileShown) {
    PendingAnswer() = std::move(whileShown);
    SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR timer, DWORD) {
        const HWND box = ShownMessageBox();
        if (box == nullptr) return;
        KillTimer(nullptr, timer);
        std::exchange(PendingAnswer(), nullptr)();
        SendMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    });
}

}  // namespace platform::drive
