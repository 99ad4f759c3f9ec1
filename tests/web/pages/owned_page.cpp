// A test page: a main window whose button shows a second window, owned by it, with an editable list.
#include "platform/forms/button.h"
#include "platform/forms/combobox.h"
#include "platform/forms/form.h"
#include "tests/web/pages/test_page.h"

using namespace platform;

namespace {

// Both windows below take this one font, so a change here alters the two alike.
const TFont kFont{.Name = u"Tahoma", .Height = 21, .Color = clWindowText};

class TOwnedForm : public TForm {
public:
    TOwnedForm()
        : TForm({.Caption = u"Owned", .ClientWidth = 300, .ClientHeight = 200, .Font = kFont}),
          Colours(*this, {.Left = 16,
                          .Top = 16,
                          .Width = 200,
                          .Text = u"Цвет",
                          .Items = {u"Красный", u"Зелёный", u"Синий"},
                          .AccessibleName = u"Цвет"}) {}

    TComboBox Colours;
};

TOwnedForm* OwnedForm = nullptr;

class TMainForm : public TForm {
public:
    TMainForm()
        : TForm({.Caption = u"Main", .ClientWidth = 400, .ClientHeight = 300, .Font = kFont}),
          Open(*this, {.Left = 16, .Top = 16, .Width = 200, .Height = 41, .Caption = u"Открыть"}) {
        // The handler captures nothing and reads the global when the button is clicked. This form
        // is created before the owned one, so at construction time the pointer is still null.
        Open.OnClick = [](TObject*) { OwnedForm->Show(); };
    }

    TButton Open;
};

TMainForm* MainForm = nullptr;

}  // namespace

// The argument order matters: RunTestPage creates the forms from left to right, so swapping them
// would make the owned window the main one.
int main(int argc, char** argv) { return RunTestPage(argc, argv, MainForm, OwnedForm); }
