// StrToInt against std::from_chars over the same rules: an optional '+' or '-', then one or more
// ASCII decimal digits, the whole text, within int32. Valid text must give from_chars' value;
// anything else must raise EConvertError naming the text, and nothing else may escape.
//
// Input: UTF-8 text (malformed bytes become U+FFFD), or, after a leading 0xFE byte, raw
// little-endian UTF-16 code units, which reach every code unit, lone surrogates included.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/runtime/convert.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/text.h"

namespace {

std::u16string Decode(const std::uint8_t* data, std::size_t size) {
    if (size > 0 && data[0] == 0xFE) {
        std::u16string text;
        for (std::size_t i = 1; i + 1 < size; i += 2) {
            text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
        }
        return text;
    }
    return platform::ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
}

std::optional<std::int32_t> Reference(std::u16string_view text) {
    std::string ascii;
    for (const char16_t c : text) {
        if (c > 0x7F) return std::nullopt;  // only ASCII digits and signs are valid
        ascii.push_back(static_cast<char>(c));
    }
    std::string_view rest = ascii;
    // from_chars takes a '-' but not a '+'; after a '+' no second sign may follow.
    if (!rest.empty() && rest.front() == '+') {
        rest.remove_prefix(1);
        if (!rest.empty() && rest.front() == '-') return std::nullopt;
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (error != std::errc{} || end != rest.data() + rest.size()) return std::nullopt;
    return value;
}

[[noreturn]] void Fail(const char* what, std::u16string_view text) {
    std::fprintf(stderr, "fuzz_strtoint: %s for \"%s\"\n", what, platform::ToUtf8(text).c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string text = Decode(data, size);
    const std::optional<std::int32_t> expected = Reference(text);
    try {
        const std::int32_t value = platform::StrToInt(text);
        if (!expected) Fail("accepted invalid text", text);
        if (value != *expected) Fail("wrong value", text);
    } catch (const platform::EConvertError& e) {
        if (expected) Fail("rejected valid text", text);
        if (e.Message() != u"''" + text + u"'' is not a valid integer value") Fail("wrong message", text);
        // what() is a C string: it ends at the text's first NUL, if any.
        const std::string utf8 = "''" + platform::ToUtf8(text) + "'' is not a valid integer value";
        if (std::string(e.what()) != utf8.substr(0, utf8.find('\0'))) Fail("what() is not the message in UTF-8", text);
    }
    return 0;
}
