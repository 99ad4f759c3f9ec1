/*
 * Matches text against list items through one case folding, scanning from the front so that the
 * first match wins.
 */
#include "platform/forms/rules/completion.h"

namespace platform {

char16_t FoldCase(char16_t c) {
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 0x20);
    // Latin-1 capitals, but for the multiplication sign
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 0x20);
    // Cyrillic Ѐ..Џ (Ё among them), then А..Я
    if (c >= 0x0400 && c <= 0x040F) return static_cast<char16_t>(c + 0x50);
    // For example, U+0410 becomes U+0430; folding maps one unit to one unit, so lengths never
    // change.
    if (c >= 0x0410 && c <= 0x042F) return static_cast<char16_t>(c + 0x20);
    return c;
}

bool StartsWithIgnoringCase(std::u16string_view text, std::u16string_view prefix) {
    // Also keeps text[i] below within bounds.
    if (prefix.size() > text.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (FoldCase(text[i]) != FoldCase(prefix[i])) return false;
    }
    return true;
}

std::optional<Completion> CompleteTyping(std::span<const std::u16string> items, std::u16string_view textBeforeSelection,
                                         std::u16string_view typed) {
    // Without this, an empty prefix would match the first item.
    if (typed.empty()) return std::nullopt;
    std::u16string prefix(textBeforeSelection);
    prefix += typed;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // "Be" plus "r" against "berlin" gives the text "berlin" with SelStart 3, so the item's
        // own casing replaces what was typed.
        if (StartsWithIgnoringCase(items[i], prefix)) return Completion{i, items[i], prefix.size()};
    }
    return std::nullopt;
}

std::optional<std::size_t> FindItem(std::span<const std::u16string> items, std::u16string_view text) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Equal lengths turn the prefix test into equality.
        if (items[i].size() == text.size() && StartsWithIgnoringCase(items[i], text)) return i;
    }
    return std::nullopt;
}

}  // namespace platform
