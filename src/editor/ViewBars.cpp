/*
 * Applies the toolbar, status-bar and thumbnail switches to the main window and fills the
 * status-bar panels that describe the base image. The switch functions change the controls first,
 * then mark the layout modified and refresh menus and tools if asked; the status bar and thumbnail
 * also store their switch in the layout's configuration. RefleshStatusBar is separate: it only
 * reads the image facts and writes panel texts.
 */
#include "editor/ViewBars.h"

#include "common/ErrorConvention.h"
#include "common/Rounding.h"
#include "common/TextHelpers.h"
#include "common/ToolIds.h"
#include "common/Units.h"
#include "context/EditorContext.h"
#include "editor/MenuRefresh.h"
#include "editor/Rulers.h"
#include "platform/system/CodePage.h"

#include <array>
#include <utility>

namespace {

// The toolbars and the tools that show them, in the order they are set.
const std::array<std::pair<const QString*, const QString*>, 6> kToolBars{{
    {&ToolBarName::Standard, &ToolId::Standard},
    {&ToolBarName::CommonProp, &ToolId::CommonProp},
    {&ToolBarName::StringProp, &ToolId::StringProp},
    {&ToolBarName::ImageProp, &ToolId::ImageProp},
    {&ToolBarName::FigureProp, &ToolId::FigureProp},
    {&ToolBarName::StampProp, &ToolId::StampProp},
}};

// The pan window.
constexpr float kPanWinSize = 250;
const QString kPanWinTitle = QStringLiteral("サムネイル画像");

// The status-bar panels of the base image.
constexpr std::int16_t kPaperPanel = 2;
constexpr std::int16_t kResolutionPanel = 3;
constexpr std::int16_t kSizePanel = 4;
constexpr std::int16_t kFilePanel = 5;

// The room of the paper-size name.
constexpr std::int32_t kPaperNameRoom = 128;

// The state is a number, not a flag: visibility takes anything but 0 as on, while the stored view
// settings become 1 only for a state of exactly 1.
std::int16_t ToolState(EditorContext& ctx, const QString& id) {
    return ctx.frmMain.SSActiveToolBars1.Tools().Item(id).State();
}

// Must run inside a Guarded body, since a failed refresh leaves through Require; the modified flag
// is already set by then and stays set.
void MarkModifiedAndRefresh(EditorContext& ctx) {
    ctx.editor.LayoutModified = true;
    Require(CtlMenuBar(ctx));
    Require(CtlToolBar(ctx));
}

// The sheet name of the base image; "" when the library finds none near,
// fails or cannot be reached: the name is only shown, so it never stops
// the image from being used.
QString PaperName(EditorContext& ctx) {
    const BaseImageFacts& image = ctx.editor.baseImage;
    if (!ctx.services.compImage) return {};
    std::array<char, kPaperNameRoom> name{};
    std::int32_t length = 0;
    std::int32_t result = -1;
    // Only RuntimeError is turned into an empty name here; any other exception goes on to the
    // caller.
    try {
        result = ctx.services.compImage->LxGetPaperSize(image.BaseImageWidthPx, image.BaseImageHeightPx,
                                                        image.BaseImageDpi, name.data(), &length, -1, -1);
    } catch (const RuntimeError&) {
        return {};
    }
    if (result == -1 || length <= 0) return {};
    name.back() = '\0';
    // Takes the shorter of the reported length and the text before the first zero byte, so neither
    // a missing terminator nor a too large length reads past the buffer. A length of 40 with a
    // zero at index 12 gives 12 bytes; a length of 500 gives at most 127.
    const QByteArray bytes(name.data(), std::min<qsizetype>(length, qstrnlen(name.data(), name.size())));
    return CodePage::FromSystem(bytes);
}

// A length in millimetres as "#####.0" writes it: no leading zero.
QString TenthsText(float mm) {
    // 0.5 becomes "0.5" and then ".5", and 0 becomes ".0"; 10.5 keeps its zero because only a
    // leading "0." is cut.
    QString text = QString::number(static_cast<double>(mm), 'f', 1);
    if (text.startsWith(QStringLiteral("0."))) text.remove(0, 1);
    return text;
}

// `pixels` at `dpi` in millimetres, rounded up to a tenth.
float TenthsOfMm(EditorContext& ctx, std::int32_t pixels, std::int16_t dpi) {
    double mm = 0;
    // Pixels over dpi gives inches, and dividing by inches per millimetre gives millimetres: 1654
    // pixels at 200 dpi are 8.27 inches, about 210.06 mm, shown as 210.1. The dpi must not be 0,
    // which the caller ensures.
    Require(CalcDecPoint(ctx, static_cast<double>(pixels) / dpi / kInchesPerMm, mm, RoundMode::Up, 1));
    return static_cast<float>(mm);
}

}  // namespace

bool ShowToolBar(EditorContext& ctx, bool imageLoaded) {
    return Guarded(ctx, "ShowToolBar", [&] {
        ToolbarModel& toolbar = ctx.frmMain.SSActiveToolBars1;
        for (const auto& [bar, tool] : kToolBars) {
            toolbar.ToolBars().Item(*bar).SetVisible(ToolState(ctx, *tool) != 0);
        }
        // Comes after the visibility changes because the layout is worked out from the window's
        // client size at the time of the call.
        Require(RedrawWorkArea(ctx));
        if (imageLoaded) MarkModifiedAndRefresh(ctx);
    });
}

bool ShowStatusBar(EditorContext& ctx, bool skipRefresh) {
    return Guarded(ctx, "ShowStatusBar", [&] {
        const std::int16_t state = ToolState(ctx, ToolId::Statusbar);
        ctx.frmMain.sbStatusBar.SetVisible(state != 0);
        if (!skipRefresh) MarkModifiedAndRefresh(ctx);
        // Written for a restoring call as well, but after the refresh, so a refresh that fails
        // leaves the stored switch as it was.
        ctx.layoutFile.LayoutConfig.StatusBar = state == 1 ? 1 : 0;
    });
}

bool ShowThumbnail(EditorContext& ctx, bool show, bool skipRefresh) {
    return Guarded(ctx, "ShowThumbnail", [&] {
        ImagingControlModel& area = ctx.frmMain.ledWorkArea;
        if (show) {
            area.PanWinWidth = kPanWinSize;
            area.PanWinHeight = kPanWinSize;
            area.PanWinSysMenu = true;
            area.PanWinIcon = true;
            area.PanWinTitle = kPanWinTitle;
            area.ShowPanWin(true);
        } else {
            area.ShowPanWin(false);
        }
        if (!skipRefresh) MarkModifiedAndRefresh(ctx);
        // The stored switch comes from the tool's state, not from `show`, so the caller must have
        // the two in step before calling.
        ctx.layoutFile.LayoutConfig.Thumbnail = ToolState(ctx, ToolId::Thumbnail) == 1 ? 1 : 0;
    });
}

bool RefleshStatusBar(EditorContext& ctx, const QString& imagePath) {
    return Guarded(ctx, "RefleshStatusBar", [&] {
        StatusBarModel& bar = ctx.frmMain.sbStatusBar;
        const BaseImageFacts& image = ctx.editor.baseImage;
        const ImagingControlModel& area = ctx.frmMain.ledWorkArea;
        // This test also guards the divisions by the dpi in TenthsOfMm.
        if (image.BaseImageDpi > 0) {
            bar.SetPanelText(kPaperPanel, PaperName(ctx));
            // The resolution comes from the bitmap in the work area, whereas paper name and size
            // come from the stored image facts.
            bar.SetPanelText(kResolutionPanel, QStringLiteral("%1x%2(dpi)").arg(area.BitmapXRes).arg(area.BitmapYRes));
            const float width = TenthsOfMm(ctx, image.BaseImageWidthPx, image.BaseImageDpi);
            const float height = TenthsOfMm(ctx, image.BaseImageHeightPx, image.BaseImageDpi);
            bar.SetPanelText(kSizePanel, TenthsText(width) + u'x' + TenthsText(height) + QStringLiteral("(mm)"));
        } else {
            // Emptied so that the values of an earlier image do not stay on show.
            for (const std::int16_t panel : {kPaperPanel, kResolutionPanel, kSizePanel}) bar.SetPanelText(panel, {});
        }
        bar.SetPanelText(kFilePanel, FileNameOf(imagePath));
    });
}
