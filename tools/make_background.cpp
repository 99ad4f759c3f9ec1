// Draws the birth-date window's background picture and writes it as a progressive JPEG.
// A black field with a round emblem in the lower middle: a cyan glowing disc crossed by four wavy strokes,
// set in a bronze eight-pointed frame. Deterministic: the same build writes the same bytes.
//
// usage: make_background <output.jpg>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <vector>

#include <jpeglib.h>

namespace {

constexpr int kWidth = 701;
constexpr int kHeight = 521;
constexpr int kSamples = 4;  // supersampling per axis

// Emblem geometry, in pixels.
constexpr double kCx = 345.0;
constexpr double kCy = 345.0;
constexpr double kStarOuter = 156.0;  // tips of the eight points
constexpr double kStarInner = 118.0;  // notches between the points
constexpr double kDisc = 96.0;        // the glowing disc, inside the frame

struct Colour {
    double r = 0, g = 0, b = 0;  // linear light
};

Colour operator+(Colour a, Colour b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Colour operator*(Colour a, double k) { return {a.r * k, a.g * k, a.b * k}; }
Colour Mix(Colour a, Colour b, double t) { return a * (1 - t) + b * t; }

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
double Smooth(double e0, double e1, double x) {
    const double t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

struct Point {
    double x, y;
};

// The eight-pointed star as a 16-vertex polygon, one point straight up.
std::array<Point, 16> StarPolygon() {
    std::array<Point, 16> vertices{};
    for (int i = 0; i < 16; ++i) {
        const double angle = std::numbers::pi * i / 8.0 - std::numbers::pi / 2;
        const double radius = i % 2 == 0 ? kStarOuter : kStarInner;
        vertices[static_cast<std::size_t>(i)] = {radius * std::cos(angle), radius * std::sin(angle)};
    }
    return vertices;
}

const std::array<Point, 16> kStar = StarPolygon();

// Signed distance to the star's outline, positive inside.
double StarDistance(double x, double y) {
    double nearest = 1e9;
    bool inside = false;
    for (std::size_t i = 0, j = kStar.size() - 1; i < kStar.size(); j = i++) {
        const Point a = kStar[j];
        const Point b = kStar[i];
        const double ex = b.x - a.x, ey = b.y - a.y;
        const double wx = x - a.x, wy = y - a.y;
        const double t = Clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey));
        const double dx = wx - ex * t, dy = wy - ey * t;
        nearest = std::min(nearest, dx * dx + dy * dy);
        if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * ex / ey) {
            inside = !inside;
        }
    }
    return inside ? std::sqrt(nearest) : -std::sqrt(nearest);
}

bool InFrame(double x, double y) { return std::hypot(x, y) >= kDisc && StarDistance(x, y) >= 0; }

// Height of the bronze frame at a point relative to the centre, 0 at its edges. The star plate rises from its
// outline in flat facets, a rounded rim rings the disc, a groove parts the two.
double FrameHeight(double x, double y) {
    const double r = std::hypot(x, y);
    const double star = StarDistance(x, y);
    const double fromDisc = r - kDisc;
    if (star <= 0 || fromDisc <= 0) {
        return 0;
    }
    const double plate = std::min({star, fromDisc + 4, 40.0}) * 0.6;
    const double across = (fromDisc - 7) / 7;
    const double rim = across < 1 ? 10.0 * std::sqrt(1 - across * across) : 0;
    const double groove = 1 - 0.5 * std::exp(-std::pow((fromDisc - 16) / 2.0, 2));
    return std::max(rim, plate * groove);
}

// A wavy vertical stroke: horizontal offset from the centre at height y.
double Wave(int index, double y) {
    const double base = (index - 1.5) * 34.0;
    const double phase = index * 1.7;
    return base + 7.0 * std::sin(y / 23.0 + phase) + 2.5 * std::sin(y / 9.0 + phase * 2.3);
}
double WaveSlope(int index, double y) {
    const double phase = index * 1.7;
    return 7.0 / 23.0 * std::cos(y / 23.0 + phase) + 2.5 / 9.0 * std::cos(y / 9.0 + phase * 2.3);
}

Colour Disc(double x, double y) {
    const double r = std::hypot(x, y) / kDisc;
    // A bright core fading through cyan to deep teal at the rim.
    const Colour core{0.55, 1.00, 1.00};
    const Colour cyan{0.02, 0.62, 0.80};
    const Colour deep{0.000, 0.045, 0.090};
    Colour c = Mix(core, cyan, Smooth(0.0, 0.55, r));
    c = Mix(c, deep, Smooth(0.45, 1.0, r));
    c = c + Colour{0.0, 0.25, 0.30} * std::exp(-r * r * 9.0);

    // Four dark strokes with a soft glowing edge; they fade out towards the rim.
    for (int i = 0; i < 4; ++i) {
        const double slope = WaveSlope(i, y);
        const double d = std::abs(x - Wave(i, y)) / std::sqrt(1 + slope * slope);
        const double along = std::abs(y) / kDisc;
        const double width = 3.6 - 1.4 * along * along;  // thinner towards the rim
        const double body = 1 - Smooth(width - 1.0, width, d);
        const double edge = std::exp(-std::pow((d - width) / 2.5, 2)) * 0.35;
        const Colour ink{0.000, 0.030, 0.070};
        c = Mix(c, ink, body * 0.9);
        c = c + Colour{0.3, 0.9, 1.0} * (edge * (1 - body) * (1 - Smooth(0.5, 1.0, r)));
    }
    return c;
}

// Bronze under a light from the upper left, with the disc's cyan caught on the faces that look inwards.
Colour Bronze(double x, double y) {
    constexpr double e = 0.25;
    const double hx = (FrameHeight(x + e, y) - FrameHeight(x - e, y)) / (2 * e);
    const double hy = (FrameHeight(x, y + e) - FrameHeight(x, y - e)) / (2 * e);
    double nx = -hx, ny = -hy, nz = 1.0;
    const double nl = std::sqrt(nx * nx + ny * ny + nz * nz);
    nx /= nl, ny /= nl, nz /= nl;

    const double lx = -0.55, ly = -0.65, lz = 0.52;  // unit length near enough; y grows downwards
    const double diffuse = std::max(0.0, nx * lx + ny * ly + nz * lz);
    double hxv = lx, hyv = ly, hzv = lz + 1;  // half vector to a viewer straight above
    const double hl = std::sqrt(hxv * hxv + hyv * hyv + hzv * hzv);
    hxv /= hl, hyv /= hl, hzv /= hl;
    const double facing = std::max(0.0, nx * hxv + ny * hyv + nz * hzv);
    const double specular = 0.7 * std::pow(facing, 60.0) + 0.3 * std::pow(facing, 8.0);

    // Metal reflects its surroundings: a bright sky above, dark ground below, varying round the frame.
    const double angle = std::atan2(y, x);
    const double sheen = 0.65 + 0.35 * std::cos(2 * angle + 0.9);
    const double environment = Smooth(-0.6, 0.4, -ny - 0.3 * nx);

    const Colour base{0.27, 0.085, 0.016};
    const Colour highlight{1.00, 0.72, 0.38};
    Colour c = base * ((0.06 + 1.1 * diffuse * diffuse + 0.45 * environment) * sheen) + highlight * (specular * 1.1);

    const double r = std::hypot(x, y);
    const double inward = std::max(0.0, -(nx * x + ny * y) / std::max(r, 1.0));
    c = c + Colour{0.0, 0.35, 0.45} * (inward * (1 - Smooth(kDisc, kDisc + 14, r)));
    return c;
}

// A faint cyan halo between the points; nothing reaches the black band above the emblem.
Colour Halo(double x, double y) {
    const double r = std::hypot(x, y);
    const double strength = 0.16 * std::exp(-std::pow((r - kStarInner) / 16.0, 2)) * (1 - Smooth(150, 160, r));
    return Colour{0.0, 0.55, 0.75} * strength;
}

Colour Sample(double px, double py) {
    const double x = px - kCx;
    const double y = py - kCy;
    if (std::hypot(x, y) > kStarOuter + 8) {
        return {};
    }
    if (InFrame(x, y)) {
        return Bronze(x, y);
    }
    if (std::hypot(x, y) < kDisc) {
        return Disc(x, y);
    }
    return Halo(x, y);
}

std::uint8_t ToSrgb(double linear) {
    const double v = Clamp01(linear);
    const double s = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
    return static_cast<std::uint8_t>(std::lround(s * 255.0));
}

std::vector<std::uint8_t> Draw() {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            Colour sum;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    sum = sum + Sample(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples);
                }
            }
            sum = sum * (1.0 / (kSamples * kSamples));
            const std::size_t at = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 3;
            rgb[at] = ToSrgb(sum.r);
            rgb[at + 1] = ToSrgb(sum.g);
            rgb[at + 2] = ToSrgb(sum.b);
        }
    }
    return rgb;
}

void WriteJpeg(const char* path, std::vector<std::uint8_t>& rgb) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        std::perror(path);
        std::exit(1);
    }
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);  // a failure prints libjpeg's message and ends the tool
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = kWidth;
    cinfo.image_height = kHeight;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    for (int i = 0; i < 3; ++i) {
        cinfo.comp_info[i].h_samp_factor = 1;  // full-resolution colour keeps the thin cyan edges clean
        cinfo.comp_info[i].v_samp_factor = 1;
    }
    jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = rgb.data() + static_cast<std::size_t>(cinfo.next_scanline) * kWidth * 3;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    if (std::fclose(file) != 0) {
        std::perror(path);
        std::exit(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.jpg>\n", argv[0]);
        return 2;
    }
    std::vector<std::uint8_t> rgb = Draw();
    WriteJpeg(argv[1], rgb);
    return 0;
}
