#pragma once

#include <emscripten/val.h>

#include <cstdint>
#include <string>

#include "platform/forms/backend.h"
#include "platform/forms/graphics.h"
#include "platform/web/web_events.h"

namespace platform::web {

// The page's side of the backend (js/forms.js), set up once by the application peer.
emscripten::val& Page();

// Something on the page whose user actions come back through the one exported dispatch function.
class EventTarget {
public:
    EventTarget();
    virtual ~EventTarget();
    EventTarget(const EventTarget&) = delete;
    EventTarget& operator=(const EventTarget&) = delete;

    std::int32_t TargetId() const { return id_; }
    // `a` and `b` are the action's details. The result goes back to the page.
    virtual bool HandleEvent(WebEvent kind, const emscripten::val& a, const emscripten::val& b) = 0;

private:
    std::int32_t id_;
};

// The element a control's peer draws; the form's peer keeps the tab order as a list of these.
class WebControlPeer {
public:
    virtual ~WebControlPeer() = default;
    virtual const emscripten::val& Element() const = 0;
};

// The page's object for a form, to create controls in.
const emscripten::val& FormElement(const backend::FormPeer& form);

std::string CssColor(TColor color);
std::string CssFont(const TFont& font);
// The bytes in the page's memory, as a Uint8Array view (valid until the module's memory grows).
emscripten::val BytesView(std::span<const std::uint8_t> bytes);

}  // namespace platform::web
