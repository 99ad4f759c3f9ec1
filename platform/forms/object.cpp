#include "platform/forms/object.h"

#include "platform/forms/application.h"

namespace platform {

void DispatchAction(const std::function<void()>& action) {
    try {
        action();
    } catch (...) {
        // Exceptions must not cross the toolkit's event loop: the report ends them here.
        if (Application != nullptr) {
            Application->HandleException(std::current_exception());
        } else {
            throw;
        }
    }
}

void DispatchEvent(const TNotifyEvent& handler, TObject* sender) {
    if (handler) DispatchAction([&] { handler(sender); });
}

}  // namespace platform
