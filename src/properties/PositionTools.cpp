#include "properties/PositionTools.h"

#include "common/CoordinateConversion.h"
#include "common/ErrorConvention.h"
#include "common/FieldSizeMessage.h"
#include "common/ToolIds.h"
#include "common/ToolValueCheck.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "context/ToolValues.h"
#include "fields/FieldDisplay.h"
#include "fields/FieldMove.h"
#include "fields/FieldTable.h"
#include "properties/Applicability.h"
#include "properties/ToolProtocol.h"

#include <functional>

namespace {

using FieldList = std::vector<std::int16_t>;

// The largest position or size a box takes before the kind limits.
constexpr double kLargestMm = 32767;

// Bits of the origin code: X measured from the right edge, Y from the bottom.
constexpr std::int32_t kFromRight = 2;
constexpr std::int32_t kFromBottom = 1;

// A field's size priority that sizes it from its text ("文字優先").
constexpr std::int32_t kSizedByText = 2;

// One of the four number boxes: its tool, its cache entry and the member
// it shows.
struct NumberBox {
    const QString& toolId;
    std::int16_t entry;
    std::int32_t LayoutFieldModel::*member;
};

const NumberBox kPosXBox{ToolId::PosX, PropCacheEntry::PosX, &LayoutFieldModel::PosX};
const NumberBox kPosYBox{ToolId::PosY, PropCacheEntry::PosY, &LayoutFieldModel::PosY};
const NumberBox kWidthBox{ToolId::Width, PropCacheEntry::Width, &LayoutFieldModel::FieldWidth};
const NumberBox kHeightBox{ToolId::Height, PropCacheEntry::Height, &LayoutFieldModel::FieldHeight};

// Mode 2 of a number box: the common member as decimal digits.
void ShowNumberBox(EditorContext& ctx, const NumberBox& box, const FieldList& fieldNos) {
    ToolbarTool(ctx, box.toolId).SetEnabled(true);
    const std::optional<std::int32_t> common =
        CommonMember<std::int32_t>(ctx, fieldNos, [&](const LayoutFieldModel& e) { return e.*box.member; });
    ToolWriteScope writes(ctx);
    SetToolText(ctx, box.toolId, common ? QString::number(*common) : QString());
    std::optional<PropToolValue>& entry = PropToolCacheAt(ctx, box.entry);
    if (common) {
        entry = static_cast<double>(*common);
    } else {
        entry.reset();
    }
}

// What every box asks of a typed value before the tool's own limits.
TextCheckInfo NumberRequest(EditorContext& ctx) {
    TextCheckInfo info;
    info.hWnd = MainWindowHandle(ctx);
    Require(InitCheckTextInfo(info));
    info.Required = true;
    info.Kind = ValueKind::Number;
    info.Lower = 0.0;
    info.Upper = kLargestMm;
    return info;
}

// Mode 3 of a number box: validates the typed text with `info` and then
// `accepts`; a valid value that differs from the entry is given to `apply`
// and kept in the entry, anything else puts the entry back into the box.
void ApplyNumberBox(EditorContext& ctx, const NumberBox& box, const TextCheckInfo& info,
                    const std::function<bool(double)>& accepts, const std::function<void(double)>& apply) {
    QString text = ToolText(ctx, box.toolId);
    bool ok = false;
    Require(CheckTxtDataProp(ctx, text, info, ok));
    double value = 0;
    if (ok) {
        value = Vb::TextToDouble(text);
        if (accepts) ok = accepts(value);
    }
    std::optional<PropToolValue>& entry = PropToolCacheAt(ctx, box.entry);
    const bool goesAhead = ok && PropToolDiffers(entry, value);

    ToolWriteScope writes(ctx);
    if (goesAhead) {
        apply(value);
        entry = value;
        return;
    }
    const std::optional<double> shown = PropToolNumber(entry);
    SetToolText(ctx, box.toolId, shown ? Vb::NumberToText(*shown) : QString());
}

// Applying X or Y: each field moves by the whole millimetres between where
// it is and where the value puts it, measured from its own origin corner.
void MoveToPosition(EditorContext& ctx, const FieldList& fieldNos, double value, bool alongX) {
    const BaseImageFacts& image = ctx.editor.baseImage;
    for (const FieldShowPos& p : ShowPositionsOf(ctx, fieldNos)) {
        const std::int32_t origin = ctx.frmMain.LayoutField[p.index].Origin;
        const bool mirrored = (origin & (alongX ? kFromRight : kFromBottom)) != 0;
        const double extent = alongX ? image.BaseImageWidthMm : image.BaseImageHeightMm;
        const double target = mirrored ? extent - value : value;
        const std::int32_t d = Vb::ToInt32(target - (alongX ? p.x : p.y));
        // A typed position ends the guideline match of the last drag.
        std::int32_t& flags = ctx.overlays.absorbWork.AbsorbFlags;
        if (flags != 0 && d != 0) flags = 0;
        Require(MoveFieldMm(ctx, {p.index}, alongX ? d : 0, alongX ? 0 : d));
    }
    FieldNameListHold lists(ctx.refresh.get());
    for (const std::int16_t n : fieldNos) Require(ChangeSelectMode(ctx, n, true));
    Require(lists.Release());
}

bool PositionTool(EditorContext& ctx, const char* name, const NumberBox& box, bool alongX, std::uint8_t mode,
                  const FieldList& fieldNos) {
    return Guarded(ctx, name, [&] {
        switch (mode) {
            case ToolMode::Disable: DisableTextTool(ctx, box.toolId, box.entry); break;
            case ToolMode::Show: ShowNumberBox(ctx, box, fieldNos); break;
            case ToolMode::Apply:
                if (!ToolbarIdle(ctx)) break;
                ApplyNumberBox(ctx, box, NumberRequest(ctx), {},
                               [&](double value) { MoveToPosition(ctx, fieldNos, value, alongX); });
                break;
            default: break;
        }
    });
}

// The kind-mix code that the field-type tool keeps for the width and
// height limits.
std::uint8_t SelectionKindCode(EditorContext& ctx) {
    return Vb::ToByte(ToolbarTool(ctx, ToolId::FieldType).Tag().toDouble());
}

// Whether every listed string and image field takes the size: the first
// that does not shows the field-size message.
bool WithinFieldCeilings(EditorContext& ctx, const FieldList& fieldNos, double value, bool alongX) {
    const SizeMm& strings = ctx.editor.StringFieldMaxSize;
    const SizeMm& images = ctx.editor.ImageFieldMaxSize;
    for (const std::int16_t n : fieldNos) {
        const std::int32_t kind = ctx.frmMain.LayoutField[n].FieldKind;
        double ceiling = 0;
        if (kind == FieldKindCode::String) {
            ceiling = alongX ? strings.width : strings.height;
        } else if (kind == FieldKindCode::Image) {
            ceiling = alongX ? images.width : images.height;
        } else {
            continue;
        }
        if (value > ceiling) {
            Require(ShowFieldSizeErrMsg(ctx, MainWindowHandle(ctx)));
            return false;
        }
    }
    return true;
}

// Applying a width or height: a line's end point, another field's size
// unless its text sizes it; then every record is brought inside the image
// and a stamp made square.
void Resize(EditorContext& ctx, const FieldList& fieldNos, double value, bool alongX) {
    const BaseImageFacts& image = ctx.editor.baseImage;
    std::vector<FieldShowPos> pos = ShowPositionsOf(ctx, fieldNos);
    for (FieldShowPos& p : pos) {
        const LayoutFieldModel& e = ctx.frmMain.LayoutField[p.index];
        double& size = alongX ? p.width : p.height;
        if (e.FieldKind == FieldKindCode::Line) {
            const bool mirrored = (e.Origin & (alongX ? kFromRight : kFromBottom)) != 0;
            const double extent = alongX ? image.BaseImageWidthMm : image.BaseImageHeightMm;
            size = mirrored ? extent - value : value;
        } else if (e.SizePriority != kSizedByText) {
            size = value;
        }
    }
    ctx.properties.StampSizeFromWidth = alongX;
    Require(AdjustFieldShowPos(ctx, pos, image.BaseImageWidthMm, image.BaseImageHeightMm));
    Require(ShowField(ctx, pos, false, true));
}

bool SizeTool(EditorContext& ctx, const char* name, const NumberBox& box, bool alongX, std::uint8_t mode,
              const FieldList& fieldNos) {
    return Guarded(ctx, name, [&] {
        ctx.properties.StampSizeFromWidth = false;
        switch (mode) {
            case ToolMode::Disable: DisableTextTool(ctx, box.toolId, box.entry); break;
            case ToolMode::Show: ShowNumberBox(ctx, box, fieldNos); break;
            case ToolMode::Apply: {
                if (!ToolbarIdle(ctx)) break;
                TextCheckInfo info = NumberRequest(ctx);
                const std::uint8_t code = SelectionKindCode(ctx);
                Require(alongX ? SetLimitWidth(ctx, code, info.Lower, info.Upper)
                               : SetLimitHeight(ctx, code, info.Lower, info.Upper));
                ApplyNumberBox(
                    ctx, box, info, [&](double value) { return WithinFieldCeilings(ctx, fieldNos, value, alongX); },
                    [&](double value) { Resize(ctx, fieldNos, value, alongX); });
                break;
            }
            default: break;
        }
    });
}

}  // namespace

bool CtlCboOrigin(EditorContext& ctx, std::uint8_t mode, const FieldList& fieldNos) {
    return Guarded(ctx, "CtlCboOrigin", [&] {
        switch (mode) {
            case ToolMode::Disable: DisableTextTool(ctx, ToolId::StartPoint, PropCacheEntry::Origin); break;
            case ToolMode::Show: {
                ToolbarTool(ctx, ToolId::StartPoint).SetEnabled(true);
                const std::optional<std::uint8_t> common = CommonMember<std::uint8_t>(
                    ctx, fieldNos, [](const LayoutFieldModel& e) { return Vb::ToByte(e.Origin); });
                ShowCommonListIndex(ctx, ToolId::StartPoint, PropCacheEntry::Origin,
                                    common ? std::optional<std::int16_t>(*common) : std::nullopt);
                break;
            }
            case ToolMode::Apply:
                // Each field stays where it is; its position now counts from
                // the new corner.
                ApplyListIndex(ctx, ToolId::StartPoint, PropCacheEntry::Origin, fieldNos,
                               [](LayoutFieldModel& e, std::int16_t origin) { e.Origin = origin; });
                break;
            default: break;
        }
    });
}

bool CtlTxtPosX(EditorContext& ctx, std::uint8_t mode, const FieldList& fieldNos) {
    return PositionTool(ctx, "CtlTxtPosX", kPosXBox, true, mode, fieldNos);
}

bool CtlTxtPosY(EditorContext& ctx, std::uint8_t mode, const FieldList& fieldNos) {
    return PositionTool(ctx, "CtlTxtPosY", kPosYBox, false, mode, fieldNos);
}

bool CtlTxtWidth(EditorContext& ctx, std::uint8_t mode, const FieldList& fieldNos) {
    return SizeTool(ctx, "CtlTxtWidth", kWidthBox, true, mode, fieldNos);
}

bool CtlTxtHeight(EditorContext& ctx, std::uint8_t mode, const FieldList& fieldNos) {
    return SizeTool(ctx, "CtlTxtHeight", kHeightBox, false, mode, fieldNos);
}
