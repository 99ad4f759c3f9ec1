/*
 * Checks StrToInt from both sides: one table of texts that must convert to a 32-bit value, one of
 * texts that must raise EConvertError, and the exact wording of the message. One sign and leading
 * zeros are accepted; spaces, digits other than 0 to 9 and values outside the range are not.
 */
#include "platform/runtime/convert.h"

#include <gtest/gtest.h>

#include "testsupport/row_name.h"

#include <cstdint>
#include <string>

#include "platform/runtime/exceptions.h"
#include "platform/runtime/text.h"

namespace platform {
namespace {

struct Valid {
    const char* name;
    std::u16string text;
    std::int32_t value;
};

class StrToIntValid : public testing::TestWithParam<Valid> {};

TEST_P(StrToIntValid, Converts) {
    EXPECT_EQ(StrToInt(GetParam().text), GetParam().value);
}

// The range is checked at its edges: -2147483648 converts, although 2147483648 without the sign,
// one above INT32_MAX, is among the failures.
INSTANTIATE_TEST_SUITE_P(Table, StrToIntValid,
    testing::Values(
        Valid{"zero", u"0", 0},
        Valid{"year", u"1987", 1987},
        Valid{"leading_zeros", u"007", 7},
        Valid{"plus", u"+42", 42},
        Valid{"minus", u"-42", -42},
        Valid{"minus_zero", u"-0", 0},
        Valid{"max", u"2147483647", INT32_MAX},
        Valid{"min", u"-2147483648", INT32_MIN},
        Valid{"many_leading_zeros", u"00000000000000000001", 1}),
    RowName());

struct Invalid {
    const char* name;
    std::u16string text;
};

class StrToIntInvalid : public testing::TestWithParam<Invalid> {};

TEST_P(StrToIntInvalid, RaisesConvertErrorNamingTheText) {
    const std::u16string& text = GetParam().text;
    try {
        StrToInt(text);
        // FAIL records the failure and returns from the test, so the handler below is left to what
        // StrToInt raises.
        FAIL() << "no exception for '" << ToUtf8(text) << "'";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), u"''" + text + u"'' is not a valid integer value");
        // what() carries the same message in UTF-8, which shows in the Cyrillic and full-width
        // rows.
        EXPECT_EQ(std::string(e.what()), "''" + ToUtf8(text) + "'' is not a valid integer value");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, StrToIntInvalid,
    testing::Values(
        Invalid{"empty", u""},
        Invalid{"sign_only", u"-"},
        Invalid{"plus_only", u"+"},
        Invalid{"double_sign", u"--1"},
        Invalid{"leading_space", u" 1900"},
        Invalid{"trailing_space", u"1900 "},
        Invalid{"letters", u"abc"},
        Invalid{"digits_then_letter", u"19a0"},
        Invalid{"hex", u"0x10"},
        Invalid{"decimal_point", u"1.5"},
        Invalid{"cyrillic", u"Год"},
        Invalid{"arabic_indic_digits", u"\u0661\u0669"},
        Invalid{"fullwidth_digits", u"\uFF11\uFF19"},
        Invalid{"above_max", u"2147483648"},
        Invalid{"below_min", u"-2147483649"},
        Invalid{"far_out_of_range", u"99999999999999999999"}),
    RowName());

TEST(StrToInt, EmptyTextMessageStartsWithFourApostrophes) {
    try {
        StrToInt(u"");
        FAIL();
    } catch (const Exception& e) {
        // Two apostrophes open the quoted text and two close it; with nothing between them they
        // run together as four.
        EXPECT_EQ(e.Message(), u"'''' is not a valid integer value");
    }
}

}  // namespace
}  // namespace platform
