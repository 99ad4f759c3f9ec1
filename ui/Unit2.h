#pragma once

#include <string_view>

#include "platform/forms/form.h"
#include "platform/forms/label.h"

// The result window: the message for a magic number on teal, and a red "X" that hides it.
class TForm2 : public platform::TForm {
public:
    TForm2();

    platform::TLabel Label1;
    platform::TLabel Label3;

    // Makes the window visible if it is hidden, then shows the message.
    void ShowResult(std::u16string_view message);

    void Label3Click(platform::TObject* Sender);
};

extern TForm2* Form2;
