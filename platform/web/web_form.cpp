#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/forms/form.h"
#include "platform/web/web_support.h"

namespace platform::web {
namespace {

TRect RectOf(const emscripten::val& bounds) {
    return {bounds[0].as<std::int32_t>(), bounds[1].as<std::int32_t>(), bounds[2].as<std::int32_t>(),
            bounds[3].as<std::int32_t>()};
}

class WebFormPeer final : public backend::FormPeer, public EventTarget {
public:
    // The EventTarget base is built before the members, so the id is already registered when
    // createForm receives it.
    WebFormPeer(TForm& form, backend::FormPeer* owner)
        : form_(form),
          element_(Page().call<emscripten::val>("createForm", TargetId(),
                                                owner != nullptr ? FormElement(*owner) : emscripten::val::null())) {}
    ~WebFormPeer() override { element_.call<void>("destroy"); }
    WebFormPeer(const WebFormPeer&) = delete;
    WebFormPeer& operator=(const WebFormPeer&) = delete;

    const emscripten::val& Element() const { return element_; }

    void SetCaption(std::u16string_view caption) override {
        element_.call<void>("setCaption", std::u16string(caption));
    }
    void SetClientSize(std::int32_t width, std::int32_t height) override {
        element_.call<void>("setClientSize", width, height);
    }
    void SetColor(TColor color) override { element_.call<void>("setColor", CssColor(color)); }
    void SetBorderStyle(TBorderStyle style) override {
        element_.call<void>("setSizeable", style == TBorderStyle::bsSizeable);
    }
    void SetIcon(std::u16string_view resourceName) override {
        element_.call<void>("setIcon", BytesView(backend::LoadResource(resourceName)));
    }
    // The page's order holds the same controls as tabOrder_, in the same places.
    void SetTabOrder(std::span<backend::ControlPeer* const> controls) override {
        emscripten::val order = emscripten::val::array();
        tabOrder_.clear();
        for (backend::ControlPeer* control : controls) {
            if (const auto* web = dynamic_cast<const WebControlPeer*>(control)) {
                order.call<void>("push", web->Element());
                tabOrder_.push_back(control);
            }
        }
        element_.call<void>("setTabOrder", order);
    }
    bool HasFocusedControl() const override { return element_.call<bool>("hasFocusedControl"); }
    void FocusControl(backend::ControlPeer& control) override {
        if (const auto* web = dynamic_cast<const WebControlPeer*>(&control)) {
            element_.call<void>("focusControl", web->Element());
        }
    }

    // Shown, the window is active at once.
    void Show() override {
        element_.call<void>("show");
        form_.Activated();
    }
    void Hide() override { element_.call<void>("hide"); }
    bool IsVisible() const override { return element_["visible"].as<bool>(); }
    bool IsActive() const override { return element_.call<bool>("isActive"); }
    TRect FrameBounds() const override { return RectOf(element_.call<emscripten::val>("frameBounds")); }
    void MoveFrameTo(TPoint topLeft) override { element_.call<void>("moveFrameTo", topLeft.X, topLeft.Y); }
    TRect Desktop() const override { return RectOf(Page().call<emscripten::val>("desktopBounds")); }

    bool HandleEvent(WebEvent kind, const emscripten::val& a, const emscripten::val& b) override {
        switch (kind) {
            case WebEvent::Close:
                form_.CloseRequested();
                break;
            case WebEvent::Moved:
                form_.FrameChanged();
                break;
            case WebEvent::Activated:
                form_.Activated();
                break;
            case WebEvent::Tab: {
                const auto at = a.as<std::int32_t>();
                const bool inOrder = at >= 0 && static_cast<std::size_t>(at) < tabOrder_.size();
                form_.TabPressed(inOrder ? tabOrder_[static_cast<std::size_t>(at)] : nullptr, b.as<bool>());
                break;
            }
            case WebEvent::Resized:
                form_.ClientResized(a.as<std::int32_t>(), b.as<std::int32_t>());
                form_.FrameChanged();
                break;
            default:
                break;
        }
        return false;
    }

private:
    TForm& form_;
    emscripten::val element_;
    std::vector<backend::ControlPeer*> tabOrder_;
};

}  // namespace

// A cast to a reference cannot yield null, so the peer must be a WebFormPeer. The result refers
// into it and lives no longer than it does.
const emscripten::val& FormElement(const backend::FormPeer& form) {
    return dynamic_cast<const WebFormPeer&>(form).Element();
}

}  // namespace platform::web

namespace platform::backend {

std::unique_ptr<FormPeer> CreateFormPeer(TForm& form, FormPeer* owner) {
    return std::make_unique<web::WebFormPeer>(form, owner);
}

}  // namespace platform::backend
