// The JPEG decoder on arbitrary bytes: it either fails with EInvalidGraphic or returns a whole picture
// of the size its header gives, every pixel opaque; out-of-bounds access in our code or through the C
// library calls libjpeg makes is caught by AddressSanitizer. Reading the header alone must agree: it fails
// whenever decoding fails on the header, and it gives the decoded size. No input takes more than 256 MiB,
// libjpeg's buffers and the bitmap together (counted by AddressSanitizer's allocation hooks).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>

#include <sanitizer/allocator_interface.h>

#include "platform/image/jpeg.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_jpeg: %s\n", what);
    std::abort();
}

constexpr long long kMaxPictureBytes = 256LL << 20;

// Bytes allocated now, and the most at any moment since the mark was last set.
std::atomic<long long> live{0};
std::atomic<long long> peak{0};

void OnAllocate(const volatile void*, std::size_t size) {
    const long long now = live.fetch_add(static_cast<long long>(size), std::memory_order_relaxed) +
                          static_cast<long long>(size);
    long long highest = peak.load(std::memory_order_relaxed);
    while (now > highest && !peak.compare_exchange_weak(highest, now, std::memory_order_relaxed)) {
    }
}

// Called while the block is still allocated, so its size can be asked.
void OnFree(const volatile void* block) {
    if (block == nullptr) return;
    live.fetch_sub(static_cast<long long>(__sanitizer_get_allocated_size(const_cast<const void*>(block))),
                   std::memory_order_relaxed);
}

// The decoder's calls on the input, and the invariants of their results.
void Check(std::span<const std::uint8_t> bytes) {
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
        return;
    }
    if (!info) Fail("decoded a picture whose header could not be read");
    if (bitmap.Width != info->Width || bitmap.Height != info->Height) Fail("decoded size differs from the header's");
    if (bitmap.Pixels.size() != static_cast<std::size_t>(bitmap.Width) * static_cast<std::size_t>(bitmap.Height)) {
        Fail("pixel count is not width times height");
    }
    for (const std::uint32_t pixel : bitmap.Pixels) {
        if ((pixel >> 24) != 0xFF) Fail("a pixel is not opaque");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    __sanitizer_install_malloc_and_free_hooks(OnAllocate, OnFree);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const long long before = live.load(std::memory_order_relaxed);
    peak.store(before, std::memory_order_relaxed);
    Check(std::span<const std::uint8_t>(data, size));
    if (peak.load(std::memory_order_relaxed) - before > kMaxPictureBytes) Fail("a picture took more than 256 MiB");
    return 0;
}
