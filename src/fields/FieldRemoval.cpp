/*
 * Frees field slots together with their elements, and lays the document out again after a change.
 * A field lives in two places, a slot in the field table and an element in LayoutField under the
 * same index, and the removing functions here clear both. Order tells a shown field (0 or more)
 * from a reserved one (negative), which decides whether FieldCount and the numbering take it into
 * account. The functions returning bool run under Guarded, and Require passes a failed inner call
 * on to it.
 */
#include "fields/FieldRemoval.h"

#include "common/ErrorConvention.h"
#include "common/Units.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "context/ToolValues.h"
#include "fields/FieldDisplay.h"
#include "fields/FieldTable.h"
#include "overlays/Guidelines.h"
#include "overlays/MoveFrame.h"
#include "overlays/VagueArea.h"
#include "platform/controls/Twips.h"

#include <array>

namespace {


// The list is cut to the count that GetTrgField reports. The last argument asks for stacking
// order, which RenumberFields depends on.
std::vector<std::int16_t> AllFields(EditorContext& ctx) {
    std::vector<std::int16_t> list;
    std::int16_t count = 0;
    Require(GetTrgField(ctx, false, list, count, true));
    list.resize(static_cast<std::size_t>(count));
    return list;
}

}  // namespace

// The slot is reset only after the element is dealt with, so an Unload that raises leaves the slot
// as it was. FieldCount is not changed here; DeleteField adjusts it itself.
void FreeFieldSlot(EditorContext& ctx, std::int16_t n) {
    FieldSlot& slot = FieldSlotAt(ctx, n);
    if (n != 0) {
        ctx.frmMain.LayoutField.Unload(n);
    } else {
        // Element 0 belongs to the window: made fresh and hidden instead.
        const std::array<bool, kPropToolSlotCount> none{};
        LayoutFieldModel& e = ctx.frmMain.LayoutField[0];
        e.ResetField(none, true, true);
        e.SetVisible(false);
    }
    slot = FieldSlot{};
    ctx.editor.mouse.FieldHandleZones[static_cast<std::size_t>(n)].Clear();
}

// Closes the gaps left by removed fields without changing the stacking: Orders 0, 2, 5 become 0,
// 1, 2. A skipped slot uses up no number, so -2, 0, 3 becomes -2, 0, 1.
void RenumberFields(EditorContext& ctx) {
    std::int16_t k = 0;
    for (const std::int16_t f : AllFields(ctx)) {
        FieldSlot& s = FieldSlotAt(ctx, f);
        // A slot reserved for a field not yet shown keeps its mark.
        if (s.Order < 0) continue;
        s.Order = k++;
    }
}

// A slot whose field has been shown since no longer has the Reserved mark and is left alone. The
// try sits inside the loop so that one failure does not keep the remaining slots from being freed;
// an exception leaving a destructor would end the program.
FieldReservation::~FieldReservation() {
    for (const std::int16_t n : reserved_) {
        try {
            if (FieldSlotAt(ctx_, n).Order == SlotOrder::Reserved) FreeFieldSlot(ctx_, n);
        } catch (...) {
            // The command has failed and reported already; what cannot be
            // released here stays as it is.
        }
    }
}

bool ClrField(EditorContext& ctx) {
    return Guarded(ctx, "ClrField", [&] {
        const std::vector<std::int16_t> fields = AllFields(ctx);
        if (fields.empty()) return;
        for (const std::int16_t n : fields) {
            if (n != 0) {
                ctx.frmMain.LayoutField.Unload(n);
            } else {
                // Reserving slot 0 again makes the element fresh.
                ctx.frmMain.LayoutField[0].SetVisible(false);
            }
            FieldSlotAt(ctx, n) = FieldSlot{};
        }
        ctx.fields.FieldCount = 0;
    });
}

bool DeleteField(EditorContext& ctx, const std::vector<std::int16_t>& fieldNos) {
    return Guarded(ctx, "DeleteField", [&] {
        std::array<bool, kFieldSlotCount> removed{};
        for (const std::int16_t n : fieldNos) {
            // The range test keeps a bad number from indexing the array; such a number goes on to
            // FieldSlotAt instead.
            if (n >= 0 && n < kFieldSlotCount && removed[static_cast<std::size_t>(n)]) continue;
            // Read before FreeFieldSlot, which resets the slot and its Order. With FieldCount 4,
            // deleting 2, 2 and a reserved 5 gives 3: the repeat is skipped and the reserved one
            // was not counted.
            const bool shown = FieldSlotAt(ctx, n).Order >= 0;
            FreeFieldSlot(ctx, n);
            removed[static_cast<std::size_t>(n)] = true;
            if (shown) ctx.fields.FieldCount = Vb::ToInt16(static_cast<std::int64_t>(ctx.fields.FieldCount) - 1);
        }
        RenumberFields(ctx);
    });
}

bool RefreshField(EditorContext& ctx) {
    return Guarded(ctx, "RefreshField", [&] {
        const double zoom = ZoomToolPercent(ctx);
        const std::int16_t dpi = ctx.editor.baseImage.BaseImageDpi;
        // A floating-point division by zero would give infinity instead of raising, so the error
        // is raised by hand.
        if (dpi == 0) Raise(VbError::DivisionByZero);
        // The scale is a factor and PaintZoom a percentage: at zoom 50 and the reference dpi they
        // are 0.5 and 50, at twice that dpi 0.25 and 25.
        ctx.editor.view.DisplayScale = zoom / 100 / (dpi / kReferenceDpi);
        ImagingControlModel& area = ctx.frmMain.ledWorkArea;
        area.PaintZoom = zoom / (dpi / kReferenceDpi);
        if (area.AutoRepaint) area.ForceRepaint();
        Require(GetCurBaseImgSize(ctx, ctx.overlays.ViewImageWidth, ctx.overlays.ViewImageHeight));

        const std::vector<std::int16_t> fields = AllFields(ctx);
        std::vector<std::int16_t> guides;
        std::int16_t guideCount = 0;
        Require(GetTrgGuideline(ctx, false, guides, guideCount));

        // Every selected field asks for its name lists; they are filled once.
        FieldNameListHold lists(ctx.refresh.get());
        if (!fields.empty()) {
            std::vector<FieldShowPos> pos;
            std::int16_t count = 0;
            Require(GetShowPos(ctx, fields, pos, count));
            if (count > 0) {
                // Nothing else in this function sets the count again, so after a refresh it is
                // whatever ShowField makes of it.
                ctx.fields.FieldCount = 0;
                Require(ShowField(ctx, pos, true, false));
                // The snap state lasts only while nothing detaches it: a new
                // base image, no drag frame, no snap bits, guidelines dragged.
                const bool keepSnaps = !ctx.fields.ResetAbsorbOnRefresh &&
                                       ctx.frmMain.WorkFrameArea.FrameItemCount() >= 1 &&
                                       ctx.overlays.SelGuideCount == 0;
                for (const FieldShowPos& p : pos) {
                    FieldSlot& slot = FieldSlotAt(ctx, p.index);
                    Require(ChangeSelectMode(ctx, p.index, slot.Selected));
                    LayoutFieldModel& e = ctx.frmMain.LayoutField[p.index];
                    // Only a field that is attached keeps its links; otherwise the state and both
                    // guide numbers are cleared together, -1 meaning no guideline.
                    if (keepSnaps && e.AbsorbState != 0) continue;
                    e.AbsorbState = 0;
                    slot.HGuideNo = -1;
                    slot.VGuideNo = -1;
                }
            }
        }

        // Released by an explicit call, so that a failure here is raised like that of the other
        // steps.
        Require(lists.Release());

        if (guideCount > 0) Require(ShowGuideline(ctx, guides, false, false));

        std::vector<std::int16_t> areas;
        std::int16_t areaCount = 0;
        Require(GetTrgVagueArea(ctx, false, areas, areaCount, false));
        if (areaCount > 0) {
            std::vector<FieldShowPos> pos;
            std::int16_t count = 0;
            Require(GetShowPos2(ctx, areas, pos, count));
            if (count > 0) {
                Require(ShowVagueArea(ctx, pos, true, false));
                for (const std::int16_t a : areas) {
                    Require(ChangeVagueSelectMode(ctx, a, ctx.overlays.VagueAreaTable[static_cast<std::size_t>(a)].Selected));
                }
            }
        }
    });
}

// Positions are worked out from the slot's CtlX and CtlY, not from the element's last place, so
// repeated scrolling does not add up errors. An offset of -30 and a CtlX of 100 put the element at
// pixel 70, then converted to twips.
bool ScrollField(EditorContext& ctx) {
    return Guarded(ctx, "ScrollField", [&] {
        const std::vector<std::int16_t> fields = AllFields(ctx);
        const ImagingControlModel& area = ctx.frmMain.ledWorkArea;
        for (const std::int16_t n : fields) {
            const FieldSlot& slot = FieldSlotAt(ctx, n);
            LayoutFieldModel& e = ctx.frmMain.LayoutField[n];
            // Hidden while Left and Top change one after the other, so the half-moved position is
            // not shown.
            e.SetVisible(false);
            e.Left = (area.ImageDisplayLeft + static_cast<float>(slot.CtlX)) * kTwipsPerPixelX;
            e.Top = (area.ImageDisplayTop + static_cast<float>(slot.CtlY)) * kTwipsPerPixelY;
            e.SetVisible(true);
        }
    });
}
