#include "fields/FieldOrder.h"

#include "common/ErrorConvention.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "fields/FieldRemoval.h"
#include "fields/FieldTable.h"

#include <algorithm>
#include <bitset>
#include <limits>
#include <span>

namespace {

constexpr std::int16_t kHighestGroupNo = std::numeric_limits<std::int16_t>::max();

// One block of the stacking in ChangeFieldOrder: a run of fields that moves
// as one, by its position in the list of all fields.
struct OrderBlock {
    std::int32_t Key = 0;  // sort key; block k starts with 2 * k
    bool Selected = false;
    std::size_t First = 0;
    std::size_t Last = 0;
    std::int16_t GroupNo = 0;
};

std::vector<std::int16_t> AllFieldsByOrder(EditorContext& ctx) {
    std::vector<std::int16_t> list;
    std::int16_t count = 0;
    Require(GetTrgField(ctx, false, list, count, true));
    list.resize(static_cast<std::size_t>(count));
    return list;
}

// The stacking cut into blocks: a selected field joins a selected block;
// an unselected grouped field joins the block opened by a field of its
// group, selected or not; any other field opens a block.
std::vector<OrderBlock> CutIntoBlocks(EditorContext& ctx, const std::vector<std::int16_t>& all) {
    std::vector<OrderBlock> blocks;
    for (std::size_t p = 0; p < all.size(); ++p) {
        const FieldSlot& s = FieldSlotAt(ctx, all[p]);
        if (!blocks.empty()) {
            OrderBlock& current = blocks.back();
            const bool joins = s.Selected ? current.Selected : s.GroupNo != 0 && current.GroupNo == s.GroupNo;
            if (joins) {
                current.Last = p;
                continue;
            }
        }
        const auto k = static_cast<std::int32_t>(blocks.size());
        blocks.push_back(OrderBlock{2 * k, s.Selected, p, p, s.GroupNo});
    }
    return blocks;
}

// New keys for the selected blocks. The others keep their even keys, so no
// two blocks share a key.
void ChangeKeys(std::vector<OrderBlock>& blocks, std::uint8_t mode) {
    const std::int32_t lastKey = blocks.back().Key;
    std::int32_t moved = 0;
    for (OrderBlock& b : blocks) {
        if (!b.Selected) continue;
        ++moved;
        switch (mode) {
            case OrderMode::Front: b.Key += 3; break;   // just above the next block
            case OrderMode::Back: b.Key -= 3; break;    // just below the previous block
            case OrderMode::Top: b.Key = lastKey + moved; break;
            case OrderMode::Bottom: b.Key = -moved; break;
            default: break;
        }
    }
}

}  // namespace

std::int16_t NewGroupNo(EditorContext& ctx) {
    std::vector<std::int16_t> all;
    std::int16_t count = 0;
    Require(GetTrgField(ctx, false, all, count, false));
    all.resize(static_cast<std::size_t>(count));
    std::int16_t highest = 0;
    for (const std::int16_t n : all) highest = std::max(highest, FieldSlotAt(ctx, n).GroupNo);
    if (highest < kHighestGroupNo) return static_cast<std::int16_t>(highest + 1);
    // The numbers ran up to the top: take the lowest one free again. There
    // are far fewer fields than numbers, so one always is.
    std::bitset<kHighestGroupNo + 1> taken;
    for (const std::int16_t n : all) {
        const std::int16_t g = FieldSlotAt(ctx, n).GroupNo;
        if (g > 0) taken.set(static_cast<std::size_t>(g));
    }
    for (std::int16_t g = 1; g < kHighestGroupNo; ++g) {
        if (!taken.test(static_cast<std::size_t>(g))) return g;
    }
    Raise(VbError::Overflow);
}

bool GetNewGroupNo(EditorContext& ctx, std::int16_t& groupNo) {
    return Guarded(ctx, "GetNewGroupNo", [&] { groupNo = NewGroupNo(ctx); });
}

bool ChangeFieldOrder(EditorContext& ctx, std::uint8_t mode) {
    return Guarded(ctx, "ChangeFieldOrder", [&] {
        const std::vector<std::int16_t> all = AllFieldsByOrder(ctx);
        if (all.empty()) return;
        std::vector<OrderBlock> blocks = CutIntoBlocks(ctx, all);
        if (blocks.size() == 1) return;
        ChangeKeys(blocks, mode);
        // The keys are distinct, so any sort gives the one order.
        std::sort(blocks.begin(), blocks.end(),
                  [](const OrderBlock& a, const OrderBlock& b) { return a.Key < b.Key; });
        std::int16_t order = 0;
        for (const OrderBlock& b : blocks) {
            for (std::size_t p = b.First; p <= b.Last; ++p) FieldSlotAt(ctx, all[p]).Order = order++;
        }
        Require(RefreshField(ctx));
    });
}

bool SetGroupField(EditorContext& ctx, const std::vector<std::int16_t>& fieldNos, std::int16_t count) {
    return Guarded(ctx, "SetGroupField", [&] {
        if (count < 1) return;
        if (static_cast<std::size_t>(count) > fieldNos.size()) Raise(VbError::SubscriptOutOfRange);
        const auto members = std::span(fieldNos).first(static_cast<std::size_t>(count));
        const std::int16_t g = NewGroupNo(ctx);
        for (const std::int16_t n : members) FieldSlotAt(ctx, n).GroupNo = g;
        ctx.fields.LastGroupNo = g;

        // Room for the other members directly under the topmost one.
        const std::int16_t top = FieldSlotAt(ctx, members.back()).Order;
        const std::int16_t room = static_cast<std::int16_t>(count - 1);
        std::vector<std::int16_t> all = AllFieldsByOrder(ctx);
        const auto from = std::find_if(all.begin(), all.end(),
                                       [&](std::int16_t n) { return FieldSlotAt(ctx, n).Order == top; });
        for (auto it = from == all.end() ? all.begin() : from; it != all.end(); ++it) {
            FieldSlot& s = FieldSlotAt(ctx, *it);
            s.Order = Vb::ToInt16(static_cast<std::int64_t>(s.Order) + room);
        }
        for (std::int16_t k = 0; k < room; ++k) {
            FieldSlotAt(ctx, members[static_cast<std::size_t>(k)]).Order =
                Vb::ToInt16(static_cast<std::int64_t>(top) + k);
        }

        all = AllFieldsByOrder(ctx);
        for (std::size_t p = 0; p < all.size(); ++p) FieldSlotAt(ctx, all[p]).Order = static_cast<std::int16_t>(p);
        Require(RefreshField(ctx));
    });
}
