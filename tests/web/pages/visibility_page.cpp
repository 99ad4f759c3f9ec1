// A test page: a label and a drop-down list that the button hides and shows again.
#include "platform/forms/application.h"
#include "platform/forms/button.h"
#include "platform/forms/combobox.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"

using namespace platform;

namespace {

const FormDescription kForm{
    .Caption = u"Visibility",
    .ClientWidth = 600,
    .ClientHeight = 200,
    .Font = {.Name = u"Tahoma", .Height = 21, .Color = clWindowText},
    .BorderStyle = TBorderStyle::bsSingle,
};

class TVisibilityForm : public TForm {
public:
    // Members are built in the order they are declared below, the button last, whatever their
    // TabOrder says; the button has tab order 0 and the list 1.
    TVisibilityForm()
        : TForm(kForm),
          Label1(*this, {.Left = 16, .Top = 16, .Caption = u"Метка"}),
          ComboBox1(*this, {.Left = 16, .Top = 60, .Text = u"Список", .Items = {u"Один", u"Два"}, .TabOrder = 1}),
          Toggle(*this, {.Left = 16, .Top = 120, .Width = 200, .Height = 41, .Caption = u"Скрыть", .TabOrder = 0}) {
        Toggle.OnClick = [this](TObject*) {
            // Each control inverts its own state, so the two change together only while nothing
            // else shows or hides one of them alone.
            Label1.SetVisible(!Label1.Visible());
            ComboBox1.SetVisible(!ComboBox1.Visible());
        };
    }

    TLabel Label1;
    TComboBox ComboBox1;
    TButton Toggle;
};

TVisibilityForm* VisibilityForm = nullptr;

}  // namespace

// Takes the same steps as RunTestPage in test_page.h, except that MainFormOnTaskBar is not set
// here.
int main(int argc, char** argv) {
    TApplication application(argc, argv);
    Application->Initialize();
    Application->CreateForm(VisibilityForm);
    Application->Run();
    return Application->ExitCode();
}
