// A test page: an editable list of the months whose setters the test calls, as the program would, between
// the keys it types (setters.test.js). `testPage` on the window holds the module and its functions.
#include <emscripten.h>
#include <emscripten/bind.h>

#include <memory>
#include <string>

#include "platform/forms/application.h"
#include "platform/forms/backend.h"
#include "platform/forms/combobox.h"
#include "platform/forms/form.h"
#include "platform/web/web_support.h"
#include "testsupport/item_lists.h"

using namespace platform;

namespace {

class TSettersForm : public TForm {
public:
    TSettersForm()
        : TForm({.Caption = u"Список",
                 .ClientWidth = 240,
                 .ClientHeight = 80,
                 .Font = {.Name = u"Tahoma", .Height = 13, .Color = clWindowText}}) {
        Reset();
    }

    // A fresh list, its field empty: each row of the test starts from one.
    void Reset() {
        ComboBox1.reset();
        ComboBox1 = std::make_unique<TComboBox>(*this, ComboBoxDescription{.Left = 8, .Top = 8, .Width = 160,
                                                                         .Items = kMonthItems});
    }

    std::unique_ptr<TComboBox> ComboBox1;
};

TSettersForm* SettersForm = nullptr;

TComboBox& Box() { return *SettersForm->ComboBox1; }
backend::ComboBoxPeer& Peer() { return dynamic_cast<backend::ComboBoxPeer&>(Box().Peer()); }

}  // namespace

EMSCRIPTEN_BINDINGS(setters_page) {
    emscripten::function("reset", +[] { SettersForm->Reset(); });
    emscripten::function("setState", +[](int index, std::u16string text) { Peer().SetState(index, text); });
    emscripten::function("setSelection", +[](int start, int length) {
        Peer().SetSelection(static_cast<std::size_t>(start), static_cast<std::size_t>(length));
    });
    emscripten::function("setItems", +[] {
        const std::u16string items[] = {u"x", u"y"};
        Peer().SetItems(items);
    });
    emscripten::function("setItemIndex", +[](int index) { Box().SetItemIndex(index); });
    emscripten::function("setFontAndBounds", +[] {
        Box().SetFont({.Name = u"Tahoma", .Height = 21, .Color = clWindowText});
        Box().SetBounds(16, 16, 200, Box().Height());
    });
    emscripten::function("itemIndex", +[] { return Box().ItemIndex(); });
    // The item the page's list holds as highlighted, read from the element.
    emscripten::function("shownItem", +[] {
        return dynamic_cast<web::WebControlPeer&>(Box().Peer()).Element()["itemIndex"].as<int>();
    });
}

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    Application->Initialize();
    Application->CreateForm(SettersForm);
    EM_ASM({ window.testPage = Module; });
    Application->Run();
    return Application->ExitCode();
}
