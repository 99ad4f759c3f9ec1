// Typing completion against a reference written from its contract: a character typed with
// `before` in front of the caret completes `before + typed` to the first item that begins with
// it, ignoring the case of Latin, Latin-1 and Russian Cyrillic letters; no item begins with it,
// no completion. The completed text is that item's, and the highlight starts after the prefix.
// FindItem must find the first item equal to the text, ignoring case the same way, and FoldCase
// must agree with the C library's lower case on every letter typed.
//
// Input: byte 0 picks the program's list (bits 0-1: none, days, months, years) and whether the
// extra items come before it (bit 2); the rest is UTF-8, split at '\n' into `before`, `typed`
// and the extra items.

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/rules/completion.h"
#include "platform/runtime/text.h"
#include "testsupport/item_lists.h"

namespace {

// The C library's Unicode lower case, for the scripts the lists can hold; the rest is compared as is.
char16_t ReferenceFold(char16_t c) {
    const bool folded = c <= 0xFF || (c >= 0x0400 && c <= 0x045F);
    return folded ? static_cast<char16_t>(std::towlower(static_cast<wint_t>(c))) : c;
}

bool ReferenceStartsWith(std::u16string_view text, std::u16string_view prefix) {
    if (prefix.size() > text.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (ReferenceFold(text[i]) != ReferenceFold(prefix[i])) return false;
    }
    return true;
}

std::optional<std::size_t> ReferenceFirst(const std::vector<std::u16string>& items, std::u16string_view prefix,
                                          bool whole) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if ((!whole || items[i].size() == prefix.size()) && ReferenceStartsWith(items[i], prefix)) return i;
    }
    return std::nullopt;
}

[[noreturn]] void Fail(const char* what, std::u16string_view prefix) {
    std::fprintf(stderr, "fuzz_completion: %s for \"%s\"\n", what, platform::ToUtf8(prefix).c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // towlower knows Cyrillic only in a UTF-8 locale; without one the reference would be wrong.
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr || std::towlower(0x0401) != 0x0451) {
        std::fprintf(stderr, "fuzz_completion: needs the C.UTF-8 locale\n");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const std::vector<std::u16string> lists[] = {{}, NumberItems(1, 31), kMonthItems, NumberItems(1900, 2050)};
    const std::uint8_t choice = data[0];

    std::vector<std::u16string> fields;
    const std::u16string text = platform::ToUtf16(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(u'\n', start);
        fields.push_back(text.substr(start, end - start));
        if (end == std::u16string::npos) break;
        start = end + 1;
    }
    fields.resize(std::max<std::size_t>(fields.size(), 2));
    const std::u16string& before = fields[0];
    const std::u16string& typed = fields[1];

    const std::vector<std::u16string>& list = lists[choice & 3];
    std::vector<std::u16string> items;
    if ((choice & 4) == 0) items.insert(items.end(), list.begin(), list.end());
    items.insert(items.end(), fields.begin() + 2, fields.end());
    if ((choice & 4) != 0) items.insert(items.end(), list.begin(), list.end());

    const std::u16string prefix = before + typed;
    // The fold itself, letter by letter: a wrong range end shows here long before the fuzzer
    // builds an item and a prefix that meet on the very letter.
    for (const char16_t c : prefix) {
        if (platform::FoldCase(c) != ReferenceFold(c)) Fail("FoldCase disagrees with the C library", prefix);
    }
    const auto completion = platform::CompleteTyping(items, before, typed);
    // Nothing typed, nothing to complete.
    const std::optional<std::size_t> expected = typed.empty() ? std::nullopt : ReferenceFirst(items, prefix, false);
    if (completion.has_value() != expected.has_value()) {
        Fail(expected ? "no completion though an item begins with the prefix" : "completion though no item begins with it",
             prefix);
    }
    if (completion) {
        if (completion->ItemIndex != *expected) Fail("completed to an item that is not the first match", prefix);
        if (completion->Text != items[completion->ItemIndex]) Fail("completed text is not the item's", prefix);
        if (completion->SelStart != prefix.size()) Fail("highlight does not start after the prefix", prefix);
    }

    if (platform::FindItem(items, prefix) != ReferenceFirst(items, prefix, true)) Fail("FindItem disagrees", prefix);
    return 0;
}
