// Draws the application icon: a green and red yin-yang in a white ring on a transparent background.
// Writes the Windows icon (32 x 32 and 16 x 16, 16 colours each, with a transparency mask) and true-colour PNG
// renderings of the same drawing for desktop integration and the web page's manifest (192 and 512). Qt is used
// only to encode the PNGs.
// Deterministic: the same build writes the same bytes.
//
// usage: make_icon <magicnumber.ico> <png-folder>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QImage>

namespace {

struct Rgb {
    int r, g, b;
};

constexpr Rgb kGreen{34, 177, 76};
constexpr Rgb kRed{220, 38, 38};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kOutline{64, 64, 64};  // keeps the white ring visible on a light background

struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;  // premultiplied while summing
};

// The drawing at one size, with its strokes fitted to whole pixels so that the small sizes stay crisp.
class Drawing {
public:
    explicit Drawing(int size) : centre_(size / 2.0) {
        const double margin = size >= 48 ? std::round(size * 0.02) : 0.0;
        outer_ = size / 2.0 - margin;
        outline_ = std::max(1.0, std::round(size / 64.0));
        ring_ = std::max(1.0, std::round(size * 0.08));
        radius_ = outer_ - outline_ - ring_;
    }

    // Colour at a point, or nothing (transparent).
    bool At(double px, double py, Rgb& colour) const {
        const double x = px - centre_;
        const double y = py - centre_;
        const double r = std::hypot(x, y);
        if (r > outer_) {
            return false;
        }
        if (r > radius_ + ring_) {
            colour = kOutline;
        } else if (r > radius_) {
            colour = kWhite;
        } else {
            colour = YinYang(x, y);
        }
        return true;
    }

private:
    // Green on the left with its head at the top, red on the right with its head at the bottom; each head
    // carries a dot of the other colour.
    Rgb YinYang(double x, double y) const {
        const double half = radius_ / 2;
        const double dot = radius_ / 6;
        const double toTop = std::hypot(x, y + half);
        const double toBottom = std::hypot(x, y - half);
        if (toTop < dot) {
            return kRed;
        }
        if (toBottom < dot) {
            return kGreen;
        }
        if (toTop < half) {
            return kGreen;
        }
        if (toBottom < half) {
            return kRed;
        }
        return x < 0 ? kGreen : kRed;
    }

    double centre_;
    double outer_;
    double outline_;
    double ring_;
    double radius_;
};

// Straight (not premultiplied) colour and coverage of every pixel, top row first.
std::vector<Rgba> Render(int size) {
    constexpr int kSamples = 8;  // per axis
    const Drawing drawing(size);
    std::vector<Rgba> pixels(static_cast<std::size_t>(size * size));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Rgba sum;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    Rgb c{};
                    if (drawing.At(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples, c)) {
                        sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, sum.a + 1};
                    }
                }
            }
            Rgba& out = pixels[static_cast<std::size_t>(y * size + x)];
            if (sum.a > 0) {
                out = {sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a / (kSamples * kSamples)};
            }
        }
    }
    return pixels;
}

int Byte(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0))); }

void WritePng(const std::vector<Rgba>& pixels, int size, const std::filesystem::path& path) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.setDotsPerMeterX(3780);  // 96 dpi, fixed: Qt's default would follow the screen
    image.setDotsPerMeterY(3780);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Rgba& p = pixels[static_cast<std::size_t>(y * size + x)];
            image.setPixel(x, y, qRgba(Byte(p.r), Byte(p.g), Byte(p.b), Byte(p.a * 255)));
        }
    }
    // A picture of at most 256 colours (alpha included) is written with a palette, pixel for pixel the
    // same at a third of the bytes: the web page's manifest icon is part of every first visit.
    std::vector<QRgb> colours;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            colours.push_back(image.pixel(x, y));
        }
    }
    std::sort(colours.begin(), colours.end());
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    if (colours.size() <= 256) {
        QImage indexed(size, size, QImage::Format_Indexed8);
        indexed.setDotsPerMeterX(image.dotsPerMeterX());
        indexed.setDotsPerMeterY(image.dotsPerMeterY());
        indexed.setColorTable(QList<QRgb>(colours.begin(), colours.end()));
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const auto at = std::lower_bound(colours.begin(), colours.end(), image.pixel(x, y));
                indexed.setPixel(x, y, static_cast<uint>(at - colours.begin()));
            }
        }
        image = indexed;
    }
    if (!image.save(QString::fromStdString(path.string()), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
        std::exit(1);
    }
}

Rgb Blend(Rgb a, Rgb b, double t) {
    return {Byte(a.r + (b.r - a.r) * t), Byte(a.g + (b.g - a.g) * t), Byte(a.b + (b.b - a.b) * t)};
}

// The 16 colours of the small images: the drawing's own colours and the blends its anti-aliased edges need.
// Entry 0 is black, the colour under the mask's transparent pixels.
const std::array<Rgb, 16> kPalette = {
    Rgb{0, 0, 0},
    kWhite,
    kOutline,
    kGreen,
    kRed,
    Blend(kGreen, kWhite, 0.5),
    Blend(kRed, kWhite, 0.5),
    Blend(kGreen, kOutline, 0.5),
    Blend(kRed, kOutline, 0.5),
    Blend(kGreen, kRed, 0.5),
    Blend(kGreen, kRed, 0.25),
    Blend(kGreen, kRed, 0.75),
    Blend(kOutline, kWhite, 0.5),
    Blend(kOutline, kWhite, 0.25),
    Blend(kOutline, kWhite, 0.75),
    Blend(Rgb{0, 0, 0}, kOutline, 0.5),
};

std::uint8_t Nearest(const Rgba& p) {
    std::size_t best = 1;
    double bestDistance = 1e18;
    for (std::size_t i = 1; i < kPalette.size(); ++i) {
        const double dr = p.r - kPalette[i].r, dg = p.g - kPalette[i].g, db = p.b - kPalette[i].b;
        const double distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return static_cast<std::uint8_t>(best);
}

class Writer {
public:
    void U8(unsigned v) { bytes.push_back(static_cast<std::uint8_t>(v)); }
    void U16(unsigned v) { U8(v & 0xFF), U8(v >> 8); }
    void U32(std::uint32_t v) { U16(v & 0xFFFF), U16(v >> 16); }
    std::vector<std::uint8_t> bytes;
};

// One icon image: BITMAPINFOHEADER (height doubled for the mask), 16-entry palette, the 4-bit colour
// bitmap and the 1-bit AND mask (1 = transparent), both bottom-up with rows padded to 4 bytes.
std::vector<std::uint8_t> IconImage(const std::vector<Rgba>& pixels, int size) {
    const unsigned colourRow = static_cast<unsigned>((size * 4 + 31) / 32 * 4);
    const unsigned maskRow = static_cast<unsigned>((size + 31) / 32 * 4);
    const unsigned usize = static_cast<unsigned>(size);
    Writer w;
    w.U32(40);
    w.U32(usize);
    w.U32(usize * 2);
    w.U16(1);   // planes
    w.U16(4);   // bits per pixel
    w.U32(0);   // BI_RGB
    w.U32((colourRow + maskRow) * usize);
    w.U32(0);
    w.U32(0);
    w.U32(16);  // colours used
    w.U32(0);
    for (const Rgb& c : kPalette) {
        w.U8(static_cast<unsigned>(c.b)), w.U8(static_cast<unsigned>(c.g)), w.U8(static_cast<unsigned>(c.r)), w.U8(0);
    }
    auto opaque = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * size + x)].a >= 0.5; };
    for (int y = size - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(colourRow, 0);
        for (int x = 0; x < size; ++x) {
            const std::uint8_t index = opaque(x, y) ? Nearest(pixels[static_cast<std::size_t>(y * size + x)]) : 0;
            row[static_cast<std::size_t>(x / 2)] |= static_cast<std::uint8_t>(x % 2 == 0 ? index << 4 : index);
        }
        w.bytes.insert(w.bytes.end(), row.begin(), row.end());
    }
    for (int y = size - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(maskRow, 0);
        for (int x = 0; x < size; ++x) {
            if (!opaque(x, y)) {
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        }
        w.bytes.insert(w.bytes.end(), row.begin(), row.end());
    }
    return w.bytes;
}

// ICONDIR, one ICONDIRENTRY per image, then the images.
std::vector<std::uint8_t> Icon(const std::vector<int>& sizes) {
    std::vector<std::vector<std::uint8_t>> images;
    for (int size : sizes) {
        images.push_back(IconImage(Render(size), size));
    }
    Writer w;
    w.U16(0);
    w.U16(1);  // icon
    w.U16(static_cast<unsigned>(sizes.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        w.U8(static_cast<unsigned>(sizes[i]));
        w.U8(static_cast<unsigned>(sizes[i]));
        w.U8(16);  // colours
        w.U8(0);
        w.U16(1);  // planes
        w.U16(4);  // bits per pixel
        w.U32(static_cast<std::uint32_t>(images[i].size()));
        w.U32(offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const auto& image : images) {
        w.bytes.insert(w.bytes.end(), image.begin(), image.end());
    }
    return w.bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <magicnumber.ico> <png-folder>\n", argv[0]);
        return 2;
    }
    const std::vector<std::uint8_t> icon = Icon({32, 16});
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(icon.data()), static_cast<std::streamsize>(icon.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }

    const std::filesystem::path folder = argv[2];
    std::filesystem::create_directories(folder);
    for (int size : {16, 32, 48, 64, 128, 192, 256, 512}) {
        WritePng(Render(size), size, folder / ("magicnumber-" + std::to_string(size) + ".png"));
    }
    return 0;
}
