/*
 * Copies field properties into a buffer held in the editor context and makes new fields from that
 * buffer. CopyField replaces CopyBuffer and CopyCount together; PasteField reads them, cuts them
 * when the table lacks room, and otherwise leaves them for further pastes. A paste has a fixed
 * order: reserve slots and fill their elements, read the positions, move the whole set by one
 * common offset, show it, and only then hand out group numbers. Records and pasted slot numbers
 * are matched by index throughout, so neither list may be reordered or filtered on the way.
 */
#include "fields/CopyPaste.h"

#include "common/ErrorConvention.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "context/ToolValues.h"
#include "fields/FieldDisplay.h"
#include "fields/FieldOrder.h"
#include "fields/FieldRecord.h"
#include "fields/FieldRemoval.h"
#include "fields/FieldTable.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

constexpr std::int32_t kTooManyToPaste = 1217;

// The union of the fields' rectangles in whole millimetres.
PosRect UnionRect(EditorContext& ctx, const std::vector<FieldShowPos>& pos) {
    PosRect all;
    for (std::size_t i = 0; i < pos.size(); ++i) {
        PosRect r;
        Require(GetWorkPos(ctx, pos[i], r));
        // The first rectangle seeds the union, so the default values of `all` never count towards
        // it. Lefts of 10 and 25 with rights of 30 and 60 give 10 to 60.
        if (i == 0) {
            all = r;
            continue;
        }
        all.left = std::min(all.left, r.left);
        all.top = std::min(all.top, r.top);
        all.right = std::max(all.right, r.right);
        all.bottom = std::max(all.bottom, r.bottom);
    }
    return all;
}

// Reserves one slot per record and gives each element its record, unsnapped.
std::vector<std::int16_t> MakeElements(EditorContext& ctx, const std::vector<DefProp>& records,
                                       FieldReservation& reservation) {
    std::vector<std::int16_t> pasted;
    // All slots are reserved before the first element is written, so a reservation that fails does
    // so with no element filled yet.
    for (std::size_t i = 0; i < records.size(); ++i) {
        std::int16_t slot = -1;
        bool ok = false;
        Require(ReserveNewField(ctx, slot, ok));
        // The count was cut to the free slots, so one is always free.
        if (!ok) Raise(VbError::SubscriptOutOfRange);
        reservation.Add(slot);
        pasted.push_back(slot);
    }
    const std::int16_t zoom = Vb::ToInt16(ZoomToolPercent(ctx));
    for (std::size_t i = 0; i < records.size(); ++i) {
        LayoutFieldModel& e = ctx.frmMain.LayoutField[pasted[i]];
        WriteFieldRecord(e, records[i], zoom);
        e.AbsorbState = 0;
        e.VagueFlag = false;
        // The record carries 0 for both guide numbers, but a slot marks a missing snap link with
        // -1, so the links are cleared here, after the record is written.
        FieldSlot& s = FieldSlotAt(ctx, pasted[i]);
        s.HGuideNo = -1;
        s.VGuideNo = -1;
    }
    return pasted;
}

// One new group number per distinct copied group number, in order of first
// appearance; each number is taken once the previous one is in use.
void Regroup(EditorContext& ctx, const std::vector<DefProp>& records, const std::vector<std::int16_t>& pasted) {
    // Pairs of copied and new group number. With copied groups 4, 0, 4, 7 and NewGroupNo giving 9
    // and then 10, the copies end up in groups 9, 0, 9, 10.
    std::vector<std::pair<std::int16_t, std::int16_t>> copiedToNew;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::int16_t copied = records[i].GroupNo;
        if (copied == 0) continue;  // new slots start ungrouped
        // A copy that could not be shown was not added.
        if (!FieldSlotAt(ctx, pasted[i]).Used()) continue;
        auto it = std::find_if(copiedToNew.begin(), copiedToNew.end(),
                               [copied](const auto& entry) { return entry.first == copied; });
        if (it == copiedToNew.end()) {
            copiedToNew.emplace_back(copied, NewGroupNo(ctx));
            it = std::prev(copiedToNew.end());
        }
        FieldSlotAt(ctx, pasted[i]).GroupNo = it->second;
    }
}

}  // namespace

bool CopyField(EditorContext& ctx, const std::vector<std::int16_t>& fieldNos) {
    return Guarded(ctx, "CopyField", [&] {
        // Records are built in a local list, so the current copy buffer stays usable until every
        // listed field has been read.
        std::vector<DefProp> records(fieldNos.size());
        for (std::size_t i = 0; i < fieldNos.size(); ++i) {
            const std::int16_t n = fieldNos[i];
            DefProp& r = records[i];
            ReadFieldRecord(ctx.frmMain.LayoutField[n], FieldSlotAt(ctx, n), r);
            r.AbsorbState = 0;
            r.HGuideNo = 0;
            r.VGuideNo = 0;
            r.VagueFlag = false;
        }
        // Taken before the move, which gives the records away, and before the buffer is touched,
        // so a failing conversion still finds the old buffer and count matching.
        const std::int16_t count = Vb::ToInt16(static_cast<std::int64_t>(records.size()));
        ctx.fields.CopyBuffer = std::move(records);
        ctx.fields.CopyCount = count;
    });
}

bool PasteField(EditorContext& ctx) {
    return Guarded(ctx, "PasteField", [&] {
        FieldEngineState& fields = ctx.fields;
        const std::int32_t freeSlots = kFieldSlotCount - fields.FieldCount;
        if (fields.CopyCount + fields.FieldCount > kFieldSlotCount) {
            Require(ShowMessage(ctx, kTooManyToPaste, ctx.common.MsgResult, kProgramTitle, QString(),
                                MainWindowHandle(ctx)));
            if (ctx.common.MsgResult != MsgButton::Yes) return;
            // A full table takes nothing; the buffer stays for later.
            if (freeSlots <= 0) return;
            // The front of the buffer survives: with 5 records and 3 free slots, records 0 to 2
            // stay. The check above keeps a negative number from turning into a huge size here.
            fields.CopyBuffer.resize(static_cast<std::size_t>(freeSlots));
            fields.CopyCount = static_cast<std::int16_t>(freeSlots);
        }
        if (fields.CopyCount <= 0) return;
        // A reference, not a copy: the paste only reads the buffer. MakeElements goes by the
        // buffer's size and not by CopyCount, so the two must agree.
        const std::vector<DefProp>& records = fields.CopyBuffer;

        FieldReservation reservation(ctx);
        const std::vector<std::int16_t> pasted = MakeElements(ctx, records, reservation);
        std::vector<FieldShowPos> pos;
        std::int16_t count = 0;
        Require(GetShowPos(ctx, pasted, pos, count));

        // The set keeps its arrangement; its union lands centred in the view.
        const PosRect all = UnionRect(ctx, pos);
        std::int16_t x = 0, y = 0;
        Require(GetFieldCenterPos(ctx, Vb::ToInt16(static_cast<std::int64_t>(all.right) - all.left),
                                  Vb::ToInt16(static_cast<std::int64_t>(all.bottom) - all.top), x, y));
        // One offset serves the whole set. If the union starts at 10 and is to start at 100, dx is
        // 90, and a field at 25 goes to 115, still 15 from the left edge of the set.
        const double dx = static_cast<double>(x) - all.left;
        const double dy = static_cast<double>(y) - all.top;
        for (FieldShowPos& p : pos) {
            p.x += dx;
            p.y += dy;
            if (ctx.frmMain.LayoutField[p.index].FieldKind == FieldKindCode::Line) {
                p.width += dx;  // the end point
                p.height += dy;
            }
        }
        Require(ShowField(ctx, pos, true, true));
        // Has to follow ShowField, because Regroup skips slots that are not in use, and a copy's
        // slot counts as used only once it has been shown.
        Regroup(ctx, records, pasted);
    });
}
