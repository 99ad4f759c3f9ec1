#pragma once

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/form.h"
#include "platform/runtime/exceptions.h"

namespace platform {

namespace backend {
class ApplicationPeer;
}

// What the program tells the application object about itself; the layer knows no program's names.
struct ApplicationDescription {
    // The name of the program's desktop entry (its .desktop file, without the suffix), by which a desktop
    // matches the windows with the entry and its icon; empty: none. Windows has no such entries.
    std::u16string DesktopFileName;
    // The embedded icon resource of the application, which every form without an icon of its own shows;
    // empty: none.
    std::u16string Icon;
};

// There is no display for the windows (no window system to connect to): the application object cannot be made.
class ENoDisplay : public Exception {
public:
    using Exception::Exception;
};

// The one application object: it owns the forms, runs the event loop and reports every exception
// that escapes an event handler. Constructing it makes it the global `Application`.
class TApplication {
public:
    // Throws ENoDisplay when the toolkit finds no display.
    TApplication(int argc, char** argv, const ApplicationDescription& description = {});
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Sets the application's icon.
    void Initialize();
    // On, the main form owns the taskbar button and every form created after it is owned by it. Off, there
    // being no hidden application window to own the button, each form is a window with a button of its own.
    bool MainFormOnTaskBar = false;

    // Creates a form of type T into `reference`. The first one created becomes the main form.
    // A form that fails to build (a damaged picture in its description) is reported by the error report;
    // the start-up has then failed: no later form is created, Run shows nothing, and ExitCode is non-zero.
    template <typename T>
    void CreateForm(T*& reference) {
        reference = nullptr;
        if (startupFailed_) return;
        try {
            auto form = std::make_unique<T>();
            reference = form.get();
            AddForm(std::move(form));
        } catch (...) {
            reference = nullptr;
            StartupFailed(std::current_exception());
        }
    }

    // Shows the main form and dispatches events until Terminate.
    void Run();
    // The process's exit status: 0, or 1 once the start-up has failed.
    int ExitCode() const { return startupFailed_ ? 1 : 0; }
    // The loop ends once the event in hand is finished.
    void Terminate();
    bool Terminated() const { return terminated_; }

    TForm* MainForm() const { return mainForm_; }
    TForm* ActiveForm() const;
    const std::u16string& Title() const { return title_; }

    // The error report: the exception's message in a modal box with the stop icon, captioned with the title.
    void HandleException(std::exception_ptr exception);
    void ShowException(const std::exception& exception);

    // Destroys the forms, the last created first.
    void DestroyForms();

    // The start-up has failed: the error report, and the program ends. A step of the start-up that a backend
    // finishes later (a picture drawn after its window) fails here too.
    void StartupFailed(std::exception_ptr exception);

private:
    void AddForm(std::unique_ptr<TForm> form);

    std::unique_ptr<backend::ApplicationPeer> peer_;
    std::u16string title_;
    std::u16string icon_;
    std::vector<std::unique_ptr<TForm>> forms_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
    bool startupFailed_ = false;
};

extern TApplication* Application;

}  // namespace platform
