// A one-page A4 PDF (the sample page) as the base image by the direct
// route, in the whole main window with the shared layout (BenchFixture: 300
// fields of every kind, 10 guidelines and a vague area): from the Load base
// image command (the file dialog answers at once) through the rendering of
// the page at 288 dpi, the TIFF written to "TEMP/dummy.tif" and the page
// shown, to the first paint of the window on it.
//
//   BM_PdfBaseImage   the command and its paint. "floor_ms" is poppler's own
//                     command-line renderer writing the same page as a TIFF
//                     at the same resolution (`pdftoppm -tiff -r 288
//                     -singlefile`), run as a whole process in each
//                     iteration beside ours; "x_floor" the ratio (goal: at
//                     most 1.5). "command_ms" and "paint_ms" split our time
//                     between the command and the paint after it.
//   BM_PdfBaseImageSteps  where the command's time goes, step by step on
//                     the same window (counters only): "render_ms" the page
//                     rendered by poppler, "tiff_ms" the 24-bit TIFF
//                     written, "show_ms" the facts taken from the page on
//                     show (ShowBaseImage) and the fields laid out again
//                     (RefreshField), "paint_ms" the repaint.

#include "BenchFixture.h"

#include "editor/BaseImage.h"
#include "editor/PdfConversion.h"
#include "fakes/TestContext.h"
#include "fields/FieldRemoval.h"
#include "mainwindow/FileCommands.h"
#include "platform/system/PopplerPdfDocuments.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using bench::BenchWindow;
using bench::PageFormat;

const QString kSamplePdf = QStringLiteral(VELMORA_SAMPLES "/PDF/sample.pdf");
constexpr int kA4Dpi = 288;

// The main window on the shared layout, with the direct PDF route set up
// as "PrintInfo.ini" and the machine would give it.
bool OpenWindow(BenchWindow& window) {
    if (!window.Open(PageFormat::Group4)) return false;
    EditorContext& ctx = window.ctx();
    ctx.services.pdfDocuments = std::make_unique<PopplerPdfDocuments>();
    // The hidden control writes the TIFF with the work area's codec, as in
    // the program.
    ctx.frmMain.LedClipBoard.SetCodec(ctx.frmMain.ledWorkArea.CurrentCodec());
    PdfFacts& pdf = ctx.editor.pdf;
    pdf.PdfMode = 1;
    pdf.PdfOptionInstalled = true;
    pdf.PdfToTiffConvert = 0;
    pdf.AcrobatReady = true;
    return QDir(ctx.frmMain.WorkFolderName).mkpath(QStringLiteral("TEMP"));
}

// pdftoppm writing page 1 of the PDF as a TIFF at `dpi`, as a whole
// process; false when it could not run or failed.
bool RunPdftoppm(const QString& pdf, const QString& outputBase, int dpi) {
    QProcess process;
    process.start(QStringLiteral("pdftoppm"), {QStringLiteral("-tiff"), QStringLiteral("-r"), QString::number(dpi),
                                                QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, outputBase});
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void BM_PdfBaseImage(benchmark::State& state) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) {
        state.SkipWithError("pdftoppm (poppler-utils) is not installed: the floor cannot be measured");
        return;
    }
    BenchWindow window;
    if (!OpenWindow(window)) {
        state.SkipWithError("the layout could not be opened");
        return;
    }
    EditorContext& ctx = window.ctx();
    QTemporaryDir floorDir;
    const QString floorBase = floorDir.filePath(QStringLiteral("page"));
    double floor = 0, command = 0, paint = 0;
    for (auto _ : state) {
        // The floor in the same iteration, so that both see the same load.
        const std::int64_t floorStart = bench::NowNs();
        if (!RunPdftoppm(kSamplePdf, floorBase, kA4Dpi)) {
            state.SkipWithError("pdftoppm failed");
            return;
        }
        floor += bench::SecondsSince(floorStart);

        if (!bench::TimeLoadBaseImage(state, window, kSamplePdf, command, paint)) return;
        if (window.MessagesShown() || ctx.editor.baseImage.BaseImagePath != kSamplePdf ||
            ctx.editor.baseImage.BaseImageDpi != kA4Dpi) {
            state.SkipWithError("the PDF page was not shown");
            return;
        }
    }
    bench::ReportAgainstFloor(state, floor, command, paint);
}

void BM_PdfBaseImageSteps(benchmark::State& state) {
    BenchWindow window;
    if (!OpenWindow(window)) {
        state.SkipWithError("the layout could not be opened");
        return;
    }
    EditorContext& ctx = window.ctx();
    const QString target = QDir(ctx.frmMain.WorkFolderName).filePath(QStringLiteral("TEMP/dummy.tif"));
    PopplerPdfDocuments documents;
    double render = 0, tiff = 0, show = 0, paint = 0;
    for (auto _ : state) {
        std::int64_t start = bench::NowNs();
        const std::unique_ptr<PdfDocument> document = documents.Open(kSamplePdf);
        const std::optional<PdfPageSize> size = document ? document->FirstPageSize() : std::nullopt;
        std::optional<LoadedImage> page;
        if (size) page = document->RenderFirstPage(kA4Dpi, 2380, 3368);
        render += bench::SecondsSince(start);
        if (!page) {
            state.SkipWithError("the page could not be rendered");
            return;
        }

        start = bench::NowNs();
        ImagingControlModel& clip = ctx.frmMain.LedClipBoard;
        const bool saved = clip.PastePicture(*page) == 0 && clip.Save(target, 87, 24, 2, 0) == 0;
        tiff += bench::SecondsSince(start);

        ImagingControlModel& area = ctx.frmMain.ledWorkArea;
        area.SetBitmap(0);
        area.TakeBitmap(clip);
        clip.SetBitmap(0);
        ctx.editor.pdf.BaseImageIsPdf = true;
        ctx.editor.pdf.ConvertedImagePath = target;
        start = bench::NowNs();
        const bool shown = ShowBaseImage(ctx, kSamplePdf, true) && RefreshField(ctx);
        show += bench::SecondsSince(start);

        start = bench::NowNs();
        area.ForceRepaint();
        window.PaintNow();
        paint += bench::SecondsSince(start);
        state.SetIterationTime(0.001);
        if (!saved || !shown || window.MessagesShown()) {
            state.SkipWithError("a step failed");
            return;
        }
    }
    const auto n = static_cast<double>(state.iterations());
    if (n > 0) {
        state.counters["render_ms"] = render / n * 1000.0;
        state.counters["tiff_ms"] = tiff / n * 1000.0;
        state.counters["show_ms"] = show / n * 1000.0;
        state.counters["paint_ms"] = paint / n * 1000.0;
    }
}

BENCHMARK(BM_PdfBaseImage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_PdfBaseImageSteps)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace
