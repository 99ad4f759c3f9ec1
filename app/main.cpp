#include <cstdio>
#include <cstdlib>

#include "platform/forms/application.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

int main(int argc, char** argv) {
    try {
        platform::TApplication application(argc, argv,
                                           {.DesktopFileName = u"" MAGICNUMBER_APP_ID, .Icon = u"MAINICON"});
        platform::Application->Initialize();
        platform::Application->MainFormOnTaskBar = true;
        platform::Application->CreateForm(Form1);
        platform::Application->CreateForm(Form2);
        platform::Application->Run();
        return platform::Application->ExitCode();
    } catch (const platform::ENoDisplay& e) {
        // No window to report it in: it goes where a program started from a terminal reports.
        std::fprintf(stderr, "magicnumber: %s\n", e.what());
        return EXIT_FAILURE;
    }
}
