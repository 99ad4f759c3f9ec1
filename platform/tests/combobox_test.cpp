#include "platform/forms/combobox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/forms/backend.h"
#include "platform/forms/drive.h"
#include "platform/forms/form.h"
#include "platform/runtime/text.h"
#include "testsupport/item_lists.h"
#include "testsupport/row_name.h"
#include "testsupport/steps.h"

namespace platform {
namespace {

// One editable list, its field empty, on a form of its own.
class ListWindow : public TForm {
public:
    explicit ListWindow(std::vector<std::u16string> items)
        : TForm({.Caption = u"Список", .ClientWidth = 240, .ClientHeight = 80, .Font = {u"Tahoma", 13}}),
          ComboBox1(*this, {.Left = 8, .Top = 8, .Width = 160, .Items = std::move(items)}) {}
    TComboBox ComboBox1;
};

struct Case {
    const char* name;
    std::vector<std::u16string> items;
    std::vector<Step> steps;
    // What the field shows after them, the item the list highlights, and the highlighted part of the field
    // (its start, or the caret's place, and its length).
    std::u16string text;
    int item;
    std::size_t selStart;
    std::size_t selLength;
};

const std::vector<std::u16string> kAlphabet = {u"alpha", u"Beta", u"beta", u"ÉTÉ", u"été"};

// A field holds 255 characters at most, however they come.
constexpr std::size_t kFieldLimit = 255;
// Digits that show where a text was cut: 1234567890 over and over.
std::u16string Digits(std::size_t count) {
    std::u16string digits;
    for (std::size_t i = 0; i < count; ++i) digits += static_cast<char16_t>(u'0' + (i + 1) % 10);
    return digits;
}

// A table's row on a list window of its own, shown, gone after the row.
template <typename Row>
class ListTable : public testing::TestWithParam<Row> {
protected:
    void TearDown() override { window.reset(); }
    TComboBox& Open(std::vector<std::u16string> items) {
        window = std::make_unique<ListWindow>(std::move(items));
        window->Show();
        drive::ProcessEvents();
        return window->ComboBox1;
    }
    std::unique_ptr<ListWindow> window;
};

using ComboBoxTable = ListTable<Case>;

TEST_P(ComboBoxTable, KeysGiveTheFieldTheItemAndTheHighlight) {
    const Case& c = GetParam();
    TComboBox& box = Open(c.items);
    Perform(box, c.steps);
    EXPECT_EQ(ToUtf8(box.Text()), ToUtf8(c.text));
    EXPECT_EQ(box.ItemIndex(), c.item);
    EXPECT_EQ(drive::HighlightedItem(box), c.item) << "the list shows another item than the control holds";
    EXPECT_EQ(box.SelStart(), c.selStart);
    EXPECT_EQ(box.SelLength(), c.selLength);
}

INSTANTIATE_TEST_SUITE_P(Typing, ComboBoxTable,
    testing::Values(
        // Completion: the first item that begins with what stands before the highlight, ignoring case;
        // the completed letters are highlighted, to be typed over.
        Case{"one_letter_completes_to_the_first_match", kMonthItems, {Type(u"м")}, u"Март", 2, 1, 3},
        Case{"capital_letter_completes_too", kMonthItems, {Type(u"М")}, u"Март", 2, 1, 3},
        Case{"typing_over_the_highlight_narrows", kMonthItems, {Type(u"ма")}, u"Март", 2, 2, 2},
        Case{"third_letter_moves_to_the_next_match", kMonthItems, {Type(u"май")}, u"Май", 4, 3, 0},
        Case{"the_items_case_replaces_the_typed_one", kMonthItems, {Type(u"иЮл")}, u"Июль", 6, 3, 1},
        Case{"latin_first_match_of_two_cases", kAlphabet, {Type(u"B")}, u"Beta", 1, 1, 3},
        Case{"latin1_capitals_fold", kAlphabet, {Type(u"é")}, u"ÉTÉ", 3, 1, 2},
        Case{"digits_complete_to_the_shortest_first", NumberItems(1, 31), {Type(u"1")}, u"1", 0, 1, 0},
        Case{"two_digits", NumberItems(1, 31), {Type(u"31")}, u"31", 30, 2, 0},
        Case{"year_from_one_digit", NumberItems(1900, 2050), {Type(u"2")}, u"2000", 100, 1, 3},
        Case{"input_method_commit_completes_like_keys", kMonthItems, {Commit(u"о")}, u"Октябрь", 9, 1, 6},
        // No item begins so: the character is typed as usual, replacing the highlight, and no item is selected.
        Case{"no_match_types_the_letter", kMonthItems, {Type(u"x")}, u"x", -1, 1, 0},
        Case{"no_match_after_a_completion_keeps_the_typed_part", kMonthItems, {Type(u"мx")}, u"Мx", -1, 2, 0},
        Case{"no_thirty_second_day", NumberItems(1, 31), {Type(u"32")}, u"32", -1, 2, 0},
        Case{"empty_list_completes_nothing", {}, {Type(u"1")}, u"1", -1, 1, 0},
        // Other edits: the item is the one whose text the field holds, ignoring case, or none.
        Case{"backspace_deletes_the_completion", kMonthItems, {Type(u"м"), Press("Backspace")}, u"М", -1, 1, 0},
        Case{"backspace_back_to_an_item", NumberItems(1, 31), {Type(u"32"), Press("Backspace")}, u"3", 2, 1, 0},
        Case{"backspace_to_nothing", kMonthItems, {Type(u"м"), Press("Backspace"), Press("Backspace")}, u"", -1,
             0, 0},
        Case{"retyped_after_highlighting_all", kMonthItems, {Type(u"май"), Press("Ctrl+A"), Type(u"д")},
             u"Декабрь", 11, 1, 6}),
    RowName());

// The field's limit: a paste is cut to what fits, and a key beyond it types nothing.
INSTANTIATE_TEST_SUITE_P(Limit, ComboBoxTable,
    testing::Values(
        Case{"a_long_paste_is_cut_to_the_limit", NumberItems(1, 31), {Paste(Digits(10000))},
             Digits(kFieldLimit), -1, kFieldLimit, 0},
        Case{"a_paste_before_text_takes_what_is_left", kMonthItems, {Type(u"xyz"), Press("Home"), Paste(Digits(300))},
             Digits(kFieldLimit - 3) + u"xyz", -1, kFieldLimit - 3, 0},
        Case{"a_paste_over_the_highlight_may_take_its_place", kMonthItems,
             {Paste(Digits(kFieldLimit)), Press("Ctrl+A"), Paste(u"x" + Digits(300))},
             u"x" + Digits(kFieldLimit - 1), -1, kFieldLimit, 0},
        Case{"a_key_at_the_limit_types_nothing", NumberItems(1, 31), {Paste(Digits(300)), Type(u"7")},
             Digits(kFieldLimit), -1, kFieldLimit, 0},
        Case{"a_paste_within_the_limit_names_its_item", NumberItems(1900, 2050), {Paste(u"2000")}, u"2000", 100, 4,
             0}),
    RowName());

// The box's height follows from its font's line: the line, a pixel of margin above and below it, and a
// 3-pixel frame. Tahoma's line is its Windows ascent and descent (2049 and 423 of its 2048 units), each
// rounded to pixels: 13 + 3 at 13 px, 24 + 5 at 24, 40 + 8 at 40. So when made, and when the font changes.
struct HeightCase {
    const char* name;
    std::int32_t fontHeight;
    std::int32_t boxHeight;
};

class ComboBoxHeight : public testing::TestWithParam<HeightCase> {};

TEST_P(ComboBoxHeight, FollowsTheLineOfItsFont) {
    const HeightCase& c = GetParam();
    TForm form({.Caption = u"Список", .ClientWidth = 240, .ClientHeight = 160, .Font = {u"Tahoma", 13}});
    TComboBox made(form, {.Left = 8, .Top = 8, .Width = 160, .Items = kMonthItems,
                          .Font = TFont{u"Tahoma", c.fontHeight}});
    TComboBox refitted(form, {.Left = 8, .Top = 80, .Width = 160, .Items = kMonthItems, .Font = TFont{u"Tahoma", 20}});
    refitted.SetFont({u"Tahoma", c.fontHeight});
    form.Show();
    drive::ProcessEvents();
    for (TComboBox* box : {&made, &refitted}) {
        EXPECT_EQ(box->Height(), c.boxHeight);
        EXPECT_EQ(drive::ShownBounds(*box).Height, c.boxHeight) << "the toolkit shows another height";
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, ComboBoxHeight,
    testing::Values(HeightCase{"tahoma_13", 13, 24}, HeightCase{"tahoma_24", 24, 37}, HeightCase{"tahoma_40", 40, 56}),
    RowName());

// The program's own text for the field is cut to the limit too, whatever the toolkit does with it.
TEST(ComboBoxLimit, TheProgramsTextIsCutAsAPasteIs) {
    TForm form({.Caption = u"Список", .ClientWidth = 240, .ClientHeight = 80, .Font = {u"Tahoma", 13}});
    TComboBox box(form, {.Left = 8, .Top = 8, .Width = 160, .Text = Digits(300), .Items = kMonthItems});
    form.Show();
    drive::ProcessEvents();
    EXPECT_EQ(box.Text().size(), kFieldLimit);
    EXPECT_EQ(ToUtf8(box.Text()), ToUtf8(Digits(kFieldLimit)));
}

// What the program sets comes back to the control as no user's change, and leaves the caret at the end of
// the field with nothing highlighted, unless the setter says otherwise (forms/backend.h). Each row types
// into an empty list of the months first; the setter then works on the control or straight on its peer.
struct SetterCase {
    const char* name;
    std::vector<Step> before;
    void (*set)(TComboBox& box, backend::ComboBoxPeer& peer);
    std::u16string text;
    int controlItem;  // the item the control holds: unchanged unless the setter is the control's own
    int shownItem;    // the item the list highlights
    std::size_t selStart;
    std::size_t selLength;
    std::vector<Step> after{};  // keys that show where the caret is
};

using ComboBoxSetters = ListTable<SetterCase>;

TEST_P(ComboBoxSetters, AreNotReportedBackAndPlaceTheCaretAsDocumented) {
    const SetterCase& c = GetParam();
    TComboBox& box = Open(kMonthItems);
    Perform(box, c.before);
    c.set(box, dynamic_cast<backend::ComboBoxPeer&>(box.Peer()));
    drive::ProcessEvents();
    Perform(box, c.after);
    EXPECT_EQ(ToUtf8(box.Text()), ToUtf8(c.text));
    EXPECT_EQ(box.ItemIndex(), c.controlItem) << "the setter came back as the user's change";
    EXPECT_EQ(drive::HighlightedItem(box), c.shownItem);
    EXPECT_EQ(box.SelStart(), c.selStart);
    EXPECT_EQ(box.SelLength(), c.selLength);
}

INSTANTIATE_TEST_SUITE_P(Program, ComboBoxSetters,
    testing::Values(
        SetterCase{"new_text_puts_the_caret_at_the_end", {Type(u"xyz"), Press("Home")},
                   [](TComboBox&, backend::ComboBoxPeer& peer) { peer.SetState(-1, u"Май"); }, u"Май", -1, -1, 3, 0},
        SetterCase{"an_item_is_not_taken_for_the_users_choice", {},
                   [](TComboBox&, backend::ComboBoxPeer& peer) { peer.SetState(4, u"Май"); }, u"Май", -1, 4, 3, 0},
        SetterCase{"the_controls_item_index_leaves_nothing_highlighted", {Type(u"x")},
                   [](TComboBox& box, backend::ComboBoxPeer&) { box.SetItemIndex(8); }, u"Сентябрь", 8, 8, 8, 0},
        SetterCase{"the_same_text_keeps_the_caret", {Type(u"xyz"), Press("Left")},
                   [](TComboBox&, backend::ComboBoxPeer& peer) { peer.SetState(-1, u"xyz"); }, u"xyz", -1, -1, 2, 0},
        SetterCase{"the_same_text_keeps_the_highlight", {Type(u"xyz"), Press("Ctrl+A")},
                   [](TComboBox&, backend::ComboBoxPeer& peer) { peer.SetState(-1, u"xyz"); }, u"xyz", -1, -1, 0, 3},
        SetterCase{"new_items_empty_the_field", {Type(u"x")},
                   [](TComboBox&, backend::ComboBoxPeer& peer) {
                       const std::u16string items[] = {u"x", u"y"};
                       peer.SetItems(items);
                   },
                   u"", -1, -1, 0, 0},
        SetterCase{"font_and_bounds_leave_the_caret_and_the_highlight", {Type(u"xyz"), Press("Shift+Left")},
                   [](TComboBox& box, backend::ComboBoxPeer&) {
                       box.SetFont({u"Tahoma", 21});
                       box.SetBounds(16, 16, 200, box.Height());
                   },
                   u"xyz", -1, -1, 2, 1},
        // Shift+Right moves the caret one further: from the highlight's end it grows the highlight.
        SetterCase{"a_highlight_ends_at_the_caret", {Type(u"xyz")},
                   [](TComboBox&, backend::ComboBoxPeer& peer) { peer.SetSelection(0, 2); }, u"xyz", -1, -1, 0, 3,
                   {Press("Shift+Right")}}),
    RowName());

}  // namespace
}  // namespace platform
