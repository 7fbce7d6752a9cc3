#include "overlays/Guidelines.h"

#include "common/ErrorConvention.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"

#include <utility>

// Guidelines are drawn by the work area's overlay layer. Until that layer
// draws the selected look, selecting a guideline sets its flag only.
bool SelectGuideline(EditorContext& ctx, bool selected, std::int16_t& guideNo) {
    return Guarded(ctx, "SelectGuideline", [&] {
        auto& table = ctx.overlays.GuidelineTable;
        if (guideNo < 0 || static_cast<std::size_t>(guideNo) >= table.size()) {
            Raise(VbError::SubscriptOutOfRange);
        }
        table[static_cast<std::size_t>(guideNo)].Selected = selected;
    });
}

// Least version: written for the layout writer ahead of the guideline table's
// own operations; it lists and sorts as the table's rules say, and is to be
// replaced by the table's version when that lands.
bool GetTrgGuideline(EditorContext& ctx, bool selectedOnly, std::vector<std::int16_t>& list,
                     std::int16_t& count) {
    return Guarded(ctx, "GetTrgGuideline", [&] {
        const auto& table = ctx.overlays.GuidelineTable;
        if (count < 0 || static_cast<std::size_t>(count) > list.size()) {
            Raise(VbError::SubscriptOutOfRange);
        }
        for (std::int32_t i = 0; i < ctx.overlays.GuidelineLimit; ++i) {
            if (static_cast<std::size_t>(i) >= table.size()) Raise(VbError::SubscriptOutOfRange);
            const GuidelineInfo& g = table[static_cast<std::size_t>(i)];
            if (g.Order == -1 || (selectedOnly && !g.Selected)) continue;
            list.resize(static_cast<std::size_t>(count));
            list.push_back(static_cast<std::int16_t>(i));
            count = Vb::ToInt16(static_cast<std::int64_t>(count) + 1);
        }
        if (count == 0) return;
        const auto order = [&](std::int16_t slot) {
            if (slot < 0 || static_cast<std::size_t>(slot) >= table.size()) {
                Raise(VbError::SubscriptOutOfRange);
            }
            return table[static_cast<std::size_t>(slot)].Order;
        };
        // Exchange sort: equal orders are not swapped at that moment.
        for (std::size_t j = 0; j + 1 < static_cast<std::size_t>(count); ++j) {
            for (std::size_t k = j + 1; k < static_cast<std::size_t>(count); ++k) {
                if (order(list[k]) < order(list[j])) std::swap(list[j], list[k]);
            }
        }
    });
}
