#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// The outcome of typing a character into an editable drop-down list that completes automatically.
struct Completion {
    std::size_t ItemIndex = 0;  // the item that becomes selected
    std::u16string Text;        // the field's new text: that item's text
    std::size_t SelStart = 0;   // the completed letters, highlighted, run from here to the end
};

// `typed` arrives while `textBeforeSelection` stands in front of the caret (or of the highlighted part).
// Completes that text plus `typed` to the first item that begins with it, ignoring case;
// nothing when no item does, and the character is then typed as usual.
std::optional<Completion> CompleteTyping(std::span<const std::u16string> items, std::u16string_view textBeforeSelection,
                                         std::u16string_view typed);

// The first item equal to `text`, ignoring case: the item a field holding `text` stands for.
std::optional<std::size_t> FindItem(std::span<const std::u16string> items, std::u16string_view text);

// Case folding of the letters the lists can hold (Latin, Latin-1, Russian Cyrillic); other characters stay.
char16_t FoldCase(char16_t c);
bool StartsWithIgnoringCase(std::u16string_view text, std::u16string_view prefix);

}  // namespace platform
