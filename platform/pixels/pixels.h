#pragma once

#include <cstdint>
#include <vector>

// Pixels and the places they take: the value types the picture decoder and the forms share. Below both,
// depending on nothing.

namespace platform {

struct TRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    bool operator==(const TRect&) const = default;
};

struct TPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    bool operator==(const TPoint&) const = default;
};

// Top-down rows, one 0xFFRRGGBB word per pixel (B,G,R,A bytes in memory on little-endian: QImage::Format_RGB32
// and a 32-bit Windows DIB alike).
struct Bitmap32 {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::vector<std::uint32_t> Pixels;
};

}  // namespace platform
