#include "properties/PropToolCache.h"

#include "common/Errors.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"

std::optional<PropToolValue>& PropToolCacheAt(EditorContext& ctx, std::int16_t entry) {
    if (entry < 0 || static_cast<std::size_t>(entry) >= kPropToolCacheCount) Raise(VbError::SubscriptOutOfRange);
    return ctx.properties.PropToolCache[static_cast<std::size_t>(entry)];
}

std::optional<double> PropToolNumber(const std::optional<PropToolValue>& value) {
    if (!value) return std::nullopt;
    if (const double* number = std::get_if<double>(&*value)) return *number;
    if (const bool* truth = std::get_if<bool>(&*value)) return *truth ? -1.0 : 0.0;
    return Vb::TextToDouble(std::get<QString>(*value));
}

bool PropToolDiffers(const std::optional<PropToolValue>& entry, const PropToolValue& value) {
    return !entry || *entry != value;
}
