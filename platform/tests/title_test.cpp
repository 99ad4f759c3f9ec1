#include "platform/forms/rules/title.h"

#include <gtest/gtest.h>

#include "platform/runtime/text.h"
#include "testsupport/row_name.h"

namespace platform {
namespace {

struct Case {
    const char* name;
    std::u16string path;
    std::u16string separators;
    std::u16string expected;
};

class TitleTable : public testing::TestWithParam<Case> {};

TEST_P(TitleTable, FromExecutablePath) {
    const Case& c = GetParam();
    EXPECT_EQ(ToUtf8(TitleFromExecutablePath(c.path, c.separators)), ToUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Paths, TitleTable,
    testing::Values(
        Case{"unix_path", u"/usr/bin/magicnumber", u"/", u"magicnumber"},
        Case{"first_letter_kept_rest_lowered", u"/opt/MagicNumber", u"/", u"Magicnumber"},
        Case{"windows_extension_cut", u"C:\\Program Files\\PROJECT1.EXE", u"\\", u"Project1"},
        Case{"several_dots_cut_at_the_first", u"C:\\apps\\Numerology.v1.2.exe", u"\\", u"Numerology"},
        Case{"dot_in_a_folder_name_is_not_a_cut", u"/home/u/my.tools/Calc", u"/", u"Calc"},
        Case{"lower_first_letter_stays_lower", u"/bin/xYZ", u"/", u"xyz"},
        Case{"cyrillic_lowered", u"C:\\ЧИСЛО.exe", u"\\", u"Число"},
        Case{"no_separator", u"Program.exe", u"/", u"Program"},
        Case{"leading_dot_gives_empty", u"/home/u/.hidden", u"/", u""},
        Case{"slash_is_not_a_windows_separator_here", u"C:\\a/B.exe", u"\\", u"a/b"}),
    RowName());

}  // namespace
}  // namespace platform
