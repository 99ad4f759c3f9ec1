#include <emscripten.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/forms/dialogs.h"
#include "platform/forms/form.h"
#include "platform/runtime/exceptions.h"
#include "platform/web/web_support.h"

namespace platform::web {
namespace {

// The program's files by resource name, as the page fetched them before main (start.js: `resources`, each
// a Uint8Array, empty for a file that did not come), copied into the module's memory at the first use.
std::map<std::u16string, std::vector<std::uint8_t>, std::less<>>& Resources() {
    static std::map<std::u16string, std::vector<std::uint8_t>, std::less<>> resources = [] {
        std::map<std::u16string, std::vector<std::uint8_t>, std::less<>> taken;
        const emscripten::val given = emscripten::val::module_property("resources");
        if (given.isUndefined()) return taken;
        const emscripten::val names = emscripten::val::global("Object").call<emscripten::val>("keys", given);
        const auto count = names["length"].as<unsigned>();
        for (unsigned i = 0; i < count; ++i) {
            const emscripten::val name = names[i];
            taken.emplace(name.as<std::u16string>(), emscripten::convertJSArrayToNumberVector<std::uint8_t>(given[name]));
        }
        return taken;
    }();
    return resources;
}

class WebApplicationPeer final : public backend::ApplicationPeer {
public:
    WebApplicationPeer() {
        const emscripten::val module = emscripten::val::module_property("startForms");
        Page() = module(emscripten::val::module_property("root"));
    }
    // Only a start-up that failed gets here (Run keeps main from returning): the page says it has ended.
    ~WebApplicationPeer() override { Page().call<void>("ended"); }
    WebApplicationPeer(const WebApplicationPeer&) = delete;
    WebApplicationPeer& operator=(const WebApplicationPeer&) = delete;

    // The module's own file: the script the page loaded it from, without query or fragment.
    std::u16string ExecutablePath() const override {
        return emscripten::val::module_property("scriptUrl").as<std::u16string>();
    }

    std::u16string_view PathSeparators() const override { return u"/"; }

    void SetIcon(std::u16string_view resourceName) override {
        Page().call<void>("setAppIcon", BytesView(backend::LoadResource(resourceName)));
    }

    // The page has its own event loop: main's frame stays where it is on the module's stack, and the
    // events come in through Dispatch from now on.
    void Run() override { emscripten_exit_with_live_runtime(); }

    // Dispatch ends the program once the event in hand is done.
    void Quit() override {}
};

}  // namespace

}  // namespace platform::web

namespace platform::backend {

std::unique_ptr<ApplicationPeer> CreateApplicationPeer(int, char**) {
    return std::make_unique<web::WebApplicationPeer>();
}

// The page cannot wait for the answer inside a handler (Asyncify could, at a third more WebAssembly for
// every call that might wait): the box keeps every window from input until OK, and this returns at once.
// The page reports the answer to the box's target, which lives until then.
void ShowNativeMessageBox(const MessageBoxRequest& request, std::function<void()> dismissed) {
    class Answer final : public web::EventTarget {
    public:
        explicit Answer(std::function<void()> dismissed) : dismissed_(std::move(dismissed)) {}
        bool HandleEvent(web::WebEvent kind, const emscripten::val&, const emscripten::val&) override {
            if (kind != web::WebEvent::Dismissed) return false;
            const std::unique_ptr<Answer> self(this);
            dismissed_();
            return false;
        }

    private:
        std::function<void()> dismissed_;
    };
    const emscripten::val owner =
        request.Owner != nullptr ? web::FormElement(request.Owner->Peer()) : emscripten::val::null();
    auto* answer = new Answer(std::move(dismissed));
    web::Page().call<void>("messageBox", request.Caption, request.Text, request.Type == TMsgDlgType::mtError, owner,
                           request.Language, answer->TargetId());
}

// The page's case mapping (forms.js: lowerCase), a character at a time as the other backends map case.
std::u16string LowerCase(std::u16string_view text) {
    return emscripten::val::module_property("lowerCase")(std::u16string(text)).as<std::u16string>();
}

std::span<const std::uint8_t> LoadResource(std::u16string_view name) {
    const auto found = web::Resources().find(name);
    if (found == web::Resources().end()) throw EResNotFound(u"Resource " + std::u16string(name) + u" not found");
    return found->second;
}

}  // namespace platform::backend
