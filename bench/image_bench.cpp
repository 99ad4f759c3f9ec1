// Decoding the background picture: our decoder against libjpeg's own decode of the same file into the
// same 32-bit pixel format, in the same run.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <span>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>

#include "platform/image/jpeg.h"

namespace {

const std::vector<std::uint8_t>& Picture() {
    static const std::vector<std::uint8_t> bytes = [] {
        std::ifstream file(BENCH_PICTURE, std::ios::binary);
        if (!file) throw std::runtime_error("cannot read " BENCH_PICTURE);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), {});
    }();
    return bytes;
}

void BM_DecodeJpeg(benchmark::State& state) {
    const std::span<const std::uint8_t> data(Picture());
    for (auto _ : state) {
        platform::Bitmap32 bitmap = platform::DecodeJpeg(data);
        benchmark::DoNotOptimize(bitmap.Pixels.data());
    }
}
BENCHMARK(BM_DecodeJpeg)->Unit(benchmark::kMillisecond);

// The yardstick: the plainest libjpeg decode into JCS_EXT_BGRA, with libjpeg's default error handling
// (the file is known to be good).
void BM_LibjpegDecode(benchmark::State& state) {
    const std::vector<std::uint8_t>& data = Picture();
    for (auto _ : state) {
        jpeg_decompress_struct cinfo{};
        jpeg_error_mgr errors{};
        cinfo.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
        jpeg_read_header(&cinfo, TRUE);
        cinfo.out_color_space = JCS_EXT_BGRA;
        jpeg_start_decompress(&cinfo);
        const std::size_t width = cinfo.output_width;
        std::vector<std::uint32_t> pixels(width * cinfo.output_height);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = reinterpret_cast<JSAMPROW>(pixels.data() + std::size_t{cinfo.output_scanline} * width);
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_LibjpegDecode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
