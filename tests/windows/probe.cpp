// Looks at the running program's windows from another Windows process, as the end-to-end test needs:
//   probe origin TITLE            client area's top-left corner on the screen
//   probe visible TITLE           1 when a visible top-level window has that title, else 0
//   probe window TITLE            client size, frame style, owner and taskbar style of the window
//   probe field TITLE N           the text in the N-th (from 0) editable list of the window
//   probe box CAPTION             the texts of the message box with that caption, and whether it shows an icon
//   probe comctl32 TITLE          the path of comctl32.dll in the process of the window
// Built with -municode: arguments arrive as UTF-16 whatever the code page. Output is UTF-8.
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

void Print(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), utf8.data(), size, nullptr, nullptr);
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

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return 2;
    const std::wstring command = argv[1];
    const wchar_t* title = argv[2];
    if (command == L"visible") {
        const HWND hwnd = TopLevel(title);
        Print(hwnd != nullptr && IsWindowVisible(hwnd) != FALSE ? L"1" : L"0");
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
        return 0;
    }
    const HWND hwnd = TopLevel(title);
    if (hwnd == nullptr) return 1;
    if (command == L"origin") {
        POINT origin{0, 0};
        ClientToScreen(hwnd, &origin);
        Print(std::to_wstring(origin.x) + L" " + std::to_wstring(origin.y));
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
    } else if (command == L"field" && argc > 3) {
        const std::vector<HWND> lists = Children(hwnd, L"ComboBox");
        const auto index = static_cast<std::size_t>(_wtoi(argv[3]));
        if (index >= lists.size()) return 1;
        const HWND edit = FindWindowExW(lists[index], nullptr, L"Edit", nullptr);
        if (edit == nullptr) return 1;
        Print(Text(edit));
    } else if (command == L"comctl32") {
        DWORD process = 0;
        GetWindowThreadProcessId(hwnd, &process);
        const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, process);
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
