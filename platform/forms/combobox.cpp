#include "platform/forms/combobox.h"

#include <algorithm>

#include "platform/forms/backend.h"
#include "platform/forms/form.h"
#include "platform/forms/rules/completion.h"

namespace platform {
namespace {

// A list of whole numbers alone (days, years): its field is one for digits.
bool WholeNumbersOnly(const std::vector<std::u16string>& items) {
    const auto number = [](const std::u16string& item) {
        return !item.empty() && std::all_of(item.begin(), item.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
    };
    return !items.empty() && std::all_of(items.begin(), items.end(), number);
}

// A toolkit cuts only what the user puts in the field; a text of the program's is cut here, the same on
// every backend.
std::u16string_view WithinMaxLength(std::u16string_view text) { return text.substr(0, TComboBox::MaxLength); }

// The classic drop-down list's box: its font's line, a pixel of margin above and below it, and the 3-pixel
// sunken frame (37 px for Tahoma 24, whose line is 29).
std::int32_t BoxHeight(std::int32_t lineHeight) { return lineHeight + 2 * (1 + 3); }

}  // namespace

TComboBox::TComboBox(TForm& parent, const ComboBoxDescription& d)
    : TWinControl(parent, {d.Left, d.Top, d.Width, 0}, d.Font, d.TabOrder),
      items_(d.Items),
      dropDownCount_(d.DropDownCount),
      peer_(backend::CreateComboBoxPeer(*this, parent.Peer())) {
    // The rows before the bounds: a toolkit that sizes the open list with the box lays it out once.
    peer_->SetDropDownCount(dropDownCount_);
    // The font before the items: a toolkit may measure every item again when the font changes.
    InitPeer();
    peer_->SetItems(items_);
    peer_->SetNumericInput(WholeNumbersOnly(items_));
    peer_->SetMaxLength(MaxLength);
    peer_->SetState(-1, WithinMaxLength(d.Text));
    SetAccessibleName(d.AccessibleName);
    FitHeight();
}

TComboBox::~TComboBox() = default;

backend::ControlPeer& TComboBox::Peer() const { return *peer_; }

std::u16string TComboBox::Text() const { return peer_->Text(); }
std::size_t TComboBox::SelStart() const { return peer_->SelStart(); }
std::size_t TComboBox::SelLength() const { return peer_->SelLength(); }

void TComboBox::SetItemIndex(std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) index = -1;
    itemIndex_ = index;
    peer_->SetState(index, index < 0 ? std::u16string_view() : items_[static_cast<std::size_t>(index)]);
}

bool TComboBox::CharacterTyped(std::u16string_view textBeforeSelection, std::u16string_view typed) {
    const auto completion = CompleteTyping(items_, textBeforeSelection, typed);
    if (!completion) return false;
    itemIndex_ = static_cast<std::int32_t>(completion->ItemIndex);
    peer_->SetState(itemIndex_, completion->Text);
    peer_->SetSelection(completion->SelStart, completion->Text.size() - completion->SelStart);
    return true;
}

void TComboBox::TextEdited(std::u16string_view text) {
    const auto found = FindItem(items_, text);
    itemIndex_ = found ? static_cast<std::int32_t>(*found) : -1;
    peer_->SetState(itemIndex_, text);
}

void TComboBox::FocusedByTab() { peer_->SetSelection(0, peer_->Text().size()); }

void TComboBox::FontChanged() { FitHeight(); }

void TComboBox::FitHeight() { SetBounds(Left(), Top(), Width(), BoxHeight(peer_->LineHeight())); }

}  // namespace platform
