#include "ui/Unit2.h"

using namespace platform;

TForm2* Form2 = nullptr;

namespace {

const FormDescription kForm2{
    .Caption = u"Form2",
    .ClientWidth = 521,
    .ClientHeight = 395,
    .Color = clTeal,
    .Font = {.Name = u"Tahoma", .Height = 11, .Color = clWindowText},
    .BorderStyle = TBorderStyle::bsSizeable,
    .Visible = false,
};

const LabelDescription kLabel1{
    .Left = 24,
    .Top = 24,
    .Width = 473,
    .Height = 298,
    .Caption = u"",
    .Font = TFont{.Name = u"Tahoma", .Height = 27, .Color = clWindowText},
    .AutoSize = false,
    .Alignment = TAlignment::taCenter,
    .WordWrap = true,
};

// Its right edge lines up with the message's: 466 + 31 = 24 + 473 = 497.
const LabelDescription kLabel3{
    .Left = 466,
    .Top = 328,
    .Width = 31,
    .Height = 60,
    .Caption = u"X",
    .Font = TFont{.Name = u"Comic Sans MS", .Height = 43, .Style = fsBold, .Color = clRed},
    .AutoSize = false,
    .AccessibleName = u"Скрыть результат",
};

}  // namespace

TForm2::TForm2() : TForm(kForm2), Label1(*this, kLabel1), Label3(*this, kLabel3) {
    Label3.OnClick = [this](TObject* sender) { Label3Click(sender); };
}

// An open window is not shown again, so a second result replaces the text without moving it.
void TForm2::ShowResult(std::u16string_view message) {
    if (!Visible()) Show();
    Label1.SetCaption(message);
}

void TForm2::Label3Click(TObject*) { Close(); }
