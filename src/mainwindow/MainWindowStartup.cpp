#include "mainwindow/MainWindowStartup.h"

#include "common/ErrorConvention.h"
#include "common/FileOpenDialog.h"
#include "common/IniHelpers.h"
#include "common/Messages.h"
#include "common/PrintJob.h"
#include "common/ToolIds.h"
#include "context/EditorContext.h"
#include "editor/BaseImage.h"
#include "editor/CommandLine.h"
#include "editor/InitEveryFile.h"
#include "editor/InitFirst.h"
#include "editor/KeyboardHook.h"
#include "editor/MenuRefresh.h"
#include "editor/PdfConversion.h"
#include "editor/PdfDriverConversion.h"
#include "editor/PrintHandOff.h"
#include "fields/FieldRemoval.h"
#include "layoutfile/DefaultFieldProps.h"
#include "layoutfile/OpenFlow.h"
#include "mainwindow/ToolDispatch.h"
#include "overlays/VagueArea.h"

#include <QFile>
#include <QFileInfo>

#include <array>

namespace {

constexpr std::int32_t kBusy = 1216;
constexpr std::int32_t kUnreadablePdf = -2;


// Holds IsBusy for a scope and gives it back on every way out.
class LoadBusyScope {
public:
    explicit LoadBusyScope(EditorContext& ctx) : flag_(ctx.editor.reentry.IsBusy), was_(flag_) { flag_ = true; }
    ~LoadBusyScope() { flag_ = was_; }
    LoadBusyScope(const LoadBusyScope&) = delete;
    LoadBusyScope& operator=(const LoadBusyScope&) = delete;

private:
    bool& flag_;
    bool was_;
};

void ShowWorkArea(EditorContext& ctx) {
    ImagingControlModel& area = ctx.frmMain.ledWorkArea;
    area.Visible = true;
    area.ImageDisplayLeft = 0;
    area.ImageDisplayTop = 0;
    const double zoom = area.PaintZoom;
    area.PaintZoom = zoom;
    area.ForceRepaint();
}

// The toolbar arrangement: the design arrangement is written first when no
// file exists; a file that cannot be read as an arrangement is refused
// whole and the design arrangement stays.
void LoadToolbarLayout(EditorContext& ctx) {
    ToolbarModel& toolbar = ctx.frmMain.SSActiveToolBars1;
    const QString path = ToolbarLayoutPath(ctx);
    if (!QFileInfo(path).isFile()) {
        try {
            toolbar.SaveLayout(path);
        } catch (const RuntimeError&) {
            return;  // nothing written, nothing to load
        }
    }
    if (!QFileInfo(path).isFile()) return;
    try {
        toolbar.LoadLayout(path);
    } catch (const RuntimeError&) {
        // Refused whole: the arrangement stays as designed.
    }
}

// The layout of the command line. One that is refused, or whose reading
// fails part-way (reported), leaves the empty layout, as File > Open
// leaves it; false after a failure, which the caller ends with the restart
// warning once the window is ready.
bool LayoutRoad(EditorContext& ctx, const QString& layoutPath, const QString& imagePath) {
    bool loaded = false;
    const bool read = SetLayoutFileData(ctx, layoutPath, imagePath, loaded);
    if (!read || !loaded) Require(LeaveEmptyLayout(ctx));
    ctx.editor.LayoutModified = false;
    Require(CtlMenuBar(ctx));
    ShowWorkArea(ctx);
    return read;
}

// A new layout on the image of the command line; a PDF through the route
// the settings chose. A message that abandons the image leaves the empty
// layout.
void ImageRoad(EditorContext& ctx, const QString& imagePath) {
    BaseImageFacts& image = ctx.editor.baseImage;
    PdfFacts& pdf = ctx.editor.pdf;
    QString fileToTest = imagePath;
    bool show = true;
    bool test = true;
    if (GetFileExt(imagePath) == QLatin1String("pdf") && pdf.PdfMode != 0) {
        pdf.BaseImageIsPdf = true;
        const QString target = WorkFolderPath(ctx, QStringLiteral("TEMP\\dummy.tif"));
        const QString previous = image.BaseImagePath;
        if (!pdf.PdfOptionInstalled) {
            ShowMainMessage(ctx, MessageNo::PdfOptionMissing);
            show = test = false;
        } else if (pdf.PdfToTiffConvert == 1) {
            image.BaseImagePath = imagePath;
            if (!pdf.PdfDriverPresent) {
                image.BaseImagePath = previous;
                ShowMainMessage(ctx, MessageNo::PdfDriverMissing);
                show = test = false;
            } else {
                QString pdfPath = imagePath;
                bool usable = false;
                if (!ConvertTiffFromPDF(ctx, pdfPath) || !TakeDriverPage(ctx, target, usable)) {
                    image.BaseImagePath = previous;
                    throw AlreadyReported{};
                }
                pdf.ConvertedImagePath = target;
                // The page has been checked, with a message of its own when
                // refused.
                test = false;
                if (!usable) {
                    image.BaseImagePath = previous;
                    show = false;
                }
            }
        } else {
            image.BaseImagePath = imagePath;
            if (!pdf.AcrobatReady) {
                image.BaseImagePath = previous;
                ShowMainMessage(ctx, MessageNo::PdfRendererUnusable);
                show = test = false;
            } else {
                QString refusal;
                const std::int32_t result = ConvertPDFAcrobat(ctx, imagePath, target, refusal);
                if (result == 0) {
                    pdf.ConvertedImagePath = target;
                    test = false;
                } else {
                    image.BaseImagePath = previous;
                    if (result != kUnreadablePdf) throw AlreadyReported{};
                    ShowMainMessage(ctx, MessageNo::ImageUnusable, refusal);
                    show = test = false;
                }
            }
        }
        if (test) {
            bool usable = false;
            QString reason;
            Require(CheckImageFile(ctx, fileToTest, true, usable, reason));
            if (!usable) {
                image.BaseImagePath = previous;
                ShowMainMessage(ctx, MessageNo::ImageUnusable, reason);
                show = false;
            }
        }
    } else {
        pdf.BaseImageIsPdf = false;
        bool usable = false;
        QString reason;
        Require(CheckImageFile(ctx, fileToTest, true, usable, reason));
        if (!usable) {
            ShowMainMessage(ctx, MessageNo::ImageUnusable, reason);
            show = false;
        }
    }
    if (show) Require(ShowBaseImage(ctx, imagePath, true));
    Require(SetConfig(ctx));
    // The view settings leave the layout unmodified; the new layout on the
    // image is marked only after them, so that closing the window offers to
    // save it.
    if (show) {
        ctx.editor.LayoutModified = true;
        ShowWorkArea(ctx);
    }
}

// One key of "PrintInfo.ini": its section, its name, its default ("" none)
// and whether the value comes from memory instead of the file.
struct PrintInfoKey {
    const char* section;
    const char* key;
    const char* fallback;
};

// The 29 keys in the order they are written.
constexpr std::array<PrintInfoKey, 29> kPrintInfoKeys{{
    {"Print", "DrvNameTessaline", ""},
    {"PDF", "PdfMode", ""},
    {"Print", "QDML2Printer", ""},
    {"Print", "MagPaperID", ""},
    {"Print", "MarginH", ""},
    {"Print", "MarginW", ""},
    {"Print", "PrinterName", ""},
    {"Print", "PrinterNameBatch", ""},
    {"Print", "PrinterNameWide", ""},
    {"Print", "RemoveNoise", ""},
    {"Print", "SplitPaperName", ""},
    {"Print", "WideImageType", ""},
    {"Print", "DrvNameAcrobatDistiller", ""},
    {"Print", "TessalineResolution", ""},
    {"PDF", "PdfResolutionX", ""},
    {"PDF", "PdfResolutionY", ""},
    {"PDF", "PdfClarityLevel", ""},
    {"Print", "PrintCompType", "0"},
    {"Print", "PrintAddPageType", "0"},
    {"Print", "PrintAddPageFilePath", ""},
    {"Print", "PrintAddNotFileType", "0"},
    {"Print", "PrintAddPageOrder", "1"},
    {"Print", "PrintVaguePutField", "0"},
    {"PDF", "PdfToTiffConvert", "0"},
    {"PDF", "PdfConvertColor", "0"},
    {"PDF", "AcrobatStartMes", "0"},
    {"Print", "PrintPercent", "100"},
    {"Print", "PrintPercentPosi", "2"},
    {"Print", "PrintTime", "0"},
}};

void WriteWindowRect(EditorContext& ctx, const WindowRect& rect) {
    const QString file = WorkFolderPath(ctx, kEditorInfoFile);
    const QString section = QStringLiteral("Editor");
    bool written = false;
    Require(WriteLayoutProperty(ctx, section, QStringLiteral("PosX"), QString::number(rect.PosX), file, written));
    Require(WriteLayoutProperty(ctx, section, QStringLiteral("PosY"), QString::number(rect.PosY), file, written));
    Require(
        WriteLayoutProperty(ctx, section, QStringLiteral("Width"), QString::number(rect.Width), file, written));
    Require(
        WriteLayoutProperty(ctx, section, QStringLiteral("Height"), QString::number(rect.Height), file, written));
}

void SaveOrDeleteToolbarLayout(EditorContext& ctx) {
    ToolbarModel& toolbar = ctx.frmMain.SSActiveToolBars1;
    const QString path = ToolbarLayoutPath(ctx);
    if (toolbar.Tools().Contains(ToolId::DefToolBar) && toolbar.Tools().Item(ToolId::DefToolBar).State() == 1) {
        Require(DeleteAtbFile(ctx, path));
    } else {
        toolbar.SaveLayout(path);
    }
}

}  // namespace

QString ToolbarLayoutPath(const EditorContext& ctx) { return WorkFolderPath(ctx, QStringLiteral("Velmora.atb")); }

LoadOutcome FormLoad(EditorContext& ctx) {
    LoadBusyScope busy(ctx);
    SetKeyboardHook(ctx, ctx.frmMain.window.hWnd);
    if (!InitFirst(ctx)) {
        ShowRestartWarning(ctx, kProgramTitle);
        return LoadOutcome::Fatal;
    }
    bool layoutFailed = false;
    const bool loaded = HandleEvent(ctx, "Form_Load_frmVelmora", [&] {
        LayoutConfigRecord& config = ctx.layoutFile.LayoutConfig;
        config.Ruler = 0;
        config.StatusBar = 1;
        config.Thumbnail = 0;
        Require(InitEveryFile(ctx));
        QString layoutPath;
        QString imagePath;
        Require(GetCommand(ctx, layoutPath, imagePath));
        LoadToolbarLayout(ctx);
        if (!layoutPath.isEmpty()) {
            layoutFailed = !LayoutRoad(ctx, layoutPath, imagePath);
        } else if (!imagePath.isEmpty()) {
            ImageRoad(ctx, imagePath);
        } else {
            Require(SetConfig(ctx));
        }
    });
    // A layout that failed to read is reported and ends with the restart
    // warning, yet the editor is ready: the empty layout, placed as usual.
    if (loaded && layoutFailed) ShowRestartWarning(ctx, kProgramTitle);
    return loaded ? LoadOutcome::Loaded : LoadOutcome::Stopped;
}

bool WritePrintInfo(EditorContext& ctx) {
    return Guarded(ctx, "Form_QueryUnload", [&] {
        const QString file = WorkFolderPath(ctx, kPrintInfoFile);
        bool installed = false;
        Require(CheckPDFOption(ctx, installed));
        if (ctx.editor.pdf.PdfMode == 0 && installed) ctx.editor.pdf.PdfMode = 3;
        IniStore::Batch batch(ctx.services.ini);
        bool written = false;
        for (std::size_t i = 0; i < kPrintInfoKeys.size(); ++i) {
            const PrintInfoKey& entry = kPrintInfoKeys[i];
            const QString section = QString::fromLatin1(entry.section);
            const QString key = QString::fromLatin1(entry.key);
            QString value;
            if (i == 0) {
                value = ctx.editor.DriverPrinterName;
            } else if (i == 1) {
                value = QString::number(ctx.editor.pdf.PdfMode);
            } else {
                // Read whole, whatever its length, so that it is never written back cut.
                Require(GetLytWholeString(ctx, section, key, file, value));
                if (value.isEmpty()) value = QString::fromLatin1(entry.fallback);
            }
            Require(WriteLayoutProperty(ctx, section, key, value, file, written));
        }
        batch.End();
    });
}

bool DeleteAtbFile(EditorContext& ctx, const QString& path) {
    return Guarded(ctx, "DeleteAtbFile", [&] {
        bool exists = false;
        Require(CheckFileExist(ctx, path, exists));
        if (exists && !QFile::remove(path)) Raise(VbError::PermissionDenied);
    });
}

void Form_MouseUp(EditorContext& ctx, std::int16_t /*button*/) {
    HandleEvent(ctx, "Form_MouseUp", [&] { ctx.frmMain.ToolMenuOpen = false; });
}

void FormQueryUnload(EditorContext& ctx, const ClosingWindow& window, bool& cancel) {
    if (ctx.editor.reentry.IsBusy) {
        ShowMessage(ctx, kBusy, ctx.common.MsgResult, kProgramTitle, QString(), MainWindowHandle(ctx));
        cancel = true;
        return;
    }
    // However the window is closed, a value typed into a tool box is part of
    // the layout the save prompt asks about; a refused one keeps the window
    // open, its message said why.
    if (!ApplyTypedToolValue(ctx)) {
        cancel = true;
        return;
    }
    const bool ok = Guarded(ctx, "Form_QueryUnload", [&] {
        ReleaseKeyboardHook(ctx);
        // A save prompt that failed (reported) keeps the window open like a
        // Cancel: closing now could lose the unsaved layout.
        bool proceed = false;
        if (!CheckUpdate(ctx, proceed) || !proceed) {
            SetKeyboardHook(ctx, ctx.frmMain.window.hWnd);
            cancel = true;
            return;
        }
        WriteWindowRect(ctx, window.normalRect);
        Require(WritePrintInfo(ctx));
        SaveOrDeleteToolbarLayout(ctx);
        ctx.editor.pdf.AcrobatReady = false;
        ctx.frmMain.ledWorkArea.SetBitmap(0);
        Require(WriteDefProp(ctx));
    });
    if (!ok) {
        ctx.editor.pdf.AcrobatReady = false;
        ShowRestartWarning(ctx, kProgramTitle);
        cancel = false;
    }
}
