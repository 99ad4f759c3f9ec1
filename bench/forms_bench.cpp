// Building the two windows from their descriptions, on the offscreen platform: every control, its
// fonts, items and the background picture (decoded from the embedded JPEG each time), as at start-up.
// Nothing is shown, so no native window is made; tearing down is not timed.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <optional>

#include "platform/forms/application.h"
#include "platform/forms/drive.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

namespace {

// Posted events of the last iteration (polish, layout requests) are delivered before the next one.
void Settle() { platform::drive::ProcessEvents(); }

// Times building one form; its destruction is left out of the figures.
template <typename Form>
void BuildEachIteration(benchmark::State& state) {
    for (auto _ : state) {
        std::optional<Form> form;
        form.emplace();
        benchmark::DoNotOptimize(&*form);
        state.PauseTiming();
        form.reset();
        Settle();
        state.ResumeTiming();
    }
}

void BM_BuildForm1(benchmark::State& state) { BuildEachIteration<TForm1>(state); }
BENCHMARK(BM_BuildForm1)->Unit(benchmark::kMicrosecond);

// The result window as the program builds it: owned by the birth-date window, the main form.
void BM_BuildForm2(benchmark::State& state) {
    platform::Application->CreateForm(Form1);
    BuildEachIteration<TForm2>(state);
    platform::Application->DestroyForms();
    Form1 = nullptr;
    Settle();
}
BENCHMARK(BM_BuildForm2)->Unit(benchmark::kMicrosecond);

// Both, in the program's order, through the application object.
void BM_BuildBothForms(benchmark::State& state) {
    for (auto _ : state) {
        platform::Application->CreateForm(Form1);
        platform::Application->CreateForm(Form2);
        benchmark::DoNotOptimize(Form2);
        state.PauseTiming();
        platform::Application->DestroyForms();
        Form1 = nullptr;
        Form2 = nullptr;
        Settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildBothForms)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The same platform as the GUI tests, whatever display the caller has: no server in the figures.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QT_QPA_OFFSCREEN_NO_GLX", "1", 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The program's own start: the application object and its icon, before any form.
    platform::TApplication application(argc, argv, {.DesktopFileName = u"magicnumber", .Icon = u"MAINICON"});
    application.Initialize();
    application.MainFormOnTaskBar = true;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
