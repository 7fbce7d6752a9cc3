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

#include <memory>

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
        // The field was part of the layout at this level: one that cannot
        // be shown now is told as a field of the layout taken out of it.
        s.Shown = std::make_shared<DefProp>(r);
    }
    std::vector<FieldShowPos> pos;
    std::int16_t count = 0;
    Require(GetShowPos(ctx, fieldNos, pos, count));
    Require(ShowField(ctx, pos, true, false));
    // A field that could not be shown is gone: its slot stays free.
    for (std::size_t k = 0; k < n; ++k) {
        FieldSlot& s = FieldSlotAt(ctx, fieldNos[k]);
        if (s.Used()) s.GroupNo = snap.fields.at(k).GroupNo;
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

// Every field, bottom-most first, and every guideline, in ascending Order.
struct LayoutLists {
    std::vector<std::int16_t> fields;
    std::int16_t fieldCount = 0;
    std::vector<std::int16_t> guides;
    std::int16_t guideCount = 0;
};

LayoutLists ListLayout(EditorContext& ctx) {
    LayoutLists l;
    Require(GetTrgField(ctx, false, l.fields, l.fieldCount, true));
    Require(GetTrgGuideline(ctx, false, l.guides, l.guideCount));
    return l;
}

// Fills the store's spare record with a snapshot of the layout; it becomes
// a level only once the caller pushes it.
void TakeSnapshot(EditorContext& ctx) {
    const LayoutLists l = ListLayout(ctx);
    UndoSnapshot& snap = ctx.fields.undo.Spare();
    const auto n = static_cast<std::size_t>(l.fieldCount);
    const auto g = static_cast<std::size_t>(l.guideCount);
    if (n > snap.fields.size() || g > snap.guides.size()) Raise(VbError::SubscriptOutOfRange);
    for (std::size_t k = 0; k < n; ++k) {
        const std::int16_t f = l.fields[k];
        ReadFieldRecord(ctx.frmMain.LayoutField[f], FieldSlotAt(ctx, f), snap.fields[k]);
    }
    for (std::size_t k = 0; k < g; ++k) snap.guides[k] = GuidelineAt(ctx, l.guides[k]);
    snap.fieldCount = l.fieldCount;
    snap.guideCount = l.guideCount;
}

// Whether the layout is still the one the spare record holds.
bool SameAsSpare(EditorContext& ctx) {
    const LayoutLists l = ListLayout(ctx);
    const UndoSnapshot& snap = ctx.fields.undo.Spare();
    if (l.fieldCount != snap.fieldCount || l.guideCount != snap.guideCount) return false;
    DefProp now;
    for (std::size_t k = 0; k < static_cast<std::size_t>(l.fieldCount); ++k) {
        const std::int16_t f = l.fields[k];
        ReadFieldRecord(ctx.frmMain.LayoutField[f], FieldSlotAt(ctx, f), now);
        if (!(now == snap.fields.at(k))) return false;
    }
    for (std::size_t k = 0; k < static_cast<std::size_t>(l.guideCount); ++k) {
        if (!(GuidelineAt(ctx, l.guides[k]) == snap.guides.at(k))) return false;
    }
    return true;
}

}  // namespace

bool StockUndo(EditorContext& ctx) {
    return Guarded(ctx, "StockUndo", [&] {
        TakeSnapshot(ctx);
        ctx.fields.undo.Push();
    });
}

bool HoldUndo(EditorContext& ctx) {
    return Guarded(ctx, "StockUndo", [&] { TakeSnapshot(ctx); });
}

bool KeepHeldUndo(EditorContext& ctx, bool& changed) {
    return Guarded(ctx, "StockUndo", [&] {
        if (!changed) changed = !SameAsSpare(ctx);
        if (changed) ctx.fields.undo.Push();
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
