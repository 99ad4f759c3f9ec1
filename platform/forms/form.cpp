#include "platform/forms/form.h"

#include <algorithm>
#include <cstddef>

#include "platform/forms/application.h"
#include "platform/forms/backend.h"
#include "platform/forms/control.h"
#include "platform/forms/rules/centring.h"

namespace platform {
namespace {

// Null, meaning no owner, without an application, with MainFormOnTaskBar off or while no main form
// is set.
backend::FormPeer* OwnerPeer() {
    TForm* main = Application != nullptr && Application->MainFormOnTaskBar ? Application->MainForm() : nullptr;
    return main != nullptr ? &main->Peer() : nullptr;
}

}  // namespace

TForm::TForm(const FormDescription& d)
    : caption_(d.Caption),
      clientWidth_(d.ClientWidth),
      clientHeight_(d.ClientHeight),
      color_(d.Color),
      font_(d.Font),
      borderStyle_(d.BorderStyle),
      visibleAtStart_(d.Visible),
      peer_(backend::CreateFormPeer(*this, OwnerPeer())) {
    peer_->SetCaption(caption_);
    peer_->SetBorderStyle(borderStyle_);
    peer_->SetClientSize(clientWidth_, clientHeight_);
    peer_->SetColor(color_);
    if (!d.Icon.empty()) peer_->SetIcon(d.Icon);
}

// Controls are members of the derived form and are gone by now; the peer goes last.
TForm::~TForm() = default;

void TForm::SetCaption(std::u16string_view caption) {
    if (caption == caption_) return;
    caption_ = caption;
    peer_->SetCaption(caption_);
}

// Realigns the controls at once instead of waiting for the backend to report the new size; such a
// report would only repeat the work.
void TForm::SetClientSize(std::int32_t width, std::int32_t height) {
    peer_->SetClientSize(width, height);
    ClientResized(width, height);
}

TPoint TForm::FramePosition() const {
    const TRect frame = peer_->FrameBounds();
    return {frame.Left, frame.Top};
}

bool TForm::Visible() const { return peer_->IsVisible(); }
bool TForm::Active() const { return peer_->IsActive(); }

void TForm::Show() {
    if (Visible()) return;
    settling_ = !shownBefore_;
    if (settling_) CentreFrame();
    shownBefore_ = true;
    peer_->Show();
    FrameChanged();
    DispatchEvent(OnShow, this);
}

void TForm::CentreFrame() {
    const TRect frame = peer_->FrameBounds();
    const TPoint centred = CentreOnDesktop(peer_->Desktop(), frame.Width, frame.Height);
    // Skipping a needless move lets a move that reports back through FrameChanged come to rest.
    if (centred != TPoint{frame.Left, frame.Top}) peer_->MoveFrameTo(centred);
}

// The window system may add the frame (title bar, borders) and shift the window only after it is
// shown: until the user can first reach the window, the first showing puts it back in the centre.
void TForm::FrameChanged() {
    if (!settling_) return;
    const TRect frame = peer_->FrameBounds();
    if (CentreOnDesktop(peer_->Desktop(), frame.Width, frame.Height) != TPoint{frame.Left, frame.Top}) CentreFrame();
}

void TForm::Activated() {
    FrameChanged();
    settling_ = false;
    if (!peer_->HasFocusedControl()) TabPressed(nullptr, false);
}

void TForm::TabPressed(const backend::ControlPeer* focused, bool backwards) {
    const std::vector<TWinControl*> order = TabOrdered();
    const auto count = static_cast<std::ptrdiff_t>(order.size());
    const auto at = std::find_if(order.begin(), order.end(),
                                 [focused](const TWinControl* control) { return &control->Peer() == focused; });
    std::ptrdiff_t index = at != order.end() ? at - order.begin() : (backwards ? count : -1);
    for (std::ptrdiff_t step = 0; step < count; ++step) {
        index = (index + (backwards ? count - 1 : 1)) % count;
        TWinControl& next = *order[static_cast<std::size_t>(index)];
        if (!next.Visible()) continue;
        peer_->FocusControl(next.Peer());
        next.FocusedByTab();
        return;
    }
}

void TForm::Hide() {
    // Hiding before the window settles ends the centring for good, as shownBefore_ stays true.
    settling_ = false;
    peer_->Hide();
}

void TForm::Close() {
    Hide();
    if (IsMainForm()) Application->Terminate();
}

bool TForm::IsMainForm() const { return Application != nullptr && Application->MainForm() == this; }

void TForm::CloseRequested() {
    DispatchAction([this] { Close(); });
}

void TForm::ClientResized(std::int32_t width, std::int32_t height) {
    clientWidth_ = width;
    clientHeight_ = height;
    // The sizes are stored first, so a control that reads them while realigning sees the new ones.
    for (TControl* control : controls_) control->Realign();
}

// The control must already have its peer, because UpdateTabOrder takes the peer of every
// TWinControl listed.
void TForm::InsertControl(TControl& control) {
    controls_.push_back(&control);
    if (dynamic_cast<TWinControl*>(&control) != nullptr) UpdateTabOrder();
}

void TForm::RemoveControl(TControl& control) { std::erase(controls_, &control); }

// Controls of equal TabOrder keep the order they were made in.
std::vector<TWinControl*> TForm::TabOrdered() const {
    std::vector<TWinControl*> ordered;
    for (TControl* control : controls_) {
        if (auto* focusable = dynamic_cast<TWinControl*>(control)) ordered.push_back(focusable);
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const TWinControl* a, const TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
    return ordered;
}

void TForm::UpdateTabOrder() {
    const std::vector<TWinControl*> ordered = TabOrdered();
    std::vector<backend::ControlPeer*> peers;
    peers.reserve(ordered.size());
    for (TWinControl* control : ordered) peers.push_back(&control->Peer());
    peer_->SetTabOrder(peers);
}

}  // namespace platform
