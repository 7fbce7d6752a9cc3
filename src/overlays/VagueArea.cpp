/*
 * Manages the vague areas, which exist in three places under one index: the VagueArea control
 * array, VagueAreaTable and the handle zones of the mouse state. A drawn area reserves a slot, is
 * converted from pixels to millimetres and goes through ShowVagueArea, which hides the elements,
 * lays each one out and shows them again. Moving and resizing change the millimetre records and
 * take the same path. Selecting has to follow the layout, because the handle zones are shifted by
 * the control position that the layout stores. Scrolling reuses the stored pixel positions without
 * a new layout.
 */
#include "overlays/VagueArea.h"

#include "common/ErrorConvention.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "context/ToolValues.h"
#include "fields/FieldTable.h"
#include "fields/HandleZones.h"
#include "overlays/GuidelineSnap.h"
#include "platform/controls/Twips.h"

#include <algorithm>
#include <array>

namespace {

// The flags ResetField takes: one per property tool of the element.
constexpr std::size_t kResetFlagCount = 35;

// Says that a vague area that cannot be displayed was deleted.
const QString kAreaRemoved = QStringLiteral("表示できない曖昧位置ｴﾘｱを削除しました。");

FieldSlot& VagueSlotAt(EditorContext& ctx, std::int16_t areaNo) {
    // The check comes before the cast, which would turn a negative number into a huge index that
    // the array does not check.
    if (areaNo < 0 || areaNo >= kFieldSlotCount) Raise(VbError::SubscriptOutOfRange);
    return ctx.overlays.VagueAreaTable[static_cast<std::size_t>(areaNo)];
}

// The list is cut to the reported count, so callers can loop over it directly. It is a copy, which
// lets them free slots during the loop.
std::vector<std::int16_t> UsedAreas(EditorContext& ctx, bool selectedOnly = false) {
    std::vector<std::int16_t> areas;
    std::int16_t count = 0;
    Require(GetTrgVagueArea(ctx, selectedOnly, areas, count, false));
    areas.resize(static_cast<std::size_t>(count));
    return areas;
}

// Removes area `areaNo`: element 0, which the window keeps, is hidden with
// its position zeroed; a higher element is unloaded. The slot is free and
// the area offers no handles any more.
void FreeVagueSlot(EditorContext& ctx, std::int16_t areaNo) {
    // Looking the slot up first makes a number out of range fail before any element is unloaded or
    // changed.
    FieldSlot& slot = VagueSlotAt(ctx, areaNo);
    if (areaNo != 0) {
        ctx.frmMain.VagueArea.Unload(areaNo);
    } else {
        LayoutFieldModel& e = ctx.frmMain.VagueArea[0];
        e.SetVisible(false);
        e.SetSelectMode(false);
        e.PosX = 0;
        e.PosY = 0;
        e.FieldWidth = 0;
        e.FieldHeight = 0;
    }
    slot = FieldSlot{};
    ctx.editor.mouse.VagueHandleZones[static_cast<std::size_t>(areaNo)].Clear();
}

// A slot reserved for the area being drawn. When the scope ends with the
// area never shown (something failed on the way), the slot is freed, so
// the menus do not act as if an area existed.
class VagueReservation {
public:
    // Takes a slot that is already reserved. The context is held by reference and must outlive the
    // reservation.
    VagueReservation(EditorContext& ctx, std::int16_t slot) : ctx_(ctx), slot_(slot) {}
    ~VagueReservation() {
        // A destructor is noexcept by default, so an exception leaving it would end the program.
        try {
            if (VagueSlotAt(ctx_, slot_).Order == SlotOrder::Reserved) FreeVagueSlot(ctx_, slot_);
        } catch (...) {
            // The command has failed and reported already; what cannot be
            // released here stays as it is.
        }
    }
    // A copy would release the same slot a second time.
    VagueReservation(const VagueReservation&) = delete;
    VagueReservation& operator=(const VagueReservation&) = delete;

private:
    EditorContext& ctx_;
    std::int16_t slot_;
};

// Lays one area out from its record and places its element; false when the
// element refuses the rectangle.
bool ShowOneVagueArea(EditorContext& ctx, FieldShowPos& p, const BaseImageInfo& info) {
    LayoutFieldModel& e = ctx.frmMain.VagueArea[p.index];
    FieldSlot& slot = VagueSlotAt(ctx, p.index);
    const BaseImageFacts& image = ctx.editor.baseImage;
    e.Origin = ctx.editor.VagueOrigin;
    // The adjustment works on a list, so the record is wrapped in one and read back. The caller's
    // record therefore ends up with the adjusted values.
    std::vector<FieldShowPos> one{p};
    Require(AdjustFieldShowPos2(ctx, one, image.BaseImageWidthMm, image.BaseImageHeightMm));
    p = one.front();
    const FieldRect in{Vb::ToInt32(p.x), Vb::ToInt32(p.y), Vb::ToInt32(p.width), Vb::ToInt32(p.height)};
    FieldMargin margin;
    FieldRect show;
    // A refusal returns before the slot is written, so its pixel positions are still the earlier
    // ones; the caller frees the slot.
    if (!e.CalcShowRectFigure(margin, in, show, info)) return false;
    // The control is larger than the visible rectangle by its margins. With the rectangle at 100
    // and a left margin of 4, the control starts at 96, and its width adds both side margins.
    slot.CtlX = Vb::ToInt32(static_cast<std::int64_t>(show.Left) - margin.Left);
    slot.CtlY = Vb::ToInt32(static_cast<std::int64_t>(show.Top) - margin.Top);
    slot.ShowLeft = show.Left;
    slot.ShowTop = show.Top;
    slot.ShowWidth = show.Width;
    slot.ShowHeight = show.Height;
    const ImagingControlModel& area = ctx.frmMain.ledWorkArea;
    e.Left = static_cast<float>((static_cast<double>(area.ImageDisplayLeft) + slot.CtlX) * kTwipsPerPixelX);
    e.Top = static_cast<float>((static_cast<double>(area.ImageDisplayTop) + slot.CtlY) * kTwipsPerPixelY);
    e.Width = static_cast<float>(
        (static_cast<double>(show.Width) + margin.Left + margin.Right) * kTwipsPerPixelX);
    e.Height = static_cast<float>(
        (static_cast<double>(show.Height) + margin.Top + margin.Bottom) * kTwipsPerPixelY);
    e.Redraw();
    e.SetFocus();
    // Marks the area as shown, so a VagueReservation no longer frees it. Because this comes last,
    // a failure further up leaves a new slot reserved and the reservation releases it.
    slot.Order = 0;
    return true;
}

}  // namespace

bool ReserveNewVagueArea(EditorContext& ctx, std::int16_t& slot, bool& ok) {
    slot = -1;
    ok = true;
    return Guarded(ctx, "ReserveNewVagueArea", [&] {
        for (std::int16_t i = 0; i < kFieldSlotCount; ++i) {
            FieldSlot& s = VagueSlotAt(ctx, i);
            if (s.Used()) continue;
            if (i != 0) {
                ctx.frmMain.VagueArea.Load(i);
            } else {
                // Element 0 is never unloaded: it is made fresh instead.
                const std::array<bool, kResetFlagCount> none{};
                ctx.frmMain.VagueArea[0].ResetField(none, true, true);
            }
            // Set only after the element has been loaded or reset, so a failure there leaves the
            // slot free.
            s.Order = SlotOrder::Reserved;
            slot = i;
            return;
        }
        // A full table is not an error: the call succeeds with ok false and slot still -1.
        ok = false;
    });
}

bool MakeVagueArea(EditorContext& ctx, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                   std::int32_t) {
    return Guarded(ctx, "MakeVagueArea", [&] {
        std::int16_t slot = -1;
        bool ok = false;
        Require(ReserveNewVagueArea(ctx, slot, ok));
        // Only a table of 300 areas is full; the menus allow one.
        if (!ok) return;
        // Created only once a slot is known, since -1 is no valid index. From here on, an early
        // return or an exception also runs the release check.
        VagueReservation reservation(ctx, slot);

        LayoutFieldModel& e = ctx.frmMain.VagueArea[slot];
        if (ctx.editor.mouse.VagueEditMode == VagueEditMode::NewArea) {
            e.FieldKind = FieldKindCode::Rectangle;
            e.Origin = ctx.editor.VagueOrigin;
        }
        e.Zoom = Vb::ToInt16(ZoomToolPercent(ctx));

        // The drag may have run in any direction, so the corners are sorted first.
        const std::int32_t left = std::min(x1, x2), right = std::max(x1, x2);
        const std::int32_t top = std::min(y1, y2), bottom = std::max(y1, y2);
        FieldShowPos rec;
        rec.index = slot;
        rec.x = DisplayPxToMm(ctx, left);
        // Both end pixels belong to the area, so pixels 10 to 19 count as 10. The difference is
        // taken in double, where it cannot overflow.
        rec.width = DisplayPxToMm(ctx, static_cast<double>(right) - left + 1);
        rec.y = DisplayPxToMm(ctx, top);
        rec.height = DisplayPxToMm(ctx, static_cast<double>(bottom) - top + 1);
        // An area without width or height is no area: the reservation frees
        // its slot again.
        if (rec.width == 0 || rec.height == 0) return;

        // Set before the layout, so the mark remains even when ShowVagueArea fails.
        ctx.editor.LayoutModified = true;
        std::vector<FieldShowPos> pos{rec};
        Require(ShowVagueArea(ctx, pos, true, false));
        // Has to follow ShowVagueArea, which stores the CtlX and CtlY that the handle zones are
        // shifted by.
        Require(ChangeVagueSelectMode(ctx, slot, true));
        Require(ctx.Refresh().CtlMenuBar());
        Require(ctx.Refresh().CtlToolBar());
    });
}

bool ShowVagueArea(EditorContext& ctx, std::vector<FieldShowPos>& pos, bool, bool) {
    return Guarded(ctx, "ShowVagueArea", [&] {
        // All listed elements are hidden before the first is laid out, and they reappear together
        // in a second pass.
        for (const FieldShowPos& p : pos) ctx.frmMain.VagueArea[p.index].SetVisible(false);
        const BaseImageFacts& image = ctx.editor.baseImage;
        const BaseImageInfo info{image.BaseImageBpp, image.BaseImageWidthMm, image.BaseImageHeightMm,
                                 image.BaseImageDpi};
        std::vector<bool> removed(pos.size(), false);
        for (std::size_t i = 0; i < pos.size(); ++i) {
            if (ShowOneVagueArea(ctx, pos[i], info)) continue;
            FreeVagueSlot(ctx, pos[i].index);
            // The second pass must skip this entry, because the element may have been unloaded.
            removed[i] = true;
        }
        for (std::size_t i = 0; i < pos.size(); ++i) {
            if (!removed[i]) ctx.frmMain.VagueArea[pos[i].index].SetVisible(true);
        }
        if (std::find(removed.begin(), removed.end(), true) != removed.end()) {
            // Thrown last, so that the remaining areas are visible again before the call fails.
            throw RuntimeError{VbError::InvalidCall, kAreaRemoved};
        }
    });
}

bool ResizeVagueArea(EditorContext& ctx, const std::vector<std::int16_t>& areaNos, std::int32_t left,
                     std::int32_t top, std::int32_t width, std::int32_t height, std::int16_t, std::int16_t) {
    return Guarded(ctx, "ResizeVagueArea", [&] {
        std::vector<FieldShowPos> pos;
        std::int16_t count = 0;
        Require(GetShowPos2(ctx, areaNos, pos, count));
        pos.resize(static_cast<std::size_t>(count));
        const BaseImageFacts& image = ctx.editor.baseImage;
        for (FieldShowPos& rec : pos) {
            Require(CheckAbsorb(ctx, left, top, static_cast<double>(left) + width,
                                static_cast<double>(top) + height, ctx.overlays.absorbWork));
            const std::int32_t x = DisplayPxToMm(ctx, left);
            const std::int32_t y = DisplayPxToMm(ctx, top);
            const std::int32_t w = DisplayPxToMm(ctx, width);
            const std::int32_t h = DisplayPxToMm(ctx, height);
            // Leaves the whole step, not just this record: nothing is laid out and the areas stay
            // as they were. Besides an empty size, this covers a rectangle that starts exactly on
            // the image's right or bottom edge, where no room is left.
            if (w == 0 || h == 0 || x == image.BaseImageWidthMm || y == image.BaseImageHeightMm) return;
            rec.x = x;
            rec.y = y;
            rec.width = w;
            rec.height = h;
        }
        Require(ShowVagueArea(ctx, pos, true, false));
    });
}

bool GetHitVague(EditorContext& ctx, std::int32_t x, std::int32_t y, std::optional<double> x2,
                 std::optional<double> y2, bool firstOnly, std::vector<std::int16_t>& areaNos,
                 std::int16_t& count) {
    // Set ahead of the guarded body, so the count is 0 on a failure before the first hit too.
    count = 0;
    return Guarded(ctx, "GetHitVague", [&] {
        const std::vector<std::int16_t> areas = UsedAreas(ctx);
        // A rectangle selects no vague area.
        if (areas.empty() || x2 || y2) return;
        // Runs from the back of the list, so with firstOnly the last listed of several overlapping
        // areas wins.
        for (auto it = areas.rbegin(); it != areas.rend(); ++it) {
            const FieldSlot& s = VagueSlotAt(ctx, *it);
            const std::int64_t right = static_cast<std::int64_t>(s.ShowLeft) + s.ShowWidth;
            const std::int64_t bottom = static_cast<std::int64_t>(s.ShowTop) + s.ShowHeight;
            // Both edges count as hits: an area at 100 with a width of 50 takes x from 100 to 150.
            if (x < s.ShowLeft || x > right || y < s.ShowTop || y > bottom) continue;
            // The caller's list is emptied only on the first hit. Without a hit it keeps its old
            // contents, so the count has to be read first.
            if (count == 0) areaNos.clear();
            areaNos.push_back(*it);
            ++count;
            if (firstOnly) break;
        }
    });
}

bool MoveVague(EditorContext& ctx, const std::vector<std::int16_t>& areaNos, std::int32_t dx,
               std::int32_t dy) {
    return Guarded(ctx, "MoveVague", [&] {
        std::vector<FieldShowPos> pos;
        std::int16_t count = 0;
        Require(GetShowPos2(ctx, areaNos, pos, count));
        pos.resize(static_cast<std::size_t>(count));
        // The distance is converted once, so all listed areas move by the same number of
        // millimetres.
        const double moveX = DisplayPxToMm(ctx, dx);
        const double moveY = DisplayPxToMm(ctx, dy);
        for (FieldShowPos& rec : pos) {
            // An area stops at the image's left and top edges: at 3 mm, a move of -5 mm ends at 0.
            // Its size does not change.
            rec.x = std::max(rec.x + moveX, 0.0);
            rec.y = std::max(rec.y + moveY, 0.0);
        }
        Require(ShowVagueArea(ctx, pos, true, false));
    });
}

bool SelectVague(EditorContext& ctx) {
    return Guarded(ctx, "SelectVague", [&] {
        for (const std::int16_t a : UsedAreas(ctx)) Require(ChangeVagueSelectMode(ctx, a, true));
    });
}

bool UnselectVague(EditorContext& ctx) {
    return Guarded(ctx, "UnselectVague", [&] {
        for (const std::int16_t a : UsedAreas(ctx)) Require(ChangeVagueSelectMode(ctx, a, false));
    });
}

bool ChangeVagueSelectMode(EditorContext& ctx, std::int16_t areaNo, bool selected) {
    return Guarded(ctx, "ChangeVagueSelectMode", [&] {
        LayoutFieldModel& element = ctx.frmMain.VagueArea[areaNo];
        FieldSlot& slot = VagueSlotAt(ctx, areaNo);
        HandleZoneSet& zones = ctx.editor.mouse.VagueHandleZones[static_cast<std::size_t>(areaNo)];
        element.SetSelectMode(selected);
        slot.Selected = selected;
        if (selected) {
            if (!element.ShowSelection(zones)) throw AlreadyReported{};
            // The zones are shifted by the control's position on the image. A zone at 2 in a
            // control at 96 lands at 98, where it can be compared with pointer positions on the
            // image.
            OffsetHandleZones(zones, slot.CtlX, slot.CtlY);
        } else {
            zones.Clear();
        }
    });
}

bool DelteVagueArea(EditorContext& ctx) {
    return Guarded(ctx, "DelteVagueArea", [&] {
        const std::vector<std::int16_t> areas = UsedAreas(ctx);
        // Without areas the edit mode and the modified mark stay untouched.
        if (areas.empty()) return;
        for (const std::int16_t a : areas) FreeVagueSlot(ctx, a);
        ctx.editor.mouse.VagueEditMode = VagueEditMode::Idle;
        // Modified first, so that the save tools are right when the menus
        // are refreshed.
        ctx.editor.LayoutModified = true;
        Require(ctx.Refresh().CtlMenuBar());
        Require(ctx.Refresh().CtlToolBar());
    });
}

bool ScrollVagueArea(EditorContext& ctx) {
    return Guarded(ctx, "ScrollVagueArea", [&] {
        const ImagingControlModel& area = ctx.frmMain.ledWorkArea;
        for (const std::int16_t a : UsedAreas(ctx)) {
            const FieldSlot& slot = VagueSlotAt(ctx, a);
            LayoutFieldModel& e = ctx.frmMain.VagueArea[a];
            e.SetVisible(false);
            // CtlX and CtlY are relative to the image, so scrolling changes only the image offset
            // added here. The slots and the handle zones need no update.
            e.Left = static_cast<float>((static_cast<double>(area.ImageDisplayLeft) + slot.CtlX) * kTwipsPerPixelX);
            e.Top = static_cast<float>((static_cast<double>(area.ImageDisplayTop) + slot.CtlY) * kTwipsPerPixelY);
            e.SetVisible(true);
        }
    });
}
