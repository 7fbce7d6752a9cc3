#include "fields/Undo.h"

#include "common/ErrorConvention.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "context/ToolValues.h"
#include "fields/FieldDisplay.h"
#include "fields/FieldRecord.h"
#include "fields/FieldRemoval.h"
#include "fields/FieldTable.h"
#include "overlays/GuidelineCommands.h"
#include "overlays/Guidelines.h"

namespace {

void RestoreFields(EditorContext& ctx, const UndoSnapshot& snap) {
    const auto n = static_cast<std::size_t>(snap.fieldCount);
    FieldReservation reservation(ctx);
    std::vector<std::int16_t> fieldNos;
    for (std::size_t k = 0; k < n; ++k) {
        std::int16_t slot = -1;
        bool ok = false;
        Require(ReserveNewField(ctx, slot, ok));
        reservation.Add(slot);
        fieldNos.push_back(slot);
    }
    const std::int16_t zoom = Vb::ToInt16(ZoomToolPercent(ctx));
    for (std::size_t k = 0; k < n; ++k) {
        const DefProp& r = snap.fields.at(k);
        WriteFieldRecord(ctx.frmMain.LayoutField[fieldNos[k]], r, zoom);
        FieldSlot& s = FieldSlotAt(ctx, fieldNos[k]);
        s.HGuideNo = r.HGuideNo;
        s.VGuideNo = r.VGuideNo;
    }
    std::vector<FieldShowPos> pos;
    std::int16_t count = 0;
    Require(GetShowPos(ctx, fieldNos, pos, count));
    Require(ShowField(ctx, pos, true, false));
    for (std::size_t k = 0; k < n; ++k) {
        FieldSlotAt(ctx, fieldNos[k]).GroupNo = snap.fields.at(k).GroupNo;
    }
}

// Each guideline comes back into the slot of its UniqueNo, so that the
// number stays its slot index and no later guideline can repeat it.
void RestoreGuidelines(EditorContext& ctx, const UndoSnapshot& snap) {
    std::vector<std::int16_t> guideNos;
    for (std::size_t i = 0; i < static_cast<std::size_t>(snap.guideCount); ++i) {
        const GuidelineInfo& stored = snap.guides.at(i);
        Require(ReserveGuidelineSlot(ctx, stored.UniqueNo));
        GuidelineInfo& g = GuidelineAt(ctx, stored.UniqueNo);
        g = stored;
        g.Selected = false;
        guideNos.push_back(stored.UniqueNo);
    }
    Require(ShowGuideline(ctx, guideNos, true, false));
}

}  // namespace

bool StockUndo(EditorContext& ctx) {
    return Guarded(ctx, "StockUndo", [&] {
        std::vector<std::int16_t> fields;
        std::int16_t n = 0;
        Require(GetTrgField(ctx, false, fields, n, true));
        std::vector<std::int16_t> guides;
        std::int16_t g = 0;
        Require(GetTrgGuideline(ctx, false, guides, g));

        // The snapshot fills the spare record; it becomes a level only once
        // it is complete.
        UndoStore& store = ctx.fields.undo;
        UndoSnapshot& snap = store.Spare();
        if (static_cast<std::size_t>(n) > snap.fields.size() || static_cast<std::size_t>(g) > snap.guides.size()) {
            Raise(VbError::SubscriptOutOfRange);
        }
        for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k) {
            const std::int16_t f = fields[k];
            ReadFieldRecord(ctx.frmMain.LayoutField[f], FieldSlotAt(ctx, f),
                            snap.fields[k]);
        }
        for (std::size_t k = 0; k < static_cast<std::size_t>(g); ++k) snap.guides[k] = GuidelineAt(ctx, guides[k]);
        snap.fieldCount = n;
        snap.guideCount = g;
        store.Push();
    });
}

bool SetUndo(EditorContext& ctx) {
    return Guarded(ctx, "SetUndo", [&] {
        UndoStore& store = ctx.fields.undo;
        if (store.UndoLevel < 0) return;
        const UndoSnapshot& snap = store.At(store.UndoLevel);

        std::vector<std::int16_t> fields;
        std::int16_t n = 0;
        Require(GetTrgField(ctx, false, fields, n, true));
        if (n > 0) Require(DeleteField(ctx, fields));
        std::vector<std::int16_t> guides;
        std::int16_t g = 0;
        Require(GetTrgGuideline(ctx, false, guides, g));
        if (g > 0) Require(DeleteGuideline(ctx, guides));

        if (snap.fieldCount > 0) RestoreFields(ctx, snap);
        if (snap.guideCount > 0) RestoreGuidelines(ctx, snap);
        store.Pop();
    });
}
