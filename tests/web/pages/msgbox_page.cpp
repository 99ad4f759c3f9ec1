// A test page: a button that shows a message box owned by the window, and a label that counts the answers
// the box's completion has heard of.
#include <string>

#include "platform/forms/button.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/runtime/text.h"
#include "tests/web/pages/test_page.h"

using namespace platform;

namespace {

const FormDescription kForm{
    .Caption = u"Box",
    .ClientWidth = 400,
    .ClientHeight = 150,
    .Font = {.Name = u"Tahoma", .Height = 21, .Color = clWindowText},
    .BorderStyle = TBorderStyle::bsSingle,
};

class TBoxForm : public TForm {
public:
    TBoxForm()
        : TForm(kForm),
          Answers(*this, {.Left = 16, .Top = 16, .Caption = u"Ответов: 0"}),
          Show(*this, {.Left = 16, .Top = 80, .Width = 200, .Height = 41, .Caption = u"Сообщить", .TabOrder = 0}) {
        Show.OnClick = [this](TObject*) {
            ShowMessageBox({u"Box", u"Готово", TMsgDlgType::mtInformation, this}, [this] {
                ++answered_;
                Answers.SetCaption(u"Ответов: " + ToUtf16(std::to_string(answered_)));
            });
        };
    }

    TLabel Answers;
    TButton Show;

private:
    int answered_ = 0;
};

TBoxForm* BoxForm = nullptr;

}  // namespace

int main(int argc, char** argv) { return RunTestPage(argc, argv, BoxForm); }
