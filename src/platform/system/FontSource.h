#pragma once

#include <QByteArray>

#include <cstdint>
#include <functional>

// Character sets of the font enumeration, with the system's numbers.
namespace FontCharSet {
inline constexpr std::uint8_t Ansi = 0;
inline constexpr std::uint8_t Symbol = 2;
inline constexpr std::uint8_t ShiftJis = 128;
inline constexpr std::uint8_t Hangul = 129;
inline constexpr std::uint8_t Gb2312 = 134;
inline constexpr std::uint8_t ChineseBig5 = 136;
inline constexpr std::uint8_t Greek = 161;
inline constexpr std::uint8_t Turkish = 162;
inline constexpr std::uint8_t Vietnamese = 163;
inline constexpr std::uint8_t Hebrew = 177;
inline constexpr std::uint8_t Arabic = 178;
inline constexpr std::uint8_t Baltic = 186;
inline constexpr std::uint8_t Russian = 204;
inline constexpr std::uint8_t Thai = 222;
inline constexpr std::uint8_t EastEurope = 238;
}  // namespace FontCharSet

// Bits of a reported font's type.
namespace FontTypeBit {
inline constexpr std::uint32_t Raster = 1;
inline constexpr std::uint32_t Device = 2;
inline constexpr std::uint32_t TrueType = 4;  // TrueType and OpenType outlines
}  // namespace FontTypeBit

// One face as the font enumeration reports it: once for each character set
// the face supports.
struct FontReport {
    QByteArray faceName;     // in code page 932, as stored in layouts
    std::uint8_t charSet = 0;
    std::uint32_t fontType = 0;
};

// The installed fonts of the machine.
class FontSource {
public:
    virtual ~FontSource() = default;
    // Hands every face, once per character set, to `report` in the order the
    // system keeps them, until `report` returns false.
    virtual void EnumerateFonts(const std::function<bool(const FontReport&)>& report) = 0;
};
