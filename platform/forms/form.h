#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/forms/graphics.h"
#include "platform/forms/object.h"

namespace platform {

namespace backend {
class ControlPeer;
class FormPeer;
}
class TControl;
class TWinControl;

enum class TBorderStyle : std::uint8_t {
    bsSizeable,  // the user can resize it by dragging its frame
    bsSingle,    // a fixed frame: no resizing by dragging, minimise and maximise stay
};

struct FormDescription {
    std::u16string Caption;
    std::int32_t ClientWidth = 0;
    std::int32_t ClientHeight = 0;
    TColor Color = clBtnFace;
    TFont Font;  // what controls without a font of their own use
    TBorderStyle BorderStyle = TBorderStyle::bsSizeable;
    bool Visible = false;
    std::u16string Icon;  // embedded icon resource; empty: the application's icon
};

// A top-level window. The first form the application creates is its main form. With the application's
// MainFormOnTaskBar on, every later one is owned by the main form: it has no taskbar button of its own and
// stays in front of the main form; off, each form is a window of its own. Its first showing centres it on the
// desktop; later showings keep it where it last was, wherever the user dragged it.
class TForm : public TObject {
public:
    explicit TForm(const FormDescription& description);
    ~TForm() override;

    const std::u16string& Caption() const { return caption_; }
    void SetCaption(std::u16string_view caption);
    std::int32_t ClientWidth() const { return clientWidth_; }
    std::int32_t ClientHeight() const { return clientHeight_; }
    void SetClientSize(std::int32_t width, std::int32_t height);
    TColor Color() const { return color_; }
    const TFont& Font() const { return font_; }
    TBorderStyle BorderStyle() const { return borderStyle_; }
    // The frame's top-left corner on the desktop.
    TPoint FramePosition() const;

    bool Visible() const;
    bool Active() const;
    // Makes the form visible and brings it to the front; an already visible form stays as it is.
    void Show();
    void Hide();
    // The main form's close ends the application; any other form only hides, keeping its state.
    void Close();

    // Runs each time the form becomes visible.
    TNotifyEvent OnShow;

    bool IsMainForm() const;
    // Whether the form shows itself as soon as the application has created it.
    bool VisibleAtStart() const { return visibleAtStart_; }
    backend::FormPeer& Peer() const { return *peer_; }

    // Called by TControl: once it has its peer, and as it goes.
    void InsertControl(TControl& control);
    void RemoveControl(TControl& control);

    // Called by the backend.
    void CloseRequested();
    void ClientResized(std::int32_t width, std::int32_t height);
    void FrameChanged();
    // The window has been activated: from now on only the user moves it. The toolkit gives the focus back to
    // the control that had it; where none had it (the window's first activation), the first visible one in
    // tab order gets it, as if by Tab.
    void Activated();
    // Tab or Shift+Tab (`backwards`) in the window, `focused` the peer of the control that has the focus, null
    // for none: the focus goes to the next visible control in tab order, or the previous one, round from the
    // last to the first; from none to the first, or the last. It comes as by Tab (TWinControl::FocusedByTab).
    void TabPressed(const backend::ControlPeer* focused, bool backwards);

private:
    std::vector<TWinControl*> TabOrdered() const;
    void UpdateTabOrder();
    void CentreFrame();

    std::u16string caption_;
    std::int32_t clientWidth_;
    std::int32_t clientHeight_;
    TColor color_;
    TFont font_;
    TBorderStyle borderStyle_;
    bool visibleAtStart_;
    bool shownBefore_ = false;
    bool settling_ = false;
    std::vector<TControl*> controls_;
    std::unique_ptr<backend::FormPeer> peer_;
};

}  // namespace platform
