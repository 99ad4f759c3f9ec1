#pragma once

// The seam between the toolkit-neutral form layer and the toolkit that draws it. A backend implements
// these peers and the functions at the end; the peer reports the user's actions back by calling the
// neutral class (TLabel::Click, TComboBox::CharacterTyped, TForm::CloseRequested, ...).
//
// Who owns which value. A peer exists from its control's constructor to its destructor; there is no
// control without one. A value that the user or the window system changes without asking the layer
// lives in the peer alone, and the neutral class reads it from there, so that no copy can go stale:
//   - a combo box's field: its text, the caret and the highlighted part (Text, SelStart, SelLength);
//   - a form's visibility and activity, and its frame's place on the desktop (the user hides, activates
//     and drags windows; the window manager adds the frame);
//   - measured sizes (a label's TextExtent, a combo box's LineHeight), which only the toolkit knows.
// Every other value lives in the neutral class: a setter stores it and pushes it to the peer, which
// keeps only what the toolkit needs to draw it. Where the user changes such a value through the toolkit
// (the client area's size, the selected item), the peer reports it and the neutral class stores it.
// A rule about what a control is lives in the neutral class too, decided once for every backend: whether
// a label acts as a button (TLabel::ActsAsButton) is told to the peer (LabelPeer::SetActsAsButton), which
// only presents it; a combo box's height follows from the line its peer measures (ComboBoxPeer::LineHeight)
// and comes to the peer as its bounds.
//
// What a setter does. The neutral class calls a peer's setters; the user acts through the toolkit, and the
// peer reports those actions. A setter is never reported back as a user's change, whatever the toolkit
// notifies while it works (Win32 notifies a text set by the program as one typed, Qt emits a new current
// item as for a click): each backend keeps that in one place, its peer helper (ControlPeerOf, with
// ProgramChanges below). After a setter that puts a text in a field the caret stands at the end of the
// text and nothing is highlighted, unless the setter says otherwise below (Win32 would leave the caret at
// the start). Setters that touch no text (bounds, visibility, font, captions) leave the caret alone.
//
// The order in which a control sets up its new peer (see each constructor), and why:
//   1. what the control shows, before any size or font: a label's text format before its caption (the
//      caption is laid out once, in its format) and its role, an image's picture before its bounds (the
//      area is drawn once, with the picture), a combo box's rows before its bounds (a toolkit that sizes
//      the open list with the box lays it out once);
//   2. TControl::InitPeer: font, bounds, visibility; the control joins its form's list of controls;
//   3. what the toolkit measures in the font, after it: a combo box's items (a toolkit may measure every
//      item again when the font changes), then its field;
//   4. the accessible name;
//   5. the sizes that follow from the content: an auto-sized label's, a combo box's height.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/forms/graphics.h"

namespace platform {

class TForm;
class TLabel;
class TButton;
class TComboBox;
class TImage;
struct MessageBoxRequest;
enum class TBorderStyle : std::uint8_t;

}  // namespace platform

namespace platform::backend {

// The program's own changes under way on a control, kept by each backend's peer helper (ControlPeerOf): a
// setter that may make the toolkit notify holds a ProgramChange while it works, and the helper passes every
// report on to the control through ReportUserAction, which drops what comes meanwhile.
class ProgramChanges {
protected:
    class ProgramChange {
    public:
        explicit ProgramChange(ProgramChanges& peer) : peer_(peer) { ++peer_.underway_; }
        ~ProgramChange() { --peer_.underway_; }
        ProgramChange(const ProgramChange&) = delete;
        ProgramChange& operator=(const ProgramChange&) = delete;

    private:
        ProgramChanges& peer_;
    };

    // Runs `report`, a user's action passed on to the control, unless the program's own change caused it.
    template <typename Report>
    void ReportUserAction(Report&& report) const {
        if (underway_ == 0) report();
    }

private:
    int underway_ = 0;
};

class ControlPeer {
public:
    virtual ~ControlPeer() = default;
    virtual void SetBounds(const TRect& bounds) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetFont(const TFont& font) = 0;
    // What assistive technology announces for the control; a backend without any may ignore it.
    virtual void SetAccessibleName(std::u16string_view) {}
};

// Labels, buttons and pictures hold nothing the user edits; what they report is a click.
class LabelPeer : public ControlPeer {
public:
    virtual void SetCaption(std::u16string_view caption) = 0;
    // The text stands at the top of the label's box, its lines placed across it by `alignment`.
    virtual void SetTextFormat(TAlignment alignment, bool wordWrap) = 0;
    // Width and height the current caption takes in the current font, on one line.
    virtual TPoint TextExtent() const = 0;
    // Whether the label presents itself as a button (role, press action) or as text; the label decides
    // (TLabel::ActsAsButton) and says so when made and whenever its handler is bound anew.
    virtual void SetActsAsButton(bool actsAsButton) = 0;
};

class ButtonPeer : public ControlPeer {
public:
    virtual void SetCaption(std::u16string_view caption) = 0;
};

class ImagePeer : public ControlPeer {
public:
    // By value: a backend that can keep the pixels themselves takes them over instead of copying them.
    virtual void SetPicture(Bitmap32 picture) = 0;
    // Asked once, when the control has a picture to decode, before its bounds: whether the peer takes the
    // decoding's steps itself (TImage::DecodeStep), once the window is on screen and spread over its event
    // loop, as a browser draws a page before its images. No: the control takes them all at once, and the
    // picture comes through SetPicture either way.
    virtual bool DecodesLater() { return false; }
};

// The user's actions go to TComboBox: CharacterTyped, TextEdited, SetItemIndex.
class ComboBoxPeer : public ControlPeer {
public:
    // The list's items; the list highlights none, and the field is empty.
    virtual void SetItems(std::span<const std::u16string> items) = 0;
    virtual void SetDropDownCount(std::int32_t rows) = 0;
    // Whether the field is one for digits: an on-screen keyboard then offers them. It changes nothing of what
    // may be typed, nor the field's text, caret or highlight.
    virtual void SetNumericInput(bool numeric) = 0;
    // The most characters the user may type or paste into the field: a paste is cut to what fits, as the
    // toolkit cuts it, and a key that would go beyond types nothing. The program's own texts (SetState) are
    // within it already.
    virtual void SetMaxLength(std::size_t length) = 0;
    // Shows `text` in the field; `itemIndex` is the item the list highlights, -1 for none. A text other than
    // the field's has the caret at its end, nothing highlighted; the field's own text keeps the caret and the
    // highlighted part where they were (the user's edits come back through here).
    virtual void SetState(std::int32_t itemIndex, std::u16string_view text) = 0;
    // Highlights `length` characters from `start`, the caret at their end (Shift+Right grows the highlight).
    virtual void SetSelection(std::size_t start, std::size_t length) = 0;
    virtual std::u16string Text() const = 0;
    virtual std::size_t SelStart() const = 0;
    virtual std::size_t SelLength() const = 0;
    // A line of the field's font as the toolkit measures it, ascent and descent, in the form's pixels; the
    // combo box sizes itself from it (the height in its bounds), and the peer shows the box that high.
    virtual std::int32_t LineHeight() const = 0;
};

// A form's reports are of the window's state, whoever changed it: a client size the program set comes back
// as TForm::ClientResized like one the user dragged (the form stores the same size again), a frame the
// program moved as FrameChanged. Only CloseRequested is the user's alone. Each activation is reported
// (TForm::Activated); the toolkit gives the focus back to the control that had it, and which control gets
// it when none had it (HasFocusedControl) is the form's to decide, which the peer applies (FocusControl).
class FormPeer {
public:
    virtual ~FormPeer() = default;
    virtual void SetCaption(std::u16string_view caption) = 0;
    virtual void SetClientSize(std::int32_t width, std::int32_t height) = 0;
    virtual void SetColor(TColor color) = 0;
    virtual void SetBorderStyle(TBorderStyle style) = 0;
    virtual void SetIcon(std::u16string_view resourceName) = 0;
    // Focusable controls in the order Tab moves through them. The peer reports Tab and Shift+Tab, with the
    // control that has the focus (TForm::TabPressed), and leaves where they take the focus to the form.
    virtual void SetTabOrder(std::span<ControlPeer* const> controls) = 0;
    // Whether one of the window's controls has the focus, or is to get it as the window becomes active.
    virtual bool HasFocusedControl() const = 0;
    // Gives the control the focus (its field, where it has one), where the form decides: by Tab, on activation.
    virtual void FocusControl(ControlPeer& control) = 0;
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

// `owner`: the form this one stays in front of, without a taskbar button of its own; null for none.
std::unique_ptr<FormPeer> CreateFormPeer(TForm& form, FormPeer* owner);
std::unique_ptr<LabelPeer> CreateLabelPeer(TLabel& label, FormPeer& parent);
std::unique_ptr<ButtonPeer> CreateButtonPeer(TButton& button, FormPeer& parent);
std::unique_ptr<ImagePeer> CreateImagePeer(TImage& image, FormPeer& parent);
std::unique_ptr<ComboBoxPeer> CreateComboBoxPeer(TComboBox& comboBox, FormPeer& parent);

// The bytes of a resource embedded in the executable; throws EResNotFound when there is none of that name.
std::span<const std::uint8_t> LoadResource(std::u16string_view name);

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

// `text` in lower case by the platform's own case mapping, which knows every script (Greek, Latin Extended,
// Armenian, ...), where the completion rule's folding knows only the letters the lists can hold. The result
// may be longer than `text` (U+0130 becomes "i" and a combining dot). The title rule uses it.
std::u16string LowerCase(std::u16string_view text);

// Brings up the toolkit; there is one per process. Throws ENoDisplay when there is nothing to show windows on.
std::unique_ptr<ApplicationPeer> CreateApplicationPeer(int argc, char** argv);
// Shows the box (ShowMessageBox's contract) and calls `dismissed` once, when the user has dismissed it.
void ShowNativeMessageBox(const MessageBoxRequest& request, std::function<void()> dismissed);

}  // namespace platform::backend
