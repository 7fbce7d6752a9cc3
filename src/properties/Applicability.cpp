/*
 * Works out, for a group of selected fields, which property slots stay on and what range the size
 * tools accept. GetAttrCondition folds the fields' kinds into one code, which SetLimitWidth and
 * SetLimitHeight turn into limits through the shared SetLimit. GetCtlProp does without that code
 * and goes straight from the kinds to the applicability table.
 */
#include "properties/Applicability.h"

#include "common/ErrorConvention.h"
#include "context/EditorContext.h"

#include <algorithm>

namespace {

// The limits of one axis; the two maxima are those of string and image fields.
void SetLimit(std::uint8_t cond, std::int16_t stringMax, std::int16_t imageMax,
              std::optional<double>& min, std::optional<double>& max) {
    min = 1.0;
    switch (cond) {
        case FieldKindCode::String:
        case AttrConditionCode::StringAndOthers: max = stringMax; break;
        case FieldKindCode::Image:
        case AttrConditionCode::ImageAndOthers: max = imageMax; break;
        // The smaller maximum suits both sorts of field: with 200 for strings and 150 for images,
        // say, the limit is 150.
        case AttrConditionCode::StringAndImage: max = std::min(stringMax, imageMax); break;
        case FieldKindCode::Line: min = 0.0; break;
        default: break;
    }
}

}  // namespace

bool GetCtlProp(EditorContext& ctx, const std::vector<std::optional<std::int32_t>>& kinds,
                PropApplicableRow& enabled) {
    return Guarded(ctx, "GetCtlProp", [&] {
        const PropApplicableRows& table = ctx.properties.PropApplicable;
        PropApplicableRow result{};
        const bool anyKind = std::any_of(kinds.begin(), kinds.end(), [](const auto& k) { return k.has_value(); });
        if (anyKind) {
            // True is the neutral start for the ANDs below; from the zeroed row every slot would
            // stay off.
            result.fill(true);
            for (const std::optional<std::int32_t>& kind : kinds) {
                if (!kind) continue;
                if (*kind < 0 || *kind >= FieldKindCode::Count) Raise(VbError::SubscriptOutOfRange);
                const PropApplicableRow& row = table[static_cast<std::size_t>(*kind)];
                for (std::size_t slot = 0; slot < result.size(); ++slot) result[slot] = result[slot] && row[slot];
            }
        }
        // Assigned last, so a kind that raises an error above leaves the caller's row as it was.
        enabled = result;
    });
}

bool GetAttrCondition(EditorContext& ctx, const std::vector<std::int16_t>& fieldNos, std::uint8_t& cond) {
    return Guarded(ctx, "GetAttrCondition", [&] {
        std::array<bool, FieldKindCode::Count> seen{};
        for (const std::int16_t n : fieldNos) {
            const std::int32_t kind = ctx.frmMain.LayoutField[n].FieldKind;
            // Kinds outside the range are passed over here, where GetCtlProp raises an error; a
            // repeated kind sets the same flag again.
            if (kind >= 0 && kind < FieldKindCode::Count) seen[static_cast<std::size_t>(kind)] = true;
        }
        const auto count = std::count(seen.begin(), seen.end(), true);
        if (count == 0) return;
        if (count == 1) {
            // The index of the one set flag is the kind itself: with only seen[2] true, cond
            // becomes 2.
            cond = static_cast<std::uint8_t>(std::find(seen.begin(), seen.end(), true) - seen.begin());
            return;
        }
        const bool strings = seen[FieldKindCode::String];
        const bool images = seen[FieldKindCode::Image];
        // Tested first, because the strings test below would also match a selection that has
        // images.
        if (strings && images) {
            cond = AttrConditionCode::StringAndImage;
        } else if (strings) {
            cond = AttrConditionCode::StringAndOthers;
        } else if (images) {
            cond = AttrConditionCode::ImageAndOthers;
        } else {
            cond = AttrConditionCode::OtherMix;
        }
    });
}

bool SetLimitWidth(EditorContext& ctx, std::uint8_t cond, std::optional<double>& min,
                   std::optional<double>& max) {
    return Guarded(ctx, "SetLimitWidth", [&] {
        SetLimit(cond, ctx.editor.StringFieldMaxSize.width, ctx.editor.ImageFieldMaxSize.width, min, max);
    });
}

bool SetLimitHeight(EditorContext& ctx, std::uint8_t cond, std::optional<double>& min,
                    std::optional<double>& max) {
    return Guarded(ctx, "SetLimitHeight", [&] {
        SetLimit(cond, ctx.editor.StringFieldMaxSize.height, ctx.editor.ImageFieldMaxSize.height, min, max);
    });
}
