#include "layoutfile/FieldSectionReader.h"

#include "common/ErrorConvention.h"
#include "common/FieldGeometry.h"
#include "common/Rounding.h"
#include "common/TextHelpers.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "context/ToolValues.h"
#include "fields/FieldRemoval.h"
#include "fields/FieldTable.h"
#include "layoutfile/LayoutCodec.h"
#include "layoutfile/LayoutFormat.h"
#include "layoutfile/LayoutItemCheck.h"
#include "layoutfile/LayoutValueIo.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

const QString kDefaultFontName = QStringLiteral("ＭＳ Ｐゴシック");
const QString kStringItem = QStringLiteral("文字列項目");
const QString kImageItem = QStringLiteral("画像項目");
const QString kStampItem = QStringLiteral("スタンプ項目");

// The whole numbers the writer puts down for a key. Any other number (a
// negative size, pattern 9, date type 7, line width 0) gets the reader's
// default for the key, like a missing value. Sizes are ranged only for the
// kinds whose sizes are no line end points.
struct ProducedRange {
    FieldKey key;
    std::int64_t low;
    std::int64_t high;
};
constexpr ProducedRange kProduced[] = {
    {FieldKey::Group, 0, std::numeric_limits<std::int16_t>::max()},
    {FieldKey::CompPattern, 0, 6},
    {FieldKey::AbsorbState, 0, 15},
    {FieldKey::FontSize, 1, std::numeric_limits<std::int16_t>::max()},
    {FieldKey::TextAlign, 0, 2},
    {FieldKey::SizePriority, 0, 2},
    {FieldKey::FitMode, 0, 2},
    {FieldKey::LineWidth, 1, 655},
    {FieldKey::StampType, 0, 2},
    {FieldKey::StampDateType, 0, 4},
};

bool Produced(FieldKey key, std::int64_t value) {
    for (const ProducedRange& r : kProduced) {
        if (r.key == key) return value >= r.low && value <= r.high;
    }
    return true;
}

// Reads the keys of one field section.
class SectionReader {
public:
    SectionReader(EditorContext& ctx, const QString& file, const QString& section)
        : ctx_(ctx), file_(file), section_(section) {}

    // The value after the layout item check; nothing when it is missing or
    // empty.
    std::optional<QString> Text(FieldKey key) {
        QString raw;
        Require(ReadLayoutValue(ctx_, file_, section_, KeyName(key), raw));
        bool ok = false;
        QString checked;
        Require(CheckLayoutItem(ctx_, raw, LytCheckFlag::Required, ok, checked));
        if (!ok) return std::nullopt;
        return checked;
    }
    QString TextOr(FieldKey key, const QString& fallback) {
        return Text(key).value_or(fallback);
    }

    // Whole numbers of the three widths; a value that is no number or does
    // not fit the width throws, one the writer never produces gives the
    // default.
    std::int32_t Long(FieldKey key, std::int32_t fallback) {
        return Whole(key, fallback, [](const QString& v) { return Vb::TextToInt32(v); });
    }
    std::int16_t Integer(FieldKey key, std::int16_t fallback) {
        return static_cast<std::int16_t>(
            Whole(key, fallback, [](const QString& v) { return Vb::TextToInt16(v); }));
    }
    std::uint8_t Byte(FieldKey key, std::uint8_t fallback) {
        return static_cast<std::uint8_t>(
            Whole(key, fallback, [](const QString& v) { return Vb::ToByte(Vb::TextToDouble(v)); }));
    }
    // The number of a flag-like key, converted as a Byte or an Integer;
    // nothing when missing. The caller decides which numbers name a state.
    std::optional<std::int64_t> Number(FieldKey key, bool asByte) {
        const std::optional<QString> v = Text(key);
        if (!v) return std::nullopt;
        return asByte ? std::int64_t{Vb::ToByte(Vb::TextToDouble(*v))}
                      : std::int64_t{Vb::TextToInt16(*v)};
    }

    // A colour "red,green,blue"; one with a part outside 0 to 255 (which
    // the writer never produces) gets the default, like a missing value.
    std::int32_t Color(FieldKey key, std::int32_t fallback) {
        std::optional<QString> v = Text(key);
        if (!v) return fallback;
        std::int32_t value = 0;
        Require(CalcColor(ctx_, true, *v, value));
        return LayoutCodec::ColorPartsInRange(*v) ? value : fallback;
    }

private:
    template <class Convert>
    std::int32_t Whole(FieldKey key, std::int32_t fallback, Convert convert) {
        const std::optional<QString> v = Text(key);
        if (!v) return fallback;
        const std::int64_t value = convert(*v);
        return Produced(key, value) ? static_cast<std::int32_t>(value) : fallback;
    }

    EditorContext& ctx_;
    const QString& file_;
    QString section_;
};

// Gives a dropped section's slot back: its element unloaded, or element 0
// made fresh.
void DropSection(EditorContext& ctx, std::int16_t slot) {
    if (slot != 0) {
        ctx.frmMain.LayoutField.Unload(slot);
    } else {
        const std::array<bool, kPropToolSlotCount> none{};
        ctx.frmMain.LayoutField[0].ResetField(none, true, true);
    }
    ctx.fields.FieldTable.at(static_cast<size_t>(slot)).Order = SlotOrder::Free;
}

void ReadStringKeys(EditorContext& ctx, SectionReader& r, LayoutFieldModel& e) {
    e.FontName = r.TextOr(FieldKey::FontName, kDefaultFontName);
    if (const auto weight = r.Number(FieldKey::FontWeight, false)) {
        if (const auto bold = LayoutCodec::BoldFromWeight(*weight)) e.FontBold = *bold;
    } else {
        e.FontBold = false;
    }
    if (const auto italic = r.Number(FieldKey::FontItalic, true)) {
        if (const auto flag = LayoutCodec::FlagFromNumber(*italic)) e.FontItalic = *flag;
    } else {
        e.FontItalic = false;
    }
    e.FontSize = r.Integer(FieldKey::FontSize, 32);
    const std::optional<QString> points = r.Text(FieldKey::DispFontSize);
    const float read = points ? LayoutCodec::SingleFromText(*points) : 0.0f;
    if (points && std::isfinite(read) && read > 0) {
        e.DispFontSize = read;
    } else {
        Require(GetStdFontSizePt(ctx, static_cast<std::int16_t>(e.FontSize), e.DispFontSize));
    }
    e.ForeColor = r.Color(FieldKey::ForeColor, 0);
    e.BackColor = r.Color(FieldKey::BackColor, 16777215);
    if (const auto style = r.Number(FieldKey::BackStyle, true)) {
        if (const auto member = LayoutCodec::BackStyleFromNumber(*style)) e.BackStyle = *member;
    } else {
        e.BackStyle = 0;
    }
    e.TextAlign = r.Byte(FieldKey::TextAlign, 0);
    e.SizePriority = r.Byte(FieldKey::SizePriority, 0);
    e.DispString = r.TextOr(FieldKey::DispString, kStringItem);
    if (const auto frame = r.Number(FieldKey::Frame, true)) {
        if (const auto flag = LayoutCodec::FlagFromNumber(*frame)) e.FieldFrame = *flag;
    } else {
        e.FieldFrame = false;
    }
}

// The picture path: the stored form made absolute by the path library.
void ReadPicturePath(EditorContext& ctx, SectionReader& r, LayoutFieldModel& e) {
    const QString stored = r.Text(FieldKey::DispImage).value_or(QString());
    const std::optional<QString> absolute = CompImage::AbsPath(ctx.services.compImage.get(), stored);
    if (!absolute) throw AlreadyReported{};
    QString path;
    Require(DeleteLastNULL(ctx, *absolute, path));
    bool ok = false;
    QString checked;
    Require(CheckLayoutItem(ctx, path, LytCheckFlag::Required, ok, checked));
    e.DispImage = ok ? checked : kImageItem;
}

void ReadStampKeys(SectionReader& r, LayoutFieldModel& e) {
    e.StampType = r.Integer(FieldKey::StampType, 0);
    e.FontName = r.TextOr(FieldKey::FontName, kDefaultFontName);
    e.ForeColor = r.Color(FieldKey::StampColor, 255);
    const std::optional<QString> vague = r.Text(FieldKey::VagueFlag);
    e.VagueFlag = vague ? LayoutCodec::TruthFromText(*vague) : false;
    e.TopString = r.TextOr(FieldKey::TopString, QStringLiteral("上段"));
    e.CenterString = r.TextOr(FieldKey::CenterString, QStringLiteral("中段"));
    e.BottomString = r.TextOr(FieldKey::BottomString, QStringLiteral("下段"));
    e.TopFieldName = r.TextOr(FieldKey::TopFieldName, QStringLiteral("上段文字列項目"));
    e.CenterFieldName = r.TextOr(FieldKey::CenterFieldName, QStringLiteral("中段文字列項目"));
    e.BottomFieldName = r.TextOr(FieldKey::BottomFieldName, QStringLiteral("下段文字列項目"));
    e.StampDateType = r.Long(FieldKey::StampDateType, 0);
}

// Reads section n into a newly reserved field, listed in `reservation`;
// appends its show position and group unless the section has no kind.
void ReadSection(EditorContext& ctx, const QString& file, std::int16_t n,
                 FieldReservation& reservation, std::vector<FieldShowPos>& positions,
                 std::int16_t& count, std::vector<std::int16_t>& groups, std::optional<std::int16_t>& zoom) {
    std::int16_t slot = -1;
    bool reserved = false;
    Require(ReserveNewField(ctx, slot, reserved));
    if (!reserved) Raise(VbError::SubscriptOutOfRange);  // more sections than slots
    reservation.Add(slot);
    LayoutFieldModel& e = ctx.frmMain.LayoutField[slot];
    FieldSlot& s = ctx.fields.FieldTable.at(static_cast<size_t>(slot));
    SectionReader r(ctx, file, LayoutSection::Field(n));

    const std::optional<QString> kindName = r.Text(FieldKey::Kind);
    if (!kindName) {
        DropSection(ctx, slot);
        return;
    }
    // Another text keeps the kind of the fresh element.
    if (const std::int32_t kind = FieldKindFromName(*kindName); kind >= 0) e.FieldKind = kind;
    const std::int32_t kind = e.FieldKind;
    const bool line = kind == FieldKindCode::Line;

    const QString xText = r.TextOr(FieldKey::PosX, QStringLiteral("0"));
    const QString yText = r.TextOr(FieldKey::PosY, QStringLiteral("0"));
    e.Origin = LayoutCodec::OriginFromMarks(LayoutCodec::HasCornerMark(xText), LayoutCodec::HasCornerMark(yText));
    std::int32_t width = r.Long(FieldKey::Width, 100);
    std::int32_t height = r.Integer(FieldKey::Height, 100);
    if (!line) {
        if (width < 0) width = 100;
        if (height < 0) height = 100;
    }
    const std::int16_t group = r.Integer(FieldKey::Group, 0);
    e.CompPattern = r.Byte(FieldKey::CompPattern, 1);
    e.AbsorbState = r.Integer(FieldKey::AbsorbState, 0);
    s.HGuideNo = r.Integer(FieldKey::HGuide, -1);
    s.VGuideNo = r.Integer(FieldKey::VGuide, -1);

    if (kind == FieldKindCode::String) ReadStringKeys(ctx, r, e);
    if (kind == FieldKindCode::String || kind == FieldKindCode::Image ||
        kind == FieldKindCode::Stamp) {
        e.FieldName = r.TextOr(FieldKey::FieldName, kind == FieldKindCode::String  ? kStringItem
                                                    : kind == FieldKindCode::Image ? kImageItem
                                                                                   : kStampItem);
        const std::int16_t angle = r.Integer(FieldKey::RotationAngle, 0);
        e.RotationAngle = IsRightAngle(angle) ? angle : std::int16_t{0};
    }
    if (kind == FieldKindCode::Image) {
        e.FitMode = r.Byte(FieldKey::FitMode, 1);
        ReadPicturePath(ctx, r, e);
    }
    if (kind == FieldKindCode::String || line || kind == FieldKindCode::Rectangle ||
        kind == FieldKindCode::Circle) {
        // A real number rounded half to even, unlike the other whole numbers.
        const std::optional<QString> lineWidth = r.Text(FieldKey::LineWidth);
        const std::int16_t pixels = lineWidth ? Vb::ToInt16(Vb::TextToDouble(*lineWidth)) : 1;
        e.LineWidth = Produced(FieldKey::LineWidth, pixels) ? pixels : std::int16_t{1};
        e.LineColor = r.Color(FieldKey::LineColor, 0);
    }
    if (line) {
        const std::int32_t start = r.Byte(FieldKey::StartArrow, 0);
        const std::int32_t end = r.Byte(FieldKey::EndArrow, 0);
        e.ArrowType = LayoutCodec::ArrowTypeFromFlags(start, end);
    }

    // Read once, at the first field that takes it: nothing here changes
    // the zoom tool.
    if (!zoom) zoom = Vb::ToInt16(ZoomToolPercent(ctx));
    e.Zoom = *zoom;

    const auto at = static_cast<size_t>(count);
    positions.resize(at + 1);
    groups.resize(at + 1);
    const std::int32_t x = LayoutCodec::CornerDistance(Vb::TextToInt32(xText));
    const std::int32_t y = LayoutCodec::CornerDistance(Vb::TextToInt32(yText));
    const std::int32_t imageW = ctx.editor.baseImage.BaseImageWidthMm;
    const std::int32_t imageH = ctx.editor.baseImage.BaseImageHeightMm;
    FieldShowPos& p = positions[at];
    p.index = slot;
    if (line) {
        PosRect shown;
        const PosRect stored{x, y, LayoutCodec::CornerDistance(width), LayoutCodec::CornerDistance(height)};
        Require(GetShowPosLine(ctx, e.Origin, OriginCode::TopLeft, imageW, imageH, stored, shown));
        p.x = shown.left;
        p.y = shown.top;
        p.width = shown.right;
        p.height = shown.bottom;
    } else {
        std::int32_t shownX = 0, shownY = 0;
        Require(GetShowPosNotLine(ctx, e.Origin, OriginCode::TopLeft, imageW, imageH, x, y, shownX,
                                  shownY));
        p.x = shownX;
        p.y = shownY;
        p.width = width;
        p.height = height;
    }

    if (kind == FieldKindCode::Stamp) ReadStampKeys(r, e);
    groups[at] = group;
    ++count;
}

}  // namespace

bool SetLoadField(EditorContext& ctx, const QString& file,
                  const std::vector<std::int16_t>& sectionNos, std::vector<FieldShowPos>& positions,
                  std::int16_t& count, std::vector<std::int16_t>& groups) {
    std::vector<std::int16_t> sections;
    return SetLoadField(ctx, file, sectionNos, positions, count, groups, sections);
}

bool SetLoadField(EditorContext& ctx, const QString& file,
                  const std::vector<std::int16_t>& sectionNos, std::vector<FieldShowPos>& positions,
                  std::int16_t& count, std::vector<std::int16_t>& groups, std::vector<std::int16_t>& sections) {
    return Guarded(ctx, "SetLoadField", [&] {
        // One check of the file for changes for all its keys.
        IniStore::Batch batch(ctx.services.ini);
        // A failed read gives back every slot it reserved; a complete one
        // leaves them reserved for the open flow, which shows the fields.
        FieldReservation reservation(ctx);
        std::optional<std::int16_t> zoom;
        sections.resize(static_cast<std::size_t>(std::max<std::int16_t>(count, 0)));
        for (const std::int16_t n : sectionNos) {
            const std::int16_t before = count;
            ReadSection(ctx, file, n, reservation, positions, count, groups, zoom);
            if (count != before) sections.push_back(n);
        }
        reservation.Keep();
    });
}
