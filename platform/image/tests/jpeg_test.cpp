#include "platform/image/jpeg.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <string_view>

#include <jpeglib.h>

#include "testsupport/read_file.h"
#include "testsupport/row_name.h"

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Read on the first call and shared afterwards. Callers that patch bytes take a copy first, since
// a change here would reach every later test.
const Bytes& Background() {
    static const Bytes data = ReadFile(ARTWORK_DIR "/background.jpg");
    return data;
}

// A baseline JPEG, 1 or 3 components, each row's samples as `fillRow` makes them, with a comment of
// `commentBytes` after the frame header.
Bytes EncodeRows(JDIMENSION width, JDIMENSION height, int components, int quality, std::size_t commentBytes,
                 const std::function<void(std::vector<JSAMPLE>&)>& fillRow) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    if (commentBytes > 0) {
        const Bytes comment(commentBytes, 'c');
        jpeg_write_marker(&cinfo, JPEG_COM, comment.data(), static_cast<unsigned>(comment.size()));
    }
    std::vector<JSAMPLE> row(std::size_t{width} * static_cast<std::size_t>(components));
    while (cinfo.next_scanline < height) {
        fillRow(row);
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes result(buffer, buffer + size);
    std::free(buffer);
    return result;
}

// A small solid-colour picture, 1 or 3 components.
Bytes Encode(int components, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return EncodeRows(24, 16, components, 95, 0, [&](std::vector<JSAMPLE>& row) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            row[i] = components == 1 ? r : std::array{r, g, b}[i % 3];
        }
    });
}

// Noise, so that the compressed data is many slices long.
Bytes EncodeNoise(JDIMENSION width, JDIMENSION height, std::size_t commentBytes) {
    std::mt19937 generator(99);
    return EncodeRows(width, height, 3, 90, commentBytes, [&](std::vector<JSAMPLE>& row) {
        for (auto& sample : row) {
            sample = static_cast<JSAMPLE>(generator());
        }
    });
}

// libjpeg's own decoding from memory, all at once, into the same 0xAARRGGBB words.
std::vector<std::uint32_t> ReferencePixels(const Bytes& data) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    jpeg_start_decompress(&cinfo);
    std::vector<std::uint32_t> pixels(std::size_t{cinfo.output_width} * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(pixels.data() + std::size_t{cinfo.output_scanline} * cinfo.output_width);
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return pixels;
}

struct Rgb {
    int R, G, B;
};

// Splits a 0xAARRGGBB pixel: 0xFFC8285A gives 200, 40, 90. Every pixel read must also be opaque.
// The index is y * Width + x, so only a position past the last pixel makes at() throw; an x beyond
// the width would read from the next row.
Rgb At(const Bitmap32& bitmap, int x, int y) {
    const std::uint32_t pixel = bitmap.Pixels.at(static_cast<std::size_t>(y * bitmap.Width + x));
    EXPECT_EQ(pixel >> 24, 0xFFu) << "alpha at " << x << "," << y;
    return {static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF), static_cast<int>(pixel & 0xFF)};
}

TEST(DecodeJpeg, CommittedPictureHasBlackCornersAndCyanCentre) {
    const Bitmap32 bitmap = DecodeJpeg(Background());
    ASSERT_EQ(bitmap.Width, 701);
    ASSERT_EQ(bitmap.Height, 521);
    ASSERT_EQ(bitmap.Pixels.size(), 701u * 521u);
    for (auto [x, y] : {std::pair{0, 0}, {700, 0}, {0, 520}, {700, 520}}) {
        const Rgb corner = At(bitmap, x, y);
        EXPECT_LE(corner.R + corner.G + corner.B, 6) << x << "," << y;
    }
    // The glowing disc, averaged over its middle.
    Rgb centre{0, 0, 0};
    int count = 0;
    // 61 x 61 = 3721 pixels. Each channel's sum stays below a million, well within an int.
    for (int y = 315; y <= 375; ++y) {
        for (int x = 315; x <= 375; ++x, ++count) {
            const Rgb c = At(bitmap, x, y);
            centre = {centre.R + c.R, centre.G + c.G, centre.B + c.B};
        }
    }
    centre = {centre.R / count, centre.G / count, centre.B / count};
    EXPECT_GE(centre.G, 150);
    EXPECT_GE(centre.B, 150);
    // Red has to lie at least 40 below green; otherwise a white or grey disc would pass the two
    // checks above.
    EXPECT_LE(centre.R + 40, centre.G);
}

TEST(DecodeJpeg, WritesRedGreenBlueIntoTheirBytes) {
    // Three clearly different values, so any two swapped channels fail. The tolerance allows for
    // lossy coding.
    const Bitmap32 colour = DecodeJpeg(Encode(3, 200, 40, 90));
    ASSERT_EQ(colour.Width, 24);
    ASSERT_EQ(colour.Height, 16);
    const Rgb c = At(colour, 5, 7);
    EXPECT_NEAR(c.R, 200, 6);
    EXPECT_NEAR(c.G, 40, 6);
    EXPECT_NEAR(c.B, 90, 6);

    const Bitmap32 grey = DecodeJpeg(Encode(1, 120, 0, 0));
    // The last pixel, index 15 * 24 + 23 = 383 of 384. Its one grey sample must be repeated
    // exactly in all three colour bytes.
    const Rgb g = At(grey, 23, 15);
    EXPECT_NEAR(g.R, 120, 3);
    EXPECT_EQ(g.G, g.R);
    EXPECT_EQ(g.B, g.R);
}

// Decoded a step at a time, a picture comes out as libjpeg decodes it in one go: nothing is lost or read
// twice where a step ends inside a scan, a row or a marker.
struct SteppedPicture {
    std::string_view name;
    Bytes data;
};

class JpegSteps : public testing::TestWithParam<SteppedPicture> {};

TEST_P(JpegSteps, GiveTheSamePixelsAsOneDecodingInManySteps) {
    const Bytes& data = GetParam().data;
    JpegDecoding decoding(data);
    int steps = 1;
    while (!decoding.Step()) {
        ++steps;
    }
    const Bitmap32 picture = decoding.TakePicture();
    EXPECT_TRUE(picture.Pixels == ReferencePixels(data));
    // A few kilobytes of the data, or a band of rows, a step.
    EXPECT_GE(steps, static_cast<int>(data.size() / 8192) + picture.Height / 128) << data.size() << " bytes";
    EXPECT_TRUE(decoding.Step()) << "whole, it stays whole";
    EXPECT_TRUE(decoding.TakePicture().Pixels.empty()) << "taken once";
}

INSTANTIATE_TEST_SUITE_P(Jpeg, JpegSteps,
                         testing::Values(SteppedPicture{"ProgressivePicture", Background()},
                                         SteppedPicture{"BaselineNoise", EncodeNoise(300, 200, 0)},
                                         SteppedPicture{"CommentLongerThanASlice", EncodeNoise(40, 40, 20000)}),
                         RowName());

TEST(ReadJpegInfo, ReportsTheCommittedPictureHeader) {
    const JpegInfo info = ReadJpegInfo(Background());
    EXPECT_EQ(info.Width, 701);
    EXPECT_EQ(info.Height, 521);
    EXPECT_EQ(info.Components, 3);
    EXPECT_TRUE(info.Progressive);

    // Encode asks for no progressive scan script, so its pictures cover the false case of the
    // flag.
    const JpegInfo grey = ReadJpegInfo(Encode(1, 0, 0, 0));
    EXPECT_EQ(grey.Components, 1);
    EXPECT_FALSE(grey.Progressive);
}

// Bad data: every row must throw EInvalidGraphic (never crash, never a half-grey picture).
struct BadData {
    std::string_view name;
    Bytes data;
    std::u16string_view message;  // empty: any message
};

// Keeps the leading part of the picture, rounded down: half of 1001 bytes is 500. The fraction
// must lie between 0 and 1.
Bytes Cut(double fraction) {
    const Bytes& full = Background();
    return Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(static_cast<double>(full.size()) * fraction));
}

Bytes Random() {
    // The seed is fixed and the standard defines this generator's sequence, so each run gets the
    // same bytes.
    std::mt19937 generator(12345);
    Bytes data(4096);
    for (auto& byte : data) {
        byte = static_cast<std::uint8_t>(generator());
    }
    return data;
}

// The picture with the frame header claiming no rows.
Bytes ZeroHeight() {
    Bytes data = Background();
    // The search starts behind the two-byte start marker, and its bound keeps the last patched
    // byte, i + 6, inside the data.
    for (std::size_t i = 2; i + 6 < data.size(); ++i) {
        // Baseline (C0) or progressive (C2) frame header. Two length bytes and one precision byte
        // follow the marker, which puts the height at i + 5 and i + 6.
        if (data[i] == 0xFF && (data[i + 1] == 0xC0 || data[i + 1] == 0xC2)) {
            data[i + 5] = 0;
            data[i + 6] = 0;
            return data;
        }
    }
    ADD_FAILURE() << "no frame header";
    return data;
}

// A small baseline picture whose frame header claims 65500 x 65500 pixels: 16 GiB decoded, from 600 bytes.
Bytes HugeFrame() {
    Bytes data = Encode(3, 10, 20, 30);
    for (std::size_t i = 2; i + 8 < data.size(); ++i) {
        if (data[i] == 0xFF && data[i + 1] == 0xC0) {
            // Height, then width, each stored high byte first: 0xFFDC is 65500.
            for (std::size_t at : {i + 5, i + 7}) {
                data[at] = 0xFF;
                data[at + 1] = 0xDC;
            }
            return data;
        }
    }
    ADD_FAILURE() << "no frame header";
    return data;
}

// The committed (progressive) picture cut short in its first scan, its frame header claiming another size.
Bytes ProgressiveDeclaring(std::uint16_t width, std::uint16_t height) {
    Bytes data = Cut(0.05);
    for (std::size_t i = 2; i + 8 < data.size(); ++i) {
        if (data[i] == 0xFF && data[i + 1] == 0xC2) {
            data[i + 5] = static_cast<std::uint8_t>(height >> 8);
            data[i + 6] = static_cast<std::uint8_t>(height);
            data[i + 7] = static_cast<std::uint8_t>(width >> 8);
            data[i + 8] = static_cast<std::uint8_t>(width);
            return data;
        }
    }
    ADD_FAILURE() << "no progressive frame header";
    return data;
}

std::vector<BadData> BadDataRows() {
    const Bytes& full = Background();
    return {
        {"Empty", {}, u"Not a JPEG image: the data is empty"},
        {"Random", Random(), u"Not a JPEG image"},
        {"PngSignature", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'}, u"Not a JPEG image"},
        {"StartMarkerOnly", {0xFF, 0xD8}, u""},
        {"CutInHeader", Bytes(full.begin(), full.begin() + 40), u""},
        {"CutInFirstScan", Cut(0.05), u"JPEG data is cut short"},
        {"CutHalfway", Cut(0.5), u"JPEG data is cut short"},
        {"CutInLastScan", Cut(0.95), u"JPEG data is cut short"},
        {"CutBeforeEndMarker", Bytes(full.begin(), full.end() - 2), u"JPEG data is cut short"},
        {"ZeroHeight", ZeroHeight(), u""},
        {"CutInALongComment", [] {
             const Bytes noise = EncodeNoise(40, 40, 20000);
             return Bytes(noise.begin(), noise.begin() + 9000);
         }(), u"JPEG data is cut short"},
        {"HugeFrame", HugeFrame(), u"Invalid JPEG image: the picture is too large"},
        // 7000 x 7000: a bitmap of 187 MiB, and libjpeg buffers the whole progressive picture besides
        // (3 components at full resolution: 280 MiB more). Refused before either is allocated.
        {"ProgressiveTooLargeWithItsBuffers", ProgressiveDeclaring(7000, 7000),
         u"Invalid JPEG image: the picture is too large"},
        // 4000 x 4000: 61 + 92 MiB, which fits; the data then ends.
        {"ProgressiveThatFits", ProgressiveDeclaring(4000, 4000), u"JPEG data is cut short"},
    };
}

class DecodeBadData : public testing::TestWithParam<BadData> {};

TEST_P(DecodeBadData, ThrowsInvalidGraphic) {
    const BadData& row = GetParam();
    try {
        DecodeJpeg(row.data);
        // Reached only when nothing was thrown. An exception of another type passes the handler
        // below, and googletest reports it as a failure.
        FAIL() << "decoded without an error";
    } catch (const EInvalidGraphic& error) {
        EXPECT_FALSE(error.Message().empty());
        if (!row.message.empty()) {
            EXPECT_EQ(error.Message(), row.message);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Jpeg, DecodeBadData, testing::ValuesIn(BadDataRows()), RowName());

TEST(JpegSteps, AfterAFaultEveryStepReportsIt) {
    const Bytes cut = Cut(0.5);
    JpegDecoding decoding(cut);
    EXPECT_THROW(
        while (!decoding.Step()) {}, EInvalidGraphic);
    EXPECT_THROW(decoding.Step(), EInvalidGraphic);
}

// Only the header is read: a picture whose scans are cut short or broken still reports it.
TEST(ReadJpegInfo, ReadsNothingPastTheHeader) {
    const JpegInfo info = ReadJpegInfo(Cut(0.05));
    EXPECT_EQ(info.Width, 701);
    EXPECT_EQ(info.Height, 521);
    EXPECT_TRUE(info.Progressive);
}

TEST(ReadJpegInfo, RejectsDataWithoutAHeader) {
    for (const Bytes& data : {Bytes{}, Random(), Bytes{0xFF, 0xD8}, Bytes(Background().begin(), Background().begin() + 40)}) {
        EXPECT_THROW(ReadJpegInfo(data), EInvalidGraphic);
    }
}

}  // namespace
}  // namespace platform
