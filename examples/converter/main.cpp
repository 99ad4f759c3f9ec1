#include <cstdio>
#include <cstdlib>

#include "examples/converter/ConverterForm.h"
#include "platform/forms/application.h"

int main(int argc, char** argv) {
    try {
        platform::TApplication application(argc, argv);
        platform::Application->Initialize();
        platform::Application->MainFormOnTaskBar = true;
        platform::Application->CreateForm(ConverterForm);
        platform::Application->Run();
        return platform::Application->ExitCode();
    } catch (const platform::ENoDisplay& e) {
        std::fprintf(stderr, "converter: %s\n", e.what());
        return EXIT_FAILURE;
    }
}
