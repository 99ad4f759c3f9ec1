// A test page: an auto-sized label whose caption the two buttons change; the buttons' tab order is the
// reverse of the order they are made in.
#include "platform/forms/button.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "tests/web/pages/test_page.h"

using namespace platform;

namespace {

const FormDescription kForm{
    .Caption = u"Labels",
    .ClientWidth = 600,
    .ClientHeight = 200,
    .Font = {.Name = u"Tahoma", .Height = 21, .Color = clWindowText},
    .BorderStyle = TBorderStyle::bsSingle,
};

class TLabelsForm : public TForm {
public:
    TLabelsForm()
        : TForm(kForm),
          Label1(*this, {.Left = 16, .Top = 16, .Caption = u"Нажмите кнопку"}),
          Longer(*this, {.Left = 16, .Top = 120, .Width = 200, .Height = 41, .Caption = u"Длиннее", .TabOrder = 1}),
          Shorter(*this, {.Left = 240, .Top = 120, .Width = 200, .Height = 41, .Caption = u"Короче", .TabOrder = 0}) {
        Longer.OnClick = [this](TObject*) { Label1.SetCaption(u"Подпись стала заметно длиннее, чем была"); };
        Shorter.OnClick = [this](TObject*) { Label1.SetCaption(u"Коротко"); };
    }

    TLabel Label1;
    TButton Longer;
    TButton Shorter;
};

TLabelsForm* LabelsForm = nullptr;

}  // namespace

int main(int argc, char** argv) { return RunTestPage(argc, argv, LabelsForm); }
