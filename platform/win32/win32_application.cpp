#include <objbase.h>

#include <string>
#include <vector>

#include "platform/forms/dialogs.h"
#include "platform/forms/form.h"
#include "platform/runtime/exceptions.h"
#include "platform/win32/win32_form.h"
#include "platform/win32/win32_support.h"

namespace platform::win32 {
namespace {

// A DLL loaded by name is looked for in the executable's folder first, and a Downloads folder holds whatever
// a web page left there: from here on, every library loaded at run time (ours, and those COM, the common
// controls and the visual styles load) comes from System32 only. Before main, ahead of everything that
// loads one.
[[maybe_unused]] const bool kSystemLibrariesOnly = SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32) != FALSE;

class Win32ApplicationPeer final : public backend::ApplicationPeer {
public:
    Win32ApplicationPeer() {
        // Registers the common controls' window classes; with the manifest's dependency these are
        // comctl32 version 6, drawn with the visual styles.
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
        InitCommonControlsEx(&controls);
        LoadAccessibility();
        // COM on the UI thread, for the accessibility objects the windows hand to screen readers.
        comInitialised_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    }
    ~Win32ApplicationPeer() override {
        if (comInitialised_) CoUninitialize();
    }
    Win32ApplicationPeer(const Win32ApplicationPeer&) = delete;
    Win32ApplicationPeer& operator=(const Win32ApplicationPeer&) = delete;

    std::u16string ExecutablePath() const override {
        std::wstring path(MAX_PATH, L'\0');
        for (;;) {
            const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
            if (length < path.size()) return FromWide(path.data(), length);
            path.resize(path.size() * 2);
        }
    }

    std::u16string_view PathSeparators() const override { return u"\\"; }

    void SetIcon(std::u16string_view resourceName) override { SetApplicationIcon(resourceName); }

    void Run() override {
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchOne(msg);
    }

    // The loop ends once the message in hand is handled.
    void Quit() override { PostQuitMessage(0); }

private:
    bool comInitialised_ = false;
};

}  // namespace
}  // namespace platform::win32

namespace platform::backend {

std::unique_ptr<ApplicationPeer> CreateApplicationPeer(int, char**) {
    return std::make_unique<win32::Win32ApplicationPeer>();
}

// The invariant locale's mapping: the same for every user, whatever the language of their Windows.
std::u16string LowerCase(std::u16string_view text) {
    if (text.empty()) return {};
    const std::u16string source(text);
    const int length = static_cast<int>(source.size());
    const int needed = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, win32::Wide(source), length, nullptr, 0,
                                     nullptr, nullptr, 0);
    if (needed <= 0) return source;
    std::u16string lower(static_cast<std::size_t>(needed), u'\0');
    LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, win32::Wide(source), length,
                  reinterpret_cast<wchar_t*>(lower.data()), needed, nullptr, nullptr, 0);
    return lower;
}

void ShowNativeMessageBox(const MessageBoxRequest& request, std::function<void()> dismissed) {
    const HWND owner = request.Owner != nullptr ? win32::WindowOf(request.Owner->Peer()) : nullptr;
    UINT type = request.Type == TMsgDlgType::mtError ? UINT{MB_OK | MB_ICONSTOP} : UINT{MB_OK | MB_ICONINFORMATION};
    // Without an owner the box still keeps the program's windows from input until it is answered.
    if (owner == nullptr) type |= MB_TASKMODAL;
    // With one, the box disables only its owner: the program's other windows are disabled too while it
    // shows, or a click on the result window would bring it over the box and let it be used.
    std::vector<HWND> disabled;
    if (owner != nullptr) {
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND window, LPARAM list) -> BOOL {
                if (IsWindowVisible(window) != FALSE && IsWindowEnabled(window) != FALSE) {
                    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&disabled));
        std::erase(disabled, owner);
        for (const HWND window : disabled) EnableWindow(window, FALSE);
    }
    MessageBoxW(owner, win32::Wide(request.Text), win32::Wide(request.Caption), type);
    for (const HWND window : disabled) {
        if (IsWindow(window) != FALSE) EnableWindow(window, TRUE);
    }
    dismissed();
}

std::span<const std::uint8_t> LoadResource(std::u16string_view name) {
    const std::u16string key(name);
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC found = FindResourceW(module, win32::Wide(key), MAKEINTRESOURCEW(10));  // RT_RCDATA
    const HGLOBAL loaded = found != nullptr ? ::LoadResource(module, found) : nullptr;
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (data == nullptr) throw EResNotFound(u"Resource " + key + u" not found");
    // Resources are mapped with the executable and stay for the process's life.
    return {static_cast<const std::uint8_t*>(data), static_cast<std::size_t>(SizeofResource(module, found))};
}

}  // namespace platform::backend
