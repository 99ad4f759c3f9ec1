#include "platform/web/web_support.h"

#include <emscripten/bind.h>

#include <cstdio>
#include <unordered_map>

#include "platform/forms/application.h"

namespace platform::web {
namespace {

std::unordered_map<std::int32_t, EventTarget*>& Targets() {
    static std::unordered_map<std::int32_t, EventTarget*> targets;
    return targets;
}

std::int32_t NextTargetId() {
    static std::int32_t next = 0;
    return ++next;
}

std::string Hex(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", red, green, blue);
    return text;
}

}  // namespace

emscripten::val& Page() {
    static emscripten::val page = emscripten::val::undefined();
    return page;
}

EventTarget::EventTarget() : id_(NextTargetId()) { Targets().emplace(id_, this); }
EventTarget::~EventTarget() { Targets().erase(id_); }

// The values of Windows' default palette, which the forms were designed against.
std::string CssColor(TColor color) {
    if (!color.IsSystem()) return Hex(color.Red(), color.Green(), color.Blue());
    switch (color.Role()) {
        case SystemColor::BtnFace:
            return Hex(240, 240, 240);
        case SystemColor::ScrollBar:
            return Hex(200, 200, 200);
        case SystemColor::WindowText:
            return Hex(0, 0, 0);
    }
    return Hex(0, 0, 0);
}

// A character height in pixels at 96 dpi is a CSS font size in pixels.
std::string CssFont(const TFont& font) {
    std::string css;
    if ((font.Style & fsBold) != 0) css += "bold ";
    css += std::to_string(font.Height) + "px \"";
    for (const char16_t c : font.Name) {
        if (c < 0x80 && c != u'"' && c != u'\\') css += static_cast<char>(c);
    }
    css += "\", sans-serif";
    return css;
}

emscripten::val BytesView(std::span<const std::uint8_t> bytes) {
    return emscripten::val(emscripten::typed_memory_view(bytes.size(), bytes.data()));
}

// Every action on the page enters here. Once the main form has closed, the event in hand is the last:
// the forms are destroyed and the page says that the program has ended.
bool Dispatch(std::int32_t target, WebEvent kind, const emscripten::val& a, const emscripten::val& b) {
    bool result = false;
    if (const auto found = Targets().find(target); found != Targets().end()) {
        result = found->second->HandleEvent(kind, a, b);
    }
    if (Application != nullptr && Application->Terminated() && Application->MainForm() != nullptr) {
        Application->DestroyForms();
        Page().call<void>("ended");
    }
    return result;
}

}  // namespace platform::web

EMSCRIPTEN_BINDINGS(platform_web) {
    using platform::web::WebEvent;
    auto events = emscripten::enum_<WebEvent>("WebEvent");
#define PLATFORM_WEB_EVENT_VALUE(name) events.value(#name, WebEvent::name);
    PLATFORM_WEB_EVENTS(PLATFORM_WEB_EVENT_VALUE)
#undef PLATFORM_WEB_EVENT_VALUE
    emscripten::function("dispatch", &platform::web::Dispatch);
}
