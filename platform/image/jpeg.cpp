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

// A few hundred bytes can declare a 65500 x 65500 picture, and libjpeg and we would allocate for all of it
// before finding that the data ends. A picture that needs more than this, its bitmap and libjpeg's buffers
// together, is refused up front; Qt's image readers stop at the same 256 MiB by default.
constexpr std::size_t kMaxBitmapBytes = std::size_t{256} << 20;

// What libjpeg will allocate for the whole picture: a progressive picture, or one whose components come in
// separate scans, is buffered whole as DCT coefficients (jdcoefct.c), each component's blocks padded to
// whole MCUs. The rest of libjpeg's memory is a few rows of the picture.
std::size_t CoefficientBytes(const jpeg_decompress_struct& cinfo) {
    if (cinfo.progressive_mode == FALSE && cinfo.comps_in_scan >= cinfo.num_components) {
        return 0;
    }
    std::size_t bytes = 0;
    for (int i = 0; i < cinfo.num_components; ++i) {
        const jpeg_component_info& component = cinfo.comp_info[i];
        const auto roundUp = [](std::size_t value, std::size_t multiple) {
            return (value + multiple - 1) / multiple * multiple;
        };
        bytes += roundUp(component.width_in_blocks, static_cast<std::size_t>(component.h_samp_factor)) *
                 roundUp(component.height_in_blocks, static_cast<std::size_t>(component.v_samp_factor)) *
                 sizeof(JBLOCK);
    }
    return bytes;
}

// Bytes in memory that read as one 0xAARRGGBB word on this machine.
constexpr J_COLOR_SPACE kNativeArgb = std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;

// Gives libjpeg the data a slice at a time, so that each step of the decoding ends soon: past the slice,
// libjpeg suspends, backing up to the start of the unit it was reading, and the next step gives it the
// next slice and calls it again (libjpeg's suspending-source protocol). All of the data is in memory, so
// nothing needs to be kept aside for the backed-up part.
struct SlicedSource {
    jpeg_source_mgr pub{};
    const JOCTET* given = nullptr;  // libjpeg may read up to here in this step
    const JOCTET* end = nullptr;

    static SlicedSource& Of(j_decompress_ptr cinfo) { return *reinterpret_cast<SlicedSource*>(cinfo->src); }

    void Attach(jpeg_decompress_struct& cinfo, std::span<const std::uint8_t> data) {
        pub.init_source = [](j_decompress_ptr) {};
        pub.fill_input_buffer = Fill;
        pub.skip_input_data = Skip;
        pub.resync_to_restart = jpeg_resync_to_restart;
        pub.term_source = [](j_decompress_ptr) {};
        pub.next_input_byte = data.data();
        pub.bytes_in_buffer = 0;
        given = data.data();
        end = data.data() + data.size();
        cinfo.src = &pub;
    }

    void GiveSlice(std::size_t bytes) {
        given = static_cast<std::size_t>(end - given) > bytes ? given + bytes : end;
        pub.bytes_in_buffer = static_cast<std::size_t>(given - pub.next_input_byte);
    }

    // Called when the slice is used up: suspends, unless the data itself has ended. There, as jpeg_mem_src
    // does, libjpeg is warned (which EmitMessage makes an error) and given an end-of-image marker.
    static boolean Fill(j_decompress_ptr cinfo) {
        SlicedSource& source = Of(cinfo);
        if (source.given != source.end) {
            return FALSE;
        }
        static const JOCTET kEndOfImage[] = {0xFF, JPEG_EOI};
        WARNMS(cinfo, JWRN_JPEG_EOF);
        source.pub.next_input_byte = kEndOfImage;
        source.pub.bytes_in_buffer = sizeof kEndOfImage;
        source.given = source.end = kEndOfImage + sizeof kEndOfImage;
        return TRUE;
    }

    // libjpeg skips whole markers it does not keep; one that reaches past the slice takes the slice with it.
    static void Skip(j_decompress_ptr cinfo, long count) {
        SlicedSource& source = Of(cinfo);
        if (count <= 0) {
            return;
        }
        const auto wanted = static_cast<std::size_t>(count);
        const JOCTET* at = source.pub.next_input_byte;
        const JOCTET* to = static_cast<std::size_t>(source.end - at) > wanted ? at + wanted : source.end;
        if (to > source.given) {
            source.given = to;
        }
        source.pub.next_input_byte = to;
        source.pub.bytes_in_buffer = static_cast<std::size_t>(source.given - to);
    }
};

// A slice of the data per step, and a band of rows: about a millisecond each on a desktop's CPU.
constexpr std::size_t kSliceBytes = 4096;
constexpr JDIMENSION kRowsPerStep = 64;

}  // namespace

class JpegDecoding::Decoder {
public:
    explicit Decoder(std::span<const std::uint8_t> data) : data_(data) {
        cinfo_.err = jpeg_std_error(&errors_.pub);
        errors_.pub.error_exit = ErrorExit;
        errors_.pub.emit_message = EmitMessage;
        if (!Guarded(errors_, [this] { jpeg_create_decompress(&cinfo_); })) {
            jpeg_destroy_decompress(&cinfo_);  // the destructor does not run for a constructor that throws
            Fail();
        }
        source_.Attach(cinfo_, data);
    }

    ~Decoder() { jpeg_destroy_decompress(&cinfo_); }  // safe on a half-created object: it checks cinfo.mem

    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    const jpeg_decompress_struct& Info() const { return cinfo_; }
    bool HeaderRead() const { return stage_ > Stage::Header; }

    bool Step() {
        if (stage_ == Stage::Done) {
            return true;
        }
        if (stage_ == Stage::Failed) {
            throw EInvalidGraphic(u"Invalid JPEG image: the decoding has failed");
        }
        try {
            source_.GiveSlice(kSliceBytes);
            return Advance();
        } catch (...) {
            stage_ = Stage::Failed;
            throw;
        }
    }

    Bitmap32 TakePicture() { return std::move(bitmap_); }

private:
    enum class Stage : std::uint8_t { Header, Start, Rows, Finish, Done, Failed };

    // Goes on from the stage reached, as far as the slice lets it; false where libjpeg suspended.
    bool Advance() {
        if (stage_ == Stage::Header) {
            if (data_.empty()) {
                throw EInvalidGraphic(u"Not a JPEG image: the data is empty");
            }
            int read = JPEG_SUSPENDED;
            Run([this, &read] { read = jpeg_read_header(&cinfo_, TRUE); });
            if (read == JPEG_SUSPENDED) {
                return false;
            }
            // JPEG limits each side to 65500, so neither product overflows size_t.
            const std::size_t bitmapBytes =
                std::size_t{cinfo_.image_width} * cinfo_.image_height * sizeof(std::uint32_t);
            if (bitmapBytes > kMaxBitmapBytes || CoefficientBytes(cinfo_) > kMaxBitmapBytes - bitmapBytes) {
                throw EInvalidGraphic(u"Invalid JPEG image: the picture is too large");
            }
            // And libjpeg holds itself to what is left, should it need more than the estimate: past that
            // it would want a backing store, which it does not have, and fails.
            cinfo_.mem->max_memory_to_use = static_cast<long>(kMaxBitmapBytes - bitmapBytes);
            cinfo_.out_color_space = kNativeArgb;
            stage_ = Stage::Start;
            return false;  // ReadJpegInfo stops here, before any scan is read
        }
        if (stage_ == Stage::Start) {
            boolean started = FALSE;
            Run([this, &started] { started = jpeg_start_decompress(&cinfo_); });
            if (started == FALSE) {
                return false;
            }
            if (cinfo_.output_components != 4) {
                throw EInvalidGraphic(u"Invalid JPEG image: unexpected pixel layout");
            }
            // JPEG limits each side to 65500, so the product fits in size_t.
            bitmap_.Width = static_cast<std::int32_t>(cinfo_.output_width);
            bitmap_.Height = static_cast<std::int32_t>(cinfo_.output_height);
            bitmap_.Pixels.resize(std::size_t{cinfo_.output_width} * cinfo_.output_height);
            stage_ = Stage::Rows;
            return false;  // the rows in steps of their own
        }
        if (stage_ == Stage::Rows) {
            bool suspended = false;
            Run([this, &suspended] {
                const JDIMENSION last = cinfo_.output_height - cinfo_.output_scanline > kRowsPerStep
                                            ? cinfo_.output_scanline + kRowsPerStep
                                            : cinfo_.output_height;
                while (!suspended && cinfo_.output_scanline < last) {
                    // Casting to unsigned char* is allowed for any object's bytes.
                    JSAMPROW row = reinterpret_cast<JSAMPROW>(bitmap_.Pixels.data() +
                                                              std::size_t{cinfo_.output_scanline} * cinfo_.output_width);
                    suspended = jpeg_read_scanlines(&cinfo_, &row, 1) == 0;
                }
            });
            if (cinfo_.output_scanline < cinfo_.output_height) {
                return false;
            }
            stage_ = Stage::Finish;
        }
        boolean finished = FALSE;
        Run([this, &finished] { finished = jpeg_finish_decompress(&cinfo_); });
        if (finished == FALSE) {
            return false;
        }
        stage_ = Stage::Done;
        return true;
    }

    template <typename Step>
    void Run(const Step& step) {
        if (!Guarded(errors_, step)) {
            Fail();
        }
    }

    [[noreturn]] void Fail() const {
        switch (errors_.code) {
        case JERR_NO_SOI:
        case JERR_INPUT_EMPTY:
            throw EInvalidGraphic(u"Not a JPEG image");
        case JWRN_JPEG_EOF:
            throw EInvalidGraphic(u"JPEG data is cut short");
        case JERR_OUT_OF_MEMORY:
            throw std::bad_alloc();
        case JERR_NO_BACKING_STORE:
            throw EInvalidGraphic(u"Invalid JPEG image: the picture is too large");
        default:
            throw EInvalidGraphic(u"Invalid JPEG image: " + ToUtf16(errors_.message));
        }
    }

    std::span<const std::uint8_t> data_;
    ErrorManager errors_;
    jpeg_decompress_struct cinfo_{};
    SlicedSource source_;
    Stage stage_ = Stage::Header;
    Bitmap32 bitmap_;
};

JpegDecoding::JpegDecoding(std::span<const std::uint8_t> data) : decoder_(std::make_unique<Decoder>(data)) {}

JpegDecoding::~JpegDecoding() = default;

bool JpegDecoding::Step() { return decoder_->Step(); }

Bitmap32 JpegDecoding::TakePicture() { return decoder_->TakePicture(); }

JpegInfo ReadJpegInfo(std::span<const std::uint8_t> data) {
    JpegDecoding::Decoder decoder(data);
    while (!decoder.HeaderRead()) {
        decoder.Step();
    }
    const jpeg_decompress_struct& info = decoder.Info();
    return JpegInfo{
        .Width = static_cast<std::int32_t>(info.image_width),
        .Height = static_cast<std::int32_t>(info.image_height),
        .Components = info.num_components,
        .Progressive = info.progressive_mode != FALSE,
    };
}

Bitmap32 DecodeJpeg(std::span<const std::uint8_t> data) {
    JpegDecoding decoding(data);
    while (!decoding.Step()) {
    }
    return decoding.TakePicture();
}

}  // namespace platform
