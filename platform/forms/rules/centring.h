#pragma once

#include <cstdint>

#include "platform/forms/graphics.h"

namespace platform {

// Where a window of the given outer size goes to stand centred on the desktop (the area spanning
// all screens): half the desktop in from its edge, less half the window, never beyond its left or top edge.
TPoint CentreOnDesktop(const TRect& desktop, std::int32_t windowWidth, std::int32_t windowHeight);

}  // namespace platform
