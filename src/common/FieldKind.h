#pragma once

#include <cstdint>

// Field kinds (`FieldKind`), also the index of a kind's default record.
namespace FieldKindCode {
inline constexpr std::int32_t String = 0;
inline constexpr std::int32_t Image = 1;
inline constexpr std::int32_t Line = 2;
inline constexpr std::int32_t Rectangle = 3;
inline constexpr std::int32_t Circle = 4;
inline constexpr std::int32_t Stamp = 5;
inline constexpr std::int32_t Count = 6;
}  // namespace FieldKindCode
