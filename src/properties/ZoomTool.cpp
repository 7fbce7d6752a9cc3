/*
 * Applies the zoom and colour-mode combos to the layout view. A zoom, typed, chosen or set by
 * StepZoom, is read from the combo's text, checked, and turned into the control's PaintZoom and
 * the view's DisplayScale; fields, vague areas and guidelines are then laid out again before the
 * image, the fields' refresh and the rulers follow. Both scales are derived from the base image's
 * resolution, so an image must have a nonzero dpi.
 */
#include "properties/ZoomTool.h"

#include "common/CoordinateConversion.h"
#include "common/ErrorConvention.h"
#include "common/Rounding.h"
#include "common/ToolIds.h"
#include "common/ToolValueCheck.h"
#include "common/Units.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "context/ToolValues.h"
#include "editor/BaseImage.h"
#include "editor/Magnifier.h"
#include "editor/Rulers.h"
#include "fields/FieldDisplay.h"
#include "fields/FieldRemoval.h"
#include "fields/FieldTable.h"
#include "overlays/Guidelines.h"
#include "overlays/MoveFrame.h"
#include "overlays/VagueArea.h"
#include "properties/ToolProtocol.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kPercent = QStringLiteral("%");
constexpr double kSmallestZoom = 1;
constexpr double kLargestZoom = 100;

// The zoom as the combo shows it: its list entry when there is one.
QString ZoomText(double zoom) { return Vb::NumberToText(zoom) + kPercent; }

// Work-area pixels per base-image pixel at `zoom`, and the imaging
// control's zoom: the image at its physical size on a 96-dpi screen.
double ImageScale(EditorContext& ctx) {
    const std::int16_t dpi = ctx.editor.baseImage.BaseImageDpi;
    // Callers divide by the result, so a zero resolution is stopped here. With a reference of 96
    // dpi, a 192-dpi image gives 2; zoom 50 then means a DisplayScale of 50 / 100 / 2 = 0.25 and a
    // PaintZoom of 50 / 2 = 25.
    if (dpi == 0) Raise(VbError::DivisionByZero);
    return dpi / kReferenceDpi;
}

// Every field, vague area and guideline laid out at `zoom`.
void LayOutAtZoom(EditorContext& ctx, double zoom) {
    const double imageScale = ImageScale(ctx);
    // Fits easily, since ApplyZoom lets only values from 1 to 100 through.
    const auto elementZoom = Vb::ToInt16(zoom);

    std::vector<std::int16_t> fields;
    std::int16_t fieldCount = 0;
    Require(GetTrgField(ctx, false, fields, fieldCount, true));
    if (fieldCount > 0) {
        for (const std::int16_t n : fields) ctx.frmMain.LayoutField[n].Zoom = elementZoom;
        // Zoom and DisplayScale are both in place before the positions are taken and the fields
        // shown, so those calls work with the new zoom.
        ctx.editor.view.DisplayScale = zoom / 100 / imageScale;
        std::vector<FieldShowPos> pos = ShowPositionsOf(ctx, fields);
        Require(ShowField(ctx, pos, false, false));
        // Each field is given its own present selection state again, so the selection itself does
        // not change.
        for (const std::int16_t n : fields) Require(ChangeSelectMode(ctx, n, FieldSlotAt(ctx, n).Selected));
    }

    // The view goes back to the image's top-left corner.
    ImagingControlModel& area = ctx.frmMain.ledWorkArea;
    area.ImageDisplayLeft = 0;
    area.ImageDisplayTop = 0;

    std::vector<std::int16_t> areas;
    std::int16_t areaCount = 0;
    Require(GetTrgVagueArea(ctx, false, areas, areaCount, false));
    if (areaCount > 0) {
        for (const std::int16_t a : areas) ctx.frmMain.VagueArea[a].Zoom = elementZoom;
        std::vector<FieldShowPos> pos;
        std::int16_t count = 0;
        Require(GetShowPos2(ctx, areas, pos, count));
        pos.resize(static_cast<std::size_t>(count));
        Require(ShowVagueArea(ctx, pos, false, false));
        for (const std::int16_t a : areas) {
            Require(ChangeVagueSelectMode(ctx, a, ctx.overlays.VagueAreaTable[static_cast<std::size_t>(a)].Selected));
        }
    }

    // Covers a layout without fields, which skips the assignment above; the guideline positions
    // below are computed from this scale.
    ctx.editor.view.DisplayScale = zoom / 100 / imageScale;
    Require(GetCurBaseImgSize(ctx, ctx.overlays.ViewImageWidth, ctx.overlays.ViewImageHeight));

    std::vector<std::int16_t> guides;
    std::int16_t guideCount = 0;
    Require(GetTrgGuideline(ctx, false, guides, guideCount));
    if (guideCount > 0) {
        const double pixelsPerMm = ctx.editor.baseImage.DotsPerMm * ctx.editor.view.DisplayScale;
        for (const std::int16_t g : guides) {
            GuidelineInfo& guide = GuidelineAt(ctx, g);
            // Rounds halves up: at 2 pixels per mm a Pos of 12.25 gives 24.5 and lands on 25. The
            // floor leaves ToInt32 nothing to round. Starting from Pos and not from the old
            // ScreenPos keeps rounding errors from adding up over several zooms.
            guide.ScreenPos = Vb::ToInt32(std::floor(guide.Pos * pixelsPerMm + 0.5));
        }
        Require(ShowGuideline(ctx, guides, false, false));
    }
}

void ApplyZoom(EditorContext& ctx, bool markModified) {
    ToolComboBox& combo = ToolbarTool(ctx, ToolId::Zoom).ComboBox();
    QString text = combo.Text();
    // The user may type the number with or without the sign: "50%" and "50" both go into the check
    // as "50".
    if (text.endsWith(kPercent)) text.chop(kPercent.size());
    ComboCheckInfo info = ListOnlyRequest(ctx);
    // Lifts the list-only rule of the shared request, so a number missing from the list is
    // accepted within the limits; a value is still required.
    info.ListOnly = false;
    info.Kind = ValueKind::Number;
    info.Decimals = 0;
    info.Suffix = kPercent;
    info.Lower = kSmallestZoom;
    info.Upper = kLargestZoom;
    bool ok = false;
    std::int16_t index = -1;
    Require(CheckCboDataProp(ctx, ToolId::Zoom, text, info, ok, index));
    // The 0 of a refused text is a filler that goes no further, because !ok returns below.
    const double zoom = ok ? Vb::TextToDouble(text) : 0.0;
    std::optional<PropToolValue>& entry = PropToolCacheAt(ctx, PropCacheEntry::Zoom);
    if (!ok || !PropToolDiffers(entry, zoom)) {
        ToolWriteScope writes(ctx);
        const std::optional<double> shown = PropToolNumber(entry);
        combo.SetText(shown ? ZoomText(*shown) : QString());
        return;
    }
    {
        // Closed before the layout work starts, so the calls below begin with the toolbar idle
        // again.
        ToolWriteScope writes(ctx);
        // A zoom found in the list is chosen by its position; another one, such as a typed 37, is
        // shown as the text "37%".
        if (index >= 0) {
            combo.SetListIndex(index);
        } else {
            combo.SetText(ZoomText(zoom));
        }
    }
    ctx.frmMain.ledWorkArea.PaintZoom = zoom / ImageScale(ctx);
    // The fields are laid out and refreshed, each selected one asking for
    // its name lists twice: the lists are filled once, at the end.
    FieldNameListHold lists(ctx.refresh.get());
    LayOutAtZoom(ctx, zoom);
    // Set once the layout has succeeded: a failure in LayOutAtZoom leaves the old zoom in the
    // entry.
    entry = zoom;
    if (markModified) ctx.editor.LayoutModified = true;
    Require(ShowBaseImage(ctx, ctx.editor.baseImage.BaseImagePath.trimmed(), false));
    Require(RefreshField(ctx));
    // Comes after RefreshField, so the requests made during that refresh are still held back.
    Require(lists.Release());
    // The menus' refresh decides nothing here.
    ctx.Refresh().CtlMenuBar();
    Require(DrawRuler(ctx));
}

}  // namespace

bool CtlCboZoom(EditorContext& ctx, bool markModified) {
    return Guarded(ctx, "CtlCboZoom", [&] {
        // Remembered before StopMagGlass, so the restart does not depend on the edit mode that
        // call leaves behind. The lens also comes back when the toolbar is busy or the text is
        // refused, since neither is a failure.
        const bool magnifying = ctx.editor.mouse.EditMode == EditMode::Magnifier;
        if (magnifying) StopMagGlass(ctx);
        if (ToolbarIdle(ctx)) ApplyZoom(ctx, markModified);
        // Not after a failure: the lens stays off then.
        if (magnifying) StartMagGlass(ctx);
    });
}

bool StepZoom(EditorContext& ctx, bool zoomIn) {
    return Guarded(ctx, "StepZoom", [&] {
        const double zoom = ZoomToolPercent(ctx);
        double next = 0;
        // Doubles or halves within 1 to 100: from 60 zooming in gives 100, not 120; from 25
        // zooming out gives 12.5, rounded to 13; from 1 it stays at 1.
        if (zoomIn) {
            next = std::min(zoom * 2, kLargestZoom);
        } else {
            Require(CalcDecPoint(ctx, zoom / 2, next, RoundMode::HalfUp, 0));
            next = std::max(next, kSmallestZoom);
        }
        // The combo's text carries the new zoom to CtlCboZoom, which reads and checks it like a
        // typed one.
        ToolbarTool(ctx, ToolId::Zoom).ComboBox().SetText(ZoomText(next));
        Require(CtlCboZoom(ctx, true));
    });
}

bool CtlCboColorMode(EditorContext& ctx, std::int32_t /*unused*/) {
    return Guarded(ctx, "CtlCboColorMode", [&] {
        if (!ToolbarIdle(ctx)) return;
        ToolComboBox& combo = ToolbarTool(ctx, ToolId::ColorMode).ComboBox();
        QString text = combo.Text();
        bool ok = false;
        std::int16_t index = -1;
        Require(CheckCboDataProp(ctx, ToolId::ColorMode, text, ListOnlyRequest(ctx), ok, index));
        std::optional<PropToolValue>& entry = PropToolCacheAt(ctx, PropCacheEntry::ColorMode);
        // Compared with the layout's own mode, which the menu's colour-mode
        // tools change too: the cache entry follows only this combo.
        const std::int16_t current = ctx.layoutFile.LayoutConfig.ColorMode != 0 ? 1 : 0;
        ToolWriteScope writes(ctx);
        if (!ok || index == current) {
            // Replaces a refused text with the layout's present mode; the cache entry and the
            // modified mark stay as they are.
            combo.SetListIndex(current);
            return;
        }
        combo.SetListIndex(index);
        ctx.layoutFile.LayoutConfig.ColorMode = Vb::ToByte(static_cast<double>(index));
        entry = static_cast<double>(index);
        ctx.editor.LayoutModified = true;
    });
}
