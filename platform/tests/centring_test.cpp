/*
 * Table test of CentreOnDesktop: each row gives a desktop rectangle, a frame size and the expected
 * top-left corner, including desktops whose origin is negative.
 */
#include "platform/forms/rules/centring.h"

#include <gtest/gtest.h>

#include "testsupport/row_name.h"

namespace platform {
namespace {

struct Case {
    const char* name;
    TRect desktop;
    std::int32_t width;
    std::int32_t height;
    TPoint expected;
};

class CentreOnDesktopTable : public testing::TestWithParam<Case> {};

TEST_P(CentreOnDesktopTable, PlacesTheFrame) {
    const Case& c = GetParam();
    EXPECT_EQ(CentreOnDesktop(c.desktop, c.width, c.height), c.expected);
}

// Desktop and frame are halved separately, each truncating: in one_screen x is 960 - 268 = 692,
// whereas halving the difference of 1383 would give 691. A frame too large for the desktop is held
// at its left or top edge: width 1000 on 800 would start at -100, but 0 is expected.
INSTANTIATE_TEST_SUITE_P(Desktops, CentreOnDesktopTable,
    testing::Values(
        Case{"one_screen", {0, 0, 1920, 1080}, 537, 434, {960 - 268, 540 - 217}},
        Case{"odd_sizes_truncate_each_half", {0, 0, 1025, 769}, 101, 51, {512 - 50, 384 - 25}},
        Case{"two_screens_side_by_side", {0, 0, 3840, 1080}, 716, 559, {1920 - 358, 540 - 279}},
        Case{"left_edge_negative", {-1280, 0, 3200, 1200}, 600, 400, {1600 - 1280 - 300, 600 - 200}},
        Case{"top_edge_negative", {0, -1080, 1920, 2160}, 600, 400, {660, 0 - 200}},
        Case{"wider_than_desktop_stays_at_left_edge", {0, 0, 800, 600}, 1000, 500, {0, 50}},
        Case{"larger_than_desktop_with_negative_origin", {-100, -50, 800, 600}, 1000, 900, {-100, -50}}),
    RowName());

}  // namespace
}  // namespace platform
