#pragma once

#include "platform/forms/button.h"
#include "platform/forms/combobox.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"

// One window: a temperature, the scales it is converted from and to, and the result below.
class TConverterForm : public platform::TForm {
public:
    TConverterForm();

    platform::TLabel FromLabel;
    platform::TLabel ToLabel;
    platform::TComboBox FromScale;
    platform::TComboBox ToScale;
    platform::TLabel ValueLabel;
    platform::TComboBox Value;
    platform::TButton ConvertButton;
    platform::TLabel Result;

    void ConvertButtonClick(platform::TObject* Sender);
};

extern TConverterForm* ConverterForm;
