#pragma once

#include <functional>

namespace platform {

// The root of every form and control, so that a handler can be told who sent the event.
class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// Runs a handler; whatever it throws goes to the application's error report and ends there.
// Every event the layer delivers to the program's code passes through here.
void DispatchEvent(const TNotifyEvent& handler, TObject* sender);
void DispatchAction(const std::function<void()>& action);

}  // namespace platform
