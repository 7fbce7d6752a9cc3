#include "mainwindow/FileCommands.h"

#include "common/ErrorConvention.h"
#include "common/Rounding.h"
#include "common/ToolIds.h"
#include "context/EditorContext.h"
#include "editor/BaseImage.h"
#include "editor/InitEveryFile.h"
#include "editor/Magnifier.h"
#include "editor/MenuRefresh.h"
#include "editor/NewFieldTools.h"
#include "editor/PrintHandOff.h"
#include "fields/FieldRemoval.h"
#include "fields/FieldTable.h"
#include "layoutfile/OpenFlow.h"
#include "layoutfile/SaveFlow.h"
#include "mainwindow/MainWindowWidget.h"
#include "mainwindow/ViewCommands.h"
#include "overlays/Guidelines.h"
#include "overlays/VagueArea.h"
#include "properties/ZoomTool.h"

#include <QWidget>

#include <cmath>

namespace {

const QString kNewLayoutCaption = QStringLiteral("新規ﾚｲｱｳﾄ - ") + kProgramTitle;
// The screen resolution at which a zoom of 100 % shows an image's inches.
constexpr double kScreenDpi = 96.0;
constexpr std::int16_t kMinZoom = 1;
constexpr std::int16_t kMaxZoom = 100;

Tool& ToolOf(EditorContext& ctx, const QString& id) { return ctx.frmMain.SSActiveToolBars1.Tools().Item(id); }


// The new image is a PDF page the renderer route has already put into the
// work area: the picture there is the new one and is not released.
bool PageAlreadyInWorkArea(const EditorContext& ctx) {
    return ctx.editor.pdf.BaseImageIsPdf && ctx.editor.pdf.PdfToTiffConvert == 0;
}

// A base image is on show with the facts that every millimetre needs.
bool BaseImageShown(const EditorContext& ctx) {
    const ImagingControlModel& area = ctx.frmMain.ledWorkArea;
    return area.Bitmap() != 0 && area.BitmapWidth > 0 && ctx.editor.baseImage.BaseImageDpi > 0;
}

// While a command rebuilds the document the work area neither repaints nor
// moves the elements after a scroll; both come back on every way out.
class WorkAreaOnHold {
public:
    explicit WorkAreaOnHold(EditorContext& ctx) : ctx_(ctx) { Hold(); }
    ~WorkAreaOnHold() { Release(); }
    WorkAreaOnHold(const WorkAreaOnHold&) = delete;
    WorkAreaOnHold& operator=(const WorkAreaOnHold&) = delete;

    void Hold() {
        ctx_.frmMain.workAreaEvents.WorkAreaReady = false;
        ctx_.frmMain.ledWorkArea.AutoRepaint = false;
    }
    void Release() {
        ctx_.frmMain.workAreaEvents.WorkAreaReady = true;
        ctx_.frmMain.ledWorkArea.AutoRepaint = true;
    }

private:
    EditorContext& ctx_;
};

// RefreshField clears every field's snap state while this lives.
class SnapStatesReset {
public:
    explicit SnapStatesReset(EditorContext& ctx) : ctx_(ctx) { ctx_.fields.ResetAbsorbOnRefresh = true; }
    ~SnapStatesReset() { ctx_.fields.ResetAbsorbOnRefresh = false; }
    SnapStatesReset(const SnapStatesReset&) = delete;
    SnapStatesReset& operator=(const SnapStatesReset&) = delete;

private:
    EditorContext& ctx_;
};

// The zoom at which the page's width fills the work area less the room of a
// vertical scroll bar, on a 96-dpi screen: whole percent, cut downwards,
// from 1 to 100. Needs an image on show (BaseImageShown).
std::int16_t FitToWidthZoom(EditorContext& ctx) {
    const ImagingControlModel& area = ctx.frmMain.ledWorkArea;
    const double scrollBar = area.ScrollBarExtent;
    const double available =
        area.ClientWidth >= scrollBar ? std::nearbyint(static_cast<double>(area.ClientWidth) - scrollBar) : 0.0;
    const double screenWidth = area.BitmapWidth / (ctx.editor.baseImage.BaseImageDpi / kScreenDpi);
    double zoom = 0;
    Require(CalcDecPoint(ctx, available / screenWidth * 100.0, zoom, RoundMode::Down, 0));
    if (zoom < kMinZoom) return kMinZoom;
    if (zoom > kMaxZoom) return kMaxZoom;
    return static_cast<std::int16_t>(zoom);
}

// The work area shown from the image's top-left corner at its zoom, painted
// once.
void RepaintWorkArea(EditorContext& ctx) {
    ImagingControlModel& area = ctx.frmMain.ledWorkArea;
    area.Visible = true;
    area.ImageDisplayLeft = 0;
    area.ImageDisplayTop = 0;
    area.PaintZoom = area.PaintZoom;
    area.ForceRepaint();
}

void HandOff(EditorContext& ctx, const char* command, std::int16_t kind) {
    bool reported = false;
    const bool ok = Guarded(ctx, command, [&] {
        bool started = false;
        if (!KickDllProc(ctx, kind, started)) {
            // Without the base image file message 1219 said it all.
            reported = !started;
            throw AlreadyReported{};
        }
    });
    if (!ok && !reported) ShowRestartWarning(ctx, kProgramTitle);
}

}  // namespace

void mnuFileOpen_Click(EditorContext& ctx) {
    const bool ok = HandleEvent(ctx, "mnuFileOpen_Click", [&] {
        // The tools change many times on the way (cleared, then set from
        // the layout and its fields): shown once, as the command leaves them.
        ctx.frmMain.SSActiveToolBars1.RunAsOneChange([&] {
            Require(ClrSelected(ctx, true));
            ctx.frmMain.ledWorkArea.AutoScroll = true;
            Require(OpenLayoutFile(ctx));
            RepaintWorkArea(ctx);
        });
    });
    if (!ok) ctx.frmMain.ledWorkArea.Visible = true;
}

void mnuFileSave_Click(EditorContext& ctx) {
    HandleEvent(ctx, "mnuFileSave_Click", [&] { Require(SaveLayoutFile(ctx, true)); });
}

void mnuFileSaveAs_Click(EditorContext& ctx) {
    HandleEvent(ctx, "mnuFileSaveAs_Click", [&] { Require(SaveLayoutFile(ctx, false)); });
}

void mnuFilePrint_Click(EditorContext& ctx) {
    HandOff(ctx, "mnuFilePrint_Click", HandOffKind::Print);
}

void mnuFilePreview_Click(EditorContext& ctx) {
    HandOff(ctx, "mnuFilePreview_Click", HandOffKind::Preview);
}

// New, step by step: the save prompt (a cancelled prompt, a cancelled
// Save As and a save that did not complete leave everything as it was),
// the image choice, then the document emptied (fields, guidelines, vague
// area, undo store, the per-layout reset) and the new image shown at the
// zoom that fits its width. A magnifier that was on is on again over the
// new layout. An image that passed the check but then cannot be shown
// (message 1206) leaves the empty layout: no image, no zoom, nothing to
// save, the program title alone as the caption.
void mnuFileNew_Click(EditorContext& ctx) {
    ImagingControlModel& area = ctx.frmMain.ledWorkArea;
    const bool ok = HandleEvent(ctx, "mnuFileNew_Click", [&] {
        bool proceed = false;
        Require(CheckUpdate(ctx, proceed));
        if (!proceed) {
            area.SetFocus();
            return;
        }
        QString path;
        bool abandoned = false;
        Require(GetBaseImgPath(ctx, path, abandoned));
        if (abandoned) return;

        if (!PageAlreadyInWorkArea(ctx)) {
            while (area.Bitmap() != 0) area.SetBitmap(0);
        }
        Require(ClrSelected(ctx, true));
        area.AutoScroll = true;
        const bool magnifying = Magnifying(ctx);
        if (magnifying) StopMagGlass(ctx);

        Require(RemoveAllGuidelines(ctx));
        ctx.fields.undo.UndoLevel = -1;
        ctx.overlays.SelGuideCount = 0;

        WorkAreaOnHold hold(ctx);
        Require(ClrField(ctx));
        Require(DelteVagueArea(ctx));
        // The reset clears the PDF flag, but the image just chosen may be a
        // PDF whose page was converted for it: that is what is shown.
        const bool chosenIsPdf = ctx.editor.pdf.BaseImageIsPdf;
        const QString chosenConverted = ctx.editor.pdf.ConvertedImagePath;
        Require(InitEveryFile(ctx));
        ctx.editor.pdf.BaseImageIsPdf = chosenIsPdf;
        ctx.editor.pdf.ConvertedImagePath = chosenConverted;
        hold.Hold();
        Require(SetMakeFieldMode(ctx, QString()));
        StatusBarModel& status = ctx.frmMain.sbStatusBar;
        for (std::int16_t panel = 1; panel <= status.PanelCount(); ++panel) status.SetPanelText(panel, QString());

        area.AutoScroll = false;
        area.ImageDisplayLeft = 0;
        area.ImageDisplayTop = 0;
        area.AutoScroll = true;
        area.AutoRepaint = false;

        Require(ShowBaseImage(ctx, path, true));
        Require(SetConfig(ctx));
        if (!BaseImageShown(ctx)) {
            // Nothing to fit and nothing to edit on: the empty layout.
            if (magnifying) ToolOf(ctx, ToolId::MagGlass).SetState(0);
            ctx.editor.LayoutModified = false;
            Require(CtlMenuBar(ctx));
            Require(CtlToolBar(ctx));
            hold.Release();
            ctx.frmMain.window.SetCaption(kProgramTitle);
            RepaintWorkArea(ctx);
            return;
        }

        const std::int16_t zoom = FitToWidthZoom(ctx);
        ctx.layoutFile.LayoutConfig.ZoomPercent = zoom;
        ToolOf(ctx, ToolId::Zoom).ComboBox().SetText(QString::number(zoom));
        Require(CtlCboZoom(ctx, true));

        ctx.editor.LayoutModified = true;
        Require(CtlMenuBar(ctx));
        Require(CtlToolBar(ctx));
        hold.Release();
        if (magnifying) {
            ctx.editor.mouse.EditMode = EditMode::Magnifier;
            StartMagGlass(ctx);
        }
        ctx.frmMain.window.SetCaption(kNewLayoutCaption);
        RepaintWorkArea(ctx);
    });
    if (!ok) area.Visible = true;
}

// Load base image: the fields, guidelines, vague area and undo store stay
// and are shown again over the new image. The picture on show is replaced
// only by one that loaded: an image that passed the check but then cannot
// be read (message 1206) leaves the old one on show with its facts, and the
// layout as it was.
void mnuFileGetBaseImg_Click(EditorContext& ctx) {
    ImagingControlModel& area = ctx.frmMain.ledWorkArea;
    const bool ok = HandleEvent(ctx, "mnuFileGetBaseImg_Click", [&] {
        Tool& zoomTool = ToolOf(ctx, ToolId::Zoom);
        const QString zoomText = zoomTool.ComboBox().Text();
        const bool hadImage = area.Bitmap() != 0;
        QString path;
        bool abandoned = false;
        Require(GetBaseImgPath(ctx, path, abandoned));
        if (abandoned) return;

        const std::int32_t previousPicture = PageAlreadyInWorkArea(ctx) ? 0 : area.Bitmap();
        Require(ClrSelected(ctx, true));
        area.AutoScroll = true;
        const bool magnifying = Magnifying(ctx);
        if (magnifying) StopMagGlass(ctx);
        Tool& thumbnailTool = ToolOf(ctx, ToolId::Thumbnail);
        const bool thumbnailDown = thumbnailTool.State() == 1;
        if (thumbnailDown) area.ShowPanWin(false);

        Require(ShowBaseImage(ctx, path, true));
        const bool replaced = area.Bitmap() != 0 && area.Bitmap() != previousPicture &&
                              ctx.editor.baseImage.BaseImagePath == path;
        if (!replaced) {
            // The message said why; the view comes back as it was.
            if (thumbnailDown && area.Bitmap() != 0) area.ShowPanWin(true);
            Require(CtlMenuBar(ctx));
            Require(CtlToolBar(ctx));
            if (magnifying) StartMagGlass(ctx);
            RepaintWorkArea(ctx);
            return;
        }
        ctx.editor.LayoutModified = true;
        area.ImageDisplayLeft = 0;
        area.ImageDisplayTop = 0;

        // Our toolbar raises no click for a state the program writes: the
        // thumbnail command opens the pan window on the new image itself.
        if (thumbnailDown) {
            thumbnailTool.SetState(1);
            mnuViewThumbnail_Click(ctx);
        }
        if (!hadImage) {
            Require(SetConfig(ctx));
            ctx.frmMain.window.SetCaption(kNewLayoutCaption);
            ctx.editor.LayoutModified = true;
        }
        if (zoomTool.ComboBox().Text().isEmpty()) {
            zoomTool.ComboBox().SetText(zoomText.isEmpty() ? QStringLiteral("100") : zoomText);
            Require(CtlCboZoom(ctx, true));
        }
        Require(CtlMenuBar(ctx));
        Require(CtlToolBar(ctx));
        {
            SnapStatesReset reset(ctx);
            Require(RefreshField(ctx));
        }
        if (Magnifying(ctx)) StartMagGlass(ctx);
        RepaintWorkArea(ctx);
    });
    if (!ok) area.Visible = true;
}

// Exit: the main window is asked to close; its close handler refuses while
// a file command runs and asks to save first.
void mnuFileExit_Click(EditorContext& ctx) {
    HandleEvent(ctx, "mnuFileExit_Click", [&] {
        Require(ClrSelected(ctx, true));
        if (QWidget* window = MainWindowWidget(ctx)) window->close();
    });
}
