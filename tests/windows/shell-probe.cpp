// What Windows itself reports about an installed program, for the installer's test:
//   shell-probe folder NAME          a known folder's path: local-appdata, start-menu-programs
//   shell-probe shortcut PATH.lnk    the shortcut's target, arguments, working folder and icon, read by the shell
//   shell-probe uninstall KEY        the values of HKCU\...\Uninstall\KEY, one "name=value" a line, sorted;
//                                    exit status 1 when the key does not exist
//   shell-probe version FILE         the file's version block: numeric versions and the Russian string table
//   shell-probe manifest FILE        the application manifest (RT_MANIFEST 1) embedded in an executable
//   shell-probe process TITLE        the executable of the process that owns the visible window with that title
//   shell-probe buttons TITLE        the texts of the visible buttons in the window with that title
//   shell-probe close TITLE          asks that window to close, as its close button does
//   shell-probe texts TITLE          the texts of the visible labels in every visible window whose title begins
//                                    with TITLE (a page may add to the caption; a message box has its owner's),
//                                    their pages' included
//   shell-probe press TITLE TEXT     clicks the visible button of that text in such a window
// Built with -municode: arguments arrive as UTF-16 whatever the code page. Output is UTF-8.
#include <windows.h>
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The first conversion only measures, the second fills. The length is passed explicitly, so no
// terminating NUL is counted or written. Empty text gives size 0 and prints a bare newline.
void Print(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), utf8.data(), size, nullptr, nullptr);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fputc('\n', stdout);
}

// Returns 2 for a name it does not know, as wmain does for an unknown command, and 1 when the
// shell cannot give the path.
int KnownFolder(const std::wstring& name) {
    const KNOWNFOLDERID* id = name == L"local-appdata"         ? &FOLDERID_LocalAppData
                              : name == L"start-menu-programs" ? &FOLDERID_Programs
                                                               : nullptr;
    if (id == nullptr) return 2;
    PWSTR path = nullptr;
    // KF_FLAG_DONT_VERIFY: the path even when the folder does not exist (yet, or any more).
    if (FAILED(SHGetKnownFolderPath(*id, KF_FLAG_DONT_VERIFY, nullptr, &path))) return 1;
    Print(path);
    // The shell allocates the path with the COM task allocator, so it has to be freed with this
    // call and not with delete or free.
    CoTaskMemFree(path);
    return 0;
}

// COM must already be initialised on this thread; wmain does that around the call. The shell link
// object is loaded from the file through its IPersistFile interface and then asked for each field.
int Shortcut(const wchar_t* file) {
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link)))) {
        return 1;
    }
    IPersistFile* persist = nullptr;
    int status = 1;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist))) &&
        SUCCEEDED(persist->Load(file, STGM_READ))) {
        wchar_t text[MAX_PATH * 2] = {};
        // SLGP_RAWPATH gives the target as stored, so environment variables in it stay unexpanded.
        link->GetPath(text, MAX_PATH * 2, nullptr, SLGP_RAWPATH);
        Print(std::wstring(L"target=") + text);
        // The buffer is shared by all the fields: emptying it before each call makes a getter that
        // fails print an empty value and not the previous field's text.
        text[0] = L'\0';
        link->GetArguments(text, MAX_PATH * 2);
        Print(std::wstring(L"arguments=") + text);
        text[0] = L'\0';
        link->GetWorkingDirectory(text, MAX_PATH * 2);
        Print(std::wstring(L"working-folder=") + text);
        text[0] = L'\0';
        int index = -1;
        link->GetIconLocation(text, MAX_PATH * 2, &index);
        Print(std::wstring(L"icon=") + text + L"," + std::to_wstring(index));
        status = 0;
    }
    // Non-null here also when Load failed after a successful QueryInterface, so the release
    // depends on the pointer and not on the status.
    if (persist != nullptr) persist->Release();
    link->Release();
    return status;
}

int Uninstall(const std::wstring& name) {
    const std::wstring path = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + name;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return 1;
    std::vector<std::wstring> lines;
    for (DWORD i = 0;; ++i) {
        wchar_t valueName[256] = {};
        // Both lengths are in-out: the call overwrites them with the actual sizes, so they must be
        // set to the buffer's capacity again for each value.
        DWORD nameLength = 256;
        DWORD type = 0;
        BYTE data[4096] = {};
        // The registry may hold a string without its terminator. Offering 4094 of the 4096 zeroed
        // bytes leaves at least one wide NUL at the end, which the cast to a wide string below
        // relies on.
        DWORD size = sizeof data - sizeof(wchar_t);
        if (RegEnumValueW(key, i, valueName, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
        std::wstring value;
        if (type == REG_SZ || type == REG_EXPAND_SZ) {
            value = reinterpret_cast<const wchar_t*>(data);
        } else if (type == REG_DWORD) {
            DWORD number = 0;
            // Copied byte by byte because the buffer is a plain byte array; a stored 1 comes out
            // as "dword:1".
            std::copy_n(data, sizeof number, reinterpret_cast<BYTE*>(&number));
            value = L"dword:" + std::to_wstring(number);
        } else {
            // Other types are shown by number only, without their data: a REG_BINARY value reads
            // "type 3".
            value = L"type " + std::to_wstring(type);
        }
        lines.push_back(std::wstring(valueName) + L"=" + value);
    }
    RegCloseKey(key);
    // The registry promises no order of values, so sorting keeps the output comparable between
    // runs.
    std::sort(lines.begin(), lines.end());
    for (const auto& line : lines) Print(line);
    return 0;
}

int Version(const wchar_t* file) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file, &ignored);
    if (size == 0) return 1;
    std::vector<BYTE> block(size);
    if (GetFileVersionInfoW(file, 0, size, block.data()) == FALSE) return 1;
    // VerQueryValueW returns pointers into the block and copies nothing, so the block must outlive
    // this pointer and the string pointers below.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) == FALSE) return 1;
    const auto numbers = [](DWORD high, DWORD low) {
        return std::to_wstring(HIWORD(high)) + L"." + std::to_wstring(LOWORD(high)) + L"." +
               std::to_wstring(HIWORD(low)) + L"." + std::to_wstring(LOWORD(low));
    };
    Print(L"file-version-numbers=" + numbers(fixed->dwFileVersionMS, fixed->dwFileVersionLS));
    Print(L"product-version-numbers=" + numbers(fixed->dwProductVersionMS, fixed->dwProductVersionLS));
    for (const wchar_t* name : {L"CompanyName", L"FileDescription", L"FileVersion", L"LegalCopyright", L"ProductName",
                                 L"ProductVersion"}) {
        wchar_t* text = nullptr;
        // The table's name is language and code page in hex: 0419 is Russian, 04B0 is 1200,
        // UTF-16.
        const std::wstring query = std::wstring(L"\\StringFileInfo\\041904B0\\") + name;
        // A string the table lacks is left out of the output and does not change the exit status.
        if (VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&text), &length) != FALSE) {
            Print(std::wstring(name) + L"=" + text);
        }
    }
    return 0;
}

int Manifest(const wchar_t* file) {
    // Mapped as data only: none of the file's code runs, and an executable for another
    // architecture can be read too.
    const HMODULE module = LoadLibraryExW(file, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (module == nullptr) return 1;
    const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
    const HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (data != nullptr) {
        // The resource is written byte for byte, not through Print, which expects UTF-16. Its
        // length comes from SizeofResource, as the data need not end in a NUL.
        std::fwrite(data, 1, SizeofResource(module, found), stdout);
        std::fputc('\n', stdout);
    }
    // The data lies inside the mapped module, so it is unmapped only after the write; below, the
    // pointer is merely compared with null.
    FreeLibrary(module);
    return data != nullptr ? 0 : 1;
}

// Several windows may share a title, so the search resumes after each hidden match until it meets
// a visible one. Null when there is none.
HWND VisibleTopLevel(const wchar_t* title) {
    for (HWND hwnd = FindWindowExW(nullptr, nullptr, nullptr, title); hwnd != nullptr;
         hwnd = FindWindowExW(nullptr, hwnd, nullptr, title)) {
        if (IsWindowVisible(hwnd) != FALSE) return hwnd;
    }
    return nullptr;
}

int Process(const wchar_t* title) {
    const HWND hwnd = VisibleTopLevel(title);
    if (hwnd == nullptr) return 1;
    DWORD id = 0;
    GetWindowThreadProcessId(hwnd, &id);
    // The limited right is enough to query the image path, and is granted for some processes that
    // refuse fuller access.
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (process == nullptr) return 1;
    wchar_t path[MAX_PATH * 2] = {};
    DWORD length = MAX_PATH * 2;
    // The result is kept so that the handle is closed on success and failure alike before it is
    // tested.
    const BOOL found = QueryFullProcessImageNameW(process, 0, path, &length);
    CloseHandle(process);
    if (found == FALSE) return 1;
    Print(path);
    return 0;
}

std::wstring TextOf(HWND hwnd) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Every visible top-level window whose title begins with `title`, the topmost first.
std::vector<HWND> VisibleTopLevels(const wchar_t* title) {
    struct Search {
        std::wstring_view title;
        std::vector<HWND> found;
    } search{title, {}};
    EnumWindows(
        [](HWND hwnd, LPARAM data) -> BOOL {
            auto& search = *reinterpret_cast<Search*>(data);
            if (IsWindowVisible(hwnd) != FALSE && TextOf(hwnd).starts_with(search.title)) search.found.push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The visible descendants of `parent` of that window class.
std::vector<HWND> VisibleChildren(HWND parent, const wchar_t* windowClass) {
    struct Search {
        const wchar_t* windowClass;
        std::vector<HWND> found;
    } search{windowClass, {}};
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM data) -> BOOL {
            auto& search = *reinterpret_cast<Search*>(data);
            wchar_t name[64] = {};
            GetClassNameW(child, name, 64);
            if (IsWindowVisible(child) != FALSE && _wcsicmp(name, search.windowClass) == 0) search.found.push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

int Texts(const wchar_t* title) {
    const std::vector<HWND> windows = VisibleTopLevels(title);
    for (const HWND hwnd : windows) {
        for (const HWND label : VisibleChildren(hwnd, L"Static")) {
            const std::wstring text = TextOf(label);
            if (!text.empty()) Print(text.c_str());
        }
    }
    return windows.empty() ? 1 : 0;
}

// Posted: a click that opens a modal box would hold a sent message until the box closes.
int Press(const wchar_t* title, const wchar_t* text) {
    for (const HWND hwnd : VisibleTopLevels(title)) {
        for (const HWND button : VisibleChildren(hwnd, L"Button")) {
            if (TextOf(button) == text && IsWindowEnabled(button) != FALSE) {
                PostMessageW(button, BM_CLICK, 0, 0);
                return 0;
            }
        }
    }
    return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return 2;
    const std::wstring command = argv[1];
    if (command == L"folder") return KnownFolder(argv[2]);
    if (command == L"uninstall") return Uninstall(argv[2]);
    if (command == L"version") return Version(argv[2]);
    if (command == L"process") return Process(argv[2]);
    if (command == L"manifest") return Manifest(argv[2]);
    if (command == L"buttons") {
        const HWND hwnd = VisibleTopLevel(argv[2]);
        if (hwnd == nullptr) return 1;
        for (HWND child = FindWindowExW(hwnd, nullptr, L"Button", nullptr); child != nullptr;
             child = FindWindowExW(hwnd, child, L"Button", nullptr)) {
            wchar_t text[256] = {};
            if (IsWindowVisible(child) != FALSE && GetWindowTextW(child, text, 256) > 0) Print(text);
        }
        return 0;
    }
    if (command == L"texts") return Texts(argv[2]);
    if (command == L"press") return argc > 3 ? Press(argv[2], argv[3]) : 2;
    if (command == L"close") {
        const HWND hwnd = VisibleTopLevel(argv[2]);
        if (hwnd == nullptr) return 1;
        PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    }
    if (command == L"shortcut") {
        if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
        const int status = Shortcut(argv[2]);
        CoUninitialize();
        return status;
    }
    return 2;
}
