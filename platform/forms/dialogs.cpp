#include "platform/forms/dialogs.h"

#include <utility>

#include "platform/forms/backend.h"
#include "platform/forms/object.h"

namespace platform {
namespace {

MessageBoxPresenter& Presenter() {
    // Built on first use and empty until SetMessageBoxPresenter fills it.
    static MessageBoxPresenter presenter;
    return presenter;
}

}  // namespace

void ShowMessageBox(const MessageBoxRequest& request, std::function<void()> dismissed) {
    // Whenever the backend runs it, from inside the call or from its event loop later, an exception of
    // the caller's ends in the error report.
    std::function<void()> answered = [dismissed = std::move(dismissed)] {
        if (dismissed) DispatchAction(dismissed);
    };
    if (Presenter()) {
        Presenter()(request, std::move(answered));
    } else {
        backend::ShowNativeMessageBox(request, std::move(answered));
    }
}

MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter) {
    return std::exchange(Presenter(), std::move(presenter));
}

}  // namespace platform
