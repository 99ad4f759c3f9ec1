#include "platform/image/jpeg.h"

#include <bit>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <new>
#include <string>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/runtime/text.h"

#ifndef JCS_ALPHA_EXTENSIONS
#error "libjpeg-turbo is required: the decoder writes 32-bit pixels straight from libjpeg"
#endif

namespace platform {
namespace {

// libjpeg's default error_exit ends the process. Ours records the message and longjmps back to the frame that
// called into libjpeg (see Guarded), where the C++ exception is raised.
struct ErrorManager {
    jpeg_error_mgr pub{};
    std::jmp_buf jump{};
    int code = 0;
    char message[JMSG_LENGTH_MAX] = {};
};

ErrorManager& Errors(j_common_ptr cinfo) {
    // pub is the first member, and libjpeg only ever sees &pub.
    return *reinterpret_cast<ErrorManager*>(cinfo->err);
}

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
    ErrorManager& errors = Errors(cinfo);
    errors.code = cinfo->err->msg_code;
    cinfo->err->format_message(cinfo, errors.message);
    std::longjmp(errors.jump, 1);
}

// At the end of the data libjpeg only warns and pads the rest of the image with grey; a cut-short picture must
// fail instead. Every other warning stays quiet, as libjpeg's own default leaves it.
void EmitMessage(j_common_ptr cinfo, int level) {
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) {
        ErrorExit(cinfo);
    }
}

// Runs one step of libjpeg; false when libjpeg reported an error. The step is a lambda that holds only
// references, and libjpeg is C: the longjmp back into this frame skips no destructor.
template <typename Step>
bool Guarded(ErrorManager& errors, const Step& step) {
    if (setjmp(errors.jump) != 0) {
        return false;
    }
    step();
    return true;
}

class Decoder {
public:
    explicit Decoder(std::span<const std::uint8_t> data) : data_(data) {
        if (data.empty()) {
            throw EInvalidGraphic(u"Not a JPEG image: the data is empty");
        }
        cinfo_.err = jpeg_std_error(&errors_.pub);
        errors_.pub.error_exit = ErrorExit;
        errors_.pub.emit_message = EmitMessage;
        if (!Guarded(errors_, [this] { jpeg_create_decompress(&cinfo_); })) {
            jpeg_destroy_decompress(&cinfo_);  // the destructor does not run for a constructor that throws
            Fail();
        }
    }

    ~Decoder() { jpeg_destroy_decompress(&cinfo_); }  // safe on a half-created object: it checks cinfo.mem

    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    jpeg_decompress_struct& Info() { return cinfo_; }

    void ReadHeader() {
        Run([this] {
            jpeg_mem_src(&cinfo_, data_.data(), static_cast<unsigned long>(data_.size()));
            jpeg_read_header(&cinfo_, TRUE);
        });
    }

    template <typename Step>
    void Run(const Step& step) {
        if (!Guarded(errors_, step)) {
            Fail();
        }
    }

private:
    [[noreturn]] void Fail() const {
        switch (errors_.code) {
        case JERR_NO_SOI:
        case JERR_INPUT_EMPTY:
            throw EInvalidGraphic(u"Not a JPEG image");
        case JWRN_JPEG_EOF:
            throw EInvalidGraphic(u"JPEG data is cut short");
        case JERR_OUT_OF_MEMORY:
            throw std::bad_alloc();
        default:
            throw EInvalidGraphic(u"Invalid JPEG image: " + ToUtf16(errors_.message));
        }
    }

    std::span<const std::uint8_t> data_;
    ErrorManager errors_;
    jpeg_decompress_struct cinfo_{};
};

// A few hundred bytes can declare a 65500 x 65500 picture, and libjpeg and we would allocate for all of it
// before finding that the data ends. Larger than this is refused up front; Qt's image readers stop at the
// same 256 MiB by default.
constexpr std::size_t kMaxBitmapBytes = std::size_t{256} << 20;

// Bytes in memory that read as one 0xAARRGGBB word on this machine.
constexpr J_COLOR_SPACE kNativeArgb = std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;

}  // namespace

JpegInfo ReadJpegInfo(std::span<const std::uint8_t> data) {
    Decoder decoder(data);
    decoder.ReadHeader();
    const jpeg_decompress_struct& info = decoder.Info();
    return JpegInfo{
        .Width = static_cast<std::int32_t>(info.image_width),
        .Height = static_cast<std::int32_t>(info.image_height),
        .Components = info.num_components,
        .Progressive = info.progressive_mode != FALSE,
    };
}

Bitmap32 DecodeJpeg(std::span<const std::uint8_t> data) {
    Decoder decoder(data);
    decoder.ReadHeader();
    jpeg_decompress_struct& cinfo = decoder.Info();
    if (std::size_t{cinfo.image_width} * cinfo.image_height > kMaxBitmapBytes / sizeof(std::uint32_t)) {
        throw EInvalidGraphic(u"Invalid JPEG image: the picture is too large");
    }
    cinfo.out_color_space = kNativeArgb;
    decoder.Run([&cinfo] { jpeg_start_decompress(&cinfo); });
    if (cinfo.output_components != 4) {
        throw EInvalidGraphic(u"Invalid JPEG image: unexpected pixel layout");
    }

    // JPEG limits each side to 65500, so the product fits in size_t.
    const std::size_t width = cinfo.output_width;
    const std::size_t height = cinfo.output_height;
    Bitmap32 bitmap{.Width = static_cast<std::int32_t>(width), .Height = static_cast<std::int32_t>(height), .Pixels = {}};
    bitmap.Pixels.resize(width * height);

    std::uint32_t* pixels = bitmap.Pixels.data();
    decoder.Run([&cinfo, pixels, width] {
        while (cinfo.output_scanline < cinfo.output_height) {
            // Casting to unsigned char* is allowed for any object's bytes.
            JSAMPROW row = reinterpret_cast<JSAMPROW>(pixels + std::size_t{cinfo.output_scanline} * width);
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
    });
    return bitmap;
}

}  // namespace platform
