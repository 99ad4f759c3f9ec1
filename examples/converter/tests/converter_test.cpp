#include "examples/converter/ConverterForm.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/forms/application.h"
#include "platform/forms/drive.h"

using namespace platform;

namespace {

class ConverterWindow : public ::testing::Test {
protected:
    void SetUp() override {
        Application->CreateForm(ConverterForm);
        ConverterForm->Show();
        drive::ProcessEvents();
    }
    void TearDown() override {
        Application->DestroyForms();
        ConverterForm = nullptr;
    }

    // What a user does to fill a field afresh: highlight its text, then type over it.
    static void TypeOver(TComboBox& field, std::u16string_view text) {
        drive::PressKey(field, "Ctrl+A");
        if (text.empty()) drive::PressKey(field, "Backspace");
        drive::TypeKeys(field, text);
    }

    drive::MessageBoxRecorder boxes;
};

// Typed as a user types them, the scales completed from their first letters; the results worked out by
// hand from C = K - 273.15 and F = C x 9/5 + 32.
TEST_F(ConverterWindow, ConvertsWhatIsTyped) {
    struct Case {
        std::u16string from, to, value, shown;
    } cases[] = {
        {u"c", u"f", u"36.6", u"36.6 \u00b0C = 97.88 \u00b0F"},
        {u"C", u"F", u"-40", u"\u221240 \u00b0C = \u221240 \u00b0F"},
        {u"f", u"c", u"451", u"451 \u00b0F = 232.78 \u00b0C"},
        {u"k", u"c", u"0", u"0 K = \u2212273.15 \u00b0C"},
        {u"c", u"k", u" 100,5 ", u"100.5 \u00b0C = 373.65 K"},
        {u"F", u"K", u"-459.67", u"\u2212459.67 \u00b0F = 0 K"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value.begin(), c.value.end()));
        TypeOver(ConverterForm->FromScale, c.from);
        TypeOver(ConverterForm->ToScale, c.to);
        TypeOver(ConverterForm->Value, c.value);
        drive::Click(ConverterForm->ConvertButton);
        EXPECT_TRUE(boxes.Shown.empty());
        EXPECT_EQ(ConverterForm->Result.Caption(), c.shown);
    }
}

// What is no temperature is said in a box in front of the window, and the last result stays.
TEST_F(ConverterWindow, SaysWhatIsNoTemperature) {
    TypeOver(ConverterForm->Value, u"20");
    drive::Click(ConverterForm->ConvertButton);
    const std::u16string before = ConverterForm->Result.Caption();
    ASSERT_EQ(before, u"20 \u00b0C = 68 \u00b0F");

    struct Case {
        std::u16string from, value, says;
    } cases[] = {
        {u"c", u"abc", u"«abc» is not a temperature \u2014 type a number such as 36.6."},
        {u"c", u"", u"Type a temperature \u2014 a number such as 36.6."},
        {u"c", u"1.234", u"«1.234» is not a temperature \u2014 type a number such as 36.6."},
        {u"c", u"-273.16", u"\u2212273.16 \u00b0C is below absolute zero."},
        {u"k", u"-1", u"\u22121 K is below absolute zero."},
        {u"x", u"5", u"Choose a scale from each list \u2014 «Celsius», «Fahrenheit» or «Kelvin»."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value.begin(), c.value.end()));
        boxes.Shown.clear();
        TypeOver(ConverterForm->FromScale, c.from);
        TypeOver(ConverterForm->Value, c.value);
        drive::Click(ConverterForm->ConvertButton);
        ASSERT_EQ(boxes.Shown.size(), 1u);
        EXPECT_EQ(boxes.Shown[0].Text, c.says);
        EXPECT_EQ(boxes.Shown[0].Type, TMsgDlgType::mtError);
        EXPECT_EQ(boxes.Shown[0].Owner, ConverterForm);
        EXPECT_EQ(ConverterForm->Result.Caption(), before);
    }
}

}  // namespace
