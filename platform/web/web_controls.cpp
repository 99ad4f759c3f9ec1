#include <bit>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <emscripten/emscripten.h>

#include "platform/forms/button.h"
#include "platform/forms/combobox.h"
#include "platform/forms/image.h"
#include "platform/forms/label.h"
#include "platform/web/web_support.h"

namespace platform::web {
namespace {

// What every control's peer does alike, on the element the page made for it, and the one place that keeps
// the program's own changes from coming back as the user's: a setter holds a ProgramChange while it calls
// the page, and what the page reports meanwhile (an element's focus or value handlers run at once) does not
// reach the peer's UserAction.
template <typename Peer>
class ControlPeerOf : public Peer, public WebControlPeer, public EventTarget, protected backend::ProgramChanges {
public:
    // `kind`: the name the page's script registered the control's element under (defineControl).
    ControlPeerOf(const backend::FormPeer& parent, const char* kind)
        : element_(FormElement(parent).call<emscripten::val>("createControl", std::string(kind), TargetId())) {}
    ~ControlPeerOf() override { element_.call<void>("destroy"); }

    const emscripten::val& Element() const override { return element_; }

    void SetBounds(const TRect& bounds) override {
        element_.call<void>("setBounds", bounds.Left, bounds.Top, bounds.Width, bounds.Height);
    }
    void SetVisible(bool visible) override { element_.call<void>("setVisible", visible); }
    void SetFont(const TFont& font) override { element_.call<void>("setFont", CssFont(font), CssColor(font.Color)); }
    void SetAccessibleName(std::u16string_view name) override {
        element_.call<void>("setAccessibleName", std::u16string(name));
    }

    bool HandleEvent(WebEvent kind, const emscripten::val& a, const emscripten::val& b) final {
        bool result = false;
        ReportUserAction([&] { result = UserAction(kind, a, b); });
        return result;
    }

protected:
    // A user's action on the element: `kind` and its details. The result goes back to the page.
    virtual bool UserAction(WebEvent, const emscripten::val&, const emscripten::val&) { return false; }

    emscripten::val element_;
};

class WebLabelPeer final : public ControlPeerOf<backend::LabelPeer> {
public:
    WebLabelPeer(TLabel& label, const backend::FormPeer& parent) : ControlPeerOf(parent, "Label"), label_(label) {}

    void SetCaption(std::u16string_view caption) override { element_.call<void>("setCaption", std::u16string(caption)); }
    void SetTextFormat(TAlignment alignment, bool wordWrap) override {
        element_.call<void>("setTextFormat", static_cast<int>(alignment), wordWrap);
    }
    TPoint TextExtent() const override {
        const emscripten::val extent = element_.call<emscripten::val>("textExtent");
        return {extent[0].as<std::int32_t>(), extent[1].as<std::int32_t>()};
    }
    void SetActsAsButton(bool actsAsButton) override { element_.call<void>("setActsAsButton", actsAsButton); }

    bool UserAction(WebEvent kind, const emscripten::val&, const emscripten::val&) override {
        if (kind == WebEvent::Click) label_.Click();
        return false;
    }

private:
    TLabel& label_;
};

class WebButtonPeer final : public ControlPeerOf<backend::ButtonPeer> {
public:
    WebButtonPeer(TButton& button, const backend::FormPeer& parent)
        : ControlPeerOf(parent, "Button"), button_(button) {}

    void SetCaption(std::u16string_view caption) override { element_.call<void>("setCaption", std::u16string(caption)); }

    bool UserAction(WebEvent kind, const emscripten::val&, const emscripten::val&) override {
        if (kind == WebEvent::Click) button_.Click();
        return false;
    }

private:
    TButton& button_;
};

class WebImagePeer final : public ControlPeerOf<backend::ImagePeer> {
public:
    WebImagePeer(TImage& image, const backend::FormPeer& parent) : ControlPeerOf(parent, "Image"), image_(image) {}

    // The canvas takes bytes in R, G, B, A order: each pixel's word is turned so in place, and the canvas
    // copies the bytes from the module's memory.
    void SetPicture(Bitmap32 picture) override {
        static_assert(std::endian::native == std::endian::little, "WebAssembly is little-endian");
        for (std::uint32_t& pixel : picture.Pixels) {
            pixel = 0xFF000000u | (pixel & 0x0000FF00u) | (pixel >> 16 & 0xFFu) | (pixel & 0xFFu) << 16;
        }
        element_.call<void>("setPicture", picture.Width, picture.Height,
                            BytesView({reinterpret_cast<const std::uint8_t*>(picture.Pixels.data()),
                                       picture.Pixels.size() * sizeof(std::uint32_t)}));
    }

    // As a browser draws a page's images: the window is painted first, its picture is decoded and drawn a
    // frame later (Decode comes back once the page has painted), a few milliseconds of steps in each task,
    // so that the page answers the user in between. The program shows sooner; a picture that cannot be
    // decoded still fails the start-up, through the control.
    bool DecodesLater() override {
        element_.call<void>("decodeLater", image_.PictureName());
        return true;
    }

    bool UserAction(WebEvent kind, const emscripten::val&, const emscripten::val&) override {
        if (kind != WebEvent::Decode) return false;
        const double until = emscripten_get_now() + kStepsMilliseconds;
        do {
            // Done, or failed: the start-up's failure may have taken the form, and this peer, with it.
            if (image_.DecodeStep()) return false;
        } while (emscripten_get_now() < until);
        element_.call<void>("decodeNext");
        return false;
    }

private:
    // A task of the page's that runs longer than 50 ms holds back the user's input.
    static constexpr double kStepsMilliseconds = 4;

    TImage& image_;
};

class WebComboBoxPeer final : public ControlPeerOf<backend::ComboBoxPeer> {
public:
    WebComboBoxPeer(TComboBox& comboBox, const backend::FormPeer& parent)
        : ControlPeerOf(parent, "ComboBox"), comboBox_(comboBox) {}

    // In one call: the texts one after another and where each ends (a list of years is 151 of them).
    void SetItems(std::span<const std::u16string> items) override {
        const ProgramChange change(*this);
        std::u16string texts;
        std::vector<std::uint32_t> ends;
        ends.reserve(items.size());
        for (const auto& item : items) {
            texts += item;
            ends.push_back(static_cast<std::uint32_t>(texts.size()));
        }
        element_.call<void>("setItems", texts,
                            emscripten::val(emscripten::typed_memory_view(ends.size(), ends.data())));
    }
    void SetDropDownCount(std::int32_t rows) override { element_.call<void>("setDropDownCount", rows); }
    void SetNumericInput(bool numeric) override { element_.call<void>("setNumeric", numeric); }
    void SetMaxLength(std::size_t length) override {
        element_.call<void>("setMaxLength", static_cast<double>(length));
    }
    void SetState(std::int32_t itemIndex, std::u16string_view text) override {
        const ProgramChange change(*this);
        element_.call<void>("setState", itemIndex, std::u16string(text));
    }
    void SetSelection(std::size_t start, std::size_t length) override {
        const ProgramChange change(*this);
        element_.call<void>("setSelection", static_cast<double>(start), static_cast<double>(length));
    }
    std::u16string Text() const override { return element_.call<std::u16string>("text"); }
    std::size_t SelStart() const override { return static_cast<std::size_t>(element_.call<double>("selStart")); }
    std::size_t SelLength() const override { return static_cast<std::size_t>(element_.call<double>("selLength")); }
    std::int32_t LineHeight() const override { return element_.call<std::int32_t>("lineHeight"); }

    // Typed: a character with the text in front of the caret or the highlighted part; true when the
    // list completed it, and the page types nothing itself.
    bool UserAction(WebEvent kind, const emscripten::val& a, const emscripten::val& b) override {
        if (kind == WebEvent::Typed) return comboBox_.CharacterTyped(a.as<std::u16string>(), b.as<std::u16string>());
        if (kind == WebEvent::Edited) comboBox_.TextEdited(a.as<std::u16string>());
        if (kind == WebEvent::Chosen) comboBox_.SetItemIndex(a.as<std::int32_t>());
        return false;
    }

private:
    TComboBox& comboBox_;
};

}  // namespace
}  // namespace platform::web

namespace platform::backend {

std::unique_ptr<LabelPeer> CreateLabelPeer(TLabel& label, FormPeer& parent) {
    return std::make_unique<web::WebLabelPeer>(label, parent);
}
std::unique_ptr<ButtonPeer> CreateButtonPeer(TButton& button, FormPeer& parent) {
    return std::make_unique<web::WebButtonPeer>(button, parent);
}
std::unique_ptr<ImagePeer> CreateImagePeer(TImage& image, FormPeer& parent) {
    return std::make_unique<web::WebImagePeer>(image, parent);
}
std::unique_ptr<ComboBoxPeer> CreateComboBoxPeer(TComboBox& comboBox, FormPeer& parent) {
    return std::make_unique<web::WebComboBoxPeer>(comboBox, parent);
}

}  // namespace platform::backend
