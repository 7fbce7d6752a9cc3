#pragma once

#include <array>
#include <cstdint>
#include <optional>

// The hit zone of one sizing handle: four pixel values, each of which may be
// null. A zone whose Left is null is absent (the element offers no such
// handle).
struct HandleZone {
    std::optional<std::int32_t> Left;
    std::optional<std::int32_t> Top;
    std::optional<std::int32_t> Right;
    std::optional<std::int32_t> Bottom;

    bool Present() const { return Left.has_value(); }
    void Clear() { *this = HandleZone{}; }
};

// Sizing handles, column by column.
namespace HandleCode {
inline constexpr std::int16_t TopLeft = 0;
inline constexpr std::int16_t MiddleLeft = 1;
inline constexpr std::int16_t BottomLeft = 2;
inline constexpr std::int16_t TopCentre = 3;
inline constexpr std::int16_t BottomCentre = 4;
inline constexpr std::int16_t TopRight = 5;
inline constexpr std::int16_t MiddleRight = 6;
inline constexpr std::int16_t BottomRight = 7;
inline constexpr int Count = 8;
}  // namespace HandleCode

// The zones of the eight sizing handles of one field or vague area, indexed
// by handle code.
struct HandleZoneSet {
    std::array<HandleZone, HandleCode::Count> zones;

    HandleZone& operator[](int code) { return zones.at(static_cast<std::size_t>(code)); }
    const HandleZone& operator[](int code) const { return zones.at(static_cast<std::size_t>(code)); }
    void Clear() {
        for (HandleZone& z : zones) z.Clear();
    }
};
