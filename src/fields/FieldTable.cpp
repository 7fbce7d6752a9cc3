/*
 * Keeps the editor's table of field slots in step with the control elements of the same index, and
 * answers which slots are in use, selected or hit by the mouse. Hit testing builds on the
 * z-ordered listing and walks it from the top down. Selection is held in three places, the
 * element, its slot and its handle zones, which change together in ChangeSelectMode; ClrSelected
 * goes through that call instead of resetting flags. A slot counts as used from its reservation
 * on, before its field has been shown.
 */
#include "fields/FieldTable.h"

#include "common/ErrorConvention.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "fields/HandleZones.h"
#include "overlays/Guidelines.h"
#include "overlays/VagueArea.h"

#include <array>
#include <utility>

namespace {

// Pixels by which a click may miss a vertical or horizontal line.
constexpr std::int32_t kLineHitBand = 3;


// Appends the slots of `table` that are used (and selected, when asked).
void ListSlots(const std::array<FieldSlot, kFieldSlotCount>& table, bool selectedOnly,
               std::vector<std::int16_t>& list, std::int16_t& count) {
    list.clear();
    count = 0;
    for (std::int16_t i = 0; i < kFieldSlotCount; ++i) {
        const FieldSlot& s = table[static_cast<std::size_t>(i)];
        if (!s.Used() || (selectedOnly && !s.Selected)) continue;
        list.push_back(i);
        ++count;
    }
}

}  // namespace

FieldSlot& FieldSlotAt(EditorContext& ctx, std::int16_t n) {
    // The check comes before the cast to size_t, which would turn a negative number into a huge
    // index.
    if (n < 0 || n >= kFieldSlotCount) Raise(VbError::SubscriptOutOfRange);
    return ctx.fields.FieldTable[static_cast<std::size_t>(n)];
}

bool GetTrgField(EditorContext& ctx, bool selectedOnly, std::vector<std::int16_t>& list,
                 std::int16_t& count, bool sortByOrder) {
    return Guarded(ctx, "GetTrgField", [&] {
        const auto& table = ctx.fields.FieldTable;
        ListSlots(table, selectedOnly, list, count);
        if (!sortByOrder) return;
        // Exchange sort: entries of equal Order end in reverse slot order.
        const auto order = [&](std::int16_t n) { return table[static_cast<std::size_t>(n)].Order; };
        // Writing j + 1 < size keeps an empty list out of the loop, where size - 1 would wrap
        // round. Slots 0, 1, 2 with Order 5, 0, 2 come out as 1, 2, 0. Reserved slots, at -2, sort
        // below all shown fields.
        for (std::size_t j = 0; j + 1 < list.size(); ++j) {
            for (std::size_t k = j + 1; k < list.size(); ++k) {
                if (order(list[j]) >= order(list[k])) std::swap(list[j], list[k]);
            }
        }
    });
}

bool GetTrgVagueArea(EditorContext& ctx, bool selectedOnly, std::vector<std::int16_t>& list,
                     std::int16_t& count, bool) {
    return Guarded(ctx, "GetTrgVagueArea", [&] {
        ListSlots(ctx.overlays.VagueAreaTable, selectedOnly, list, count);
    });
}

bool CheckUpdImageCombo(EditorContext& ctx, std::int16_t n, PosRect& rect) {
    return Guarded(ctx, "CheckUpdImageCombo", [&] {
        const FieldSlot& s = FieldSlotAt(ctx, n);
        const LayoutFieldModel& e = ctx.frmMain.LayoutField[n];
        PosRect r{s.ShowLeft, s.ShowTop, Vb::AddInt32(s.ShowLeft, s.ShowWidth), Vb::AddInt32(s.ShowTop, s.ShowHeight)};
        if (e.FieldKind == FieldKindCode::Line) {
            // For a line, FieldWidth is compared with PosX and not with 0. A vertical line with
            // ShowLeft 100 and ShowWidth 1 is hit from 97 to 104. The two tests are independent,
            // so a line meeting both is widened in both directions.
            if (e.FieldWidth == e.PosX) {  // vertical
                r.left = Vb::AddInt32(r.left, -kLineHitBand);
                r.right = Vb::AddInt32(r.right, kLineHitBand);
            }
            if (e.FieldHeight == e.PosY) {  // horizontal
                r.top = Vb::AddInt32(r.top, -kLineHitBand);
                r.bottom = Vb::AddInt32(r.bottom, kLineHitBand);
            }
        }
        rect = r;
    });
}

bool GetHitField(EditorContext& ctx, std::int32_t x, std::int32_t y, std::optional<double> x2,
                 std::optional<double> y2, bool firstOnly, std::vector<std::int16_t>& list,
                 std::int16_t& count) {
    return Guarded(ctx, "GetHitField", [&] {
        count = 0;
        // The candidates go into a list of their own, because the caller's list must stay
        // untouched until something is hit.
        std::vector<std::int16_t> all;
        std::int16_t n = 0;
        Require(GetTrgField(ctx, false, all, n, true));
        // Point mode needs both corner values absent; with just one of them given, neither branch
        // below runs and nothing is hit.
        const bool pointMode = !x2 && !y2;
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            const std::int16_t f = *it;
            bool hit = false;
            if (pointMode) {
                PosRect r;
                Require(CheckUpdImageCombo(ctx, f, r));
                // Both edges count as inside: a field at ShowLeft 100 with ShowWidth 10 is hit
                // from x = 100 up to and including 110.
                hit = r.left <= x && x <= r.right && r.top <= y && y <= r.bottom;
            } else if (x2 && y2) {
                // The field's show rectangle lies wholly inside the band; a
                // null corner value compares false, so it hits nothing.
                const FieldSlot& s = FieldSlotAt(ctx, f);
                // (x, y) has to be the upper left corner of the band, as the corners are not put
                // in order here. The true show rectangle is used, without the extra band that
                // lines get for a click.
                hit = s.ShowLeft >= x && s.ShowTop >= y &&
                      *x2 >= static_cast<double>(Vb::AddInt32(s.ShowLeft, s.ShowWidth)) &&
                      *y2 >= static_cast<double>(Vb::AddInt32(s.ShowTop, s.ShowHeight));
            }
            if (!hit) continue;
            // Clearing waits for the first hit. After a miss the list may still hold old entries
            // while count is 0, so callers must go by count.
            if (count == 0) list.clear();
            list.push_back(f);
            ++count;
            if (firstOnly) break;
        }
    });
}

bool ReserveNewField(EditorContext& ctx, std::int16_t& slot, bool& ok) {
    slot = -1;
    ok = true;
    return Guarded(ctx, "ReserveNewField", [&] {
        auto& table = ctx.fields.FieldTable;
        for (std::int16_t i = 0; i < kFieldSlotCount; ++i) {
            FieldSlot& s = table[static_cast<std::size_t>(i)];
            if (s.Used()) continue;
            if (i != 0) {
                ctx.frmMain.LayoutField.Load(i);
            } else {
                // Element 0 is never unloaded: it is made fresh instead.
                const std::array<bool, kPropToolSlotCount> none{};
                ctx.frmMain.LayoutField[0].ResetField(none, true, true);
            }
            // Marked only once the element is ready, so a failure above leaves the slot free. From
            // here Used() is true and the next call moves on: with 0 and 1 taken, two calls in a
            // row give 2 and then 3. Only Order is set; the slot's other members keep what they
            // held.
            s.Order = SlotOrder::Reserved;
            slot = i;
            return;
        }
        ok = false;
    });
}

bool ChangeSelectMode(EditorContext& ctx, std::int16_t n, bool selected) {
    return Guarded(ctx, "ChangeSelectMode", [&] {
        LayoutFieldModel& e = ctx.frmMain.LayoutField[n];
        FieldSlot& s = FieldSlotAt(ctx, n);
        HandleZoneSet& zones = ctx.editor.mouse.FieldHandleZones[static_cast<std::size_t>(n)];
        e.SetSelectMode(selected);
        s.Selected = selected;
        // Unselecting ends here: the zones are emptied so that no handle of this field can still
        // be hit, and the toolbar combos stay as they are.
        if (!selected) {
            zones.Clear();
            return;
        }
        Require(ctx.Refresh().AlterFieldNameCombBox(e.FieldKind, e.FieldName));
        if (e.FieldKind == FieldKindCode::Stamp) {
            Require(ctx.Refresh().AlterTopFieldNameCombBox(e.TopFieldName));
            Require(ctx.Refresh().AlterCenterFieldNameCombBox(e.CenterFieldName));
            Require(ctx.Refresh().AlterBottomFieldNameCombBox(e.BottomFieldName));
        }
        // ShowSelection fills the zones in element pixels, so it must come before the offset,
        // which adds the element's corner: a zone edge at 4 with CtlX 200 ends at 204. CtlX and
        // CtlY must therefore be current when a field is selected.
        if (!e.ShowSelection(zones)) throw AlreadyReported{};
        OffsetHandleZones(zones, s.CtlX, s.CtlY);
    });
}

bool ClrSelected(EditorContext& ctx, bool alsoGuidelines) {
    return Guarded(ctx, "ClrSelected", [&] {
        for (std::int16_t i = 0; i < kFieldSlotCount; ++i) {
            const FieldSlot& s = ctx.fields.FieldTable[static_cast<std::size_t>(i)];
            if (s.Used() && s.Selected) Require(ChangeSelectMode(ctx, i, false));
        }
        for (std::int16_t j = 0; j < kFieldSlotCount; ++j) {
            const FieldSlot& s = ctx.overlays.VagueAreaTable[static_cast<std::size_t>(j)];
            if (s.Used() && s.Selected) Require(ChangeVagueSelectMode(ctx, j, false));
        }
        if (alsoGuidelines) {
            const auto& guides = ctx.overlays.GuidelineTable;
            for (std::int32_t k = 0; k < ctx.overlays.GuidelineLimit; ++k) {
                if (static_cast<std::size_t>(k) >= guides.size()) Raise(VbError::SubscriptOutOfRange);
                const GuidelineInfo& g = guides[static_cast<std::size_t>(k)];
                // Order -1 marks a guideline slot that is free, whose Selected flag is not to be
                // relied on.
                if (g.Order == -1 || !g.Selected) continue;
                std::int16_t guideNo = static_cast<std::int16_t>(k);
                Require(SelectGuideline(ctx, false, guideNo));
            }
        }
        // The menu bar and toolbar are refreshed once, after all the changes, and also when
        // nothing was selected. A failure in a loop above skips this and leaves the remaining
        // items selected.
        Require(ctx.Refresh().CtlMenuBar());
        Require(ctx.Refresh().CtlToolBar());
    });
}
