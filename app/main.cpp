#include "platform/forms/application.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

int main(int argc, char** argv) {
    platform::TApplication application(argc, argv);
    platform::Application->Initialize();
    platform::Application->MainFormOnTaskBar = true;
    platform::Application->CreateForm(Form1);
    platform::Application->CreateForm(Form2);
    platform::Application->Run();
    return platform::Application->ExitCode();
}
