#include "platform/forms/control.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/forms/button.h"
#include "platform/forms/combobox.h"
#include "platform/forms/drive.h"
#include "platform/forms/form.h"
#include "platform/forms/image.h"
#include "platform/forms/label.h"

namespace platform {
namespace {

// Controls made in another order than their tab order, two of them with the same TabOrder, and a picture
// aligned to the client area beside a label that is not.
class Window : public TForm {
public:
    Window() : TForm({.Caption = u"Порядок", .ClientWidth = 300, .ClientHeight = 160, .Font = {u"Tahoma", 13}}) {}
    TImage Image1{*this, {.Align = TAlign::alClient}};
    TButton Button1{*this, {.Left = 8, .Top = 8, .Caption = u"третья", .TabOrder = 2}};
    TComboBox ComboBox1{*this, {.Left = 8, .Top = 40, .Items = {u"первый"}, .TabOrder = 0}};
    // Members are constructed in the order they are declared, so Button2 is made before Button3;
    // with both at 1, that alone puts Button2 first. Swapping the two lines would break the
    // expected tab order.
    TButton Button2{*this, {.Left = 8, .Top = 72, .Caption = u"вторая", .TabOrder = 1}};
    TButton Button3{*this, {.Left = 8, .Top = 104, .Caption = u"ещё вторая", .TabOrder = 1}};
    TLabel Label1{*this, {.Left = 120, .Top = 8, .Width = 60, .Height = 20, .Caption = u"метка", .AutoSize = false}};
};

class ControlList : public ::testing::Test {
protected:
    void SetUp() override {
        window->Show();
        drive::ProcessEvents();
    }
    std::unique_ptr<Window> window = std::make_unique<Window>();
};

TEST_F(ControlList, TabGoesByTabOrderThenByCreationAndComesRound) {
    Window& w = *window;
    TControl* order[] = {&w.ComboBox1, &w.Button2, &w.Button3, &w.Button1, &w.ComboBox1};
    // Each press below goes to the control expected to hold the focus, so the loop means nothing
    // after a wrong start.
    ASSERT_TRUE(drive::HasFocus(*order[0])) << "the focus starts at the first in the tab order";
    for (std::size_t i = 1; i < std::size(order); ++i) {
        drive::PressKey(*order[i - 1], "Tab");
        EXPECT_TRUE(drive::HasFocus(*order[i])) << "Tab number " << i;
    }
}

// The window's first activation gives the focus as Tab would: to the first visible control in tab order
// (a button made first, a hidden field before it in tab order), whose text is then highlighted whole.
class HiddenField : public TForm {
public:
    HiddenField() : TForm({.Caption = u"Начало", .ClientWidth = 300, .ClientHeight = 160, .Font = {u"Tahoma", 13}}) {
        Hidden.SetVisible(false);
        Show();
        drive::ProcessEvents();
    }
    TButton Button{*this, {.Left = 8, .Top = 8, .Caption = u"кнопка", .TabOrder = 3}};
    TComboBox Hidden{*this, {.Left = 8, .Top = 40, .Text = u"скрытое", .Items = {u"первый"}, .TabOrder = 0}};
    TComboBox Field{*this, {.Left = 8, .Top = 80, .Text = u"Дата", .Items = {u"первый"}, .TabOrder = 1}};
    TComboBox Second{*this, {.Left = 8, .Top = 120, .Text = u"Год", .Items = {u"первый"}, .TabOrder = 2}};
};

void ExpectWholeTextHighlighted(TComboBox& box, const char* how) {
    EXPECT_TRUE(drive::HasFocus(box)) << how;
    EXPECT_EQ(box.SelStart(), 0u) << how;
    EXPECT_EQ(box.SelLength(), box.Text().size()) << how << ": as by Tab, the whole text highlighted";
}

TEST(FirstActivation, FocusesTheFirstVisibleControlInTabOrderAsTabDoes) {
    HiddenField form;
    ExpectWholeTextHighlighted(form.Field, "at the first activation");
    EXPECT_FALSE(drive::HasFocus(form.Button));
}

// Tab and Shift+Tab go round the visible controls, past the hidden one, and a field they come to is
// highlighted whole, the caret having stood at its end.
TEST(TabKeys, GoRoundTheVisibleControlsBothWaysAndHighlightAFieldTheyComeTo) {
    HiddenField form;
    drive::PressKey(form.Field, "End");
    drive::PressKey(form.Field, "Shift+Tab");
    EXPECT_TRUE(drive::HasFocus(form.Button)) << "Shift+Tab from the first goes round to the last";
    drive::PressKey(form.Button, "Tab");
    ExpectWholeTextHighlighted(form.Field, "Tab from the last, round past the hidden field");
    drive::PressKey(form.Field, "End");
    drive::PressKey(form.Field, "Tab");
    ExpectWholeTextHighlighted(form.Second, "Tab");
    drive::PressKey(form.Second, "Shift+Tab");
    ExpectWholeTextHighlighted(form.Field, "Shift+Tab");
}

TEST_F(ControlList, AnAlignedControlFollowsTheClientAreaAndTheOthersStay) {
    EXPECT_EQ(drive::ShownBounds(window->Image1), (TRect{0, 0, 300, 160}));
    window->SetClientSize(420, 250);
    drive::ProcessEvents();
    EXPECT_EQ(drive::ShownBounds(window->Image1), (TRect{0, 0, 420, 250}));
    EXPECT_EQ(drive::ShownBounds(window->Label1), (TRect{120, 8, 60, 20}));
    // Button1 is given no size, so 75 by 25 is what a button has by default.
    EXPECT_EQ(drive::ShownBounds(window->Button1), (TRect{8, 8, 75, 25}));
}

// A label acts as a button exactly while it has a click handler, whatever name it has: the role a screen
// reader is given follows each binding, made before or after the window shows.
TEST_F(ControlList, ALabelIsAButtonWhileItHasAClickHandler) {
    TLabel named{*window, {.Left = 200, .Top = 8, .Caption = u"X", .AccessibleName = u"Закрыть"}};
    TLabel& plain = window->Label1;
    drive::ProcessEvents();
    struct Step {
        const char* what;
        TLabel& label;
        TNotifyEvent handler;
        std::string role;
    };
    const Step steps[] = {
        {"a named label with no handler", named, nullptr, "StaticText"},
        {"a named label given a handler", named, [](TObject*) {}, "Button"},
        {"a plain label given a handler", plain, [](TObject*) {}, "Button"},
        {"the named label's handler taken away", named, nullptr, "StaticText"},
    };
    EXPECT_EQ(drive::AccessibleRole(plain), "StaticText") << "a plain label with no handler";
    for (const Step& step : steps) {
        step.label.OnClick = step.handler;
        drive::ProcessEvents();
        EXPECT_EQ(drive::AccessibleRole(step.label), step.role) << step.what;
    }
    EXPECT_EQ(drive::AccessibleRole(plain), "Button") << "the plain label keeps its handler";
}

}  // namespace
}  // namespace platform
