#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/pixels/pixels.h"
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

// Decodes an image a step at a time, for a thread that must not be held for all of it (a page answers no
// input while a task runs): each step reads a few kilobytes more of the data, or makes a band of rows.
// The data is not copied and must outlive this.
class JpegDecoding {
public:
    explicit JpegDecoding(std::span<const std::uint8_t> data);
    ~JpegDecoding();
    JpegDecoding(const JpegDecoding&) = delete;
    JpegDecoding& operator=(const JpegDecoding&) = delete;

    // One step; true once the picture is whole. Throws EInvalidGraphic, as DecodeJpeg does, at the step
    // that finds the fault; after a throw or once whole, there are no more steps to take.
    bool Step();
    // The whole picture, once Step has returned true; taken, it is empty here.
    Bitmap32 TakePicture();

private:
    friend JpegInfo ReadJpegInfo(std::span<const std::uint8_t> data);
    class Decoder;
    std::unique_ptr<Decoder> decoder_;
};

}  // namespace platform
