// Writes and reads a layout-sized INI file (300 sections of 40 keys) through
// the two INI primitives, as the layout writer and reader do.

#include "common/IniHelpers.h"
#include "context/EditorContext.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kSections = 300;
constexpr int kKeys = 40;

QString KeyName(int k) {
    return QStringLiteral("Property%1").arg(k);
}

QString ValueText(int s, int k) {
    return k % 4 == 0 ? QStringLiteral("ＭＳ Ｐゴシック") : QString::number(s * 100 + k);
}

void WriteLayout(EditorContext& ctx, const QString& file) {
    IniStore::Batch batch(ctx.services.ini);
    bool ok = false;
    for (int s = 1; s <= kSections; ++s) {
        const QString section = QString::number(s);
        for (int k = 0; k < kKeys; ++k) {
            WriteLayoutProperty(ctx, section, KeyName(k), ValueText(s, k), file, ok);
        }
    }
    batch.End();
}

void BM_WriteLayout(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.lay"));
    for (auto _ : state) {
        EditorContext ctx;
        QFile::remove(file);
        WriteLayout(ctx, file);
    }
}
BENCHMARK(BM_WriteLayout)->Unit(benchmark::kMillisecond);

void BM_ReadLayout(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.lay"));
    {
        EditorContext ctx;
        WriteLayout(ctx, file);
    }
    for (auto _ : state) {
        EditorContext ctx;  // a cold cache: the file is parsed once per run
        QString value;
        QString sections;
        GetLytString(ctx, std::nullopt, std::nullopt, file, 2048, sections);
        for (int s = 1; s <= kSections; ++s) {
            const QString section = QString::number(s);
            for (int k = 0; k < kKeys; ++k) {
                GetLytString(ctx, section, KeyName(k), file, 256, value);
            }
        }
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_ReadLayout)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
