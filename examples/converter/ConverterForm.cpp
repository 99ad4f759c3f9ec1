#include "examples/converter/ConverterForm.h"

#include <string>

#include "examples/converter/temperature.h"
#include "platform/forms/dialogs.h"

using namespace platform;

TConverterForm* ConverterForm = nullptr;

namespace {

// The scales in the lists' order, with the unit each is written with.
struct ScaleName {
    converter::Scale scale;
    const char16_t* name;
    const char16_t* unit;
};
constexpr ScaleName kScales[] = {
    {converter::Scale::Celsius, u"Celsius", u"\u00b0C"},
    {converter::Scale::Fahrenheit, u"Fahrenheit", u"\u00b0F"},
    {converter::Scale::Kelvin, u"Kelvin", u"K"},
};
const std::vector<std::u16string> kScaleItems{u"Celsius", u"Fahrenheit", u"Kelvin"};

const TFont kFont{.Name = u"Tahoma", .Height = 16, .Color = clWindowText};

const FormDescription kForm{
    .Caption = u"Temperature converter",
    .ClientWidth = 480,
    .ClientHeight = 184,
    .Color = clBtnFace,
    .Font = kFont,
    .BorderStyle = TBorderStyle::bsSingle,
};

// Each caption stands right above its list, the two lists side by side.
const LabelDescription kFromLabel{.Left = 16, .Top = 16, .Caption = u"From"};
const LabelDescription kToLabel{.Left = 256, .Top = 16, .Caption = u"To"};
const ComboBoxDescription kFromScale{
    .Left = 16, .Top = 36, .Width = 208, .Text = u"Scale", .Items = kScaleItems, .TabOrder = 0,
    .AccessibleName = u"From scale"};
const ComboBoxDescription kToScale{
    .Left = 256, .Top = 36, .Width = 208, .Text = u"Scale", .Items = kScaleItems, .TabOrder = 1,
    .AccessibleName = u"To scale"};
// The value's caption stands beside its field.
const LabelDescription kValueLabel{.Left = 16, .Top = 90, .Caption = u"Temperature"};
const ComboBoxDescription kValue{
    .Left = 112, .Top = 86, .Width = 96, .Items = {u"-40", u"0", u"36.6", u"100"}, .TabOrder = 2,
    .AccessibleName = u"Temperature"};
const ButtonDescription kConvertButton{
    .Left = 344, .Top = 84, .Width = 120, .Height = 30, .Caption = u"Convert", .TabOrder = 3};
const LabelDescription kResult{.Left = 16, .Top = 140, .Width = 448, .Height = 24, .AutoSize = false};

}  // namespace

TConverterForm::TConverterForm()
    : TForm(kForm),
      FromLabel(*this, kFromLabel),
      ToLabel(*this, kToLabel),
      FromScale(*this, kFromScale),
      ToScale(*this, kToScale),
      ValueLabel(*this, kValueLabel),
      Value(*this, kValue),
      ConvertButton(*this, kConvertButton),
      Result(*this, kResult) {
    FromScale.SetItemIndex(0);
    ToScale.SetItemIndex(1);
    ConvertButton.OnClick = [this](TObject* sender) { ConvertButtonClick(sender); };
}

void TConverterForm::ConvertButtonClick(TObject*) {
    const auto fail = [this](std::u16string text) {
        ShowMessageBox({.Caption = u"Temperature converter", .Text = std::move(text), .Owner = this});
    };
    const std::int32_t from = FromScale.ItemIndex();
    const std::int32_t to = ToScale.ItemIndex();
    if (from < 0 || to < 0) {
        fail(u"Choose a scale from each list \u2014 «Celsius», «Fahrenheit» or «Kelvin».");
        return;
    }
    const ScaleName& source = kScales[from];
    const ScaleName& target = kScales[to];
    const std::u16string text = Value.Text();
    const auto value = converter::ParseHundredths(text);
    if (!value && text.empty()) {
        fail(u"Type a temperature \u2014 a number such as 36.6.");
        return;
    }
    if (!value) {
        fail(u"«" + text + u"» is not a temperature \u2014 type a number such as 36.6.");
        return;
    }
    const auto converted = converter::Convert(*value, source.scale, target.scale);
    if (!converted) {
        fail(converter::FormatHundredths(*value) + u" " + source.unit + u" is below absolute zero.");
        return;
    }
    Result.SetCaption(converter::FormatHundredths(*value) + u" " + source.unit + u" = " +
                      converter::FormatHundredths(*converted) + u" " + target.unit);
}
