// The committed icon files: the .ico's layout as Windows reads it, and the PNG renderings.

#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "testsupport/read_file.h"
#include "testsupport/row_name.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

unsigned U16(const Bytes& b, std::size_t at) { return b.at(at) | unsigned{b.at(at + 1)} << 8; }
std::uint32_t U32(const Bytes& b, std::size_t at) { return U16(b, at) | std::uint32_t{U16(b, at + 2)} << 16; }

TEST(Icon, HoldsTwo16ColourImages32And16) {
    const Bytes ico = ReadFile(ARTWORK_DIR "/magicnumber.ico");
    ASSERT_GE(ico.size(), 6u + 2 * 16u);
    EXPECT_EQ(U16(ico, 0), 0u);  // reserved
    EXPECT_EQ(U16(ico, 2), 1u);  // icon, not cursor
    ASSERT_EQ(U16(ico, 4), 2u);

    const unsigned sizes[] = {32, 16};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        const std::size_t entry = 6 + 16 * i;
        const unsigned size = sizes[i];
        EXPECT_EQ(ico[entry], size);      // width
        EXPECT_EQ(ico[entry + 1], size);  // height
        EXPECT_EQ(ico[entry + 2], 16);    // colours
        EXPECT_EQ(ico[entry + 3], 0);
        EXPECT_EQ(U16(ico, entry + 4), 1u);  // planes
        EXPECT_EQ(U16(ico, entry + 6), 4u);  // bits per pixel
        const std::uint32_t length = U32(ico, entry + 8);
        const std::uint32_t offset = U32(ico, entry + 12);
        ASSERT_LE(std::uint64_t{offset} + length, ico.size());

        // BITMAPINFOHEADER, 16 palette entries, 4-bit colours, then the AND mask; rows padded to 4 bytes.
        const std::size_t colourRow = (size * 4 + 31) / 32 * 4;
        const std::size_t maskRow = (size + 31) / 32 * 4;
        EXPECT_EQ(length, 40 + 16 * 4 + (colourRow + maskRow) * size);
        EXPECT_EQ(U32(ico, offset), 40u);
        EXPECT_EQ(U32(ico, offset + 4), size);
        EXPECT_EQ(U32(ico, offset + 8), size * 2);  // colour bitmap and mask
        EXPECT_EQ(U16(ico, offset + 14), 4u);
        EXPECT_EQ(U32(ico, offset + 16), 0u);  // uncompressed

        // The mask (bottom row first) lets the corners through and covers the middle.
        const std::size_t mask = offset + 40 + 16 * 4 + colourRow * size;
        auto transparent = [&](unsigned x, unsigned y) {
            return (ico.at(mask + (size - 1 - y) * maskRow + x / 8) & (0x80 >> (x % 8))) != 0;
        };
        EXPECT_TRUE(transparent(0, 0));
        EXPECT_TRUE(transparent(size - 1, size - 1));
        EXPECT_FALSE(transparent(size / 2, size / 2));
    }
}

struct PngRow {
    std::string_view name;
    int size;
};

class Rendering : public testing::TestWithParam<PngRow> {};

TEST_P(Rendering, IsATransparentGreenAndRedDiscOfItsSize) {
    const int size = GetParam().size;
    const QImage image(QString::fromStdString(ARTWORK_DIR "/icons/magicnumber-" + std::to_string(size) + ".png"));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), size);
    EXPECT_EQ(image.height(), size);
    EXPECT_TRUE(image.hasAlphaChannel());

    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(size - 1, size - 1)), 0);
    // Left of the middle is green, right of it red: the halves' bodies, away from the dots.
    const QRgb left = image.pixel(size * 3 / 10, size / 2);
    const QRgb right = image.pixel(size - 1 - size * 3 / 10, size / 2);
    EXPECT_EQ(qAlpha(left), 255);
    EXPECT_GT(qGreen(left), qRed(left) + 80);
    EXPECT_GT(qRed(right), qGreen(right) + 80);
    // The white ring at the top.
    const int ring = size / 2 < 12 ? 1 : size * 8 / 100;
    const QRgb top = image.pixel(size / 2, size >= 48 ? size * 2 / 100 + ring : ring);
    EXPECT_GE(qRed(top), 200);
    EXPECT_GE(qGreen(top), 200);
    EXPECT_GE(qBlue(top), 200);
}

INSTANTIATE_TEST_SUITE_P(Icon, Rendering,
    testing::Values(PngRow{"Size16", 16}, PngRow{"Size32", 32}, PngRow{"Size48", 48}, PngRow{"Size64", 64},
        PngRow{"Size128", 128}, PngRow{"Size192", 192}, PngRow{"Size256", 256}, PngRow{"Size512", 512}),
    RowName());

}  // namespace
