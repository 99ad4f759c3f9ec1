// Both windows at the screen density the test runs at, SCALE_TEST_DPI dots per inch (96, 120, 144 or 192:
// under Wine the prefix's LogPixels, on Qt QT_SCALE_FACTOR = dpi / 96). The windows' descriptions are in
// pixels at 96 dpi; what the toolkit shows, in device pixels, is each of those values times dpi / 96,
// rounded to the nearest pixel. One table for every backend.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unordered_set>

#include "platform/forms/backend.h"
#include "platform/forms/drive.h"
#include "platform/image/jpeg.h"
#include "ui/tests/running_program.h"

using namespace platform;

namespace {

int TestDpi() {
    const char* dpi = std::getenv("SCALE_TEST_DPI");
    return dpi != nullptr ? std::atoi(dpi) : 96;
}

// The 96-dpi value at `dpi`, halves rounded up.
std::int32_t AtDpi(std::int32_t value, int dpi) { return (value * dpi + 48) / 96; }
TRect AtDpi(const TRect& r, int dpi) {
    return {AtDpi(r.Left, dpi), AtDpi(r.Top, dpi), AtDpi(r.Width, dpi), AtDpi(r.Height, dpi)};
}

// A control as its window's description sets it, at 96 dpi. The prompt takes the width of its text,
// which is the toolkit's own measure (0 here: not compared); its line is 33 px.
struct Expected {
    const char* name;
    TForm& form;
    TControl& control;
    TRect bounds;
    std::int32_t fontHeight;
};

class ScaledWindows : public RunningProgram {
protected:
    static double Ratio(TForm& form) { return drive::DevicePixelRatio(form); }
    static std::int32_t Device(double reading, double ratio) { return static_cast<std::int32_t>(std::lround(reading * ratio)); }
    static TRect Device(const TRect& r, double ratio) {
        return {Device(r.Left, ratio), Device(r.Top, ratio), Device(r.Width, ratio), Device(r.Height, ratio)};
    }

    // Every client area, bounds and font height at `dpi`, read from the toolkit. `clientAreas`: false after
    // a move to another density, where the window's size is the one the system suggested, and so the
    // client area and the picture that fills it.
    static void ExpectShownAt(int dpi, bool clientAreas = true) {
        SCOPED_TRACE("at " + std::to_string(dpi) + " dpi");
        struct Client {
            const char* name;
            TForm& form;
            std::int32_t width, height;
        };
        for (const Client& c : {Client{"Form1", *Form1, 700, 520}, Client{"Form2", *Form2, 521, 395}}) {
            if (!clientAreas) break;
            SCOPED_TRACE(c.name);
            const TPoint size = drive::ShownClientSize(c.form);
            EXPECT_EQ(Device(size.X, Ratio(c.form)), AtDpi(c.width, dpi));
            EXPECT_EQ(Device(size.Y, Ratio(c.form)), AtDpi(c.height, dpi));
        }
        const Expected controls[] = {
            {"Image1", *Form1, Form1->Image1, {0, 0, 700, 520}, 0},
            {"Label1", *Form1, Form1->Label1, {169, 16, 0, 33}, 27},
            {"ComboBox1", *Form1, Form1->ComboBox1, {104, 72, 105, 37}, 24},
            {"ComboBox2", *Form1, Form1->ComboBox2, {288, 72, 137, 37}, 24},
            {"ComboBox3", *Form1, Form1->ComboBox3, {496, 72, 129, 37}, 24},
            {"Button1", *Form1, Form1->Button1, {120, 128, 465, 41}, 27},
            {"Label3", *Form1, Form1->Label3, {648, 440, 31, 60}, 43},
            {"Form2.Label1", *Form2, Form2->Label1, {24, 24, 473, 298}, 27},
            {"Form2.Label3", *Form2, Form2->Label3, {466, 328, 31, 60}, 43},
        };
        for (const Expected& e : controls) {
            if (!clientAreas && &e.control == &Form1->Image1) continue;
            SCOPED_TRACE(e.name);
            const double ratio = Ratio(e.form);
            TRect shown = Device(drive::ShownBounds(e.control), ratio);
            if (e.bounds.Width == 0) {
                EXPECT_GT(shown.Width, 0);
                shown.Width = 0;
            }
            EXPECT_EQ(shown, AtDpi(e.bounds, dpi));
            if (e.fontHeight != 0) {
                EXPECT_EQ(Device(drive::ShownFontHeight(e.control), ratio), AtDpi(e.fontHeight, dpi));
            }
        }
        // The open lists show as many rows as at 96 dpi: the rows grow with the font.
        EXPECT_EQ(drive::OpenListRows(Form1->ComboBox1), 10);
        EXPECT_EQ(drive::OpenListRows(Form1->ComboBox3), 8);
    }
};

TEST_F(ScaledWindows, ClientAreasControlsAndFontsAreTheDescriptionsTimesTheDensity) { ExpectShownAt(TestDpi()); }

// Centred by its scaled frame: half the desktop in from its edge, less half the frame, in the desktop's pixels.
TEST_F(ScaledWindows, TheMainWindowIsCentredInItsScaledSize) {
    const TRect desktop = Form1->Peer().Desktop();
    const TRect frame = Form1->Peer().FrameBounds();
    const double ratio = Ratio(*Form1);
    EXPECT_GE(Device(frame.Width, ratio), AtDpi(700, TestDpi()));
    EXPECT_GE(Device(frame.Height, ratio), AtDpi(520, TestDpi()));
    EXPECT_EQ(frame.Left, std::max(desktop.Width / 2 + desktop.Left - frame.Width / 2, desktop.Left));
    EXPECT_EQ(frame.Top, std::max(desktop.Height / 2 + desktop.Top - frame.Height / 2, desktop.Top));
}

// The red "X" takes its clicks where it is drawn at the density: the middle of its description's box in
// 96-dpi pixels lies beside it at any other.
TEST_F(ScaledWindows, TheResultWindowsXHidesItWhereItIsDrawn) {
    Form2->Show();
    drive::ProcessEvents();
    ASSERT_TRUE(Form2->Visible());
    drive::Click(Form2->Label3);
    EXPECT_FALSE(Form2->Visible());
}

// The picture fills the client area at the density: a point of the scaled window shows the picture's
// colour at the corresponding point of the picture, wherever the picture is even around it.
TEST_F(ScaledWindows, ThePictureIsDrawnAtTheDensity) {
    const int dpi = TestDpi();
    const Bitmap32 picture = DecodeJpeg(backend::LoadResource(u"BACKGROUND"));
    const Bitmap32 shown = drive::Grab(*Form1);
    ASSERT_EQ(shown.Width, AtDpi(700, dpi));
    ASSERT_EQ(shown.Height, AtDpi(520, dpi));
    const auto channel = [](std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFFu); };
    const auto source = [&](int x, int y) { return picture.Pixels[static_cast<std::size_t>(y * picture.Width + x)]; };
    int compared = 0;
    // Within the emblem (x 185 to 505, y 190 to 500) and on the black around it, away from the controls.
    for (int y = 200; y < 500; y += 7) {
        for (int x = 40; x < 640; x += 7) {
            bool even = true;
            for (int dy = -3; dy <= 3 && even; ++dy) {
                for (int dx = -3; dx <= 3 && even; ++dx) {
                    for (const int shift : {0, 8, 16}) {
                        even = even && std::abs(channel(source(x + dx, y + dy), shift) - channel(source(x, y), shift)) <= 6;
                    }
                }
            }
            if (!even) continue;
            ++compared;
            const std::uint32_t at = shown.Pixels[static_cast<std::size_t>(AtDpi(y, dpi) * shown.Width + AtDpi(x, dpi))];
            for (const int shift : {0, 8, 16}) {
                ASSERT_NEAR(channel(at, shift), channel(source(x, y), shift), 12) << "at " << x << "," << y;
            }
        }
    }
    EXPECT_GT(compared, 1000);

    // Smoothed, not repeated: a filter that averages makes colours between neighbouring ones, where
    // nearest-neighbour scaling shows only the picture's own. Pixel for pixel at 96 dpi.
    const std::unordered_set<std::uint32_t> colours(picture.Pixels.begin(), picture.Pixels.end());
    int pixels = 0;
    int newColours = 0;
    for (int y = AtDpi(200, dpi); y < AtDpi(500, dpi); ++y) {
        for (int x = AtDpi(40, dpi); x < AtDpi(640, dpi); ++x) {
            ++pixels;
            newColours += colours.count(shown.Pixels[static_cast<std::size_t>(y * shown.Width + x)]) == 0 ? 1 : 0;
        }
    }
    if (dpi == 96) {
        EXPECT_EQ(newColours, 0);
    } else {
        EXPECT_GT(newColours, pixels / 10) << "of " << pixels;
    }
}

// Moved to a monitor of another density, a window lays itself out at that one and takes the size the
// system suggests; moved back, it is as before.
TEST_F(ScaledWindows, AWindowMovedToAnotherDensityLaysItselfOutAgain) {
    const int dpi = TestDpi();
    const int other = dpi == 144 ? 192 : 144;
    for (const int target : {other, dpi}) {
        for (TForm* form : {static_cast<TForm*>(Form1), static_cast<TForm*>(Form2)}) {
            const std::optional<TRect> suggested = drive::MoveToDpi(*form, target);
            if (!suggested) GTEST_SKIP() << "the toolkit follows the monitors' densities itself";
            EXPECT_EQ(form->Peer().FrameBounds(), *suggested);
        }
        ExpectShownAt(target, false);
    }
}

}  // namespace
