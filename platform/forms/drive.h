#pragma once

// Drives the real widgets as a user would, for tests; no toolkit type leaks out of here.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/dialogs.h"
#include "platform/forms/graphics.h"

namespace platform {
class TControl;
class TForm;
struct TFont;
}  // namespace platform

namespace platform::drive {

// Delivers whatever events are pending.
void ProcessEvents();
// A press and release of the left mouse button at a point of the control (its centre by default).
void Click(TControl& control);
void Click(TControl& control, TPoint point);
// What the title bar's close button does: the window system asks the window to close.
void RequestClose(TForm& form);
// The user drags the window so that its frame's top-left corner is at `topLeft`.
void MoveWindow(TForm& form, TPoint topLeft);
// Key presses of each character into the control, as a keyboard sends them.
void TypeKeys(TControl& control, std::u16string_view text);
// The keys Tab, Return and so on, by their names; "Return" is the main keyboard's key, "Enter" the keypad's.
void PressKey(TControl& control, std::string_view keyName);
// The text put on the clipboard and pasted into the control with Ctrl+V.
void Paste(TControl& control, std::u16string_view text);
// Text that an input method commits into the control, as a Russian keyboard layout does.
void CommitText(TControl& control, std::u16string_view text);
bool HasFocus(TControl& control);
// The item a combo box's list has highlighted, as the toolkit holds it; -1 for none.
int HighlightedItem(TControl& comboBox);
// What the toolkit shows of a control, read from the toolkit and not from the form layer's copy: its bounds
// in the form's client coordinates (also of a control the form paints); of a control with a window of its
// own (a picker, a button) the character height in pixels of the font it draws its text in; and for a
// drop-down list the rows its open list shows at once (the list is opened and closed again).
TRect ShownBounds(TControl& control);
std::int32_t ShownFontHeight(TControl& control);
std::u16string ShownFontFamily(TControl& control);
std::int32_t OpenListRows(TControl& control);
// The form's client area as the toolkit shows it, in the same pixels as ShownBounds.
TPoint ShownClientSize(TForm& form);
// Device pixels to one pixel of those readings: 1 where the toolkit reads in device pixels (Win32), its
// scale factor where it reads in logical ones (Qt).
double DevicePixelRatio(TForm& form);
// The form's window is moved to a monitor of `dpi` dots per inch, as the system tells a window of it; gives the
// window rectangle the system suggests with it. None where the toolkit follows the monitors' densities itself.
std::optional<TRect> MoveToDpi(TForm& form, int dpi);
// Whether the window system keeps `form` in front of `owner`, with no taskbar button of its own (a transient
// window on X11, an owned window on Windows). Both must have been shown.
bool IsOwnedBy(TForm& form, TForm& owner);
// The form's client area as drawn.
Bitmap32 Grab(TForm& form);
// The form's client area as drawn with the toolkit's own plain push button, of the bounds, font and caption
// the toolkit shows for `button`, standing in its place (`button` is hidden meanwhile): what a button that
// is not the window's default button looks like there.
Bitmap32 GrabWithPlainButton(TControl& button);
// The family the toolkit actually draws for the font.
std::u16string ResolvedFamily(const TFont& font);
// What a screen reader is told of the control: its name (that of a label standing for it, where there is
// one), and its role by the toolkit's name for it ("Button", "ComboBox", "StaticText", ...).
std::u16string AccessibleName(TControl& control);
std::string AccessibleRole(TControl& control);

// The next message box is shown (also where the toolkit would show none, as on Qt's offscreen platform) and
// answered with OK once it is on screen, right after `whileShown` has run.
void AnswerNextMessageBox(std::function<void()> whileShown);

// While it lives, every message box is answered at once and kept here instead of being shown.
class MessageBoxRecorder {
public:
    MessageBoxRecorder() {
        previous_ = SetMessageBoxPresenter([this](const MessageBoxRequest& request, std::function<void()> dismissed) {
            Shown.push_back(request);
            dismissed();
        });
    }
    ~MessageBoxRecorder() { SetMessageBoxPresenter(std::move(previous_)); }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    std::vector<MessageBoxRequest> Shown;

private:
    MessageBoxPresenter previous_;
};

}  // namespace platform::drive
