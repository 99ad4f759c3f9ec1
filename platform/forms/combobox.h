#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/forms/control.h"

namespace platform {

namespace backend {
class ComboBoxPeer;
}

struct ComboBoxDescription {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 145;
    std::u16string Text;  // shown while no item is selected
    std::vector<std::u16string> Items;
    std::int32_t DropDownCount = 8;  // rows of the open list
    std::optional<TFont> Font;
    std::int32_t TabOrder = 0;
    std::u16string AccessibleName;  // what a screen reader announces for the list
};

// An editable drop-down list that completes what is typed to the first item beginning with it.
// The selected item always agrees with the field: it is the item whose text the field holds
// (ignoring case), or none. Its height follows from its font. A list whose items are all whole numbers
// asks for a keyboard of digits (a phone's, a touch keyboard); what may be typed stays the same.
class TComboBox : public TWinControl {
public:
    // The most characters the field holds, however they come (typed, pasted, set); a paste is cut to what
    // fits. Far beyond any item or any value a user means, and few enough that no toolkit slows down with
    // it (a field of megabytes hangs a browser's renderer, and costs Wine's edit field a second a key) and
    // that an error quoting the field stays readable.
    static constexpr std::size_t MaxLength = 255;

    TComboBox(TForm& parent, const ComboBoxDescription& description);
    ~TComboBox() override;

    const std::vector<std::u16string>& Items() const { return items_; }
    // The selected item's position, -1 when none is.
    std::int32_t ItemIndex() const { return itemIndex_; }
    void SetItemIndex(std::int32_t index);
    std::u16string Text() const;
    std::int32_t DropDownCount() const { return dropDownCount_; }
    // The highlighted part of the field, or the caret's place with a length of 0.
    std::size_t SelStart() const;
    std::size_t SelLength() const;

    // Called by the backend. A character typed with `textBeforeSelection` in front of the caret or the
    // highlighted part; true when it completed to an item (the backend then types nothing itself).
    bool CharacterTyped(std::u16string_view textBeforeSelection, std::u16string_view typed);
    // The user changed the field's text in any other way (typing without a match, deleting, pasting).
    void TextEdited(std::u16string_view text);
    // The user choosing an item from the list, or stepping to one with the arrow keys, is SetItemIndex.

    // Called by the form: the focus came to the field by Tab or Shift+Tab, or as by Tab. Its whole text is
    // highlighted, so that typing replaces it, as in the edit fields of Windows and of Qt.
    void FocusedByTab() override;

    backend::ControlPeer& Peer() const override;

private:
    void FontChanged() override;
    void FitHeight();

    std::vector<std::u16string> items_;
    std::int32_t itemIndex_ = -1;
    std::int32_t dropDownCount_;
    std::unique_ptr<backend::ComboBoxPeer> peer_;
};

}  // namespace platform
