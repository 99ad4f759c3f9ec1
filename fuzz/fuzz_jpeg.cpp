// The JPEG decoder on arbitrary bytes: it either fails with EInvalidGraphic or returns a whole picture
// of the size its header gives, every pixel opaque; out-of-bounds access in our code or through the C
// library calls libjpeg makes is caught by AddressSanitizer. Reading the header alone must agree: it fails
// whenever decoding fails on the header, and it gives the decoded size.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>

#include "platform/image/jpeg.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_jpeg: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);

    std::optional<platform::JpegInfo> info;
    try {
        info = platform::ReadJpegInfo(bytes);
    } catch (const platform::EInvalidGraphic&) {
    }
    if (info && (info->Width <= 0 || info->Height <= 0 || info->Components <= 0)) Fail("header gives an empty size");

    platform::Bitmap32 bitmap;
    try {
        bitmap = platform::DecodeJpeg(bytes);
    } catch (const platform::EInvalidGraphic&) {
        return 0;
    }
    if (!info) Fail("decoded a picture whose header could not be read");
    if (bitmap.Width != info->Width || bitmap.Height != info->Height) Fail("decoded size differs from the header's");
    if (bitmap.Pixels.size() != static_cast<std::size_t>(bitmap.Width) * static_cast<std::size_t>(bitmap.Height)) {
        Fail("pixel count is not width times height");
    }
    for (const std::uint32_t pixel : bitmap.Pixels) {
        if ((pixel >> 24) != 0xFF) Fail("a pixel is not opaque");
    }
    return 0;
}
