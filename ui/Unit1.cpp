#include "ui/Unit1.h"

#include <charconv>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "numerology/magic_number.h"
#include "numerology/messages.h"
#include "platform/runtime/text.h"
#include "ui/Unit2.h"

using namespace platform;

TForm1* Form1 = nullptr;

namespace {

// std::to_chars: no locale, and no printf (on the web the start-up's cost of the year list).
std::vector<std::u16string> Numbers(int first, int last) {
    std::vector<std::u16string> items;
    items.reserve(static_cast<std::size_t>(last - first + 1));
    for (int n = first; n <= last; ++n) {
        char digits[12];
        const std::to_chars_result end = std::to_chars(std::begin(digits), std::end(digits), n);
        items.push_back(ToUtf16(std::string_view(digits, static_cast<std::size_t>(end.ptr - digits))));
    }
    return items;
}

const TFont kPickerFont{.Name = u"Tahoma", .Height = 24, .Color = clWindowText};

const FormDescription kForm1{
    .Caption = u"Магическое число",
    .ClientWidth = 700,
    .ClientHeight = 520,
    .Color = clBtnFace,
    .Font = {.Name = u"Tahoma", .Height = 21, .Color = clWindowText},
    .BorderStyle = TBorderStyle::bsSingle,
    .Visible = false,
    .Icon = u"MAINICON",
};

const ComboBoxDescription kComboBox1{
    .Left = 104,
    .Top = 72,
    .Width = 105,
    .Text = u"Дата",
    .Items = Numbers(1, 31),
    .DropDownCount = 10,
    .Font = kPickerFont,
    .TabOrder = 0,
    .AccessibleName = u"День рождения",
};

// The order is part of the calculation: the handler passes the position, not the name, so "Март"
// at position 2 counts as month 3.
const ComboBoxDescription kComboBox2{
    .Left = 288,
    .Top = 72,
    .Width = 137,
    .Text = u"Месяц",
    .Items = {u"Январь", u"Февраль", u"Март", u"Апрель", u"Май", u"Июнь", u"Июль", u"Август", u"Сентябрь",
              u"Октябрь", u"Ноябрь", u"Декабрь"},
    .DropDownCount = 10,
    .Font = kPickerFont,
    .TabOrder = 1,
    .AccessibleName = u"Месяц рождения",
};

const ButtonDescription kButton1{
    .Left = 120,
    .Top = 128,
    .Width = 465,
    .Height = 41,
    .Caption = u"Узнайте ваше магическое число!",
    .Font = TFont{.Name = u"Tahoma", .Height = 27, .Color = clWindowText},
    .TabOrder = 2,
    .AccessibleName = u"Узнайте ваше магическое число!",
};

const ImageDescription kImage1{
    .Align = TAlign::alClient,
    .Picture = u"BACKGROUND",
};

const LabelDescription kLabel1{
    .Left = 169,
    .Top = 16,
    .Width = 384,
    .Height = 33,
    .Caption = u"Введите дату своего рождения",
    .Font = TFont{.Name = u"Tahoma", .Height = 27, .Color = clScrollBar},
    .AutoSize = true,
};

// Tab reaches this picker last, after the button, whose TabOrder is 2.
const ComboBoxDescription kComboBox3{
    .Left = 496,
    .Top = 72,
    .Width = 129,
    .Text = u"Год",
    .Items = Numbers(1900, 2050),
    .DropDownCount = 8,
    .Font = kPickerFont,
    .TabOrder = 3,
    .AccessibleName = u"Год рождения",
};

const LabelDescription kLabel3{
    .Left = 648,
    .Top = 440,
    .Width = 31,
    .Height = 60,
    .Caption = u"X",
    .Font = TFont{.Name = u"Comic Sans MS", .Height = 43, .Style = fsBold, .Color = clRed},
    .AutoSize = false,
    .AccessibleName = u"Закрыть программу",
};

}  // namespace

TForm1::TForm1()
    : TForm(kForm1),
      ComboBox1(*this, kComboBox1),
      ComboBox2(*this, kComboBox2),
      Button1(*this, kButton1),
      Image1(*this, kImage1),
      Label1(*this, kLabel1),
      ComboBox3(*this, kComboBox3),
      Label3(*this, kLabel3) {
    // The handlers capture this, so the form has to stay at the same address for as long as its
    // controls can fire.
    Button1.OnClick = [this](TObject* sender) { Button1Click(sender); };
    Label3.OnClick = [this](TObject* sender) { Label3Click(sender); };
}

// Day and month go in as zero-based positions, the year as text: positions 0 and 0 with "1900"
// give 1 + 1 + 1900, which reduces to 3. An unselected day or month has position -1 and adds
// nothing.
void TForm1::Button1Click(TObject*) {
    const numerology::PickerPosition day = ComboBox1.ItemIndex();
    const numerology::PickerPosition month = ComboBox2.ItemIndex();
    const std::int32_t yearIndex = ComboBox3.ItemIndex();
    // Without a selected year the index is -1, which must not reach Items(). The empty text
    // instead makes the conversion fail, so an error box appears and the previous result stays.
    const std::u16string year = yearIndex >= 0 ? ComboBox3.Items()[static_cast<std::size_t>(yearIndex)] : u"";
    const std::int32_t n = numerology::MagicNumber(day, month, year);
    if (const auto message = numerology::MagicNumberMessage(n)) Form2->ShowResult(*message);
}

// Closing the main form ends the program; the result window is closed too, as it may still be
// open.
void TForm1::Label3Click(TObject*) {
    Close();
    Form2->Close();
}
