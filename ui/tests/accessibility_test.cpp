// What a screen reader is told of the windows' controls, read through the toolkit's accessibility interface,
// and the keyboard alone reaching the button.
#include <gtest/gtest.h>

#include <string>

#include "platform/forms/application.h"
#include "platform/forms/drive.h"
#include "testsupport/row_name.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/tests/running_program.h"

using namespace platform;

namespace {

using Accessibility = RunningProgram;

struct Announced {
    const char* name;
    TControl& (*control)();
    std::u16string accessibleName;
    std::string role;
};

class Announces : public Accessibility, public ::testing::WithParamInterface<Announced> {};

TEST_P(Announces, ItsRussianNameAndItsRole) {
    TControl& control = GetParam().control();
    // The prompt has no name of its own: the toolkit announces its caption.
    EXPECT_EQ(control.AccessibleName(), GetParam().role == "StaticText" ? u"" : GetParam().accessibleName);
    EXPECT_EQ(drive::AccessibleRole(control), GetParam().role);
    EXPECT_EQ(drive::AccessibleName(control), GetParam().accessibleName);
}

// The red "X" labels act on a click, so they are buttons to a screen reader; the prompt stays text.
INSTANTIATE_TEST_SUITE_P(
    Controls, Announces,
    ::testing::Values(
        Announced{"DayPicker", []() -> TControl& { return Form1->ComboBox1; }, u"День рождения", "ComboBox"},
        Announced{"MonthPicker", []() -> TControl& { return Form1->ComboBox2; }, u"Месяц рождения", "ComboBox"},
        Announced{"YearPicker", []() -> TControl& { return Form1->ComboBox3; }, u"Год рождения", "ComboBox"},
        Announced{"Button", []() -> TControl& { return Form1->Button1; }, u"Узнайте ваше магическое число!",
                  "Button"},
        Announced{"MainX", []() -> TControl& { return Form1->Label3; }, u"Закрыть программу", "Button"},
        Announced{"ResultX", []() -> TControl& { return Form2->Label3; }, u"Скрыть результат", "Button"},
        Announced{"Prompt", []() -> TControl& { return Form1->Label1; }, u"Введите дату своего рождения",
                  "StaticText"}),
    RowName());

TEST_F(Accessibility, SpaceOnTheButtonReachedByTabPressesIt) {
    drive::MessageBoxRecorder boxes;
    drive::PressKey(Form1->ComboBox1, "Tab");
    drive::PressKey(Form1->ComboBox2, "Tab");
    ASSERT_TRUE(drive::HasFocus(Form1->Button1));
    drive::PressKey(Form1->Button1, "Space");
    // Nothing selected: the button's handler ran and reported the missing year.
    EXPECT_EQ(boxes.Shown.size(), 1u);
}

}  // namespace
