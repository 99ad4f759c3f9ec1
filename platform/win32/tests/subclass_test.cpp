// The backend's subclassing: the newest subclass sees a message first and passes it down to the window's
// own procedure; removal, even while a message is being handled, and the window's end leave nothing of
// the chain behind; a subclass someone else put on top keeps working.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/win32_support.h"

namespace platform::win32 {
namespace {

constexpr UINT kProbe = WM_APP + 7;
std::vector<std::string> calls;

LRESULT CALLBACK OwnProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kProbe) {
        calls.push_back("window");
        return 100;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Records its name (the data) and passes the message on, adding 1 to the answer; "stop" answers itself.
LRESULT CALLBACK Recorder(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    if (message != kProbe) return CallNextSubclass(hwnd, message, wParam, lParam);
    const std::string name = reinterpret_cast<const char*>(data);
    calls.push_back(name);
    if (name == "stop") return 7;
    return CallNextSubclass(hwnd, message, wParam, lParam) + 1;
}

// Removes itself while it handles the message, then still passes it on.
LRESULT CALLBACK Leaver(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR) {
    if (message != kProbe) return CallNextSubclass(hwnd, message, wParam, lParam);
    calls.push_back("leaver");
    Unsubclass(hwnd, &Leaver, id);
    return CallNextSubclass(hwnd, message, wParam, lParam) + 1;
}

// comctl32's own kind, put on top of ours.
LRESULT CALLBACK Foreign(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    if (message == kProbe) calls.push_back("foreign");
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

class Subclassing : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool registered = [] {
            WNDCLASSW windowClass{};
            windowClass.lpfnWndProc = &OwnProcedure;
            windowClass.hInstance = GetModuleHandleW(nullptr);
            windowClass.lpszClassName = L"SubclassTestWindow";
            return RegisterClassW(&windowClass) != 0;
        }();
        ASSERT_TRUE(registered);
        hwnd_ = CreateWindowExW(0, L"SubclassTestWindow", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(hwnd_, nullptr);
        calls.clear();
    }
    void TearDown() override {
        if (hwnd_ != nullptr) DestroyWindow(hwnd_);
    }

    WNDPROC Procedure() const { return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd_, GWLP_WNDPROC)); }
    LRESULT Probe() { return SendMessageW(hwnd_, kProbe, 0, 0); }
    static DWORD_PTR Name(const char* name) { return reinterpret_cast<DWORD_PTR>(name); }

    HWND hwnd_ = nullptr;
};

TEST_F(Subclassing, TheNewestFirstThenDownToTheWindowsOwnProcedure) {
    ASSERT_TRUE(Subclass(hwnd_, &Recorder, 1, Name("first")));
    ASSERT_TRUE(Subclass(hwnd_, &Recorder, 2, Name("second")));
    EXPECT_EQ(Probe(), 102);
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "first", "window"}));

    // The same procedure and id again only changes the data.
    ASSERT_TRUE(Subclass(hwnd_, &Recorder, 2, Name("stop")));
    calls.clear();
    EXPECT_EQ(Probe(), 7);
    EXPECT_EQ(calls, (std::vector<std::string>{"stop"}));
}

TEST_F(Subclassing, RemovedOnesAreSkippedAndTheLastGivesTheProcedureBack) {
    ASSERT_TRUE(Subclass(hwnd_, &Recorder, 1, Name("first")));
    ASSERT_TRUE(Subclass(hwnd_, &Leaver, 2, 0));
    ASSERT_TRUE(Subclass(hwnd_, &Recorder, 3, Name("third")));
    // The leaver goes while the message is at work; the message still reaches everything below it.
    EXPECT_EQ(Probe(), 103);
    EXPECT_EQ(calls, (std::vector<std::string>{"third", "leaver", "first", "window"}));
    calls.clear();
    EXPECT_EQ(Probe(), 102);
    EXPECT_EQ(calls, (std::vector<std::string>{"third", "first", "window"}));

    Unsubclass(hwnd_, &Recorder, 3);
    Unsubclass(hwnd_, &Recorder, 1);
    EXPECT_EQ(Procedure(), &OwnProcedure);
    calls.clear();
    EXPECT_EQ(Probe(), 100);
    EXPECT_EQ(calls, (std::vector<std::string>{"window"}));
}

TEST_F(Subclassing, AForeignSubclassOnTopKeepsWorkingWhenOursGo) {
    ASSERT_TRUE(Subclass(hwnd_, &Recorder, 1, Name("ours")));
    ASSERT_TRUE(SetWindowSubclass(hwnd_, &Foreign, 1, 0));
    Unsubclass(hwnd_, &Recorder, 1);
    EXPECT_EQ(Probe(), 100);
    EXPECT_EQ(calls, (std::vector<std::string>{"foreign", "window"}));
    RemoveWindowSubclass(hwnd_, &Foreign, 1);
}

TEST_F(Subclassing, NothingOfADestroyedWindowStays) {
    ASSERT_TRUE(Subclass(hwnd_, &Recorder, 1, Name("old")));
    DestroyWindow(hwnd_);
    const HWND old = hwnd_;
    hwnd_ = nullptr;
    // A chain left behind would take the dead handle (and a new window given the same handle).
    EXPECT_FALSE(Subclass(old, &Recorder, 2, Name("late")));
    Unsubclass(old, &Recorder, 1);
}

}  // namespace
}  // namespace platform::win32
