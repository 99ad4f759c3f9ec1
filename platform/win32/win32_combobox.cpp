#include <inputscope.h>
#include <oleacc.h>

#include "platform/forms/combobox.h"
#include "platform/win32/win32_support.h"

namespace platform::win32 {
namespace {

// A CBS_DROPDOWN combo box: an edit field with a list below. It completes nothing itself; typed
// characters go first to TComboBox, which decides completion and the selected item on every backend.
// The control also changes the field on its own, without a notification: opening the list completes
// the field to the first item it begins with. So after every message to the combo box or its field that
// may change it the peer compares the field with what TComboBox last set, and reports any difference
// (FollowField).
class Win32ComboBoxPeer final : public ControlPeerOf<backend::ComboBoxPeer> {
public:
    Win32ComboBoxPeer(TComboBox& comboBox, FormWindow& form)
        : ControlPeerOf(form, WC_COMBOBOXW, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL,
                        ROLE_SYSTEM_COMBOBOX),
          comboBox_(comboBox) {
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        GetComboBoxInfo(hwnd_, &info);
        edit_ = info.hwndItem;
        Subclass(edit_, &Win32ComboBoxPeer::EditProc, 1, reinterpret_cast<DWORD_PTR>(this));
        Subclass(hwnd_, &Win32ComboBoxPeer::ComboProc, 1, reinterpret_cast<DWORD_PTR>(this));
    }
    ~Win32ComboBoxPeer() override {
        Unsubclass(hwnd_, &Win32ComboBoxPeer::ComboProc, 1);
        Unsubclass(edit_, &Win32ComboBoxPeer::EditProc, 1);
    }

    void SetBounds(const TRect& bounds) override {
        bounds_ = bounds;
        boundsGiven_ = true;
        FitField();
        Place();
    }

    // A new font sizes the field anew; it is fitted to the height given again.
    void SetFont(const TFont& font) override {
        ControlPeerOf::SetFont(font);
        fitted_ = 0;
        FitField();
        Place();
    }

    void SetItems(std::span<const std::u16string> items) override {
        const ProgramChange change(*this);
        SendMessageW(hwnd_, CB_RESETCONTENT, 0, 0);
        for (const auto& item : items) SendMessageW(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item)));
        if (GetWindowTextLengthW(edit_) != 0) SetWindowTextW(edit_, L"");
        shown_.clear();
    }

    // The field then cuts a paste to what fits, and types nothing beyond it (EN_MAXTEXT).
    void SetMaxLength(std::size_t length) override { SendMessageW(hwnd_, CB_LIMITTEXT, length, 0); }

    void SetDropDownCount(std::int32_t rows) override {
        rows_ = rows;
        SendMessageW(hwnd_, CB_SETMINVISIBLE, static_cast<WPARAM>(rows), 0);
        Place();
    }

    // What the touch keyboard reads to offer digits: the field's input scope. The text services
    // (msctf.dll, which the import libraries lack) are asked only where they are already loaded, as
    // Windows loads them for every program with a window: loading them here would slow the start.
    void SetNumericInput(bool numeric) override {
        using SetInputScopeFunction = HRESULT(WINAPI*)(HWND, InputScope);
        const HMODULE services = GetModuleHandleW(L"msctf.dll");
        if (services == nullptr) return;
        const auto setInputScope = reinterpret_cast<SetInputScopeFunction>(
            reinterpret_cast<void (*)()>(GetProcAddress(services, "SetInputScope")));
        if (setInputScope != nullptr) setInputScope(edit_, numeric ? IS_NUMBER : IS_DEFAULT);
    }

    void SetState(std::int32_t itemIndex, std::u16string_view text) override {
        const ProgramChange change(*this);
        const std::u16string wanted(text);
        const std::u16string before = WindowText(edit_);
        DWORD start = 0;
        DWORD end = 0;
        SendMessageW(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        if (SendMessageW(hwnd_, CB_GETCURSEL, 0, 0) != itemIndex) {
            SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(itemIndex), 0);
        }
        if (WindowText(edit_) != wanted) SetWindowTextW(edit_, Wide(wanted));
        // The same text keeps the caret and the highlight where the user had them; a new one has the caret at
        // its end, where SetWindowText leaves it at the start and CB_SETCURSEL highlights it all.
        if (before == wanted) {
            SendMessageW(edit_, EM_SETSEL, start, static_cast<LPARAM>(end));
        } else {
            SendMessageW(edit_, EM_SETSEL, wanted.size(), static_cast<LPARAM>(wanted.size()));
        }
        shown_ = wanted;
    }

    void SetSelection(std::size_t start, std::size_t length) override {
        SendMessageW(edit_, EM_SETSEL, start, static_cast<LPARAM>(start + length));
    }

    std::u16string Text() const override { return WindowText(edit_); }

    std::size_t SelStart() const override {
        DWORD start = 0;
        SendMessageW(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
        return start;
    }

    std::size_t SelLength() const override {
        DWORD start = 0;
        DWORD end = 0;
        SendMessageW(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return end - start;
    }

    // The line of the font at 96 dpi, as the form's sizes are: its ascent and descent as GDI measures them.
    std::int32_t LineHeight() const override {
        const Font design(description_, kDesignDpi);
        const HDC dc = GetDC(hwnd_);
        const HGDIOBJ previous = SelectObject(dc, design.Handle());
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, previous);
        ReleaseDC(hwnd_, dc);
        return metrics.tmHeight;
    }

    // The notifications come while the combo box is still at work on the message that caused them;
    // the field is looked at once that message is done.
    void Command(WORD) override {}

private:
    // The closed box is made as high as the bounds say, scaled to the density. The control sizes its field
    // from the font alone, and keeps margins and frame of the system's density (Wine's stay as at 96 dpi):
    // at 96 dpi that is the height given already, at another a box too low for its line. The field's height
    // given and the one read back differ by a margin of the control's own (Wine's by 2): a second step
    // corrects the first by what it finds.
    void FitField() {
        if (bounds_.Height <= 0) return;
        const int wanted = Scale(bounds_.Height, form_.Dpi());
        if (wanted == fitted_) return;
        fitted_ = wanted;
        auto field = static_cast<int>(SendMessageW(hwnd_, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
        for (int step = 0; step < 2; ++step) {
            RECT rect{};
            GetWindowRect(hwnd_, &rect);
            const int closed = rect.bottom - rect.top;
            if (closed == wanted) return;
            field += wanted - closed;
            SendMessageW(hwnd_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
        }
    }

    // The window's height given to a drop-down combo box is that of the field and the open list together;
    // the field's own height follows from the font. Nothing is placed before the bounds are given, nor
    // placed again where it stands: each move also lays out the hidden list, a top-level window, which
    // costs round trips to the window system (under Wine, to its server and to X).
    void Place() {
        if (!boundsGiven_) return;
        const auto field = static_cast<int>(SendMessageW(hwnd_, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
        const auto item = static_cast<int>(SendMessageW(hwnd_, CB_GETITEMHEIGHT, 0, 0));
        const UINT dpi = form_.Dpi();
        const int frame = 2 * SystemMetricForDpi(SM_CYEDGE, dpi) + Scale(2, dpi);
        const int listHeight = rows_ * item + Scale(2, dpi);
        const TRect shown = Scale(bounds_, dpi);
        const int height = std::max(shown.Height, field + frame) + listHeight;
        const RECT wanted{shown.Left, shown.Top, shown.Left + shown.Width, shown.Top + height};
        if (EqualRect(&wanted, &placed_) != FALSE) return;
        placed_ = wanted;
        SetWindowPos(hwnd_, nullptr, shown.Left, shown.Top, shown.Width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // Messages that can change neither the field's text nor the list's selection. They are most of what
    // the two windows receive (painting, hit-testing, the mouse moving, the caret's timer, the queries
    // sent here and by Wine itself), and looking at the field after each of them took a tenth of the
    // program's start-up under Wine.
    static bool LeavesFieldAlone(UINT message) {
        switch (message) {
        case WM_PAINT:
        case WM_NCPAINT:
        case WM_ERASEBKGND:
        case WM_PRINTCLIENT:
        case WM_NCHITTEST:
        case WM_SETCURSOR:
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE:
        case WM_MOUSEHOVER:
        case WM_MOUSELEAVE:
        case WM_NCMOUSELEAVE:
        case WM_TIMER:
        case WM_GETTEXT:
        case WM_GETTEXTLENGTH:
        case WM_GETDLGCODE:
        case WM_GETOBJECT:
        case WM_GETFONT:
        case WM_SETFONT:
        case WM_WINDOWPOSCHANGING:
        case WM_WINDOWPOSCHANGED:
        case WM_NCCALCSIZE:
        case WM_MOVE:
        case WM_SIZE:
        case WM_SHOWWINDOW:
        case WM_QUERYUISTATE:
        case WM_UPDATEUISTATE:
        case WM_CHANGEUISTATE:
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
        case CB_GETEDITSEL:
        case CB_GETCOUNT:
        case CB_GETCURSEL:
        case CB_GETLBTEXT:
        case CB_GETLBTEXTLEN:
        case CB_GETITEMDATA:
        case CB_GETDROPPEDCONTROLRECT:
        case CB_GETITEMHEIGHT:
        case CB_GETEXTENDEDUI:
        case CB_GETDROPPEDSTATE:
        case CB_GETTOPINDEX:
        case CB_GETDROPPEDWIDTH:
        case CB_GETCOMBOBOXINFO:
        case CB_SETMINVISIBLE:
        case CB_GETMINVISIBLE:
        case CB_SETITEMHEIGHT:
        case CB_LIMITTEXT:
        case EM_GETSEL:
        case EM_GETRECT:
        case EM_GETLINECOUNT:
        case EM_GETMODIFY:
        case EM_GETLIMITTEXT:
        case EM_LIMITTEXT:
        case EM_GETMARGINS:
        case EM_POSFROMCHAR:
        case EM_CHARFROMPOS:
            return true;
        default:
            return false;
        }
    }

    // Counts the messages to the combo box and its field being handled, so that the field is looked at
    // once the outermost is done, if any of them, at whatever depth, may have changed it (a mouse move
    // while the button holds the capture opens the list through the messages it sends on). FollowField
    // counts itself, so that what it sends is not looked at again.
    class Handling {
    public:
        Handling(Win32ComboBoxPeer& peer, UINT message) : peer_(peer) {
            ++peer.depth_;
            if (!LeavesFieldAlone(message)) peer.fieldMayHaveChanged_ = true;
        }
        ~Handling() {
            if (--peer_.depth_ == 0 && peer_.fieldMayHaveChanged_) {
                peer_.FollowField();
                // What TComboBox set in answer is its own state, nothing to look at again.
                peer_.fieldMayHaveChanged_ = false;
            }
        }
        Handling(const Handling&) = delete;
        Handling& operator=(const Handling&) = delete;

    private:
        Win32ComboBoxPeer& peer_;
    };

    // The one place where the field's changes reach TComboBox, whatever made them: typing, deleting,
    // pasting, undo, the list opened, closed or stepped through, an item picked. While the list is open
    // its highlight may wander with the mouse; only the field counts then.
    void FollowField() {
        ReportUserAction([this] {
            ++depth_;
            const std::u16string text = WindowText(edit_);
            const bool open = SendMessageW(hwnd_, CB_GETDROPPEDSTATE, 0, 0) != FALSE;
            const auto highlighted = static_cast<std::int32_t>(SendMessageW(hwnd_, CB_GETCURSEL, 0, 0));
            if (text != shown_ || (!open && highlighted != comboBox_.ItemIndex())) comboBox_.TextEdited(text);
            --depth_;
        });
    }

    // The text in front of the caret, or in front of the highlighted part.
    std::u16string TextBeforeSelection() const {
        const std::u16string text = WindowText(edit_);
        const std::size_t start = std::min(SelStart(), text.size());
        return text.substr(0, start);
    }

    static LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                     DWORD_PTR data) {
        auto* peer = reinterpret_cast<Win32ComboBoxPeer*>(data);
        const Handling handling(*peer, message);
        // A Russian layout through an input method commits letters as WM_IME_CHAR, not WM_CHAR.
        if (message == WM_CHAR || message == WM_IME_CHAR) {
            const auto character = static_cast<char16_t>(wParam);
            const bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0 && (GetKeyState(VK_MENU) & 0x8000) == 0;
            const bool printable = character >= 0x20 && character != 0x7F && !control;
            bool completed = false;
            if (printable) {
                peer->ReportUserAction(
                    [&] { completed = peer->comboBox_.CharacterTyped(peer->TextBeforeSelection(), {&character, 1}); });
            }
            if (completed) return 0;
        }
        return CallNextSubclass(hwnd, message, wParam, lParam);
    }

    static LRESULT CALLBACK ComboProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                      DWORD_PTR data) {
        const Handling handling(*reinterpret_cast<Win32ComboBoxPeer*>(data), message);
        return CallNextSubclass(hwnd, message, wParam, lParam);
    }

    TComboBox& comboBox_;
    HWND edit_ = nullptr;
    bool boundsGiven_ = false;
    RECT placed_{};
    int fitted_ = 0;  // the closed box's height the field was last fitted to, in pixels
    std::int32_t rows_ = 8;
    int depth_ = 0;
    bool fieldMayHaveChanged_ = false;
    std::u16string shown_;  // the field's text as TComboBox last set it
};

}  // namespace
}  // namespace platform::win32

namespace platform::backend {

std::unique_ptr<ComboBoxPeer> CreateComboBoxPeer(TComboBox& comboBox, FormPeer& parent) {
    return std::make_unique<win32::Win32ComboBoxPeer>(comboBox, win32::FormWindowOf(parent));
}

}  // namespace platform::backend
