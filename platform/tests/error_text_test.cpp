/*
 * Checks the text of an error report: ErrorReportText adds a full stop when the last character's
 * code is above that of the full stop, and otherwise leaves the message alone, empty text
 * included.
 */
#include "platform/forms/rules/error_text.h"

#include <gtest/gtest.h>

#include "platform/runtime/text.h"
#include "testsupport/row_name.h"

namespace platform {
namespace {

struct Case {
    const char* name;
    std::u16string message;
    std::u16string expected;
};

class ErrorTextTable : public testing::TestWithParam<Case> {};

TEST_P(ErrorTextTable, AppendsFullStopAfterCharactersAboveIt) {
    const Case& c = GetParam();
    EXPECT_EQ(ToUtf8(ErrorReportText(c.message)), ToUtf8(c.expected));
}

// The full stop is code 46: space (32), comma (44) and hyphen (45) lie below it and add nothing,
// while slash (47) is the next one above and gives "a/.".
INSTANTIATE_TEST_SUITE_P(Messages, ErrorTextTable,
    testing::Values(
        Case{"conversion_error", u"'''' is not a valid integer value", u"'''' is not a valid integer value."},
        Case{"empty_stays_empty", u"", u""},
        Case{"full_stop_not_doubled", u"Done.", u"Done."},
        Case{"comma_is_below_full_stop", u"Wait,", u"Wait,"},
        Case{"hyphen_is_below_full_stop", u"a -", u"a -"},
        Case{"space_is_below_full_stop", u"end ", u"end "},
        Case{"slash_is_above_full_stop", u"a/", u"a/."},
        Case{"digit", u"code 7", u"code 7."},
        Case{"question_mark_is_above_full_stop", u"Why?", u"Why?."},
        Case{"cyrillic", u"Ошибка", u"Ошибка."}),
    RowName());

}  // namespace
}  // namespace platform
