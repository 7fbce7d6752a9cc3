#pragma once

#include "properties/PropertyTables.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <variant>

struct EditorContext;

// One value a property tool showed or applied last: a number, a truth value
// or a text. Whole and fractional numbers share one alternative, so a shown
// 12 equals an applied 12.0 when entries are compared.
using PropToolValue = std::variant<double, bool, QString>;

// The property-tool cache: one entry per tool, numbered as PropCacheEntry
// numbers them. An empty entry stands for a tool that is disabled or whose
// selected fields differ.
using PropToolCacheEntries = std::array<std::optional<PropToolValue>, kPropToolCacheCount>;

// Reading an entry (PropToolCacheAt, PropToolNumber): context/ToolValues.h.

// Whether a value the user gave differs from what the tool showed last, by
// value: an empty entry differs from every value, so a valid edit of a tool
// that shows a mixed selection is always applied.
bool PropToolDiffers(const std::optional<PropToolValue>& entry, const PropToolValue& value);
