#include "fields/FieldCreation.h"

#include "common/CoordinateConversion.h"
#include "common/ErrorConvention.h"
#include "common/FieldSizeMessage.h"
#include "common/Rounding.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "context/ToolValues.h"
#include "fields/FieldDisplay.h"
#include "fields/FieldRemoval.h"
#include "fields/FieldTable.h"
#include "fields/Undo.h"
#include "overlays/GuidelineSnap.h"
#include "overlays/Guidelines.h"

#include <algorithm>
#include <span>

namespace {

// Bit 1 of a mouse-up's flags: Shift, which turns snapping off.
constexpr std::int32_t kShiftFlag = 1;

// Text of the failure when the picture's size cannot be read.
const QString kToolFailure = QStringLiteral(" ツール処理エラー");

// Gives one member of a new element the value of its kind's default record.
using TakeDefault = void (*)(LayoutFieldModel&, const DefProp&);

template <auto ElementMember, auto RecordMember>
void Take(LayoutFieldModel& e, const DefProp& r) {
    e.*ElementMember = r.*RecordMember;
}

#define VELMORA_DEFAULT(member) &Take<&LayoutFieldModel::member, &DefProp::member>

// The members each kind takes from its default record, in the order the
// field control takes them; a stamp takes the second list after its zoom.
constexpr TakeDefault kStringDefaults[] = {
    VELMORA_DEFAULT(TextAlign), VELMORA_DEFAULT(BackStyle), VELMORA_DEFAULT(BackColor),
    VELMORA_DEFAULT(CompPattern), VELMORA_DEFAULT(FieldName), VELMORA_DEFAULT(FitMode),
    VELMORA_DEFAULT(FontBold), VELMORA_DEFAULT(FontItalic), VELMORA_DEFAULT(FontName),
    VELMORA_DEFAULT(FontSize), VELMORA_DEFAULT(DispFontSize), VELMORA_DEFAULT(ForeColor),
    VELMORA_DEFAULT(FieldFrame), VELMORA_DEFAULT(LineColor), VELMORA_DEFAULT(LineWidth),
    VELMORA_DEFAULT(Origin), VELMORA_DEFAULT(SizePriority), VELMORA_DEFAULT(RotationAngle),
    VELMORA_DEFAULT(DispString),
};
constexpr TakeDefault kImageDefaults[] = {
    VELMORA_DEFAULT(CompPattern), VELMORA_DEFAULT(FieldName), VELMORA_DEFAULT(FitMode),
    VELMORA_DEFAULT(Origin), VELMORA_DEFAULT(RotationAngle),
};
constexpr TakeDefault kLineDefaults[] = {
    VELMORA_DEFAULT(ArrowType), VELMORA_DEFAULT(CompPattern), VELMORA_DEFAULT(LineColor),
    VELMORA_DEFAULT(LineWidth), VELMORA_DEFAULT(Origin),
};
constexpr TakeDefault kFigureDefaults[] = {
    VELMORA_DEFAULT(CompPattern), VELMORA_DEFAULT(LineColor), VELMORA_DEFAULT(LineWidth),
    VELMORA_DEFAULT(Origin),
};
constexpr TakeDefault kStampDefaults[] = {
    VELMORA_DEFAULT(CompPattern), VELMORA_DEFAULT(FieldName), VELMORA_DEFAULT(FitMode),
    VELMORA_DEFAULT(Origin), VELMORA_DEFAULT(RotationAngle), VELMORA_DEFAULT(TopString),
    VELMORA_DEFAULT(CenterString), VELMORA_DEFAULT(BottomString), VELMORA_DEFAULT(FontName),
    VELMORA_DEFAULT(VagueFlag), VELMORA_DEFAULT(StampType),
};
constexpr TakeDefault kStampDefaultsAfterZoom[] = {
    VELMORA_DEFAULT(ForeColor), VELMORA_DEFAULT(TopFieldName), VELMORA_DEFAULT(CenterFieldName),
    VELMORA_DEFAULT(BottomFieldName), VELMORA_DEFAULT(StampDateType),
};

#undef VELMORA_DEFAULT

// A kind as its maker makes it.
struct KindDefaults {
    std::int32_t kind;
    std::span<const TakeDefault> beforeZoom;
    std::span<const TakeDefault> afterZoom;
};

constexpr KindDefaults kString{FieldKindCode::String, kStringDefaults, {}};
constexpr KindDefaults kImage{FieldKindCode::Image, kImageDefaults, {}};
constexpr KindDefaults kLine{FieldKindCode::Line, kLineDefaults, {}};
constexpr KindDefaults kRectangle{FieldKindCode::Rectangle, kFigureDefaults, {}};
constexpr KindDefaults kCircle{FieldKindCode::Circle, kFigureDefaults, {}};
constexpr KindDefaults kStamp{FieldKindCode::Stamp, kStampDefaults, kStampDefaultsAfterZoom};

// The kind a drag of the work-area mode makes; nothing for another mode.
const KindDefaults* DraggedKind(EditMode mode) {
    switch (mode) {
        case EditMode::NewString: return &kString;
        case EditMode::NewLine: return &kLine;
        case EditMode::NewRectangle: return &kRectangle;
        case EditMode::NewCircle: return &kCircle;
        case EditMode::NewStamp: return &kStamp;
        case EditMode::Idle:
        case EditMode::RubberBand:
        case EditMode::NewImage:
        case EditMode::Move:
        case EditMode::Resize:
        case EditMode::Magnifier: return nullptr;
    }
    return nullptr;
}


// The beginning of every maker: the undo snapshot, a reserved slot (freed
// again by `reservation` unless the field is shown) and its element given
// the kind and the kind's defaults at the zoom of the zoom tool.
std::int16_t BeginField(EditorContext& ctx, FieldReservation& reservation, const KindDefaults& kind) {
    Require(StockUndo(ctx));
    std::int16_t n = -1;
    bool free = false;
    Require(ReserveNewField(ctx, n, free));
    // The creation tools are disabled while every slot is taken.
    if (!free) Raise(VbError::SubscriptOutOfRange);
    reservation.Add(n);
    LayoutFieldModel& e = ctx.frmMain.LayoutField[n];
    const DefProp& defaults = ctx.layoutFile.DefPropTable.at(static_cast<std::size_t>(kind.kind));
    e.FieldKind = kind.kind;
    for (const TakeDefault take : kind.beforeZoom) take(e, defaults);
    e.Zoom = Vb::ToInt16(ZoomToolPercent(ctx));
    for (const TakeDefault take : kind.afterZoom) take(e, defaults);
    return n;
}

// The positions of the guidelines the drag caught. A Pos is read only where
// a bit names its guideline.
struct CaughtGuides {
    EditorContext& ctx;
    std::int16_t hSlot = -1;
    std::int16_t vSlot = -1;

    std::int32_t Ph() const { return GuidelineAt(ctx, hSlot).Pos; }
    std::int32_t Pv() const { return GuidelineAt(ctx, vSlot).Pos; }
};

// Puts a line's end on the guideline at `guide` for one axis: with the
// start bit the lesser end, else with the end bit the greater end; ends that
// share the value both go, and the bit of the other end is added.
void SnapLineAxis(std::int32_t& a1, std::int32_t& a2, std::int32_t& flags, std::int32_t lessBit,
                  std::int32_t greaterBit, std::int32_t guide) {
    const bool less = (flags & lessBit) != 0;
    if (!less && (flags & greaterBit) == 0) return;
    if (a1 == a2) {
        a1 = a2 = guide;
        flags |= less ? greaterBit : lessBit;
    } else if ((a1 < a2) == less) {
        a1 = guide;
    } else {
        a2 = guide;
    }
}

// The dragged band as a line's two points, or as a rectangle, in whole
// millimetres, laid onto the caught guidelines unless `snapping` is off.
// False when it comes to no field.
bool BandToRecord(EditorContext& ctx, bool line, bool snapping, std::int32_t x1, std::int32_t y1,
                  std::int32_t x2, std::int32_t y2, FieldShowPos& rec) {
    AbsorbWork& work = ctx.overlays.absorbWork;
    CaughtGuides guides{ctx};
    if (line) {
        const BaseImageFacts& image = ctx.editor.baseImage;
        std::int32_t a1 = DisplayPxToMm(ctx, x1), b1 = DisplayPxToMm(ctx, y1);
        // Only the end point is cut back here; the field display keeps the
        // whole line on the image.
        std::int32_t a2 = std::min(DisplayPxToMm(ctx, x2), image.BaseImageWidthMm);
        std::int32_t b2 = std::min(DisplayPxToMm(ctx, y2), image.BaseImageHeightMm);
        if (snapping && work.AbsorbFlags != 0) {
            Require(GetIndexForUniqueNo(ctx, work, guides.hSlot, guides.vSlot));
            // The added bits stay in the drag's snap state.
            std::int32_t& flags = work.AbsorbFlags;
            if (flags & AbsorbEdge::XBits) {
                SnapLineAxis(a1, a2, flags, AbsorbEdge::Left, AbsorbEdge::Right, guides.Pv());
            }
            if (flags & AbsorbEdge::YBits) {
                SnapLineAxis(b1, b2, flags, AbsorbEdge::Top, AbsorbEdge::Bottom, guides.Ph());
            }
        }
        if (a1 == a2 && b1 == b2) return false;
        rec.x = a1;
        rec.y = b1;
        rec.width = a2;
        rec.height = b2;
        return true;
    }

    // The band covers its first and its last pixel.
    const std::int32_t left = std::min(x1, x2), right = std::max(x1, x2);
    const std::int32_t top = std::min(y1, y2), bottom = std::max(y1, y2);
    std::int32_t x = DisplayPxToMm(ctx, left);
    std::int32_t w = DisplayPxToMm(ctx, Vb::AddInt32(Vb::SubInt32(right, left), 1));
    std::int32_t y = DisplayPxToMm(ctx, top);
    std::int32_t h = DisplayPxToMm(ctx, Vb::AddInt32(Vb::SubInt32(bottom, top), 1));
    if (snapping) {
        const std::int32_t flags = work.AbsorbFlags;
        if (flags != 0) Require(GetIndexForUniqueNo(ctx, work, guides.hSlot, guides.vSlot));
        if (flags & AbsorbEdge::Left) {
            w = Vb::SubInt32(w, Vb::SubInt32(guides.Pv(), x));  // the right edge stays
            x = guides.Pv();
        } else if (flags & AbsorbEdge::Right) {
            w = Vb::SubInt32(guides.Pv(), x);
        }
        if (flags & AbsorbEdge::Top) {
            h = Vb::SubInt32(h, Vb::SubInt32(guides.Ph(), y));
            y = guides.Ph();
        } else if (flags & AbsorbEdge::Bottom) {
            h = Vb::SubInt32(guides.Ph(), y);
        }
    }
    // Nothing dragged, or a guideline beyond the opposite edge that would
    // turn the field inside out.
    if ((w == 0 && h == 0) || w < 0 || h < 0) return false;
    rec.x = x;
    rec.y = y;
    rec.width = w;
    rec.height = h;
    return true;
}

// A dragged field of `kind`: the body of MakeField and MakeStampField.
void MakeDraggedField(EditorContext& ctx, const KindDefaults& kind, std::int32_t x1, std::int32_t y1,
                      std::int32_t x2, std::int32_t y2, std::int32_t flags) {
    FieldReservation reservation(ctx);
    const std::int16_t n = BeginField(ctx, reservation, kind);
    LayoutFieldModel& e = ctx.frmMain.LayoutField[n];
    AbsorbWork& work = ctx.overlays.absorbWork;
    const bool string = kind.kind == FieldKindCode::String;
    if (string && (e.RotationAngle != 0 || e.SizePriority == 2)) {
        // A turned or text-sized string field is neither snapped nor attached.
        work.AbsorbFlags = 0;
        work.HGuideNo = -1;
        work.VGuideNo = -1;
    }
    const bool snapping = (flags & kShiftFlag) == 0;

    FieldShowPos rec;
    rec.index = n;
    if (!BandToRecord(ctx, kind.kind == FieldKindCode::Line, snapping, x1, y1, x2, y2, rec)) return;
    if (kind.kind == FieldKindCode::Stamp) {
        // The display makes the stamp a square of the band's height (of its
        // width after the width tool): a thin band would give a stamp of no
        // size, which nobody could see or grab.
        const double side = ctx.properties.StampSizeFromWidth ? rec.width : rec.height;
        if (side <= 0) return;
    }
    if (string) {
        const SizeMm& max = ctx.editor.StringFieldMaxSize;
        if (rec.width > max.width || rec.height > max.height) {
            Require(ShowFieldSizeErrMsg(ctx, MainWindowHandle(ctx)));
            FreeFieldSlot(ctx, n);
            Require(ctx.Refresh().CtlMenuBar());
            Require(ctx.Refresh().CtlToolBar());
            return;
        }
    }

    FieldSlot& slot = FieldSlotAt(ctx, n);
    if (!snapping || work.AbsorbFlags == 0) {
        e.AbsorbState = 0;
        slot.HGuideNo = -1;
        slot.VGuideNo = -1;
    } else {
        e.AbsorbState = work.AbsorbFlags;
        slot.HGuideNo = work.HGuideNo;
        slot.VGuideNo = work.VGuideNo;
    }
    ctx.editor.LayoutModified = true;
    std::vector<FieldShowPos> pos{rec};
    Require(ShowField(ctx, pos, true, true));
    Require(ctx.Refresh().CtlMenuBar());
    Require(ctx.Refresh().CtlToolBar());
    if (string) Require(RefreshField(ctx));
}

}  // namespace

bool MakeField(EditorContext& ctx, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
               std::int32_t flags) {
    return Guarded(ctx, "MakeField", [&] {
        const KindDefaults* kind = DraggedKind(ctx.editor.mouse.EditMode);
        // The stamp has a maker of its own.
        if (kind == nullptr || kind == &kStamp) Raise(VbError::InvalidCall);
        MakeDraggedField(ctx, *kind, x1, y1, x2, y2, flags);
    });
}

bool MakeStampField(EditorContext& ctx, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                    std::int32_t y2, std::int32_t flags) {
    return Guarded(ctx, "MakeStampField", [&] { MakeDraggedField(ctx, kStamp, x1, y1, x2, y2, flags); });
}

bool MakeImgField(EditorContext& ctx, const QString& path) {
    return Guarded(ctx, "MakeImgField", [&] {
        FieldReservation reservation(ctx);
        const std::int16_t n = BeginField(ctx, reservation, kImage);
        LayoutFieldModel& e = ctx.frmMain.LayoutField[n];
        e.DispImage = path;

        ImagingControlModel& area = ctx.frmMain.ledWorkArea;
        if (area.GetFileInfo(path, 1, 1) != 0) throw RuntimeError{0, kToolFailure};

        // The picture's size as if it had the base image's resolution,
        // rounded up to whole millimetres.
        const BaseImageFacts& image = ctx.editor.baseImage;
        if (image.DotsPerMm == 0.0) Raise(VbError::DivisionByZero);
        double w = 0, h = 0;
        Require(CalcDecPoint(ctx, static_cast<float>(area.InfoWidth) / image.DotsPerMm, w, RoundMode::Up, 0));
        Require(CalcDecPoint(ctx, static_cast<float>(area.InfoHeight) / image.DotsPerMm, h, RoundMode::Up, 0));
        // Cut to the base image silently, then to the size limit with the
        // message, before the size is narrowed to 16 bits: a picture far
        // larger than any page still makes a field.
        w = std::min(w, static_cast<double>(image.BaseImageWidthMm));
        h = std::min(h, static_cast<double>(image.BaseImageHeightMm));
        const SizeMm& max = ctx.editor.ImageFieldMaxSize;
        bool cut = false;
        if (w > max.width) {
            w = max.width;
            cut = true;
        }
        if (h > max.height) {
            h = max.height;
            cut = true;
        }
        if (cut) Require(ShowFieldSizeErrMsg(ctx, MainWindowHandle(ctx)));
        const std::int16_t width = Vb::ToInt16(w);
        const std::int16_t height = Vb::ToInt16(h);

        std::int16_t x = 0, y = 0;
        Require(GetFieldCenterPos(ctx, width, height, x, y));
        std::vector<FieldShowPos> pos{FieldShowPos{n, static_cast<double>(x), static_cast<double>(y),
                                                   static_cast<double>(width), static_cast<double>(height)}};
        // Image fields are never snapped at creation.
        e.AbsorbState = 0;
        FieldSlot& slot = FieldSlotAt(ctx, n);
        slot.HGuideNo = -1;
        slot.VGuideNo = -1;
        ctx.editor.LayoutModified = true;
        Require(ShowField(ctx, pos, true, true));
        Require(ctx.Refresh().CtlMenuBar());
        Require(ctx.Refresh().CtlToolBar());
    });
}
