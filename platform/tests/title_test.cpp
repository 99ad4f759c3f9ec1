/*
 * Checks how TitleFromExecutablePath makes a title from a path: it takes what follows the last
 * separator, cuts it at the first dot, keeps the first character and passes the rest to the
 * lower-casing function it is given. The test supplies Marked in that place, so the angle brackets
 * show exactly which part was passed.
 */
#include "platform/forms/rules/title.h"

#include <gtest/gtest.h>

#include "platform/runtime/text.h"
#include "testsupport/row_name.h"

namespace platform {
namespace {

struct Case {
    const char* name;
    std::u16string path;
    // Each character here is a separator of its own: with both slashes given, C:\a/B.exe yields B,
    // with the backslash alone a/B.
    std::u16string separators;
    std::u16string expected;
};

class TitleTable : public testing::TestWithParam<Case> {};

// Marks what the rule hands to the platform's lower-casing, which is the backends' to test.
std::u16string Marked(std::u16string_view text) { return u"<" + std::u16string(text) + u">"; }

TEST_P(TitleTable, FromExecutablePath) {
    const Case& c = GetParam();
    EXPECT_EQ(ToUtf8(TitleFromExecutablePath(c.path, c.separators, Marked)), ToUtf8(c.expected));
}

// C:\apps\Numerology.v1.2.exe is reduced to Numerology.v1.2.exe, then Numerology, then
// N<umerology>. A name left empty gives an empty title without brackets, while the single X still
// gets an empty pair.
INSTANTIATE_TEST_SUITE_P(Paths, TitleTable,
    testing::Values(
        Case{"unix_path", u"/usr/bin/magicnumber", u"/", u"m<agicnumber>"},
        Case{"everything_after_the_first_character", u"/opt/MagicNumber", u"/", u"M<agicNumber>"},
        Case{"windows_extension_cut", u"C:\\Program Files\\PROJECT1.EXE", u"\\", u"P<ROJECT1>"},
        Case{"several_dots_cut_at_the_first", u"C:\\apps\\Numerology.v1.2.exe", u"\\", u"N<umerology>"},
        Case{"dot_in_a_folder_name_is_not_a_cut", u"/home/u/my.tools/Calc", u"/", u"C<alc>"},
        Case{"cyrillic", u"C:\\ЧИСЛО.exe", u"\\", u"Ч<ИСЛО>"},
        Case{"one_character", u"/bin/X.exe", u"/", u"X<>"},
        Case{"no_separator", u"Program.exe", u"/", u"P<rogram>"},
        Case{"leading_dot_gives_empty", u"/home/u/.hidden", u"/", u""},
        Case{"trailing_separator_gives_empty", u"/home/u/", u"/", u""},
        Case{"slash_is_not_a_windows_separator_here", u"C:\\a/B.exe", u"\\", u"a</B>"},
        Case{"either_separator_when_both_are_given", u"C:\\a/B.exe", u"\\/", u"B<>"},
        Case{"first_character_a_surrogate_pair_stays_whole", u"/bin/\U00010400\U00010401X", u"/",
             u"\U00010400<\U00010401X>"}),
    RowName());

}  // namespace
}  // namespace platform
