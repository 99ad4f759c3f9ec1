// A test page: every kind of control in fonts below 16 px, and a label in a larger one, on a window of 600
// px: narrower viewports lay it out in one column.
#include "platform/forms/button.h"
#include "platform/forms/combobox.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "tests/web/pages/test_page.h"

using namespace platform;

namespace {

const FormDescription kForm{
    .Caption = u"Small fonts",
    .ClientWidth = 600,
    .ClientHeight = 200,
    .Font = {.Name = u"Tahoma", .Height = 11, .Color = clWindowText},
    .BorderStyle = TBorderStyle::bsSingle,
};

class TSmallFontsForm : public TForm {
public:
    TSmallFontsForm()
        : TForm(kForm),
          Small(*this, {.Left = 16, .Top = 16, .Caption = u"Мелко"}),
          Large(*this, {.Left = 16, .Top = 40, .Caption = u"Крупно", .Font = TFont{u"Tahoma", 24, 0, clWindowText}}),
          List(*this, {.Left = 16, .Top = 90, .Items = {u"Один", u"Два"}, .Font = TFont{u"Tahoma", 13, 0, clWindowText},
                       .TabOrder = 0}),
          Button(*this, {.Left = 16, .Top = 140, .Caption = u"Кнопка", .TabOrder = 1}) {}

    TLabel Small;
    TLabel Large;
    TComboBox List;
    TButton Button;
};

TSmallFontsForm* SmallFontsForm = nullptr;

}  // namespace

int main(int argc, char** argv) { return RunTestPage(argc, argv, SmallFontsForm); }
