#include "ui/Unit1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <iterator>
#include <string>

#include "numerology/messages.h"
#include "platform/forms/application.h"
#include "platform/forms/backend.h"
#include "platform/forms/drive.h"
#include "ui/Unit2.h"
#include "ui/tests/running_program.h"

using namespace platform;

namespace {

class BirthDateWindow : public RunningProgram {
protected:
    // Tab from the day picker to the one wanted highlights its whole text, as a user would find it.
    static void FocusByTab(TControl& target) {
        TControl* order[] = {&Form1->ComboBox1, &Form1->ComboBox2, &Form1->Button1, &Form1->ComboBox3};
        for (TControl* control : order) {
            if (control == &target) return;
            drive::PressKey(*control, "Tab");
        }
    }

    static std::u16string Result() { return Form2->Label1.Caption(); }

    // Tab on from whichever control of the window has the focus until `target` has it.
    static void FocusOn(TControl& target) {
        TControl* order[] = {&Form1->ComboBox1, &Form1->ComboBox2, &Form1->Button1, &Form1->ComboBox3};
        for (int step = 0; step < 4 && !drive::HasFocus(target); ++step) {
            const auto focused = std::find_if(std::begin(order), std::end(order),
                                              [](TControl* control) { return drive::HasFocus(*control); });
            if (focused == std::end(order)) break;
            drive::PressKey(**focused, "Tab");
        }
        ASSERT_TRUE(drive::HasFocus(target));
    }

    // What a user does to type into a picker afresh: highlight its text, then type over it.
    static void TypeOver(TComboBox& picker, std::u16string_view text) {
        drive::PressKey(picker, "Ctrl+A");
        drive::TypeKeys(picker, text);
    }

    drive::MessageBoxRecorder boxes;
};

TEST_F(BirthDateWindow, TheDescriptionsSettings) {
    const TForm1& f = *Form1;
    EXPECT_EQ(f.Caption(), u"Магическое число");
    EXPECT_EQ(f.ClientWidth(), 700);
    EXPECT_EQ(f.ClientHeight(), 520);
    EXPECT_EQ(f.BorderStyle(), TBorderStyle::bsSingle);
    EXPECT_EQ(f.Image1.BoundsRect(), (TRect{0, 0, 700, 520}));
    EXPECT_EQ(f.Image1.PictureWidth(), 701);
    EXPECT_EQ(f.Image1.PictureHeight(), 521);
    EXPECT_EQ(f.Label1.Caption(), u"Введите дату своего рождения");
    EXPECT_EQ(f.Label1.Left(), 169);
    EXPECT_EQ(f.Label1.Top(), 16);
    // The label takes the size of its text: the line of Tahoma 27 as Windows measures it is 33 px; the
    // width is the toolkit's advance of the text (below).
    EXPECT_EQ(drive::ShownBounds(Form1->Label1).Height, 33);
    EXPECT_EQ(f.Label3.BoundsRect(), (TRect{648, 440, 31, 60}));
    EXPECT_EQ(f.Button1.BoundsRect(), (TRect{120, 128, 465, 41}));
    EXPECT_EQ(f.Button1.Caption(), u"Узнайте ваше магическое число!");

    struct Picker {
        const TComboBox& box;
        TRect bounds;
        std::u16string text;
        std::size_t items;
        std::u16string first, last;
        std::int32_t rows, tabOrder;
    };
    const Picker pickers[] = {
        {f.ComboBox1, {104, 72, 105, 37}, u"Дата", 31, u"1", u"31", 10, 0},
        {f.ComboBox2, {288, 72, 137, 37}, u"Месяц", 12, u"Январь", u"Декабрь", 10, 1},
        {f.ComboBox3, {496, 72, 129, 37}, u"Год", 151, u"1900", u"2050", 8, 3},
    };
    for (const Picker& p : pickers) {
        SCOPED_TRACE(p.tabOrder);
        EXPECT_EQ(p.box.Left(), p.bounds.Left);
        EXPECT_EQ(p.box.Top(), p.bounds.Top);
        EXPECT_EQ(p.box.Width(), p.bounds.Width);
        EXPECT_EQ(p.box.Text(), p.text);
        EXPECT_EQ(p.box.ItemIndex(), -1);
        ASSERT_EQ(p.box.Items().size(), p.items);
        EXPECT_EQ(p.box.Items().front(), p.first);
        EXPECT_EQ(p.box.Items().back(), p.last);
        EXPECT_EQ(p.box.DropDownCount(), p.rows);
        EXPECT_EQ(p.box.TabOrder(), p.tabOrder);
        EXPECT_EQ(drive::ResolvedFamily(p.box.Font()), u"Tahoma");
    }
    EXPECT_EQ(f.Button1.TabOrder(), 2);
}

// Read from the toolkit, not from the form layer: where the pickers and the button stand, how high the
// pickers are, the face and pixel size of the fonts they draw in, and how many rows each open list shows.
TEST_F(BirthDateWindow, TheToolkitShowsThePickersAndTheButtonAsDescribed) {
    struct Row {
        const char* name;
        TControl& control;
        TRect bounds;
        std::int32_t fontHeight, listRows;
    };
    const Row rows[] = {
        {"day", Form1->ComboBox1, {104, 72, 105, 37}, 24, 10},
        {"month", Form1->ComboBox2, {288, 72, 137, 37}, 24, 10},
        {"year", Form1->ComboBox3, {496, 72, 129, 37}, 24, 8},
        {"button", Form1->Button1, {120, 128, 465, 41}, 27, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(drive::ShownBounds(row.control), row.bounds);
        EXPECT_EQ(drive::ShownFontHeight(row.control), row.fontHeight);
        EXPECT_EQ(drive::ShownFontFamily(row.control), u"Tahoma");
        EXPECT_EQ(drive::OpenListRows(row.control), row.listRows);
    }
}

TEST_F(BirthDateWindow, StartsWithTheFocusInTheDayPickerAndTabsInOrder) {
    EXPECT_TRUE(drive::HasFocus(Form1->ComboBox1));
    drive::PressKey(Form1->ComboBox1, "Tab");
    EXPECT_TRUE(drive::HasFocus(Form1->ComboBox2));
    drive::PressKey(Form1->ComboBox2, "Tab");
    EXPECT_TRUE(drive::HasFocus(Form1->Button1));
    drive::PressKey(Form1->Button1, "Tab");
    EXPECT_TRUE(drive::HasFocus(Form1->ComboBox3));
}

TEST_F(BirthDateWindow, NothingSelectedReportsTheConversionErrorAndShowsNoResult) {
    drive::Click(Form1->Button1);
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(boxes.Shown[0].Text, u"'''' is not a valid integer value.");
    EXPECT_EQ(boxes.Shown[0].Caption, Application->Title());
    EXPECT_EQ(boxes.Shown[0].Type, TMsgDlgType::mtError);
    EXPECT_EQ(boxes.Shown[0].Owner, Form1);
    EXPECT_FALSE(Form2->Visible());
}

TEST_F(BirthDateWindow, OnlyTheYear2000GivesTwo) {
    TypeOver(Form1->ComboBox3, u"2000");
    EXPECT_EQ(Form1->ComboBox3.ItemIndex(), 100);
    drive::Click(Form1->Button1);
    EXPECT_TRUE(boxes.Shown.empty());
    EXPECT_TRUE(Form2->Visible());
    EXPECT_EQ(Result(), *numerology::MagicNumberMessage(2));
}

TEST_F(BirthDateWindow, FirstOfJanuary1900GivesThreeAndTheSelectionsStay) {
    TypeOver(Form1->ComboBox1, u"1");
    FocusByTab(Form1->ComboBox2);
    drive::TypeKeys(Form1->ComboBox2, u"я");
    TypeOver(Form1->ComboBox3, u"1900");
    drive::Click(Form1->Button1);
    EXPECT_EQ(Result(), *numerology::MagicNumberMessage(3));
    EXPECT_EQ(Form1->ComboBox1.ItemIndex(), 0);
    EXPECT_EQ(Form1->ComboBox2.ItemIndex(), 0);
    EXPECT_EQ(Form1->ComboBox2.Text(), u"Январь");
    EXPECT_EQ(Form1->ComboBox3.ItemIndex(), 0);
}

TEST_F(BirthDateWindow, TypingMOverTheHighlightedMonthSelectsMarchAndHighlightsTheRest) {
    FocusByTab(Form1->ComboBox2);
    ASSERT_EQ(Form1->ComboBox2.SelLength(), 5u) << "Tab highlights the whole field";
    drive::TypeKeys(Form1->ComboBox2, u"м");
    EXPECT_EQ(Form1->ComboBox2.ItemIndex(), 2);
    EXPECT_EQ(Form1->ComboBox2.Text(), u"Март");
    EXPECT_EQ(Form1->ComboBox2.SelStart(), 1u);
    EXPECT_EQ(Form1->ComboBox2.SelLength(), 3u);
    drive::TypeKeys(Form1->ComboBox2, u"а");
    drive::TypeKeys(Form1->ComboBox2, u"й");
    EXPECT_EQ(Form1->ComboBox2.Text(), u"Май");
    EXPECT_EQ(Form1->ComboBox2.ItemIndex(), 4);
}

TEST_F(BirthDateWindow, InputMethodCommitsCompleteLikeKeyPresses) {
    FocusByTab(Form1->ComboBox2);
    drive::CommitText(Form1->ComboBox2, u"о");
    EXPECT_EQ(Form1->ComboBox2.Text(), u"Октябрь");
    EXPECT_EQ(Form1->ComboBox2.ItemIndex(), 9);
    EXPECT_EQ(Form1->ComboBox2.SelLength(), 6u);
}

// The field and the selected item never disagree: what is computed is what the user sees.
TEST_F(BirthDateWindow, TheSelectedItemFollowsTheFieldsText) {
    TComboBox& day = Form1->ComboBox1;
    TypeOver(day, u"3");
    EXPECT_EQ(day.ItemIndex(), 2);
    drive::TypeKeys(day, u"2");
    EXPECT_EQ(day.Text(), u"32");
    EXPECT_EQ(day.ItemIndex(), -1) << "no day 32";
    drive::PressKey(day, "Backspace");
    EXPECT_EQ(day.Text(), u"3");
    EXPECT_EQ(day.ItemIndex(), 2);

    TComboBox& year = Form1->ComboBox3;
    TypeOver(year, u"1987");
    EXPECT_EQ(year.ItemIndex(), 87);
    drive::TypeKeys(year, u"x");
    EXPECT_EQ(year.ItemIndex(), -1);
    drive::Click(Form1->Button1);
    ASSERT_EQ(boxes.Shown.size(), 1u) << "a year that is no item is no year";
    EXPECT_FALSE(Form2->Visible());
}

// The list opened and closed over a field that names no item: whatever the toolkit leaves in the field
// (some complete it when the list opens), the selected item is the one it names, and the button computes
// with what the user sees. With only the year 2000, "Март" gives 3 + 2 = 5 and no month 2.
TEST_F(BirthDateWindow, TheListOpenedAndClosedLeavesTheFieldAndTheSelectionAgreeing) {
    const char* closings[] = {"Escape", "Return", "F4"};
    for (const char* closing : closings) {
        SCOPED_TRACE(closing);
        TComboBox& month = Form1->ComboBox2;
        TypeOver(Form1->ComboBox3, u"2000");
        TypeOver(month, u"м");
        ASSERT_EQ(month.Text(), u"Март");
        drive::PressKey(month, "Backspace");
        ASSERT_EQ(month.Text(), u"М");
        ASSERT_EQ(month.ItemIndex(), -1);
        drive::PressKey(month, "F4");
        drive::PressKey(month, closing);
        drive::ProcessEvents();

        const std::u16string field = month.Text();
        const int named = field == u"Март" ? 2 : field == u"М" ? -1 : -2;
        ASSERT_NE(named, -2) << "the field shows something else";
        EXPECT_EQ(month.ItemIndex(), named);
        drive::Click(Form1->Button1);
        drive::ProcessEvents();
        EXPECT_EQ(Result(), *numerology::MagicNumberMessage(named == 2 ? 5 : 2));
    }
}

TEST_F(BirthDateWindow, ArrowKeysStepThroughTheItems) {
    TComboBox& month = Form1->ComboBox2;
    drive::PressKey(month, "Down");
    EXPECT_EQ(month.ItemIndex(), 0);
    EXPECT_EQ(month.Text(), u"Январь");
    drive::PressKey(month, "Down");
    EXPECT_EQ(month.ItemIndex(), 1);
    EXPECT_EQ(month.Text(), u"Февраль");
}

TEST_F(BirthDateWindow, EnterInAPickerDoesNotPressTheButton) {
    TypeOver(Form1->ComboBox3, u"2000");
    drive::PressKey(Form1->ComboBox3, "Return");
    drive::ProcessEvents();
    EXPECT_TRUE(boxes.Shown.empty());
    EXPECT_FALSE(Form2->Visible());
    EXPECT_EQ(Form1->ComboBox3.Items().size(), 151u) << "Enter adds no item";
}

// Not the window's default button, which toolkits draw with a heavier or tinted frame: the button is drawn
// pixel for pixel as the toolkit's own plain push button of the same bounds, font and caption, in its place.
TEST_F(BirthDateWindow, TheButtonLooksLikeAPlainPushButton) {
    ASSERT_TRUE(drive::HasFocus(Form1->ComboBox1)) << "both are drawn without the focus";
    const TRect bounds = drive::ShownBounds(Form1->Button1);
    const Bitmap32 shown = drive::Grab(*Form1);
    const Bitmap32 plain = drive::GrabWithPlainButton(Form1->Button1);
    ASSERT_EQ(plain.Width, shown.Width);
    ASSERT_EQ(plain.Height, shown.Height);
    int differing = 0;
    int drawn = 0;
    TPoint first{-1, -1};
    for (int y = bounds.Top; y < bounds.Top + bounds.Height; ++y) {
        for (int x = bounds.Left; x < bounds.Left + bounds.Width; ++x) {
            const auto at = static_cast<std::size_t>(y * shown.Width + x);
            const std::uint32_t ours = shown.Pixels[at] & 0xFFFFFFu;
            const std::uint32_t theirs = plain.Pixels[at] & 0xFFFFFFu;
            if (theirs != 0) ++drawn;
            if (ours == theirs) continue;
            if (differing++ == 0) first = {x, y};
        }
    }
    EXPECT_GT(drawn, bounds.Width * bounds.Height / 2) << "the plain button stands over the picture's black";
    EXPECT_EQ(differing, 0) << "of " << bounds.Width * bounds.Height << " pixels; the first at (" << first.X << ", "
                            << first.Y << ")";
}

// With no year, every press of the button gives one error box: a key that pressed it twice would show two.
TEST_F(BirthDateWindow, SpaceAndEnterPressTheFocusedButtonOnceAndEnterInAPickerNothing) {
    struct Row {
        const char* name;
        TControl* target;
        const char* key;
        std::size_t presses;
    } rows[] = {
        {"day", &Form1->ComboBox1, "Return", 0},   {"day", &Form1->ComboBox1, "Enter", 0},
        {"month", &Form1->ComboBox2, "Return", 0}, {"month", &Form1->ComboBox2, "Enter", 0},
        {"button", &Form1->Button1, "Space", 1},   {"button", &Form1->Button1, "Return", 1},
        {"button", &Form1->Button1, "Enter", 1},   {"year", &Form1->ComboBox3, "Return", 0},
        {"year", &Form1->ComboBox3, "Enter", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.key) + " on the " + row.name);
        FocusOn(*row.target);
        boxes.Shown.clear();
        drive::PressKey(*row.target, row.key);
        drive::ProcessEvents();
        ASSERT_EQ(boxes.Shown.size(), row.presses);
        for (const MessageBoxRequest& box : boxes.Shown) EXPECT_EQ(box.Text, u"'''' is not a valid integer value.");
        EXPECT_FALSE(Form2->Visible());
    }
}

class BirthDateWindowKeys : public BirthDateWindow, public ::testing::WithParamInterface<const char*> {};

// The key on the focused button shows the result as a click does; the same key on the result window's
// controls changes nothing there.
TEST_P(BirthDateWindowKeys, OnTheFocusedButtonGivesTheResult) {
    TypeOver(Form1->ComboBox1, u"1");
    FocusOn(Form1->ComboBox2);
    drive::TypeKeys(Form1->ComboBox2, u"я");
    TypeOver(Form1->ComboBox3, u"1900");
    FocusOn(Form1->Button1);
    drive::PressKey(Form1->Button1, GetParam());
    drive::ProcessEvents();
    EXPECT_TRUE(boxes.Shown.empty());
    ASSERT_TRUE(Form2->Visible());
    EXPECT_EQ(Result(), *numerology::MagicNumberMessage(3));  // 1 + 1 + 1900 -> 3

    for (TControl* control : {static_cast<TControl*>(&Form2->Label1), static_cast<TControl*>(&Form2->Label3)}) {
        drive::PressKey(*control, GetParam());
        drive::ProcessEvents();
    }
    EXPECT_TRUE(Form2->Visible());
    EXPECT_EQ(Result(), *numerology::MagicNumberMessage(3));
    EXPECT_TRUE(boxes.Shown.empty());
}

INSTANTIATE_TEST_SUITE_P(SpaceReturnAndTheKeypadsEnter, BirthDateWindowKeys,
                         ::testing::Values("Space", "Return", "Enter"));

TEST_F(BirthDateWindow, SecondDateReplacesTheResultInPlace) {
    TypeOver(Form1->ComboBox3, u"2000");
    drive::Click(Form1->Button1);
    drive::ProcessEvents();
    const TPoint position = Form2->FramePosition();
    TypeOver(Form1->ComboBox1, u"9");
    drive::Click(Form1->Button1);
    drive::ProcessEvents();
    EXPECT_EQ(Result(), *numerology::MagicNumberMessage(2));  // 9 + 0 + 2 = 11 -> 2
    TypeOver(Form1->ComboBox1, u"8");
    drive::Click(Form1->Button1);
    EXPECT_EQ(Result(), *numerology::MagicNumberMessage(1));  // 8 + 0 + 2 = 10 -> 1
    EXPECT_EQ(Form2->FramePosition(), position);
}

TEST_F(BirthDateWindow, AfterTheErrorSelectionsAndTheResultWindowAreAsTheyWere) {
    TypeOver(Form1->ComboBox1, u"5");
    TypeOver(Form1->ComboBox3, u"2000");
    drive::Click(Form1->Button1);
    const std::u16string shown = Result();
    TypeOver(Form1->ComboBox3, u"x");  // no year any more
    drive::Click(Form1->Button1);
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(boxes.Shown[0].Text, u"'''' is not a valid integer value.");
    EXPECT_TRUE(Form2->Visible());
    EXPECT_EQ(Result(), shown);
    EXPECT_EQ(Form1->ComboBox1.ItemIndex(), 4);
    EXPECT_EQ(Form1->ComboBox3.Text(), u"x");
}

TEST_F(BirthDateWindow, RedXEndsTheProgramWhileTheResultWindowIsOpen) {
    TypeOver(Form1->ComboBox3, u"2000");
    drive::Click(Form1->Button1);
    ASSERT_TRUE(Form2->Visible());
    drive::Click(Form1->Label3);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_FALSE(Form1->Visible());
    EXPECT_FALSE(Form2->Visible());
}

// The prompt takes the size of its text: its drawn letters, on the black of the picture, fill its width
// but for the side bearings and lie inside it. The width itself comes from the font's metrics (384 px in
// the Tahoma of Windows, some pixels more or less in others), so it is measured here, not fixed.
TEST_F(BirthDateWindow, ThePromptTakesTheSizeOfItsText) {
    const TRect prompt = drive::ShownBounds(Form1->Label1);
    const Bitmap32 image = drive::Grab(*Form1);
    ASSERT_EQ(image.Width, 700);
    int first = image.Width;
    int last = -1;
    int top = image.Height;
    int bottom = -1;
    // Above the pickers nothing but the prompt stands on the picture's black.
    for (int y = 0; y < 72; ++y) {
        for (int x = 0; x < image.Width; ++x) {
            if ((image.Pixels[static_cast<std::size_t>(y * image.Width + x)] & 0xFFFFFFu) == 0) continue;
            first = std::min(first, x);
            last = std::max(last, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    ASSERT_GE(last, 0) << "no prompt drawn";
    std::cout << "prompt " << prompt.Width << "x" << prompt.Height << ", letters from x " << first << " to " << last
              << ", y " << top << " to " << bottom << "\n";
    EXPECT_GE(first, prompt.Left);
    EXPECT_LT(last, prompt.Left + prompt.Width);
    EXPECT_LE(prompt.Width - (last + 1 - first), 6) << "side bearings only";
    EXPECT_GE(top, prompt.Top);
    EXPECT_LT(bottom, prompt.Top + prompt.Height);
}

TEST_F(BirthDateWindow, DrawsThePromptAndTheXOverTheUnscaledPicture) {
    const Bitmap32 image = drive::Grab(*Form1);
    ASSERT_EQ(image.Width, 700);
    ASSERT_EQ(image.Height, 520);
    const auto at = [&](int x, int y) { return image.Pixels[static_cast<std::size_t>(y * image.Width + x)] & 0xFFFFFFu; };
    EXPECT_EQ(at(2, 2), 0u) << "black field from the top-left corner";
    EXPECT_EQ(at(690, 515), 0u);
    const std::uint32_t centre = at(345, 345);
    EXPECT_GT(centre & 0xFFu, 0x80u) << "the cyan glow of the emblem";
    int red = 0;
    int pureRed = 0;  // the glyph's inside, where nothing of the picture shows through
    int prompt = 0;
    for (int y = 0; y < image.Height; ++y) {
        for (int x = 0; x < image.Width; ++x) {
            const std::uint32_t p = at(x, y);
            if (x >= 648 && x < 679 && y >= 440 && y < 500 && (p >> 16) > 0xC0 && ((p >> 8) & 0xFF) < 0x40) ++red;
            if (x >= 648 && x < 679 && y >= 440 && y < 500 && p == 0xFF0000u) ++pureRed;
            if (x >= 169 && x < 553 && y >= 16 && y < 49 && p == 0x000000u) continue;
            if (x >= 169 && x < 553 && y >= 16 && y < 49) ++prompt;
        }
    }
    EXPECT_GT(red, 100);
    EXPECT_GT(pureRed, 50) << "the X is RGB (255, 0, 0)";
    EXPECT_GT(prompt, 500) << "the prompt lies directly on the picture";
}

}  // namespace

namespace {

// Made larger (as maximised), the window keeps the picture unscaled in its top-left corner and every
// control where it was; the rest of the client area is the form's own colour.
TEST_F(BirthDateWindow, LargerClientAreaKeepsThePictureUnscaledAndTheControlsInPlace) {
    const TRect day = Form1->ComboBox1.BoundsRect();
    const TRect button = Form1->Button1.BoundsRect();
    Form1->SetClientSize(1000, 800);
    drive::ProcessEvents();
    EXPECT_EQ(Form1->Image1.BoundsRect(), (TRect{0, 0, 1000, 800}));
    EXPECT_EQ(Form1->ComboBox1.BoundsRect(), day);
    EXPECT_EQ(Form1->Button1.BoundsRect(), button);

    const Bitmap32 image = drive::Grab(*Form1);
    ASSERT_EQ(image.Width, 1000);
    const auto at = [&](int x, int y) { return image.Pixels[static_cast<std::size_t>(y * image.Width + x)] & 0xFFFFFFu; };
    EXPECT_EQ(at(2, 2), 0u);
    EXPECT_GT(at(345, 345) & 0xFFu, 0x80u) << "the emblem where it was";
    EXPECT_NE(at(900, 700), 0u) << "beyond the picture: the form's colour";
    EXPECT_EQ(at(900, 700), at(710, 10));
}

}  // namespace
