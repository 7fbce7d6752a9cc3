#include "layoutfile/GuidelineVagueReader.h"

#include "common/ErrorConvention.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "context/ToolValues.h"
#include "fields/FieldTable.h"
#include "layoutfile/LayoutCodec.h"
#include "layoutfile/LayoutFormat.h"
#include "layoutfile/LayoutItemCheck.h"
#include "layoutfile/LayoutValueIo.h"
#include "overlays/Guidelines.h"

#include <QSet>

#include <algorithm>
#include <optional>

namespace {

// A "vaguearea" value after the layout item check, as a 32-bit whole number
// (a fraction rounds half to even); 0 when it is missing or empty.
std::int32_t VagueValue(EditorContext& ctx, const QString& file, FieldKey key) {
    QString raw;
    Require(ReadLayoutValue(ctx, file, LayoutSection::VagueArea, KeyName(key), raw));
    bool ok = false;
    QString checked;
    Require(CheckLayoutItem(ctx, raw, LytCheckFlag::Required, ok, checked));
    return ok ? Vb::TextToInt32(checked) : 0;
}

// Whether guideline number `guideNo` is in the table with the direction
// `direction`. A number outside the table names none.
bool NamesGuideline(EditorContext& ctx, std::int16_t guideNo, std::int32_t direction) {
    if (guideNo < 0 || guideNo >= ctx.overlays.GuidelineLimit) return false;
    const GuidelineInfo& g = GuidelineAt(ctx, guideNo);
    return g.Used() && g.UniqueNo == guideNo && g.Direction == direction;
}

// Clears the links of field `n` that name no guideline of their direction,
// together with the snap bits of that axis; a link of -1 stays as it is.
void ClearLostLinks(EditorContext& ctx, std::int16_t n) {
    FieldSlot& slot = FieldSlotAt(ctx, n);
    LayoutFieldModel& e = ctx.frmMain.LayoutField[n];
    if (slot.HGuideNo != -1 && !NamesGuideline(ctx, slot.HGuideNo, GuideDirection::Horizontal)) {
        slot.HGuideNo = -1;
        e.AbsorbState &= ~AbsorbEdge::YBits;
    }
    if (slot.VGuideNo != -1 && !NamesGuideline(ctx, slot.VGuideNo, GuideDirection::Vertical)) {
        slot.VGuideNo = -1;
        e.AbsorbState &= ~AbsorbEdge::XBits;
    }
}

// How many keys of the section "guideline" of `file` hold a value the
// reader above never reads: every key other than "ガイドライン" n for n below
// the guideline limit (a number past the limit, or another name), unless
// its value is empty. The writer puts down no other key, so each is
// something the file would lose.
std::int32_t GuidelineKeysNotRead(EditorContext& ctx, const QString& file) {
    QSet<QString> read;
    for (std::int32_t n = 0; n < ctx.overlays.GuidelineLimit; ++n) read.insert(GuidelineKey(n).toCaseFolded());
    QStringList keys;
    Require(ReadKeyNames(ctx, file, LayoutSection::Guideline, keys));
    std::int32_t notRead = 0;
    for (const QString& key : keys) {
        if (read.contains(key.toCaseFolded())) continue;
        QString value;
        Require(ReadLayoutValue(ctx, file, LayoutSection::Guideline, key, value));
        if (!value.isEmpty()) ++notRead;
    }
    return notRead;
}

}  // namespace

bool SetLoadVague(EditorContext& ctx, const QString& file, std::vector<FieldShowPos>& positions,
                  std::int16_t& count) {
    positions.clear();
    count = 0;
    return Guarded(ctx, "SetLoadVague", [&] {
        // One check of the file for changes for all its keys.
        IniStore::Batch batch(ctx.services.ini);
        const std::int32_t x = VagueValue(ctx, file, FieldKey::PosX);
        const std::int32_t y = VagueValue(ctx, file, FieldKey::PosY);
        LayoutFieldModel& area = ctx.frmMain.VagueArea[0];
        // The corner comes from the numbers: -0 counts from the left or top.
        area.Origin = LayoutCodec::OriginFromMarks(x < 0, y < 0);
        const std::int32_t width = std::max(VagueValue(ctx, file, FieldKey::Width), 0);
        const std::int32_t height = std::max(VagueValue(ctx, file, FieldKey::Height), 0);
        if (width == 0 && height == 0) return;  // no vague area

        area.FieldKind = FieldKindCode::Rectangle;
        area.CompPattern = 1;
        area.Zoom = Vb::ToInt16(ZoomToolPercent(ctx));
        const BaseImageFacts& image = ctx.editor.baseImage;
        std::int32_t shownX = 0, shownY = 0;
        Require(GetShowPosNotLine(ctx, area.Origin, OriginCode::TopLeft, image.BaseImageWidthMm,
                                  image.BaseImageHeightMm, LayoutCodec::CornerDistance(x),
                                  LayoutCodec::CornerDistance(y), shownX, shownY));
        FieldShowPos p;
        p.index = 0;
        p.x = shownX;
        p.y = shownY;
        p.width = width;
        p.height = height;
        positions.push_back(p);
        count = 1;
    });
}

bool LoadGuideline(EditorContext& ctx, const QString& file, std::vector<std::int16_t>& guideNos,
                   std::int16_t& count) {
    guideNos.clear();
    count = 0;
    const bool read = Guarded(ctx, "LoadGuideline", [&] {
        // One check of the file for changes for all its keys.
        IniStore::Batch batch(ctx.services.ini);
        std::vector<std::int16_t> fields;
        std::int16_t fieldCount = 0;
        Require(GetTrgField(ctx, false, fields, fieldCount, true));

        // A failed read gives back every slot it reserved; a complete one
        // leaves them reserved for the open flow, which shows the guidelines.
        GuidelineReservation reservation(ctx);
        // Number n into slot n, so that a guideline's number stays its slot
        // index; numbers beyond the table are never read.
        for (std::int32_t n = 0; n < ctx.overlays.GuidelineLimit; ++n) {
            QString value;
            Require(ReadLayoutValue(ctx, file, LayoutSection::Guideline, GuidelineKey(n), value));
            const std::optional<LayoutCodec::GuidelineEntry> entry = LayoutCodec::GuidelineFromText(value);
            if (!entry) continue;
            const std::int16_t slot = Vb::ToInt16(static_cast<std::int64_t>(n));
            Require(ReserveGuidelineSlot(ctx, slot));
            reservation.Add(slot);
            GuidelineInfo& g = GuidelineAt(ctx, slot);
            g.UniqueNo = slot;
            g.Direction = entry->direction;
            g.Pos = entry->position;
            guideNos.push_back(slot);
            count = Vb::ToInt16(static_cast<std::int64_t>(count) + 1);
        }

        for (const std::int16_t n : fields) ClearLostLinks(ctx, n);
        ctx.layoutFile.NotLoaded.GuidelinesNotRead = GuidelineKeysNotRead(ctx, file);
        reservation.Keep();
    });
    if (!read) {
        guideNos.clear();
        count = 0;
    }
    return read;
}
