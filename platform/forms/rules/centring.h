#pragma once

#include <cstdint>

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

// Where a window of the given outer size goes to stand centred on the desktop (the area spanning
// all screens): half the desktop in from its edge, less half the window, never beyond its left or top edge.
TPoint CentreOnDesktop(const TRect& desktop, std::int32_t windowWidth, std::int32_t windowHeight);

}  // namespace platform
