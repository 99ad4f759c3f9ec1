/*
 * Checks the rules that complete typed text from a list of items: a table of cases drives
 * CompleteTyping, and separate tests pin down FoldCase and FindItem. Each row of the table gives a
 * list, the text already in the field and the newly typed text, then the item and text expected
 * back. CompleteTyping matches the beginning of an item, while FindItem needs the whole text; both
 * ignore case.
 */
#include "platform/forms/rules/completion.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/runtime/text.h"
#include "testsupport/item_lists.h"
#include "testsupport/row_name.h"

namespace platform {
namespace {

const std::vector<std::u16string>& kMonths = kMonthItems;
// An index follows from the number: day n is item n - 1 here, and year y is item y - 1900 in
// kYears, so 2000 is item 100. The expected indexes below shift if either first number changes.
const std::vector<std::u16string> kDays = NumberItems(1, 31);
const std::vector<std::u16string> kYears = NumberItems(1900, 2050);
const std::vector<std::u16string> kNone;

struct Case {
    const char* name;
    const std::vector<std::u16string>* items;
    std::u16string before;  // the field's text in front of the caret or the highlighted part
    std::u16string typed;
    std::optional<std::size_t> item;  // the item selected; empty: no completion
    std::u16string text;
};

class CompletionTable : public testing::TestWithParam<Case> {};

TEST_P(CompletionTable, CompletesToTheFirstMatchingItem) {
    const Case& c = GetParam();
    const auto result = CompleteTyping(*c.items, c.before, c.typed);
    ASSERT_EQ(result.has_value(), c.item.has_value());
    // Rows without a completion end here, since the empty result must not be dereferenced below.
    if (!result) return;
    EXPECT_EQ(result->ItemIndex, *c.item);
    EXPECT_EQ(ToUtf8(result->Text), ToUtf8(c.text));
    // Counted in UTF-16 units, up to the end of what was typed: "3" then "1" gives 2, and "ок" in
    // an empty field also gives 2.
    EXPECT_EQ(result->SelStart, c.before.size() + c.typed.size());
}

INSTANTIATE_TEST_SUITE_P(Lists, CompletionTable,
    testing::Values(
        Case{"small_m_gives_march_first_of_three", &kMonths, u"", u"м", 2, u"Март"},
        Case{"capital_m_too", &kMonths, u"", u"М", 2, u"Март"},
        Case{"second_letter_narrows_to_may", &kMonths, u"Ма", u"й", 4, u"Май"},
        Case{"typed_case_is_replaced_by_the_items", &kMonths, u"ию", u"Л", 6, u"Июль"},
        Case{"no_month_with_that_letter", &kMonths, u"", u"z", std::nullopt, u""},
        Case{"no_month_continues_that_way", &kMonths, u"Мар", u"x", std::nullopt, u""},
        Case{"day_one_completes_to_one_itself", &kDays, u"", u"1", 0, u"1"},
        Case{"day_three_then_one", &kDays, u"3", u"1", 30, u"31"},
        Case{"day_three_then_two_is_no_day", &kDays, u"3", u"2", std::nullopt, u""},
        Case{"year_two_gives_2000", &kYears, u"", u"2", 100, u"2000"},
        Case{"year_prefix_19_8", &kYears, u"19", u"8", 80, u"1980"},
        Case{"year_full_text", &kYears, u"205", u"0", 150, u"2050"},
        Case{"year_beyond_the_list", &kYears, u"205", u"1", std::nullopt, u""},
        Case{"nothing_typed", &kMonths, u"М", u"", std::nullopt, u""},
        Case{"input_method_commits_two_letters", &kMonths, u"", u"ок", 9, u"Октябрь"},
        Case{"empty_list", &kNone, u"", u"1", std::nullopt, u""}),
    RowName());

TEST(FoldCase, RussianAlphabetIncludingYo) {
    const std::u16string upper = u"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";
    const std::u16string lower = u"абвгдеёжзийклмнопрстуфхцчшщъыьэюя";
    // Has to stop the test on a mismatch, since the loop indexes both strings by the length of
    // upper.
    ASSERT_EQ(upper.size(), lower.size());
    for (std::size_t i = 0; i < upper.size(); ++i) {
        EXPECT_EQ(FoldCase(upper[i]), lower[i]) << i;
        EXPECT_EQ(FoldCase(lower[i]), lower[i]) << i;
    }
    EXPECT_EQ(FoldCase(u'Z'), u'z');
    EXPECT_EQ(FoldCase(u'7'), u'7');
    EXPECT_EQ(FoldCase(u'\u00D7'), u'\u00D7');  // the multiplication sign has no small form
}

TEST(FindItem, MatchesWholeTextIgnoringCase) {
    EXPECT_EQ(FindItem(kMonths, u"март"), 2u);
    EXPECT_EQ(FindItem(kMonths, u"Мар"), std::nullopt);
    EXPECT_EQ(FindItem(kDays, u"32"), std::nullopt);
    // "30" and "31" begin with 3 too, but only the item "3" equals the text, at 3 - 1 = 2.
    EXPECT_EQ(FindItem(kDays, u"3"), 2u);
    EXPECT_EQ(FindItem(kDays, u""), std::nullopt);
}

}  // namespace
}  // namespace platform
