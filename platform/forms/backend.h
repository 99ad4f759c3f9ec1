#pragma once

// The seam between the toolkit-neutral form layer and the toolkit that draws it.
// A backend implements these peers and the factory functions at the end; the neutral classes
// keep every property's value and push it to their peer, and the peer reports the user's
// actions back by calling the neutral class (TLabel::Click, TForm::CloseQuery, ...).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/graphics.h"

namespace platform {

class TForm;
class TLabel;
class TButton;
class TComboBox;
class TImage;
struct MessageBoxRequest;
enum class TBorderStyle : std::uint8_t;

namespace backend {

class ControlPeer {
public:
    virtual ~ControlPeer() = default;
    virtual void SetBounds(const TRect& bounds) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetFont(const TFont& font) = 0;
    // What assistive technology announces for the control; a backend without any may ignore it.
    virtual void SetAccessibleName(std::u16string_view) {}
};

class LabelPeer : public ControlPeer {
public:
    virtual void SetCaption(std::u16string_view caption) = 0;
    virtual void SetTextFormat(TAlignment alignment, TTextLayout layout, bool wordWrap) = 0;
    // Width and height the current caption takes in the current font, on one line.
    virtual TPoint TextExtent() const = 0;
};

class ButtonPeer : public ControlPeer {
public:
    virtual void SetCaption(std::u16string_view caption) = 0;
};

class ImagePeer : public ControlPeer {
public:
    virtual void SetPicture(const Bitmap32& picture) = 0;
    // The same, for a backend that can keep the pixels themselves rather than a copy.
    virtual void TakePicture(Bitmap32&& picture) { SetPicture(picture); }
};

class ComboBoxPeer : public ControlPeer {
public:
    virtual void SetItems(std::span<const std::u16string> items) = 0;
    virtual void SetDropDownCount(std::int32_t rows) = 0;
    // Shows `text` in the field; `itemIndex` is the item the list highlights, -1 for none.
    virtual void SetState(std::int32_t itemIndex, std::u16string_view text) = 0;
    virtual void SetSelection(std::size_t start, std::size_t length) = 0;
    virtual std::u16string Text() const = 0;
    virtual std::size_t SelStart() const = 0;
    virtual std::size_t SelLength() const = 0;
    virtual std::int32_t Height() const = 0;
};

class FormPeer {
public:
    virtual ~FormPeer() = default;
    virtual void SetCaption(std::u16string_view caption) = 0;
    virtual void SetClientSize(std::int32_t width, std::int32_t height) = 0;
    virtual void SetColor(TColor color) = 0;
    virtual void SetBorderStyle(TBorderStyle style) = 0;
    virtual void SetIcon(std::u16string_view resourceName) = 0;
    // Focusable controls in the order Tab moves through them.
    virtual void SetTabOrder(std::span<ControlPeer* const> controls) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsVisible() const = 0;
    virtual bool IsActive() const = 0;
    // The window's frame, title bar included, in desktop coordinates.
    virtual TRect FrameBounds() const = 0;
    virtual void MoveFrameTo(TPoint topLeft) = 0;
    // The area spanning all screens.
    virtual TRect Desktop() const = 0;
};

std::unique_ptr<FormPeer> CreateFormPeer(TForm& form, FormPeer* owner);
std::unique_ptr<LabelPeer> CreateLabelPeer(TLabel& label, FormPeer& parent);
std::unique_ptr<ButtonPeer> CreateButtonPeer(TButton& button, FormPeer& parent);
std::unique_ptr<ImagePeer> CreateImagePeer(TImage& image, FormPeer& parent);
std::unique_ptr<ComboBoxPeer> CreateComboBoxPeer(TComboBox& comboBox, FormPeer& parent);

}  // namespace backend
}  // namespace platform

namespace platform::backend {

// The bytes of a resource embedded in the executable; throws EResNotFound when there is none of that name.
std::span<const std::uint8_t> LoadResource(std::u16string_view name);

}  // namespace platform::backend

namespace platform::backend {

class ApplicationPeer {
public:
    virtual ~ApplicationPeer() = default;
    virtual std::u16string ExecutablePath() const = 0;
    virtual std::u16string_view PathSeparators() const = 0;
    virtual void SetIcon(std::u16string_view resourceName) = 0;
    // The name of the program's desktop entry; a backend whose desktop has no such entries ignores it.
    virtual void SetDesktopFileName(std::u16string_view) {}
    virtual void Run() = 0;
    virtual void Quit() = 0;
};

// Brings up the toolkit; there is one per process. Throws ENoDisplay when there is nothing to show windows on.
std::unique_ptr<ApplicationPeer> CreateApplicationPeer(int argc, char** argv);
void ShowNativeMessageBox(const MessageBoxRequest& request);

}  // namespace platform::backend
