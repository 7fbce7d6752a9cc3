/*
 * Keeps a table of guideline records in step with the pair of line controls that draws each one. A
 * slot goes from free (Order -1) to reserved and then, through ShowGuideline with assignOrder, to
 * a rank of 0 or more. That rank decides both which line lies in front and which guideline a click
 * hits. ShowGuideline turns the millimetre Pos into the pixel ScreenPos; scrolling and hit testing
 * only read this stored value, so a new zoom has to go through ShowGuideline first.
 */
#include "overlays/Guidelines.h"

#include "common/ErrorConvention.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "platform/controls/Twips.h"

#include <limits>
#include <utility>

namespace {

// Pixels on each side of a guideline that a click still hits.
constexpr std::int32_t kHitHalfWidth = 3;

bool IsVertical(const GuidelineInfo& g) {
    return g.Direction == GuideDirection::Vertical;
}

// Puts the two lines of guideline `slot` on the displayed image, from its
// ScreenPos and the work area's display offset. The mark lies one twip to
// the left of (above) the guideline, over the whole displayed image.
void PlaceLines(EditorContext& ctx, std::int16_t slot, const GuidelineInfo& g) {
    const ImagingControlModel& area = ctx.frmMain.ledWorkArea;
    const double L = area.ImageDisplayLeft;
    const double T = area.ImageDisplayTop;
    const double tx = kTwipsPerPixelX;
    const double ty = kTwipsPerPixelY;
    const double s = g.ScreenPos;
    LineControlModel& line = ctx.frmMain.Guideline[slot];
    LineControlModel& mark = ctx.frmMain.GuidelineSelect[slot];
    const auto put = [](LineControlModel& l, double x1, double y1, double x2, double y2) {
        l.X1 = static_cast<float>(x1);
        l.Y1 = static_cast<float>(y1);
        l.X2 = static_cast<float>(x2);
        l.Y2 = static_cast<float>(y2);
    };
    if (IsVertical(g)) {
        // ScreenPos counts from the image's edge, so the display offset is added before the change
        // to twips. At 15 twips per pixel, L = 10 and s = 50 give x = 900, with the mark at 899.
        const double x = (L + s) * tx;
        const double y1 = T * ty;
        // The end is the last displayed pixel, not the one after it: T = 5 and a height of 400 end
        // at pixel 404.
        const double y2 = (T + ctx.overlays.ViewImageHeight - 1) * ty;
        put(line, x, y1, x, y2);
        put(mark, x - 1, y1, x - 1, y2);
    } else {
        const double x1 = L * tx;
        const double x2 = (L + ctx.overlays.ViewImageWidth - 1) * tx;
        const double y = (T + s) * ty;
        put(line, x1, y, x2, y);
        put(mark, x1, y - 1, x2, y - 1);
    }
}

// The narrowing loses nothing, because SizeGuidelineTable accepts at most 32767 slots and the
// highest index is then 32766.
std::int16_t SlotIndex(std::int32_t i) {
    return static_cast<std::int16_t>(i);
}

}  // namespace

GuidelineInfo& GuidelineAt(EditorContext& ctx, std::int32_t slot) {
    auto& table = ctx.overlays.GuidelineTable;
    // The sign is tested first, since a negative slot cast to size_t would become a huge index.
    if (slot < 0 || static_cast<std::size_t>(slot) >= table.size()) Raise(VbError::SubscriptOutOfRange);
    return table[static_cast<std::size_t>(slot)];
}

void SizeGuidelineTable(EditorContext& ctx, std::int32_t limit) {
    if (limit < 1 || limit > std::numeric_limits<std::int16_t>::max()) Raise(VbError::InvalidCall);
    const auto size = static_cast<std::int16_t>(limit);
    ctx.frmMain.Guideline.SetSize(size);
    ctx.frmMain.GuidelineSelect.SetSize(size);
    ctx.frmMain.GuidelineWorkFrame.SetSize(size);
    // Replaces every record, so references taken from GuidelineAt before this call are no longer
    // valid. GuidelineLimit must equal the table size, because the loops here run up to it and
    // index the table.
    ctx.overlays.GuidelineTable.assign(static_cast<std::size_t>(limit), GuidelineInfo{});
    ctx.overlays.GuidelineLimit = limit;
}

bool ReserveNewGuideline(EditorContext& ctx, std::int16_t& slot) {
    // Set before the guarded part, so that a failure also leaves -1 with the caller.
    slot = -1;
    return Guarded(ctx, "ReserveNewGuideline", [&] {
        for (std::int32_t i = 0; i < ctx.overlays.GuidelineLimit; ++i) {
            if (GuidelineAt(ctx, i).Used()) continue;
            Require(ReserveGuidelineSlot(ctx, SlotIndex(i)));
            slot = SlotIndex(i);
            return;
        }
    });
}

bool ReserveGuidelineSlot(EditorContext& ctx, std::int16_t slot) {
    return Guarded(ctx, "ReserveGuidelineSlot", [&] {
        GuidelineInfo& g = GuidelineAt(ctx, slot);
        if (g.Used()) Raise(VbError::InvalidCall);
        // The controls of slot 0 are never unloaded, so only the other slots need a Load.
        if (slot != 0) {
            ctx.frmMain.Guideline.Load(slot);
            ctx.frmMain.GuidelineSelect.Load(slot);
        }
        ctx.frmMain.Guideline[slot].SetVisible(false);
        ctx.frmMain.GuidelineSelect[slot].SetVisible(false);
        // Marked last: if a Load fails, the record still counts as free.
        g.Order = GuideOrder::Reserved;
    });
}

bool ClrGuidelineInfo(EditorContext& ctx, GuidelineInfo& record) {
    return Guarded(ctx, "ClrGuidelineInfo", [&] { record = GuidelineInfo{}; });
}

bool RemoveAllGuidelines(EditorContext& ctx) {
    return Guarded(ctx, "RemoveAllGuidelines", [&] {
        MainForm& form = ctx.frmMain;
        std::vector<GuidelineInfo>& table = ctx.overlays.GuidelineTable;
        for (size_t i = 0; i < table.size(); ++i) {
            // Only free slots are passed over; a slot that is reserved but not yet shown loses its
            // lines here too.
            if (table[i].Order == -1) continue;
            if (i != 0) {
                const int slot = static_cast<int>(i);
                if (form.Guideline.Exists(slot)) form.Guideline.Unload(slot);
                if (form.GuidelineSelect.Exists(slot)) form.GuidelineSelect.Unload(slot);
            }
            table[i].Order = -1;
        }
        form.Guideline[0].SetVisible(false);
        form.GuidelineSelect[0].SetVisible(false);
        ctx.overlays.SelGuideList.clear();
        // The first pass reset only Order. This one also clears the remaining values of every
        // record, such as Pos and Selected.
        for (std::int32_t i = 0; i < ctx.overlays.GuidelineLimit; ++i) {
            Require(ClrGuidelineInfo(ctx, table.at(static_cast<size_t>(i))));
        }
    });
}

GuidelineReservation::~GuidelineReservation() {
    for (const std::int16_t slot : reserved_) {
        // Each slot has its own try, so a failure on one does not keep the others from being
        // released, and no exception leaves the destructor, which would end the program.
        try {
            GuidelineInfo& g = GuidelineAt(ctx_, slot);
            // A slot that has received a rank in the meantime belongs to a shown guideline and
            // must keep its lines.
            if (g.Order != GuideOrder::Reserved) continue;
            if (slot != 0) {
                ctx_.frmMain.Guideline.Unload(slot);
                ctx_.frmMain.GuidelineSelect.Unload(slot);
            } else {
                ctx_.frmMain.Guideline[0].SetVisible(false);
                ctx_.frmMain.GuidelineSelect[0].SetVisible(false);
            }
            g = GuidelineInfo{};
        } catch (...) {
            // The command has failed and reported already; what cannot be
            // released here stays as it is.
        }
    }
}

bool GetTrgGuideline(EditorContext& ctx, bool selectedOnly, std::vector<std::int16_t>& guideNos,
                     std::int16_t& count) {
    return Guarded(ctx, "GetTrgGuideline", [&] {
        if (count < 0 || static_cast<std::size_t>(count) > guideNos.size()) Raise(VbError::SubscriptOutOfRange);
        for (std::int32_t i = 0; i < ctx.overlays.GuidelineLimit; ++i) {
            const GuidelineInfo& g = GuidelineAt(ctx, i);
            if (!g.Used() || (selectedOnly && !g.Selected)) continue;
            // Drops whatever stood after the first `count` entries before the first append. If no
            // slot matches, this line never runs and old entries may remain, so callers must go by
            // count and not by the list's size.
            guideNos.resize(static_cast<std::size_t>(count));
            guideNos.push_back(SlotIndex(i));
            count = Vb::ToInt16(static_cast<std::int64_t>(count) + 1);
        }
        if (count == 0) return;
        // Exchange sort by ascending Order; equal orders stay where the
        // swaps leave them.
        const auto order = [&](std::int16_t s) { return GuidelineAt(ctx, s).Order; };
        const auto n = static_cast<std::size_t>(count);
        // Orders 3, 1, 2 become 1, 3, 2 in the first round and 1, 2, 3 in the second. Entries the
        // caller passed in are sorted along with the new ones.
        for (std::size_t j = 0; j + 1 < n; ++j) {
            for (std::size_t k = j + 1; k < n; ++k) {
                if (order(guideNos[k]) < order(guideNos[j])) std::swap(guideNos[j], guideNos[k]);
            }
        }
    });
}

bool ShowGuideline(EditorContext& ctx, const std::vector<std::int16_t>& guideNos, bool assignOrder,
                   bool select) {
    return Guarded(ctx, "ShowGuideline", [&] {
        std::int16_t next = 0;
        if (assignOrder) {
            // New ranks start at the number of ranked guidelines, so Orders 0, 1, 2 give 3 next.
            // This puts them last only while the existing ranks run from 0 without gaps.
            for (const GuidelineInfo& g : ctx.overlays.GuidelineTable) {
                if (g.Order >= 0) next = Vb::ToInt16(static_cast<std::int64_t>(next) + 1);
            }
        }
        for (std::int16_t slot : guideNos) {
            GuidelineInfo& g = GuidelineAt(ctx, slot);
            ctx.frmMain.Guideline[slot].SetVisible(false);
            ctx.frmMain.GuidelineSelect[slot].SetVisible(false);
            // Pos runs across the line, so a vertical guideline is bounded by the image's width
            // and a horizontal one by its height.
            const std::int32_t limit = IsVertical(g) ? ctx.editor.baseImage.BaseImageWidthMm
                                                     : ctx.editor.baseImage.BaseImageHeightMm;
            // The clamped value is written back to the record before ScreenPos is derived from it:
            // Pos 320 on an image 210 mm wide is stored as 210.
            if (g.Pos < 0) g.Pos = 0;
            if (g.Pos > limit) g.Pos = limit;
            g.ScreenPos = MmToDisplayPx(ctx, g.Pos);
            PlaceLines(ctx, slot, g);
            if (assignOrder) {
                g.Order = next;
                next = Vb::ToInt16(static_cast<std::int64_t>(next) + 1);
            }
            ctx.frmMain.Guideline[slot].SetVisible(true);
            std::int16_t guideNo = slot;
            // Needed even when the selection does not change, because the mark was hidden above
            // and this call shows it again. With select false a selected guideline stays selected.
            Require(SelectGuideline(ctx, select || g.Selected, guideNo));
        }
        if (!assignOrder) return;
        std::vector<std::int16_t> all;
        std::int16_t count = 0;
        Require(GetTrgGuideline(ctx, false, all, count));
        for (std::int16_t i = 0; i < count; ++i) ctx.frmMain.GuidelineSelect[all[static_cast<std::size_t>(i)]].ZOrder(0);
        for (std::int16_t i = 0; i < count; ++i) ctx.frmMain.Guideline[all[static_cast<std::size_t>(i)]].ZOrder(0);
    });
}

bool SelectGuideline(EditorContext& ctx, bool selected, std::int16_t& guideNo) {
    return Guarded(ctx, "SelectGuideline", [&] {
        // The record goes first, so a slot outside the table raises its error before a control is
        // touched.
        GuidelineAt(ctx, guideNo).Selected = selected;
        ctx.frmMain.GuidelineSelect[guideNo].SetVisible(selected);
    });
}

bool ScrollGuideline(EditorContext& ctx) {
    return Guarded(ctx, "ScrollGuideline", [&] {
        std::vector<std::int16_t> all;
        std::int16_t count = 0;
        Require(GetTrgGuideline(ctx, false, all, count));
        for (std::int16_t i = 0; i < count; ++i) {
            const std::int16_t slot = all[static_cast<std::size_t>(i)];
            const GuidelineInfo& g = GuidelineAt(ctx, slot);
            ctx.frmMain.Guideline[slot].SetVisible(false);
            ctx.frmMain.GuidelineSelect[slot].SetVisible(false);
            // Scrolling changes only the display offset, not the guideline's place on the image,
            // so ScreenPos needs no new calculation.
            PlaceLines(ctx, slot, g);
            ctx.frmMain.Guideline[slot].SetVisible(true);
            ctx.frmMain.GuidelineSelect[slot].SetVisible(g.Selected);
        }
    });
}

bool UpdateGuidelineSupport(EditorContext& ctx, std::int16_t slot, PosRect& rect) {
    return Guarded(ctx, "UpdateGuidelineSupport", [&] {
        const GuidelineInfo& g = GuidelineAt(ctx, slot);
        // ScreenPos 50 gives 47 to 53, seven pixels in all. The values count from the image's
        // corner without the display offset, and near an edge they may lie outside the image.
        const std::int32_t lo = Vb::AddInt32(g.ScreenPos, -kHitHalfWidth);
        const std::int32_t hi = Vb::AddInt32(g.ScreenPos, kHitHalfWidth);
        if (IsVertical(g)) {
            rect = PosRect{lo, 0, hi, Vb::AddInt32(ctx.overlays.ViewImageHeight, -1)};
        } else {
            rect = PosRect{0, lo, Vb::AddInt32(ctx.overlays.ViewImageWidth, -1), hi};
        }
    });
}

bool GetHitGuideline(EditorContext& ctx, std::int32_t x, std::int32_t y, std::int16_t& slot) {
    slot = -1;
    return Guarded(ctx, "GetHitGuideline", [&] {
        std::vector<std::int16_t> all;
        std::int16_t count = 0;
        Require(GetTrgGuideline(ctx, false, all, count));
        // Runs from the highest Order down, so the guideline in front wins where hit areas
        // overlap: with lines at 50 and 54, pixel 52 lies in both. With count 0 the loop starts at
        // -1 and does not run.
        for (std::int16_t i = static_cast<std::int16_t>(count - 1); i >= 0; --i) {
            const std::int16_t s = all[static_cast<std::size_t>(i)];
            PosRect r;
            Require(UpdateGuidelineSupport(ctx, s, r));
            if (r.left <= x && x <= r.right && r.top <= y && y <= r.bottom) {
                slot = s;
                return;
            }
        }
    });
}
