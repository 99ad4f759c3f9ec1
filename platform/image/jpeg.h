#pragma once

#include <cstdint>
#include <span>

#include "platform/forms/graphics.h"
#include "platform/runtime/exceptions.h"

namespace platform {

// Data that is not a decodable image.
class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

struct JpegInfo {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t Components = 0;
    bool Progressive = false;
};

// Reads only the header. Throws EInvalidGraphic.
JpegInfo ReadJpegInfo(std::span<const std::uint8_t> data);

// Decodes the whole image; data that ends early is an error, not a partly grey picture. Throws EInvalidGraphic.
Bitmap32 DecodeJpeg(std::span<const std::uint8_t> data);

}  // namespace platform
