#pragma once

#include "properties/PropertyTables.h"

#include <cstdint>
#include <optional>
#include <vector>

struct EditorContext;

// The kind-mix code of a list of fields (`AttrCondition`): 0 to 5 when all
// have that one kind, else one of the mixes below.
namespace AttrConditionCode {
inline constexpr std::uint8_t StringAndImage = 10;   // strings and images, with or without others
inline constexpr std::uint8_t StringAndOthers = 11;  // strings and other kinds, no image
inline constexpr std::uint8_t ImageAndOthers = 12;   // images and other kinds, no string
inline constexpr std::uint8_t OtherMix = 13;         // two or more kinds, neither string nor image
}  // namespace AttrConditionCode

// Which property tools apply to the selection: slot i is on when every
// listed kind has it. `kinds` holds the kind of each selected field (a
// field's kind may be null, which is skipped); a list without any kind, as
// the single null given for an empty selection, turns every slot off. A kind
// outside 0 to 5 is an unexpected error.
bool GetCtlProp(EditorContext& ctx, const std::vector<std::optional<std::int32_t>>& kinds,
                PropApplicableRow& enabled);

// The kind-mix code of the listed fields; `cond` is left as it was when the
// list names no field of a known kind.
bool GetAttrCondition(EditorContext& ctx, const std::vector<std::int16_t>& fieldNos, std::uint8_t& cond);

// The lower and upper limits in millimetres of the width and height tools for
// a kind-mix code: the lower limit 1 (0 for lines, whose width and height are
// the end point); the upper limit the string or image field maximum, or the
// smaller of the two for strings with images; other codes keep `max`.
bool SetLimitWidth(EditorContext& ctx, std::uint8_t cond, std::optional<double>& min,
                   std::optional<double>& max);
bool SetLimitHeight(EditorContext& ctx, std::uint8_t cond, std::optional<double>& min,
                    std::optional<double>& max);
