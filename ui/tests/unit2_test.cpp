/*
 * Exercises the result window on its own: its starting settings, when it appears, what ShowResult
 * does to text and position, and how a long message is drawn. The ResultWindow fixture builds a
 * new form for each test and publishes it through Form2. Tests that move, click, close or draw the
 * window call drive::ProcessEvents before checking the outcome. The drawing test works on a
 * grabbed bitmap, rebuilding the lines of text from runs of rows that hold non-teal pixels.
 */
#include "ui/Unit2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "numerology/messages.h"
#include "platform/forms/backend.h"
#include "platform/forms/drive.h"
#include "platform/forms/rules/centring.h"

using namespace platform;

namespace {

class ResultWindow : public ::testing::Test {
protected:
    // Form2 only borrows the pointer, since the unique_ptr keeps ownership. TearDown runs before
    // the fixture's members are destroyed, so Form2 is cleared while the form still exists.
    void SetUp() override { Form2 = form.get(); }
    void TearDown() override { Form2 = nullptr; }

    std::unique_ptr<TForm2> form = std::make_unique<TForm2>();
};

// Packs an opaque pixel as 0xAARRGGBB, so Rgb(0, 128, 128) gives 0xFF008080.
std::uint32_t Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return 0xFF000000u | static_cast<std::uint32_t>(r << 16 | g << 8 | b);
}

// Rows are stored top to bottom without padding. There is no range check, so callers must keep x
// and y inside the image.
std::uint32_t At(const Bitmap32& image, int x, int y) {
    return image.Pixels[static_cast<std::size_t>(y * image.Width + x)];
}

TEST_F(ResultWindow, TheDescriptionsSettings) {
    EXPECT_EQ(form->Caption(), u"Form2");
    EXPECT_EQ(form->ClientWidth(), 521);
    EXPECT_EQ(form->ClientHeight(), 395);
    EXPECT_EQ(form->Color(), clTeal);
    EXPECT_EQ(form->BorderStyle(), TBorderStyle::bsSizeable);
    EXPECT_EQ(form->Label1.BoundsRect(), (TRect{24, 24, 473, 298}));
    EXPECT_EQ(form->Label3.BoundsRect(), (TRect{466, 328, 31, 60}));
    EXPECT_EQ(form->Label1.Caption(), u"");
    EXPECT_EQ(form->Label3.Caption(), u"X");
    EXPECT_EQ(form->Label3.Font(), (TFont{u"Comic Sans MS", 43, fsBold, clRed}));
}

TEST_F(ResultWindow, HiddenUntilTheFirstResult) {
    drive::ProcessEvents();
    EXPECT_FALSE(form->Visible());
    form->ShowResult(u"первый");
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(form->Label1.Caption(), u"первый");
}

TEST_F(ResultWindow, BecomesVisibleBeforeTheTextChanges) {
    form->ShowResult(u"первый");
    // Without hiding, the window would still be open and the second result would not trigger
    // OnShow.
    form->Hide();
    std::u16string captionWhenShown;
    form->OnShow = [&](TObject*) { captionWhenShown = form->Label1.Caption(); };
    form->ShowResult(u"второй");
    EXPECT_EQ(captionWhenShown, u"первый");
    EXPECT_EQ(form->Label1.Caption(), u"второй");
}

// The first showing's centring: ui/tests/desktop_test.cpp, on a desktop of two screens.

TEST_F(ResultWindow, SecondResultReplacesTheTextInPlace) {
    form->ShowResult(u"первый");
    drive::ProcessEvents();
    // A position picked by the test makes a second centring or any other move show up in the check
    // below.
    drive::MoveWindow(*form, {10, 20});
    int shows = 0;
    // Installed after the first showing, so the count covers the second result alone.
    form->OnShow = [&](TObject*) { ++shows; };
    form->ShowResult(u"второй");
    drive::ProcessEvents();
    EXPECT_EQ(form->Label1.Caption(), u"второй");
    EXPECT_EQ(form->FramePosition(), (TPoint{10, 20}));
    EXPECT_EQ(shows, 0) << "an open window is neither shown nor activated again";
}

TEST_F(ResultWindow, RedXAndTheCloseButtonHideAndTheNextResultReturnsToTheLastPosition) {
    // Both passes share one form, so the second starts with the window open at the position left
    // by the first.
    for (const bool byCloseButton : {false, true}) {
        SCOPED_TRACE(byCloseButton ? "close button" : "red X");
        form->ShowResult(u"первый");
        drive::ProcessEvents();
        drive::MoveWindow(*form, {30, 40});
        if (byCloseButton) {
            drive::RequestClose(*form);
        } else {
            drive::Click(form->Label3);
        }
        drive::ProcessEvents();
        EXPECT_FALSE(form->Visible());
        EXPECT_EQ(form->Label1.Caption(), u"первый") << "the hidden window keeps its text";

        form->ShowResult(u"второй");
        drive::ProcessEvents();
        EXPECT_TRUE(form->Visible());
        EXPECT_EQ(form->Label1.Caption(), u"второй");
        EXPECT_EQ(form->FramePosition(), (TPoint{30, 40}));
    }
}

TEST_F(ResultWindow, FontsResolveToInstalledFaces) {
    EXPECT_EQ(drive::ResolvedFamily(form->Label1.Font()), u"Tahoma");
    EXPECT_EQ(drive::ResolvedFamily(form->Label3.Font()), u"Comic Neue");
}

// The longest message, drawn: teal wherever there is no text, text only inside the message label,
// wrapped into several lines, and the red "X" in its own box.
TEST_F(ResultWindow, DrawsTheLongestMessageWrappedInsideItsLabel) {
    form->ShowResult(*numerology::MagicNumberMessage(8));
    drive::ProcessEvents();
    const Bitmap32 image = drive::Grab(*form);
    // Fatal checks, because the coordinates below are meaningful only at this size.
    ASSERT_EQ(image.Width, 521);
    ASSERT_EQ(image.Height, 395);

    // The right and bottom edges are exclusive: a label with Left 24 and Width 473 covers x from
    // 24 to 496.
    const auto inside = [](const TRect& r, int x, int y) {
        return x >= r.Left && x < r.Left + r.Width && y >= r.Top && y < r.Top + r.Height;
    };
    const std::uint32_t teal = Rgb(0, 128, 128);
    int red = 0;
    int pureRed = 0;
    int textRows = 0;
    int lines = 0;
    bool previousRowHadText = false;
    // Each run of rows with text: its height and its leftmost and rightmost drawn pixel.
    struct Extent {
        // The starting values lie beyond any real column, so the first drawn pixel replaces both.
        int rows = 0, left = INT32_MAX, right = -1;
    };
    std::vector<Extent> extents;
    for (int y = 0; y < image.Height; ++y) {
        bool rowHasText = false;
        for (int x = 0; x < image.Width; ++x) {
            const std::uint32_t pixel = At(image, x, y);
            if (pixel == teal) continue;
            if (inside(form->Label1.BoundsRect(), x, y)) {
                // A run opens at the first text pixel after a row without text. Later pixels can
                // then rely on extents.back() existing.
                if (!rowHasText && !previousRowHadText) extents.emplace_back();
                if (!rowHasText) ++extents.back().rows;
                extents.back().left = std::min(extents.back().left, x);
                extents.back().right = std::max(extents.back().right, x);
                rowHasText = true;
            } else if (inside(form->Label3.BoundsRect(), x, y)) {
                // Accepts smoothed edges too: a blend of three quarters red with teal, about (191,
                // 32, 32), counts, while one quarter, about (64, 96, 96), does not.
                red += (pixel & 0xFF0000u) > 0x800000u && (pixel & 0xFF00u) < 0x8000u ? 1 : 0;
                pureRed += pixel == Rgb(255, 0, 0) ? 1 : 0;
            } else {
                ADD_FAILURE() << "drawn outside the labels at " << x << "," << y;
                // Stops at the first stray pixel instead of reporting thousands.
                return;
            }
        }
        textRows += rowHasText ? 1 : 0;
        lines += rowHasText && !previousRowHadText ? 1 : 0;
        previousRowHadText = rowHasText;
    }
    EXPECT_GT(red, 100) << "the red X";
    EXPECT_GT(pureRed, 50) << "the X is RGB (255, 0, 0)";
    EXPECT_GE(lines, 7) << "276 characters at 27 px wrap into many lines";
    // Centred: every line stands as far from the label's left edge as from its right (the first and last
    // glyphs' side bearings differ by a pixel or two); a left-aligned label would leave the short lines'
    // margins all on the right.
    // The dots of "ё" stand above their letter, a few empty rows apart: a run lower than a letter belongs to the
    // line below it.
    for (std::size_t i = 0; i + 1 < extents.size();) {
        if (extents[i].rows >= 8) {
            ++i;
            continue;
        }
        extents[i + 1].left = std::min(extents[i + 1].left, extents[i].left);
        extents[i + 1].right = std::max(extents[i + 1].right, extents[i].right);
        extents.erase(extents.begin() + static_cast<std::ptrdiff_t>(i));
    }
    const TRect label = form->Label1.BoundsRect();
    bool someLineIsShort = false;
    for (std::size_t i = 0; i < extents.size(); ++i) {
        const int leftMargin = extents[i].left - label.Left;
        // The extra 1 is there because right is the last drawn column itself. For text spanning
        // columns 100 to 420, both margins are 76.
        const int rightMargin = label.Left + label.Width - 1 - extents[i].right;
        EXPECT_NEAR(leftMargin, rightMargin, 4) << "line " << i;
        // A line filling the label has small margins under either alignment, so at least one
        // clearly indented line is needed for the comparison to prove anything.
        someLineIsShort = someLineIsShort || leftMargin > 20;
    }
    EXPECT_TRUE(someLineIsShort) << "no line is short enough to show the centring";
    EXPECT_EQ(At(image, 5, 5), teal);
}

}  // namespace
