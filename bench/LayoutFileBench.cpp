// Writing a layout of 300 fields (fifty of each kind), a vague area and ten
// guidelines, and reading it back into the field table, the vague area and
// the guideline table, through the INI store and the path library.

#include "common/ToolIds.h"
#include "context/EditorContext.h"
#include "editor/MenuRefresh.h"
#include "fields/FieldTable.h"
#include "layoutfile/FieldSectionReader.h"
#include "layoutfile/GuidelineVagueReader.h"
#include "layoutfile/LayoutConfig.h"
#include "layoutfile/LayoutWriter.h"
#include "overlays/Guidelines.h"
#include "platform/system/CodePage.h"
#include "platform/system/CompImageLibrary.h"
#include "platform/system/SystemClock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Times writing and reading one layout file in two separate benchmarks, with stubs in place of
// message boxes and image decoding so that neither waits for a user or a real page. SetUp gives an
// EditorContext its services and page facts, and AddFields and AddOverlays then fill the context
// that is to be written. The read benchmark writes the file once, then loads it into a new context
// in each pass and checks the counts. Both use the folder behind Work() and the same layout path,
// so each removes the old file before it writes.
class QuietMessages final : public MessageLibrary {
public:
    std::int32_t PublicShowMessage(std::int32_t, const char*, const char*, std::int32_t) override {
        return 1;
    }
};

// Answers with the same facts for whatever path it is given and never opens the file, so the base
// image on disk need not be a real picture.
class PageCodec final : public ImageCodec {
public:
    std::optional<ImageFileInfo> ReadInfo(const QString&) override {
        // 1654 / 200 * 25.4 is about 210 and 2339 / 200 * 25.4 about 297, which agrees with the
        // millimetre sizes set in SetUp.
        return ImageFileInfo{1654, 2339, 1, 200, 200};
    }
    std::optional<LoadedImage> Load(const QString&) override { return std::nullopt; }
    std::optional<LoadedImage> FromClipboard() override { return std::nullopt; }
    bool SaveTiff(const LoadedImage&, const QString&, int, double, double) override {
        return false;
    }
};

// A work folder with a base image, named as the installation's "DataPath".
struct WorkFolder {
    // Must stay the first member: the two paths below are built from it during initialisation.
    QTemporaryDir dir;
    QString image = dir.filePath(QStringLiteral("TIFF/請求書.tif"));
    QString layout = dir.filePath(QStringLiteral("LAY/bench.lay"));

    WorkFolder() {
        QDir(dir.path()).mkpath(QStringLiteral("TIFF"));
        QDir(dir.path()).mkpath(QStringLiteral("LAY"));
        QFile page(image);
        page.open(QIODevice::WriteOnly);
        page.write("page");
        QFile registry(dir.filePath(QStringLiteral("registry.ini")));
        registry.open(QIODevice::WriteOnly);
        registry.write(CodePage::ToSystem("[SOFTWARE\\ORVIK\\PelmaSolution\\Velmora]\r\nDataPath=" +
                                          dir.path() + "\r\n"));
        // Closing flushes the buffered text, so the file is complete before the variable names it.
        registry.close();
        qputenv("VELMORA_REGISTRY", QFile::encodeName(registry.fileName()));
    }
};

// Built on the first call, which SetUp makes before any layout is written or read, so
// VELMORA_REGISTRY is set by then. The folder lasts until the process ends.
WorkFolder& Work() {
    static WorkFolder work;
    return work;
}

// Keeps only a pointer to the codec, so the caller must declare the codec before the context and
// let it outlive it.
void SetUp(EditorContext& ctx, PageCodec& codec) {
    ctx.services.messageLibrary = std::make_unique<QuietMessages>();
    ctx.services.compImage = std::make_unique<DynamicCompImageLibrary>(QStringLiteral(LX_LIBRARY_DIR));
    ctx.services.clock = std::make_unique<SystemClock>();
    ctx.frmMain.window.hWnd = 1;
    InstallEditorRefresh(ctx);
    ctx.frmMain.WorkFolderName = Work().dir.path();
    ctx.frmMain.ledWorkArea.SetCodec(&codec);
    ctx.editor.baseImage.BaseImagePath = Work().image;
    ctx.editor.baseImage.BaseImageWidthMm = 210;
    ctx.editor.baseImage.BaseImageHeightMm = 297;
    ctx.frmMain.SSActiveToolBars1.Tools().Item(ToolId::Zoom).ComboBox().SetText(QStringLiteral("75%"));
    // Makes room for the numbers 0 to 9 that AddOverlays fills through GuidelineAt.
    SizeGuidelineTable(ctx, 10);
}

// Ten guidelines, alternately horizontal and vertical, and a vague area
// from the bottom-right corner.
void AddOverlays(EditorContext& ctx) {
    for (std::int16_t n = 0; n < 10; ++n) {
        GuidelineInfo& g = GuidelineAt(ctx, n);
        g.UniqueNo = n;
        g.Order = n;
        g.Direction = n % 2;
        g.Pos = 10 + 15 * n;
    }
    ctx.editor.VagueOrigin = 3;
    LayoutFieldModel& area = ctx.frmMain.VagueArea[0];
    area.PosX = 120;
    area.PosY = 90;
    area.FieldWidth = 80;
    area.FieldHeight = 40;
}

// 300 fields, fifty of each kind, in groups of three, with Japanese texts;
// every other field snapped to two guidelines, some to numbers the layout
// does not hold.
void AddFields(EditorContext& ctx) {
    for (int i = 0; i < 300; ++i) {
        std::int16_t slot = -1;
        bool ok = false;
        ReserveNewField(ctx, slot, ok);
        // One slot number indexes both the field's model and its table entry, so the two halves
        // describe the same field.
        LayoutFieldModel& e = ctx.frmMain.LayoutField[slot];
        FieldSlot& s = ctx.fields.FieldTable[static_cast<size_t>(slot)];
        s.Order = static_cast<std::int16_t>(i);
        // Fields 0 to 2 form group 1, and 297 to 299 form group 100.
        s.GroupNo = static_cast<std::int16_t>(i / 3 + 1);
        e.FieldKind = i % 6;
        e.Origin = i % 4;
        e.PosX = i % 150;
        e.PosY = i % 250;
        e.FieldWidth = 30;
        e.FieldHeight = 20;
        e.CompPattern = 1;
        if (i % 2 == 0) {
            e.AbsorbState = 5;
            s.HGuideNo = static_cast<std::int16_t>(i % 12);  // 10 and 11: no guideline
            s.VGuideNo = static_cast<std::int16_t>(i % 10 + 1);
        }
        e.FontName = QStringLiteral("ＭＳ Ｐゴシック");
        e.FontSize = 32;
        e.DispFontSize = 24;
        e.DispString = QStringLiteral("請求書 御中 %1").arg(i);
        e.FieldName = QStringLiteral("顧客名%1").arg(i);
        // WorkFolder makes no IMAGE folder, so these are paths without a picture behind them.
        e.DispImage = Work().dir.filePath(QStringLiteral("IMAGE/社印%1.bmp").arg(i));
        e.LineWidth = 1;
        e.TopString = QStringLiteral("経理部");
        e.CenterString = QStringLiteral("日付");
        e.BottomString = QStringLiteral("山田");
        e.TopFieldName = QStringLiteral("部署名");
        e.CenterFieldName = QStringLiteral("※システム日付");
        e.BottomFieldName = QStringLiteral("担当者名");
    }
}

void BM_WriteLayout300Fields(benchmark::State& state) {
    PageCodec codec;
    EditorContext ctx;
    SetUp(ctx, codec);
    AddFields(ctx);
    AddOverlays(ctx);
    for (auto _ : state) {
        // Each pass starts without the file, so none overwrites an earlier one; the removal is
        // inside the timed part.
        QFile::remove(Work().layout);
        bool ok = false;
        if (!WriteLayoutFile(ctx, Work().layout, ok, false, EnvMode::Save) || !ok) {
            state.SkipWithError("the layout was not written");
            // SkipWithError only marks the run as failed, so the loop has to be left by hand.
            break;
        }
    }
}
// With no iteration count set, the library may call the function several times with growing
// counts, repeating the setup above the loop each time.
BENCHMARK(BM_WriteLayout300Fields)->Unit(benchmark::kMillisecond);

void BM_ReadLayout300Fields(benchmark::State& state) {
    PageCodec codec;
    {
        // This context lives only for the write and is gone before the first read, while the codec
        // outside the block serves the later contexts too.
        EditorContext ctx;
        SetUp(ctx, codec);
        AddFields(ctx);
        AddOverlays(ctx);
        bool ok = false;
        QFile::remove(Work().layout);
        WriteLayoutFile(ctx, Work().layout, ok, false, EnvMode::Save);
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto ctx = std::make_unique<EditorContext>();  // a fresh session: nothing cached
        SetUp(*ctx, codec);
        state.ResumeTiming();
        std::vector<std::int16_t> sections;
        std::int16_t sectionCount = 0;
        bool ok = false;
        std::vector<FieldShowPos> positions;
        std::vector<std::int16_t> groups;
        std::int16_t count = 0;
        std::vector<FieldShowPos> vague;
        std::int16_t vagueCount = 0;
        std::vector<std::int16_t> guideNos;
        std::int16_t guideCount = 0;
        // The order matters: LoadConfig fills the sections that SetLoadField takes. The chain
        // stops at the first failure, and the counts must equal what was written: 300 fields, one
        // vague area and ten guidelines.
        if (!LoadConfig(*ctx, Work().layout, QString(), sections, sectionCount, ok) || !ok ||
            !SetLoadField(*ctx, Work().layout, sections, positions, count, groups) || count != 300 ||
            !SetLoadVague(*ctx, Work().layout, vague, vagueCount) || vagueCount != 1 ||
            !LoadGuideline(*ctx, Work().layout, guideNos, guideCount) || guideCount != 10) {
            state.SkipWithError("the layout was not read");
            break;
        }
        // The context is destroyed with the clock stopped; left to the end of the pass, freeing it
        // would count as reading time.
        state.PauseTiming();
        ctx.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadLayout300Fields)->Unit(benchmark::kMillisecond);

}  // namespace
