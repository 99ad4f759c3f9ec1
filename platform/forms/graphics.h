#pragma once

#include <cstdint>
#include <string>

#include "platform/pixels/pixels.h"

// The value types the forms and their backends share, over those they share with the picture decoder
// (pixels/pixels.h).

namespace platform {

enum class SystemColor : std::uint8_t { BtnFace, ScrollBar, WindowText };

// A colour as a form names it: plain RGB, or a role in the system's palette that the backend resolves.
class TColor {
public:
    static constexpr TColor Rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
        return TColor(false, static_cast<std::uint32_t>(red << 16 | green << 8 | blue));
    }
    static constexpr TColor System(SystemColor role) { return TColor(true, static_cast<std::uint32_t>(role)); }

    constexpr bool IsSystem() const { return system_; }
    constexpr SystemColor Role() const { return static_cast<SystemColor>(value_); }
    constexpr std::uint8_t Red() const { return static_cast<std::uint8_t>(value_ >> 16); }
    constexpr std::uint8_t Green() const { return static_cast<std::uint8_t>(value_ >> 8); }
    constexpr std::uint8_t Blue() const { return static_cast<std::uint8_t>(value_); }

    constexpr bool operator==(const TColor&) const = default;

private:
    constexpr TColor(bool system, std::uint32_t value) : system_(system), value_(value) {}
    bool system_;
    std::uint32_t value_;
};

inline constexpr TColor clTeal = TColor::Rgb(0, 128, 128);
inline constexpr TColor clRed = TColor::Rgb(255, 0, 0);
inline constexpr TColor clBtnFace = TColor::System(SystemColor::BtnFace);
inline constexpr TColor clScrollBar = TColor::System(SystemColor::ScrollBar);
inline constexpr TColor clWindowText = TColor::System(SystemColor::WindowText);

using TFontStyles = std::uint8_t;
inline constexpr TFontStyles fsBold = 1;

// Height is the character height in pixels at 96 dots per inch; other densities scale it.
struct TFont {
    std::u16string Name;
    std::int32_t Height = 0;
    TFontStyles Style = 0;
    TColor Color = clWindowText;
    bool operator==(const TFont&) const = default;
};

// Text stands at the top of its box; this is where each line stands across it.
enum class TAlignment : std::uint8_t { taLeftJustify, taCenter };

}  // namespace platform
