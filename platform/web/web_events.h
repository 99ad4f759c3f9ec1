#pragma once

namespace platform::web {

// The user actions the page reports, listed once: the enum below, and the object `Module.WebEvent` the
// page's scripts read them from (web_support.cpp exports it). A name the page uses that is not here fails
// the build (check-events.cmake) and, should one slip through, throws where the page uses it.
#define PLATFORM_WEB_EVENTS(X)                                                               \
    X(Click)         /* a label or a button clicked */                                       \
    X(Close)         /* a window's close button, Alt+F4; Escape in an owned one */           \
    X(Moved)         /* a window dragged */                                                  \
    X(Activated)     /* a window brought to the front */                                     \
    X(Resized)       /* a window's client area: width, height */                             \
    X(Decode)        /* the next part of a picture's decoding, once its window painted */    \
    X(Typed)         /* a character typed into a field: the text before it, the character */ \
    X(Edited)        /* a field's text changed otherwise: the text */                        \
    X(Chosen)        /* a list's item chosen: its index */                                   \
    X(Tab)           /* Tab in a window: where the focus is in its tab order, Shift held */  \
    X(Dismissed)     /* a message box answered */

enum class WebEvent {
#define PLATFORM_WEB_EVENT_ENUMERATOR(name) name,
    PLATFORM_WEB_EVENTS(PLATFORM_WEB_EVENT_ENUMERATOR)
#undef PLATFORM_WEB_EVENT_ENUMERATOR
};

}  // namespace platform::web
