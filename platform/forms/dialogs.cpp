/*
 * Sends each message box request to the presenter that is set, or to the toolkit's native box when
 * there is none.
 */
#include "platform/forms/dialogs.h"

#include <utility>

#include "platform/forms/backend.h"

namespace platform {
namespace {

MessageBoxPresenter& Presenter() {
    // Built on first use and empty until SetMessageBoxPresenter fills it.
    static MessageBoxPresenter presenter;
    return presenter;
}

}  // namespace

void ShowMessageBox(const MessageBoxRequest& request) {
    if (Presenter()) {
        Presenter()(request);
    } else {
        backend::ShowNativeMessageBox(request);
    }
}

MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter) {
    return std::exchange(Presenter(), std::move(presenter));
}

}  // namespace platform
