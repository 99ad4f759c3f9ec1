#pragma once

#include "platform/forms/button.h"
#include "platform/forms/combobox.h"
#include "platform/forms/form.h"
#include "platform/forms/image.h"
#include "platform/forms/label.h"

// The birth-date window: three pickers over the background picture, the button that asks for the
// magic number, and a red "X" that ends the program.
class TForm1 : public platform::TForm {
public:
    TForm1();

    platform::TComboBox ComboBox1;
    platform::TComboBox ComboBox2;
    platform::TButton Button1;
    platform::TImage Image1;
    platform::TLabel Label1;
    platform::TComboBox ComboBox3;
    platform::TLabel Label3;

    void Button1Click(platform::TObject* Sender);
    void Label3Click(platform::TObject* Sender);
};

extern TForm1* Form1;
