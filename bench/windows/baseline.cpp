// The yardstick for the Windows build's start-up, memory and click-to-window figures: the birth-date
// window's content written straight against the Win32 API, with no form layer and no handlers. A label
// over the picture (decoded by libjpeg from the embedded JPEG), three editable combo boxes with 31, 12
// and 151 items, a button and the red "X". The button only shows a second window, so that a click has a
// window to wait for.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include <jpeglib.h>

#include "numerology/messages.h"

namespace {

// Builds a picture window with three combo boxes and a button, plus a hidden result window that
// the button shows. wWinMain first fills the globals with fonts, brush, picture and message, since
// the window procedures read them when they paint and Picker reads its font. It then registers
// both classes, creates the windows and runs the message loop. A button click reaches MainProc as
// WM_COMMAND and shows the result window. Destroying the main window posts the quit message that
// ends the loop.
constexpr wchar_t kMainClass[] = L"BaselineMain";
constexpr wchar_t kResultClass[] = L"BaselineResult";
// Passed in the menu argument when the button is created; Windows hands it back in the low word of
// wParam with WM_COMMAND.
constexpr int kButtonId = 100;

// The defaults describe an empty picture: with width and height 0 the BitBlt in MainProc copies
// nothing.
struct Picture {
    HBITMAP bitmap = nullptr;
    int width = 0;
    int height = 0;
};

HFONT Tahoma(int height, int weight = FW_NORMAL, const wchar_t* face = L"Tahoma") {
    // A negative height asks for the character height without internal leading, so Tahoma(24)
    // passes -24; a positive value would mean the taller cell height.
    return CreateFontW(-height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

HFONT pickerFont;
HFONT promptFont;
HFONT closeFont;
HBRUSH teal;
Picture picture;
HWND result;
std::wstring message;

// libjpeg's plainest decode of the embedded picture, straight into the rows of a top-down DIB section.
Picture DecodeBackground() {
    Picture decoded;
    const HRSRC found = FindResourceW(nullptr, L"BACKGROUND", MAKEINTRESOURCEW(10));  // RT_RCDATA
    // Without the resource the caller gets the empty Picture and start-up goes on.
    if (found == nullptr) return decoded;
    const auto* data = static_cast<const unsigned char*>(LockResource(LoadResource(nullptr, found)));
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    // libjpeg's standard error manager ends the process on a fatal error, so the calls below
    // return only if decoding can go on.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, SizeofResource(nullptr, found));
    jpeg_read_header(&cinfo, TRUE);
    // Must stand between the two calls around it: reading the header sets the default output
    // format, and starting the decompression fixes it. BGRX is the byte order of a 32-bit BI_RGB
    // bitmap, so rows need no conversion.
    cinfo.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&cinfo);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = static_cast<LONG>(cinfo.output_width);
    // A negative height makes the bitmap top-down. Row 0 is then the top one, matching the order
    // in which libjpeg delivers scanlines; a positive height would turn the picture upside down.
    info.bmiHeader.biHeight = -static_cast<LONG>(cinfo.output_height);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    decoded.bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    decoded.width = static_cast<int>(cinfo.output_width);
    decoded.height = static_cast<int>(cinfo.output_height);
    auto* rows = static_cast<unsigned char*>(bits);
    while (cinfo.output_scanline < cinfo.output_height) {
        // At 4 bytes a pixel the rows are already aligned to 4 bytes and have no padding. For a
        // width of 700, scanline 2 starts at byte 2 * 700 * 4 = 5600. jpeg_read_scanlines advances
        // output_scanline, which moves the row and ends the loop.
        JSAMPROW row = rows + static_cast<std::size_t>(cinfo.output_scanline) * cinfo.output_width * 4;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return decoded;
}

void DrawLabel(HDC dc, HFONT font, COLORREF color, const wchar_t* text, RECT rect, UINT flags) {
    const HGDIOBJ previous = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    // The length -1 means the text ends at its NUL, and DT_NOPREFIX draws an ampersand as itself
    // instead of underlining the next letter.
    DrawTextW(dc, text, -1, &rect, flags | DT_NOPREFIX);
    SelectObject(dc, previous);
}

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_ERASEBKGND:
            // Reports the background as erased, because WM_PAINT fills the update area itself;
            // erasing first would only add work and flicker.
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            const HDC dc = BeginPaint(hwnd, &paint);
            FillRect(dc, &paint.rcPaint, GetSysColorBrush(COLOR_BTNFACE));
            const HDC source = CreateCompatibleDC(dc);
            const HGDIOBJ previous = SelectObject(source, picture.bitmap);
            BitBlt(dc, 0, 0, picture.width, picture.height, source, 0, 0, SRCCOPY);
            // The picture's bitmap is taken out of the memory DC before that DC is deleted, so the
            // next paint can select it into a new one.
            SelectObject(source, previous);
            DeleteDC(source);
            DrawLabel(dc, promptFont, GetSysColor(COLOR_SCROLLBAR), L"Введите дату своего рождения",
                      {169, 16, 700, 16 + 33}, DT_SINGLELINE);
            DrawLabel(dc, closeFont, RGB(255, 0, 0), L"X", {648, 440, 648 + 31, 440 + 60}, DT_SINGLELINE);
            EndPaint(hwnd, &paint);
            return 0;
        }
        case WM_COMMAND:
            // The pickers also send WM_COMMAND for their own notifications, so both the id and the
            // notification code are checked.
            if (LOWORD(wParam) == kButtonId && HIWORD(wParam) == BN_CLICKED) {
                ShowWindow(result, SW_SHOW);
                SetForegroundWindow(result);
            }
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

LRESULT CALLBACK ResultProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            const HDC dc = BeginPaint(hwnd, &paint);
            // No fill is needed here: BeginPaint has the background erased with the class's teal
            // brush, and the transparent text goes on top.
            DrawLabel(dc, promptFont, RGB(0, 0, 0), message.c_str(), {24, 24, 24 + 473, 24 + 298},
                      DT_CENTER | DT_WORDBREAK);
            DrawLabel(dc, closeFont, RGB(255, 0, 0), L"X", {466, 328, 466 + 31, 328 + 60}, DT_SINGLELINE);
            EndPaint(hwnd, &paint);
            return 0;
        }
        case WM_CLOSE:
            // Hides the window instead of letting DefWindowProcW destroy it, so the handle in
            // result stays valid for the next click.
            ShowWindow(hwnd, SW_HIDE);
            return 0;
        default:
            return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

HWND Picker(HWND parent, int left, int width, const std::vector<std::wstring>& items, const wchar_t* text) {
    // The height of 300 includes the dropped-down list, not just the closed box. Without CBS_SORT
    // the items keep the order in which they are added, so "10" does not come before "2".
    const HWND combo = CreateWindowExW(0, WC_COMBOBOXW, L"",
                                       WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL,
                                       left, 72, width, 300, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(combo, WM_SETFONT, reinterpret_cast<WPARAM>(pickerFont), FALSE);
    for (const auto& item : items) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    // Puts the prompt into the edit field without selecting an item; it need not be in the list.
    SetWindowTextW(combo, text);
    return combo;
}

std::vector<std::wstring> Numbers(int first, int last) {
    std::vector<std::wstring> items;
    // Both ends are included: Numbers(1, 31) gives 31 items and Numbers(1900, 2050) gives 151. If
    // last is below first the list is empty.
    for (int n = first; n <= last; ++n) items.push_back(std::to_wstring(n));
    return items;
}

// Takes the size of the client area, and centres the resulting frame on the primary screen. The
// style lacks WS_VISIBLE, so a window stays hidden until ShowWindow.
HWND Window(const wchar_t* windowClass, const wchar_t* caption, DWORD exStyle, int width, int height, HWND owner) {
    constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CLIPCHILDREN;
    RECT frame{0, 0, width, height};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    // AdjustWindowRectEx moves left and top below zero to make room for the border and caption, so
    // the width is the difference and not frame.right alone.
    const int frameWidth = frame.right - frame.left;
    const int frameHeight = frame.bottom - frame.top;
    return CreateWindowExW(exStyle, windowClass, caption, style, (GetSystemMetrics(SM_CXSCREEN) - frameWidth) / 2,
                           (GetSystemMetrics(SM_CYSCREEN) - frameHeight) / 2, frameWidth, frameHeight, owner, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    pickerFont = Tahoma(24);
    promptFont = Tahoma(27);
    closeFont = Tahoma(43, FW_BOLD, L"Comic Sans MS");
    teal = CreateSolidBrush(RGB(0, 128, 128));
    const HICON icon = LoadIconW(instance, L"MAINICON");
    picture = DecodeBackground();
    const std::u16string text = numerology::MagicNumberMessage(8).value_or(u"");
    // wchar_t is 16 bits on Windows, so copying unit by unit keeps the UTF-16 text intact.
    message.assign(text.begin(), text.end());

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = MainProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hIcon = icon;
    windowClass.lpszClassName = kMainClass;
    RegisterClassExW(&windowClass);
    // The structure is reused: only the procedure, brush and name change, while the style, cursor
    // and icon carry over to the second class.
    windowClass.lpfnWndProc = ResultProc;
    windowClass.hbrBackground = teal;
    windowClass.lpszClassName = kResultClass;
    RegisterClassExW(&windowClass);

    const HWND main = Window(kMainClass, L"Магическое число", WS_EX_APPWINDOW, 700, 520, nullptr);
    const HWND day = Picker(main, 104, 105, Numbers(1, 31), L"Дата");
    Picker(main, 288, 137,
           {L"Январь", L"Февраль", L"Март", L"Апрель", L"Май", L"Июнь", L"Июль", L"Август", L"Сентябрь", L"Октябрь",
            L"Ноябрь", L"Декабрь"},
           L"Месяц");
    const HWND button = CreateWindowExW(0, WC_BUTTONW, L"Узнайте ваше магическое число!",
                                        WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 120, 128, 465, 41, main,
                                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kButtonId)), instance, nullptr);
    SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(promptFont), FALSE);
    Picker(main, 496, 129, Numbers(1900, 2050), L"Год");
    // Created at start-up and hidden, like the program's result window.
    result = Window(kResultClass, L"Form2", 0, 521, 395, main);

    ShowWindow(main, SW_SHOW);
    SetFocus(day);
    // Sends the pending WM_PAINT at once instead of leaving it until the message queue is empty.
    UpdateWindow(main);
    MSG msg;
    // GetMessageW returns 0 for WM_QUIT and -1 on an error; comparing with > 0 ends the loop for
    // both.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
