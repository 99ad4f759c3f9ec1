#pragma once

#include "platform/forms/application.h"

// A test page's main: the application, the forms in order (the first is the main one and owns the others,
// as in the program), then the page's own event loop.
template <typename... Forms>
int RunTestPage(int argc, char** argv, Forms*&... forms) {
    platform::TApplication application(argc, argv);
    platform::Application->Initialize();
    platform::Application->MainFormOnTaskBar = true;
    (platform::Application->CreateForm(forms), ...);
    platform::Application->Run();
    return platform::Application->ExitCode();
}
