#include "platform/win32/win32_form.h"

#include <algorithm>

#include "platform/forms/form.h"

namespace platform::win32 {
namespace {

constexpr wchar_t kFormClass[] = L"PlatformForm";
// A press that assistive technology asked for, done from the message loop rather than inside its call.
constexpr UINT kPressPosted = WM_APP + 1;

void RegisterFormClass(WNDPROC procedure) {
    static const bool registered = [procedure] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        // No CS_DBLCLKS: two quick clicks on a label are two clicks.
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kFormClass;
        return RegisterClassExW(&windowClass) != 0;
    }();
    (void)registered;
}

Win32ControlPeer* ControlPeerOfWindow(HWND hwnd) {
    return reinterpret_cast<Win32ControlPeer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

}  // namespace

Win32FormPeer::Win32FormPeer(TForm& form, backend::FormPeer* owner) : form_(form), owned_(owner != nullptr) {
    RegisterFormClass(&Win32FormPeer::WindowProc);
    brush_ = CreateSolidBrush(color_);
    // Owned, the window has no taskbar button and stays in front of its owner; the main form owns the button.
    const HWND ownerWindow = owner != nullptr ? WindowOf(*owner) : nullptr;
    // The window system places it; its size is the form's, set right after. WM_NCCREATE has set hwnd_.
    try {
        CreateWindowOrThrow(owned_ ? 0 : WS_EX_APPWINDOW, kFormClass, Style(), CW_USEDEFAULT, CW_USEDEFAULT, 0, 0,
                            ownerWindow, nullptr, this);
    } catch (...) {
        hwnd_ = nullptr;
        DeleteObject(brush_);
        throw;
    }
    // The density of the monitor it was made on; WM_DPICHANGED tells of any other.
    dpi_ = DpiOfWindow(hwnd_);
    if (HICON big = ApplicationIcon(false)) SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    if (HICON small = ApplicationIcon(true)) {
        SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    }
}

Win32FormPeer::~Win32FormPeer() {
    if (hwnd_ != nullptr) DestroyWindow(hwnd_);
    DeleteObject(brush_);
}

DWORD Win32FormPeer::Style() const {
    // The fixed frame keeps the system menu, minimise and maximise; only dragging the frame is gone.
    const DWORD frame = fixedFrame_ ? WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX
                                    : WS_OVERLAPPEDWINDOW;
    return frame | WS_CLIPCHILDREN;
}

void Win32FormPeer::SetCaption(std::u16string_view caption) {
    const std::u16string text(caption);
    SetWindowTextW(hwnd_, Wide(text));
}

void Win32FormPeer::SetClientSize(std::int32_t width, std::int32_t height) {
    sized_ = true;
    clientWidth_ = width;
    clientHeight_ = height;
    ApplyClientSize();
}

void Win32FormPeer::ApplyClientSize() {
    RECT rect{0, 0, Scale(clientWidth_, dpi_), Scale(clientHeight_, dpi_)};
    AdjustWindowRectForDpi(rect, static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE)),
                           static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)), dpi_);
    SetWindowPos(hwnd_, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Moved to a monitor of another density: every control at the new one, then the window takes the place
// and size the system suggests, which keeps it under the pointer while it is dragged across.
void Win32FormPeer::DpiChanged(UINT dpi, const RECT& suggested) {
    if (dpi == 0) return;
    dpi_ = dpi;
    for (GraphicPeer* graphic : graphics_) graphic->DpiChanged();
    for (HWND child = GetWindow(hwnd_, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (Win32ControlPeer* control = ControlPeerOfWindow(child)) control->DpiChanged();
    }
    SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void Win32FormPeer::SetColor(TColor color) {
    color_ = ToColorRef(color);
    DeleteObject(brush_);
    brush_ = CreateSolidBrush(color_);
    if (IsWindowVisible(hwnd_) != FALSE) InvalidateRect(hwnd_, nullptr, FALSE);
}

void Win32FormPeer::SetBorderStyle(TBorderStyle style) {
    fixedFrame_ = style == TBorderStyle::bsSingle;
    const auto visible = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE)) & WS_VISIBLE;
    SetWindowLongPtrW(hwnd_, GWL_STYLE, static_cast<LONG_PTR>(Style() | visible));
    SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (clientWidth_ > 0 || clientHeight_ > 0) ApplyClientSize();
}

void Win32FormPeer::SetIcon(std::u16string_view resourceName) {
    icons_[0] = LoadIconResource(resourceName, false);
    icons_[1] = LoadIconResource(resourceName, true);
    if (icons_[0] != nullptr) SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icons_[0]));
    if (icons_[1] != nullptr) SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icons_[1]));
}

void Win32FormPeer::SetTabOrder(std::span<backend::ControlPeer* const> controls) {
    tabOrder_.clear();
    for (backend::ControlPeer* control : controls) {
        if (HWND window = WindowOf(*control)) tabOrder_.emplace_back(window, control);
    }
}

void Win32FormPeer::Show() {
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    UpdateWindow(hwnd_);
}

void Win32FormPeer::Hide() { ShowWindow(hwnd_, SW_HIDE); }

bool Win32FormPeer::IsVisible() const { return hwnd_ != nullptr && IsWindowVisible(hwnd_) != FALSE; }

bool Win32FormPeer::IsActive() const { return IsVisible() && GetActiveWindow() == hwnd_; }

TRect Win32FormPeer::FrameBounds() const {
    RECT rect{};
    GetWindowRect(hwnd_, &rect);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

void Win32FormPeer::MoveFrameTo(TPoint topLeft) {
    SetWindowPos(hwnd_, nullptr, topLeft.X, topLeft.Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Read once and again after each change of the displays: every one of these metrics makes Wine look its
// display devices up through its server, and the form asks at each move while it is settling.
TRect Win32FormPeer::Desktop() const {
    if (!desktopKnown_) {
        desktop_ = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                    GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
        desktopKnown_ = true;
    }
    return desktop_;
}

void Win32FormPeer::AddGraphic(GraphicPeer& graphic) { graphics_.push_back(&graphic); }

void Win32FormPeer::RemoveGraphic(GraphicPeer& graphic) {
    std::erase(graphics_, &graphic);
    if (pressed_ == &graphic) pressed_ = nullptr;
    std::replace(pressesPosted_.begin(), pressesPosted_.end(), static_cast<const GraphicPeer*>(&graphic),
                 static_cast<const GraphicPeer*>(nullptr));
}

void Win32FormPeer::PostPress(const GraphicPeer& graphic) {
    pressesPosted_.push_back(&graphic);
    PostMessageW(hwnd_, kPressPosted, 0, 0);
}

// A form not on screen is painted whole when it is shown. Its labels and pictures change many times
// while it is being built, and under Wine each invalidation is a round trip to its server.
void Win32FormPeer::Invalidate(const TRect& area) {
    if (IsWindowVisible(hwnd_) == FALSE) return;
    const RECT rect = ToRECT(area);
    InvalidateRect(hwnd_, &rect, FALSE);
}

// The form decides where the focus goes.
bool Win32FormPeer::HandleTab(HWND focus, bool backwards) {
    if (tabOrder_.empty()) return false;
    const auto current = std::find_if(tabOrder_.begin(), tabOrder_.end(), [focus](const auto& control) {
        return control.first == focus || IsChild(control.first, focus) != FALSE;
    });
    form_.TabPressed(current != tabOrder_.end() ? current->second : nullptr, backwards);
    return true;
}

void Win32FormPeer::FocusControl(HWND control) {
    if (control != nullptr) SetFocus(control);
}

bool Win32FormPeer::HasFocusedControl() const {
    const HWND focus = GetFocus();
    return focus != nullptr && IsChild(hwnd_, focus) != FALSE;
}

void Win32FormPeer::FocusControl(backend::ControlPeer& control) { FocusControl(WindowOf(control)); }

void Win32FormPeer::PaintContent(HDC dc, const RECT& area) const {
    FillRect(dc, &area, brush_);
    for (const bool underlay : {true, false}) {
        for (const GraphicPeer* graphic : graphics_) {
            if (graphic->Underlay() != underlay || !graphic->Shown()) continue;
            const RECT bounds = ToRECT(graphic->Bounds());
            RECT visible{};
            if (IntersectRect(&visible, &bounds, &area) == FALSE) continue;
            const int saved = SaveDC(dc);
            IntersectClipRect(dc, visible.left, visible.top, visible.right, visible.bottom);
            graphic->Paint(dc);
            RestoreDC(dc, saved);
        }
    }
}

void Win32FormPeer::Paint() {
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(hwnd_, &paint);
    const RECT& area = paint.rcPaint;
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width > 0 && height > 0) {
        // Drawn off screen first: the picture and the labels over it appear at once, without flicker.
        const HDC buffer = CreateCompatibleDC(dc);
        const HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
        const HGDIOBJ previous = SelectObject(buffer, bitmap);
        SetWindowOrgEx(buffer, area.left, area.top, nullptr);
        PaintContent(buffer, area);
        SetWindowOrgEx(buffer, 0, 0, nullptr);
        BitBlt(dc, area.left, area.top, width, height, buffer, 0, 0, SRCCOPY);
        SelectObject(buffer, previous);
        DeleteObject(bitmap);
        DeleteDC(buffer);
    }
    EndPaint(hwnd_, &paint);
}

GraphicPeer* Win32FormPeer::ClickableAt(POINT point) const {
    for (auto graphic = graphics_.rbegin(); graphic != graphics_.rend(); ++graphic) {
        if (!(*graphic)->Clickable() || !(*graphic)->Shown()) continue;
        const RECT bounds = ToRECT((*graphic)->Bounds());
        if (PtInRect(&bounds, point) != FALSE) return *graphic;
    }
    return nullptr;
}

LRESULT CALLBACK Win32FormPeer::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* peer = static_cast<Win32FormPeer*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        peer->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(peer));
    }
    auto* peer = reinterpret_cast<Win32FormPeer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (peer == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        peer->hwnd_ = nullptr;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return peer->Handle(message, wParam, lParam);
}

LRESULT Win32FormPeer::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            Paint();
            return 0;
        case WM_PRINTCLIENT: {
            RECT client{};
            GetClientRect(hwnd_, &client);
            PaintContent(reinterpret_cast<HDC>(wParam), client);
            return 0;
        }
        case WM_SIZE:
            // Until the form has given its size, the sizes the window passes through are none of its own.
            if (sized_ && wParam != SIZE_MINIMIZED) {
                form_.ClientResized(Unscale(LOWORD(lParam), dpi_), Unscale(HIWORD(lParam), dpi_));
                form_.FrameChanged();
            }
            return 0;
        case WM_DPICHANGED:
            DpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WM_MOVE:
            form_.FrameChanged();
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                const HWND focus = GetFocus();
                if (focus != nullptr && IsChild(hwnd_, focus) != FALSE) savedFocus_ = focus;
            } else if (HIWORD(wParam) == 0) {
                // Like a dialog: the control that had the focus gets it back; where none had it, the form decides.
                const bool saved = savedFocus_ != nullptr && IsWindow(savedFocus_) != FALSE &&
                                   IsChild(hwnd_, savedFocus_) != FALSE && IsWindowVisible(savedFocus_) != FALSE;
                if (saved) FocusControl(savedFocus_);
                form_.Activated();
            }
            return 0;
        case WM_DISPLAYCHANGE:
            desktopKnown_ = false;
            break;
        case WM_CLOSE:
            // The form decides: the main form ends the application, any other one hides.
            form_.CloseRequested();
            return 0;
        case WM_COMMAND:
            if (lParam != 0) {
                if (Win32ControlPeer* control = ControlPeerOfWindow(reinterpret_cast<HWND>(lParam))) {
                    control->Command(HIWORD(wParam));
                }
            }
            // IDOK and IDCANCEL (Enter, Escape) press nothing: the form has no default button.
            return 0;
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX: {
            const auto child = reinterpret_cast<HWND>(lParam);
            Win32ControlPeer* control = ControlPeerOfWindow(child);
            if (control == nullptr) control = ControlPeerOfWindow(GetParent(child));
            if (control != nullptr && control->ControlFont() != nullptr) {
                const auto dc = reinterpret_cast<HDC>(wParam);
                SetTextColor(dc, control->ControlFont()->Color());
                SetBkColor(dc, GetSysColor(COLOR_WINDOW));
                return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
            }
            break;
        }
        case WM_LBUTTONDOWN: {
            const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            pressed_ = ClickableAt(point);
            if (pressed_ != nullptr) SetCapture(hwnd_);
            return 0;
        }
        case WM_LBUTTONUP: {
            const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            GraphicPeer* pressed = pressed_;
            pressed_ = nullptr;
            if (GetCapture() == hwnd_) ReleaseCapture();
            // A click is a press and a release of the left button over the same control.
            if (pressed != nullptr && pressed == ClickableAt(point)) pressed->Clicked();
            return 0;
        }
        case WM_CAPTURECHANGED:
            if (reinterpret_cast<HWND>(lParam) != hwnd_) pressed_ = nullptr;
            return 0;
        case kPressPosted: {
            if (pressesPosted_.empty()) return 0;
            const GraphicPeer* posted = pressesPosted_.front();
            pressesPosted_.erase(pressesPosted_.begin());
            const auto found = std::find(graphics_.begin(), graphics_.end(), posted);
            if (found != graphics_.end()) (*found)->Clicked();
            return 0;
        }
        case WM_GETOBJECT: {
            LRESULT result = 0;
            if (AnswerGetObject(hwnd_, wParam, lParam, result)) return result;
            break;
        }
        default:
            break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

Win32FormPeer* FormWindowFromHandle(HWND hwnd) {
    if (hwnd == nullptr) return nullptr;
    wchar_t name[32] = {};
    GetClassNameW(hwnd, name, 32);
    if (lstrcmpW(name, kFormClass) != 0) return nullptr;
    return reinterpret_cast<Win32FormPeer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

FormWindow& FormWindowOf(backend::FormPeer& form) { return dynamic_cast<Win32FormPeer&>(form); }

HWND WindowOf(const backend::FormPeer& form) { return dynamic_cast<const Win32FormPeer&>(form).Handle(); }

}  // namespace platform::win32

namespace platform::backend {

std::unique_ptr<FormPeer> CreateFormPeer(TForm& form, FormPeer* owner) {
    return std::make_unique<win32::Win32FormPeer>(form, owner);
}

}  // namespace platform::backend
