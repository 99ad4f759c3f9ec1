// A window the system refuses is reported, with the class and the system's error code, instead of a null
// handle that every later call would quietly ignore.
#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/exceptions.h"
#include "platform/win32/win32_support.h"

namespace platform::win32 {
namespace {

std::string FailureOf(const wchar_t* windowClass, DWORD style, HWND parent) {
    SetLastError(0);
    try {
        const HWND made = CreateWindowOrThrow(0, windowClass, style, 0, 0, 10, 10, parent, nullptr, nullptr);
        DestroyWindow(made);
    } catch (const Exception& e) {
        return e.what();
    }
    return {};
}

TEST(WindowCreation, ARefusedWindowIsReportedWithItsClassAndTheSystemsError) {
    // A parent that is gone, as a form's window is once the desktop has closed under it.
    const HWND gone = CreateWindowOrThrow(0, L"STATIC", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr);
    DestroyWindow(gone);
    struct Case {
        DWORD style;
        HWND parent;
        const char* expected;
    };
    const Case cases[] = {
        // 1406: ERROR_TLW_WITH_WSCHILD, a child window without a parent.
        {WS_CHILD, nullptr, "Cannot create a window of class STATIC (Windows error 1406)."},
        // 1400: ERROR_INVALID_WINDOW_HANDLE.
        {WS_CHILD, gone, "Cannot create a window of class STATIC (Windows error 1400)."},
    };
    for (const Case& c : cases) EXPECT_EQ(FailureOf(L"STATIC", c.style, c.parent), c.expected);
}

// A window procedure that refuses WM_NCCREATE leaves no window, and Windows sets no error code for it (Wine
// sets one while it takes the half-made window down, which the last message it sends the procedure clears).
TEST(WindowCreation, AWindowItsProcedureRefusesIsReportedWithoutAnErrorCode) {
    WNDCLASSW refusing{};
    refusing.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_NCCREATE) return FALSE;
        const LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
        if (message == WM_NCDESTROY) SetLastError(0);
        return result;
    };
    refusing.hInstance = GetModuleHandleW(nullptr);
    refusing.lpszClassName = L"RefusingNcCreate";
    ASSERT_NE(RegisterClassW(&refusing), 0);
    const std::string failure = FailureOf(L"RefusingNcCreate", WS_POPUP, nullptr);
    EXPECT_EQ(failure, "Cannot create a window of class RefusingNcCreate (Windows error 0).");
    UnregisterClassW(L"RefusingNcCreate", GetModuleHandleW(nullptr));
}

TEST(WindowCreation, AWindowTheSystemMakesIsReturned) {
    const HWND made = CreateWindowOrThrow(0, L"STATIC", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(IsWindow(made));
    EXPECT_EQ(WindowText(made), u"");
    DestroyWindow(made);
}

}  // namespace
}  // namespace platform::win32
