/*
 * Centres a window on the desktop rectangle by integer arithmetic.
 */
#include "platform/forms/rules/centring.h"

#include <algorithm>

namespace platform {

TPoint CentreOnDesktop(const TRect& desktop, std::int32_t windowWidth, std::int32_t windowHeight) {
    const std::int32_t left = desktop.Width / 2 + desktop.Left - windowWidth / 2;
    const std::int32_t top = desktop.Height / 2 + desktop.Top - windowHeight / 2;
    // An 800-wide window on a 600-wide desktop at 0 gives -100, raised to 0.
    return {std::max(left, desktop.Left), std::max(top, desktop.Top)};
}

}  // namespace platform
