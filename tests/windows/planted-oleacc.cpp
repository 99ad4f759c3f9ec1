// A stand-in for a DLL that a web page left in the Downloads folder under the name of a system DLL: loaded by
// a program in that folder, it leaves a file "planted-dll-ran" beside itself. It exports what the program
// could import from the real oleacc, so that a program importing it by name starts and the file shows it.
#include <windows.h>

#include <cwchar>

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    wchar_t path[MAX_PATH + 32] = {};
    GetModuleFileNameW(self, path, MAX_PATH);
    wchar_t* folderEnd = std::wcsrchr(path, L'\\');
    if (folderEnd == nullptr) return TRUE;
    std::wcscpy(folderEnd + 1, L"planted-dll-ran");
    const HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    return TRUE;
}

extern "C" __declspec(dllexport) HRESULT WINAPI CreateStdAccessibleObject(HWND, LONG, REFIID, void** object) {
    *object = nullptr;
    return E_FAIL;
}

extern "C" __declspec(dllexport) LRESULT WINAPI LresultFromObject(REFIID, WPARAM, IUnknown*) { return E_FAIL; }

extern "C" __declspec(dllexport) HRESULT WINAPI AccessibleObjectFromWindow(HWND, DWORD, REFIID, void** object) {
    *object = nullptr;
    return E_FAIL;
}
