// Looks at the running program's windows from another Windows process, as the end-to-end tests need:
//   probe origin TITLE            client area's top-left corner on the screen
//   probe visible TITLE           1 when a visible top-level window has that title, else 0
//   probe enabled TITLE           1 when that window takes input, else 0
//   probe frame TITLE             the window's frame on the screen: left top right bottom, and its state
//                                 ("normal", "minimised", "maximised")
//   probe above TITLE             the titles of the visible top-level windows above it, top first
//   probe close TITLE             what the close button of its title bar does
//   probe raise TITLE OVER        puts the window right above the window OVER, without activating it, as a
//                                 window manager keeps an owned window in front of its owner
//   probe window TITLE            client size, frame style, owner and taskbar style of the window
//   probe field TITLE N           the text in the N-th (from 0) editable list of the window
//   probe fields TITLE            the texts of all its editable lists, one a line
//   probe droplist TITLE N        where the open list lies on the screen (left top width height), the N-th
//                                 list's rows' height, the item in its top row, and 1 when it is open, else 0
//   probe labels TITLE            what a screen reader reads of the labels the window paints, one a line
//   probe box CAPTION             the texts of the message box with that caption, whether it shows an icon,
//                                 its owner and whether the owner is disabled (the box is modal)
//   probe boxbutton CAPTION       the centre of that message box's button on the screen
//   probe active TITLE            the active window and the one with the focus in the window's thread
//   probe ping TITLE              "ok" when the window's thread answers a message within a second, else "hung"
//   probe memory TITLE            working set and peak working set of the window's process, in KiB
//   probe clip TEXT               puts the text on the clipboard
//   probe comctl32 TITLE          the path of comctl32.dll in the process of the window
//   probe serve                   reads such commands (without "probe", words separated by tabs) from
//                                 stdin and answers each with its lines and a line "." (a line beginning
//                                 with "." or "!" gets a "." in front); one process for many
// Built with -municode: arguments arrive as UTF-16 whatever the code page. Output is UTF-8.
#include <windows.h>
// Defines oleacc.h's GUIDs here: mingw-w64's import library resolves those names to code.
#include <initguid.h>
#include <oleacc.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cwchar>
#include <iostream>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), utf8.data(), size, nullptr, nullptr);
    return utf8;
}

std::wstring FromUtf8(const std::string& text) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

// In serve mode a line "." ends an answer and "! N" reports a failure: a line of text beginning with either
// character (a field holding ".") gets a "." in front, which the reader takes off.
bool serving = false;

void Print(const std::wstring& text) {
    const std::string utf8 = Utf8(text);
    if (serving && !utf8.empty() && (utf8[0] == '.' || utf8[0] == '!')) std::fputc('.', stdout);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fputc('\n', stdout);
}

std::wstring Text(HWND hwnd) {
    wchar_t buffer[4096] = {};
    SendMessageTimeoutW(hwnd, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 2000, nullptr);
    return buffer;
}

HWND TopLevel(const wchar_t* title, const wchar_t* windowClass = nullptr) {
    HWND found = nullptr;
    for (HWND hwnd = FindWindowExW(nullptr, nullptr, windowClass, title); hwnd != nullptr;
         hwnd = FindWindowExW(nullptr, hwnd, windowClass, title)) {
        if (IsWindowVisible(hwnd) != FALSE) return hwnd;
        found = hwnd;
    }
    return found;
}

std::vector<HWND> Children(HWND parent, const wchar_t* windowClass) {
    std::vector<HWND> children;
    for (HWND child = FindWindowExW(parent, nullptr, windowClass, nullptr); child != nullptr;
         child = FindWindowExW(parent, child, windowClass, nullptr)) {
        children.push_back(child);
    }
    return children;
}

HWND FieldOf(HWND list) { return FindWindowExW(list, nullptr, L"Edit", nullptr); }

std::wstring TitleOf(HWND hwnd) {
    if (hwnd == nullptr) return L"-";
    const HWND root = GetAncestor(hwnd, GA_ROOT);
    return Text(root != nullptr ? root : hwnd);
}

// The labels the form paints are children of its client object with no window of their own.
void PrintLabels(HWND hwnd) {
    static const bool initialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    (void)initialised;
    IAccessible* client = nullptr;
    if (FAILED(AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&client)))) {
        return;
    }
    long count = 0;
    client->get_accChildCount(&count);
    for (long id = 1; id <= count; ++id) {
        VARIANT child;
        VariantInit(&child);
        child.vt = VT_I4;
        child.lVal = id;
        VARIANT role;
        VariantInit(&role);
        if (SUCCEEDED(client->get_accRole(child, &role)) && role.vt == VT_I4 && role.lVal == ROLE_SYSTEM_STATICTEXT) {
            BSTR name = nullptr;
            if (SUCCEEDED(client->get_accName(child, &name)) && name != nullptr) {
                Print(std::wstring(name, SysStringLen(name)));
                SysFreeString(name);
            }
        }
        VariantClear(&role);
    }
    client->Release();
}

DWORD ProcessOf(HWND hwnd) {
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    return process;
}

void SetClipboard(const std::wstring& text) {
    if (OpenClipboard(nullptr) == FALSE) return;
    EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        std::wmemcpy(static_cast<wchar_t*>(GlobalLock(memory)), text.c_str(), text.size() + 1);
        GlobalUnlock(memory);
        if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) GlobalFree(memory);
    }
    CloseClipboard();
}

// One command; its exit status (0 done, 1 no such window, 2 unknown command).
int Run(const std::vector<std::wstring>& args) {
    if (args.size() < 2) return 2;
    const std::wstring& command = args[0];
    const wchar_t* title = args[1].c_str();
    if (command == L"visible") {
        const HWND hwnd = TopLevel(title);
        Print(hwnd != nullptr && IsWindowVisible(hwnd) != FALSE ? L"1" : L"0");
        return 0;
    }
    if (command == L"clip") {
        SetClipboard(args[1]);
        return 0;
    }
    if (command == L"box") {
        const HWND box = TopLevel(title, L"#32770");
        if (box == nullptr || IsWindowVisible(box) == FALSE) return 1;
        bool icon = false;
        for (HWND child : Children(box, L"Static")) {
            if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
                icon = SendMessageW(child, STM_GETICON, 0, 0) != 0;
            } else if (!Text(child).empty()) {
                Print(L"text: " + Text(child));
            }
        }
        for (HWND child : Children(box, L"Button")) Print(L"button: " + Text(child));
        Print(icon ? L"icon: yes" : L"icon: no");
        const HWND owner = GetWindow(box, GW_OWNER);
        Print(L"owner: " + (owner != nullptr ? Text(owner) : std::wstring(L"-")));
        Print(std::wstring(L"owner disabled: ") + (owner != nullptr && IsWindowEnabled(owner) == FALSE ? L"yes" : L"no"));
        return 0;
    }
    if (command == L"boxbutton") {
        const HWND box = TopLevel(title, L"#32770");
        if (box == nullptr || IsWindowVisible(box) == FALSE) return 1;
        const std::vector<HWND> buttons = Children(box, L"Button");
        if (buttons.empty()) return 1;
        RECT rect{};
        GetWindowRect(buttons.front(), &rect);
        Print(std::to_wstring((rect.left + rect.right) / 2) + L" " + std::to_wstring((rect.top + rect.bottom) / 2));
        return 0;
    }
    const HWND hwnd = TopLevel(title);
    if (hwnd == nullptr) return 1;
    if (command == L"origin") {
        POINT origin{0, 0};
        ClientToScreen(hwnd, &origin);
        Print(std::to_wstring(origin.x) + L" " + std::to_wstring(origin.y));
    } else if (command == L"enabled") {
        Print(IsWindowEnabled(hwnd) != FALSE ? L"1" : L"0");
    } else if (command == L"frame") {
        RECT frame{};
        GetWindowRect(hwnd, &frame);
        Print(std::to_wstring(frame.left) + L" " + std::to_wstring(frame.top) + L" " + std::to_wstring(frame.right) +
              L" " + std::to_wstring(frame.bottom) + L" " +
              (IsIconic(hwnd) != FALSE ? L"minimised" : IsZoomed(hwnd) != FALSE ? L"maximised" : L"normal"));
    } else if (command == L"above") {
        for (HWND above = GetWindow(hwnd, GW_HWNDPREV); above != nullptr; above = GetWindow(above, GW_HWNDPREV)) {
            if (IsWindowVisible(above) != FALSE) Print(Text(above));
        }
    } else if (command == L"close") {
        PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    } else if (command == L"raise" && args.size() > 2) {
        const HWND over = TopLevel(args[2].c_str());
        if (over == nullptr) return 1;
        const HWND above = GetWindow(over, GW_HWNDPREV);
        SetWindowPos(hwnd, above != nullptr ? above : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    } else if (command == L"window") {
        RECT client{};
        GetClientRect(hwnd, &client);
        const auto style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
        const auto exStyle = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE));
        const HWND owner = GetWindow(hwnd, GW_OWNER);
        Print(L"client: " + std::to_wstring(client.right) + L"x" + std::to_wstring(client.bottom));
        Print(std::wstring(L"sizeable: ") + ((style & WS_THICKFRAME) != 0 ? L"yes" : L"no"));
        Print(std::wstring(L"minimise: ") + ((style & WS_MINIMIZEBOX) != 0 ? L"yes" : L"no"));
        Print(std::wstring(L"maximise: ") + ((style & WS_MAXIMIZEBOX) != 0 ? L"yes" : L"no"));
        Print(std::wstring(L"appwindow: ") + ((exStyle & WS_EX_APPWINDOW) != 0 ? L"yes" : L"no"));
        Print(L"owner: " + (owner != nullptr ? Text(owner) : std::wstring(L"-")));
        Print(std::wstring(L"icon: ") + (SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0) != 0 ? L"yes" : L"no"));
    } else if (command == L"field" && args.size() > 2) {
        const std::vector<HWND> lists = Children(hwnd, L"ComboBox");
        const auto index = static_cast<std::size_t>(_wtoi(args[2].c_str()));
        if (index >= lists.size() || FieldOf(lists[index]) == nullptr) return 1;
        Print(Text(FieldOf(lists[index])));
    } else if (command == L"fields") {
        for (HWND list : Children(hwnd, L"ComboBox")) Print(FieldOf(list) != nullptr ? Text(FieldOf(list)) : L"");
    } else if (command == L"droplist" && args.size() > 2) {
        const std::vector<HWND> lists = Children(hwnd, L"ComboBox");
        const auto index = static_cast<std::size_t>(_wtoi(args[2].c_str()));
        if (index >= lists.size()) return 1;
        // The open list is a top-level window of its own (the combo box's info cannot cross processes).
        RECT rect{};
        const HWND open = TopLevel(nullptr, L"ComboLBox");
        if (open != nullptr && IsWindowVisible(open) != FALSE) GetWindowRect(open, &rect);
        const auto row = SendMessageW(lists[index], CB_GETITEMHEIGHT, 0, 0);
        const auto top = SendMessageW(lists[index], CB_GETTOPINDEX, 0, 0);
        const auto dropped = SendMessageW(lists[index], CB_GETDROPPEDSTATE, 0, 0);
        Print(std::to_wstring(rect.left) + L" " + std::to_wstring(rect.top) + L" " +
              std::to_wstring(rect.right - rect.left) + L" " + std::to_wstring(rect.bottom - rect.top) + L" " +
              std::to_wstring(row) + L" " + std::to_wstring(top) + L" " + (dropped != 0 ? L"1" : L"0"));
    } else if (command == L"labels") {
        PrintLabels(hwnd);
    } else if (command == L"active") {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(GetWindowThreadProcessId(hwnd, nullptr), &info);
        Print(L"active: " + TitleOf(info.hwndActive));
        Print(L"focus: " + TitleOf(info.hwndFocus));
        Print(L"foreground: " + TitleOf(GetForegroundWindow()));
    } else if (command == L"ping") {
        DWORD_PTR answer = 0;
        const bool answered =
            SendMessageTimeoutW(hwnd, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, 1000, &answer) != 0;
        Print(answered ? L"ok" : L"hung");
    } else if (command == L"memory") {
        const HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, ProcessOf(hwnd));
        PROCESS_MEMORY_COUNTERS counters{};
        counters.cb = sizeof counters;
        if (process == nullptr || GetProcessMemoryInfo(process, &counters, sizeof counters) == FALSE) {
            if (process != nullptr) CloseHandle(process);
            return 1;
        }
        CloseHandle(process);
        Print(std::to_wstring(counters.WorkingSetSize / 1024) + L" " + std::to_wstring(counters.PeakWorkingSetSize / 1024));
    } else if (command == L"comctl32") {
        const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, ProcessOf(hwnd));
        MODULEENTRY32W module{};
        module.dwSize = sizeof module;
        for (BOOL more = Module32FirstW(snapshot, &module); more != FALSE; more = Module32NextW(snapshot, &module)) {
            if (_wcsicmp(module.szModule, L"comctl32.dll") == 0) Print(module.szExePath);
        }
        CloseHandle(snapshot);
    } else {
        return 2;
    }
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::vector<std::wstring> args(argv + 1, argv + argc);
    if (args.size() != 1 || args[0] != L"serve") return Run(args);
    serving = true;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::wstring> words;
        std::size_t start = 0;
        for (std::size_t tab = line.find('\t'); ; tab = line.find('\t', start)) {
            words.push_back(FromUtf8(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start)));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        const int status = Run(words);
        if (status != 0) std::printf("! %d\n", status);
        std::fputs(".\n", stdout);
        std::fflush(stdout);
    }
    return 0;
}
