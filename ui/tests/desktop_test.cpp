#include <gtest/gtest.h>

#include <algorithm>

#include "platform/forms/backend.h"
#include "platform/forms/drive.h"
#include "ui/tests/running_program.h"

using namespace platform;

namespace {

// The desktop the test runs on, known to the test and not asked of the program.
#ifdef _WIN32
constexpr TRect kDesktop{0, 0, 1280, 1024};  // the one Xvfb screen of the Windows tests' Wine session
#else
// ui/tests/two-screens.json: 1920 x 1200 at (0, -100) and 1280 x 1024 at (-1280, 0).
constexpr TRect kDesktop{-1280, -100, 3200, 1200};
#endif

// The rule: half the desktop in from its edge, less half the window's frame, never beyond its left or top.
TPoint CentredFrame(const TRect& frame) {
    return {std::max(kDesktop.Width / 2 + kDesktop.Left - frame.Width / 2, kDesktop.Left),
            std::max(kDesktop.Height / 2 + kDesktop.Top - frame.Height / 2, kDesktop.Top)};
}

TPoint TopLeft(const TRect& r) { return {r.Left, r.Top}; }

class Desktop : public RunningProgram {
protected:
    drive::MessageBoxRecorder boxes;
};

TEST_F(Desktop, BothWindowsFirstShowCentredOnTheWholeDesktop) {
    ASSERT_EQ(Form1->Peer().Desktop(), kDesktop) << "the test runs on its own desktop";
    const TRect main = Form1->Peer().FrameBounds();
    EXPECT_GE(main.Width, 700);
    EXPECT_EQ(TopLeft(main), CentredFrame(main)) << "the birth-date window";

    drive::PressKey(Form1->ComboBox3, "Ctrl+A");
    drive::TypeKeys(Form1->ComboBox3, u"2000");
    drive::Click(Form1->Button1);
    drive::ProcessEvents();
    ASSERT_TRUE(Form2->Visible());
    const TRect result = Form2->Peer().FrameBounds();
    EXPECT_GE(result.Width, 521);
    EXPECT_EQ(TopLeft(result), CentredFrame(result)) << "the result window";
}

}  // namespace
