/*
 * Carries the program from start-up to exit: the constructor brings up the toolkit peer and
 * publishes the global pointer, AddForm takes over each form that was built, and Run shows the
 * main form and stays in the peer's loop. A failed start-up sets two flags in StartupFailed, which
 * make Run skip both window and loop. Run destroys the forms at its end, the destructor whatever
 * is left.
 */
#include "platform/forms/application.h"

#include <algorithm>

#include "platform/forms/backend.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/rules/error_text.h"
#include "platform/forms/rules/title.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/text.h"

namespace platform {

TApplication* Application = nullptr;

namespace {

// The messages the error report shows, the runtime's, the layer's and those of the libraries it reports,
// are English.
constexpr char16_t kReportLanguage[] = u"en";

}  // namespace

TApplication::TApplication(int argc, char** argv, const ApplicationDescription& description)
    : peer_(backend::CreateApplicationPeer(argc, argv)), icon_(description.Icon) {
    // Before any window exists: a desktop reads the name as each window is made.
    if (!description.DesktopFileName.empty()) peer_->SetDesktopFileName(description.DesktopFileName);
    title_ = TitleFromExecutablePath(peer_->ExecutablePath(), peer_->PathSeparators(), backend::LowerCase);
    // Set last, so that a constructor that throws leaves the global pointer unchanged.
    Application = this;
}

TApplication::~TApplication() {
    DestroyForms();
    Application = nullptr;
}

void TApplication::Initialize() {
    if (!icon_.empty()) peer_->SetIcon(icon_);
}

void TApplication::AddForm(std::unique_ptr<TForm> form) {
    TForm& added = *form;
    // Owned before it is shown: if Show throws, CreateForm nulls its reference, but the form stays
    // in the list until DestroyForms.
    forms_.push_back(std::move(form));
    if (mainForm_ == nullptr) mainForm_ = &added;
    if (added.VisibleAtStart()) added.Show();
}

void TApplication::StartupFailed(std::exception_ptr exception) {
    startupFailed_ = true;
    terminated_ = true;
    HandleException(exception);
}

void TApplication::Run() {
    if (startupFailed_) {
        DestroyForms();
        return;
    }
    if (mainForm_ != nullptr) mainForm_->Show();
    // Terminate may already have been called, for instance while the main form was being shown;
    // the loop must then not start.
    if (!terminated_) peer_->Run();
    DestroyForms();
}

void TApplication::Terminate() {
    terminated_ = true;
    peer_->Quit();
}

TForm* TApplication::ActiveForm() const {
    const auto active = std::find_if(forms_.begin(), forms_.end(), [](const auto& form) { return form->Active(); });
    return active != forms_.end() ? active->get() : nullptr;
}

// Popping from the back fixes the order, which clear() would leave open. A second call finds the
// list empty and changes nothing.
void TApplication::DestroyForms() {
    while (!forms_.empty()) forms_.pop_back();
    mainForm_ = nullptr;
}

void TApplication::HandleException(std::exception_ptr exception) {
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        ShowMessageBox({title_, u"Unknown exception.", TMsgDlgType::mtError, ActiveForm(), kReportLanguage});
    }
}

void TApplication::ShowException(const std::exception& exception) {
    const auto* own = dynamic_cast<const Exception*>(&exception);
    const std::u16string message = own != nullptr ? own->Message() : ToUtf16(exception.what());
    ShowMessageBox({title_, ErrorReportText(message), TMsgDlgType::mtError, ActiveForm(), kReportLanguage});
}

}  // namespace platform
