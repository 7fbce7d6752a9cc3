#pragma once

#include "common/Errors.h"
#include "common/ToolIds.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"

#include <cstdint>
#include <optional>

// The tool values every layer reads: the zoom, which lives in the zoom
// tool's text, and what each property tool showed or applied last. They sit
// with the context, as the refreshes do, so that the field engine and the
// overlays read them without reaching up into the property tools.

// The zoom in percent: the number at the start of the zoom tool's text (a
// whole percentage followed by "%"), 0 when the text starts with none.
// Throws under the error convention when the toolbar has no zoom tool.
inline double ZoomToolPercent(EditorContext& ctx) {
    return Vb::Val(ctx.frmMain.SSActiveToolBars1.Tools().Item(ToolId::Zoom).ComboBox().Text());
}

// Entry `entry` of the property-tool cache; a number outside 0 to 38 is the
// runtime's subscript error.
inline std::optional<PropToolValue>& PropToolCacheAt(EditorContext& ctx, std::int16_t entry) {
    if (entry < 0 || static_cast<std::size_t>(entry) >= kPropToolCacheCount) Raise(VbError::SubscriptOutOfRange);
    return ctx.properties.PropToolCache[static_cast<std::size_t>(entry)];
}

// An entry read as a number: a number as it is, a truth value as -1 or 0, a
// text as the number it spells (a text that is none is a type mismatch).
// Nothing for an empty entry.
inline std::optional<double> PropToolNumber(const std::optional<PropToolValue>& value) {
    if (!value) return std::nullopt;
    if (const double* number = std::get_if<double>(&*value)) return *number;
    if (const bool* truth = std::get_if<bool>(&*value)) return *truth ? -1.0 : 0.0;
    return Vb::TextToDouble(std::get<QString>(*value));
}
