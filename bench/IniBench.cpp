// Writes and reads a layout-sized INI file (300 sections of 40 keys, 12,000
// keys) through the INI store, side by side with its floor: a plain
// std::ofstream writer and a plain line reader of the same bytes, timed in
// the same iterations so that both see the same load on the machine.
//
//   BM_Write/<keys>  the store's write of a new file, as the save flow
//                    writes its buffer file (removed first) through the
//                    store the program keeps; goal: at most 3 times the
//                    plain writer in every repetition, in processor time.
//                    The plain writer neither flushes its file to disk nor
//                    renames it into place, as the store does: the label
//                    says so and gives the wall-clock ratio beside it
//   BM_Read/<keys>   the store's read of every key, cold (a new store, so
//                    the file is read and parsed once per run); goal: at
//                    most 2 times the plain reader
//
// Each reports "ms" and "floor_ms" (processor time of the process's thread
// per run), "x_floor" (their ratio: the figure) and "x_floor_wall" (the same
// in wall time), and "goal_x"; the repetitions give the median and, as
// "_max", the worst run. Processor time is the figure because the machine is
// shared: the wall time adds what other processes take, and the store's
// write waits for the disk besides (it flushes its file before renaming it
// into place, which the plain writer does not).
//
// Argument 0 uses ASCII keys ("Property0" ..), argument 1 the layout's own
// key names (code page 932). BM_StoreWriteInMemory and BM_ReplaceFile show
// the two parts of a store write; the *Helpers benchmarks go through the two
// INI primitives, as the layout reader and writer do.
//
//   BM_ParseOneSection/<keys>  the parse of a file whose one section holds
//                    <keys> keys (each key's name its own), beside the
//                    same keys in sections of 40: the time of a key must
//                    not grow with the keys of its section. Reports "ms",
//                    "spread_ms" and their ratio "x_spread"

#include "common/IniHelpers.h"
#include "context/EditorContext.h"
#include "layoutfile/LayoutFormat.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/CodePage.h"
#include "platform/system/IniStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kSections = 300;
constexpr int kKeys = 40;

struct Sample {
    std::vector<QString> sections;
    std::vector<QString> keys;
    std::vector<std::vector<QString>> values;  // [section][key]
    // The same texts in code page 932, for the plain writer.
    std::vector<std::string> sectionBytes;
    std::vector<std::string> keyBytes;
    std::vector<std::vector<std::string>> valueBytes;
};

std::string Bytes(const QString& text) {
    return CodePage::ToSystem(text).toStdString();
}

QString ValueText(int s, int k) {
    switch (k % 5) {
        case 0: return QStringLiteral("ＭＳ Ｐゴシック");
        case 1: return QStringLiteral("255,255,%1").arg(s % 256);
        case 2: return QStringLiteral("文字列項目%1").arg(s);
        default: return QString::number(s * 100 + k);
    }
}

const Sample& SampleOf(bool layoutKeys) {
    static Sample samples[2];
    Sample& sample = samples[layoutKeys ? 1 : 0];
    if (!sample.sections.empty()) return sample;
    for (int k = 0; k < kKeys; ++k) {
        sample.keys.push_back(layoutKeys ? KeyName(static_cast<FieldKey>(k))
                                         : QStringLiteral("Property%1").arg(k));
        sample.keyBytes.push_back(Bytes(sample.keys.back()));
    }
    for (int s = 0; s < kSections; ++s) {
        sample.sections.push_back(QString::number(s));
        sample.sectionBytes.push_back(Bytes(sample.sections.back()));
        sample.values.emplace_back();
        sample.valueBytes.emplace_back();
        for (int k = 0; k < kKeys; ++k) {
            sample.values.back().push_back(ValueText(s, k));
            sample.valueBytes.back().push_back(Bytes(sample.values.back().back()));
        }
    }
    return sample;
}

void StoreWrite(IniStore& store, const QString& file, const Sample& sample) {
    IniStore::Batch batch(store);
    for (int s = 0; s < kSections; ++s) {
        for (int k = 0; k < kKeys; ++k) store.Write(file, sample.sections[s], sample.keys[k], sample.values[s][k]);
    }
    batch.End();
}

void PlainWrite(const std::string& path, const Sample& sample) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (int s = 0; s < kSections; ++s) {
        out << '[' << sample.sectionBytes[s] << "]\r\n";
        for (int k = 0; k < kKeys; ++k) {
            out << sample.keyBytes[k] << '=' << sample.valueBytes[s][k] << "\r\n";
        }
    }
}

struct Fixture {
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("bench.lay"));
    std::string path = QFile::encodeName(file).toStdString();
};

// Processor time of this thread and wall time, in seconds.
struct Clocks {
    double cpu = 0;
    double wall = 0;
    static Clocks Now() {
        timespec cpu{};
        timespec wall{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
        clock_gettime(CLOCK_MONOTONIC, &wall);
        return {static_cast<double>(cpu.tv_sec) + cpu.tv_nsec / 1e9,
                static_cast<double>(wall.tv_sec) + wall.tv_nsec / 1e9};
    }
};

// A run of `work` added to `total`.
template <class Work>
void Timed(Clocks& total, Work&& work) {
    const Clocks start = Clocks::Now();
    work();
    const Clocks end = Clocks::Now();
    total.cpu += end.cpu - start.cpu;
    total.wall += end.wall - start.wall;
}

void ReportAgainstFloor(benchmark::State& state, const Clocks& store, const Clocks& floor, double goal) {
    const auto n = static_cast<double>(state.iterations());
    state.counters["ms"] = store.cpu / n * 1000.0;
    state.counters["floor_ms"] = floor.cpu / n * 1000.0;
    state.counters["x_floor"] = store.cpu / floor.cpu;
    state.counters["x_floor_wall"] = store.wall / floor.wall;
    state.counters["goal_x"] = goal;
}

std::string Ratio(double ratio) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", ratio);
    return text;
}

double Largest(const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

void BM_Write(benchmark::State& state) {
    const Sample& sample = SampleOf(state.range(0) != 0);
    Fixture f;
    IniStore store;  // one store for the run, as the program keeps one
    Clocks written;
    Clocks floor;
    for (auto _ : state) {
        QFile::remove(f.file);
        Timed(floor, [&] { PlainWrite(f.path, sample); });
        QFile::remove(f.file);
        Timed(written, [&] { StoreWrite(store, f.file, sample); });
    }
    ReportAgainstFloor(state, written, floor, 3.0);
    state.SetLabel("x_floor " + Ratio(written.cpu / floor.cpu) +
                   " is processor time against a plain writer that neither flushes nor renames; wall-clock x" +
                   Ratio(written.wall / floor.wall));
}
BENCHMARK(BM_Write)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(10)->ComputeStatistics("max", Largest);

// The store's own work of a write, without the file: the 12,000 writes
// into the document and the text of the file.
void BM_StoreWriteInMemory(benchmark::State& state) {
    const Sample& sample = SampleOf(state.range(0) != 0);
    for (auto _ : state) {
        IniDocument doc;
        for (int s = 0; s < kSections; ++s) {
            for (int k = 0; k < kKeys; ++k) doc.Set(sample.sections[s], sample.keys[k], sample.values[s][k]);
        }
        benchmark::DoNotOptimize(doc.Serialize());
    }
}
BENCHMARK(BM_StoreWriteInMemory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Putting the store's file in place: a temporary file, flushed to disk,
// renamed over the old one, and the folder flushed.
void BM_ReplaceFile(benchmark::State& state) {
    const Sample& sample = SampleOf(state.range(0) != 0);
    Fixture f;
    PlainWrite(f.path, sample);
    QFile in(f.file);
    in.open(QIODevice::ReadOnly);
    const QByteArray bytes = in.readAll();
    for (auto _ : state) ReplaceFileContents(f.file, bytes);
}
BENCHMARK(BM_ReplaceFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The plain reader: every line split into key and value.
size_t PlainRead(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    std::string section;
    std::string key;
    std::string value;
    size_t total = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') {
            section = line.substr(1, line.find(']') - 1);
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        key = line.substr(0, eq);
        value = line.substr(eq + 1);
        total += key.size() + value.size();
    }
    return total;
}

void StoreRead(const QString& file, const Sample& sample) {
    IniStore store;  // a cold cache: the file is read and parsed once per run
    IniStore::Batch batch(store);
    QString value;
    const QStringList sections = store.SectionNames(file);
    for (int s = 0; s < kSections; ++s) {
        for (int k = 0; k < kKeys; ++k) store.Read(file, sample.sections[s], sample.keys[k], value);
    }
    benchmark::DoNotOptimize(value);
}

void BM_Read(benchmark::State& state) {
    const Sample& sample = SampleOf(state.range(0) != 0);
    Fixture f;
    PlainWrite(f.path, sample);
    Clocks read;
    Clocks floor;
    for (auto _ : state) {
        Timed(floor, [&] { benchmark::DoNotOptimize(PlainRead(f.path)); });
        Timed(read, [&] { StoreRead(f.file, sample); });
    }
    ReportAgainstFloor(state, read, floor, 2.0);
}
BENCHMARK(BM_Read)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(10)->ComputeStatistics("max", Largest);

void BM_HelpersWrite(benchmark::State& state) {
    const Sample& sample = SampleOf(state.range(0) != 0);
    Fixture f;
    EditorContext ctx;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(f.file);
        state.ResumeTiming();
        IniStore::Batch batch(ctx.services.ini);
        bool ok = false;
        for (int s = 0; s < kSections; ++s) {
            for (int k = 0; k < kKeys; ++k) {
                WriteLayoutProperty(ctx, sample.sections[s], sample.keys[k], sample.values[s][k], f.file, ok);
            }
        }
        batch.End();
    }
}
BENCHMARK(BM_HelpersWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_HelpersRead(benchmark::State& state) {
    const Sample& sample = SampleOf(state.range(0) != 0);
    Fixture f;
    PlainWrite(f.path, sample);
    EditorContext ctx;
    for (auto _ : state) {
        ctx.services.ini.Invalidate();  // a cold cache
        IniStore::Batch batch(ctx.services.ini);
        QString value;
        QString sections;
        GetLytString(ctx, std::nullopt, std::nullopt, f.file, 2048, sections);
        for (int s = 0; s < kSections; ++s) {
            for (int k = 0; k < kKeys; ++k) {
                GetLytString(ctx, sample.sections[s], sample.keys[k], f.file, 256, value);
            }
        }
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_HelpersRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A file of `keys` keys "Key0" .. in sections of `perSection` keys.
QByteArray SectionsOfKeys(int keys, int perSection) {
    QByteArray bytes;
    for (int k = 0; k < keys; ++k) {
        if (k % perSection == 0) bytes += "[" + QByteArray::number(k / perSection) + "]\r\n";
        bytes += "Key" + QByteArray::number(k) + "=" + QByteArray::number(k) + "\r\n";
    }
    return bytes;
}

void BM_ParseOneSection(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    const QByteArray one = SectionsOfKeys(keys, keys);
    const QByteArray spread = SectionsOfKeys(keys, kKeys);
    Clocks parsed;
    Clocks floor;
    for (auto _ : state) {
        Timed(floor, [&] { benchmark::DoNotOptimize(IniDocument::Parse(spread).SectionCount()); });
        Timed(parsed, [&] { benchmark::DoNotOptimize(IniDocument::Parse(one).SectionCount()); });
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["ms"] = parsed.cpu / n * 1000.0;
    state.counters["spread_ms"] = floor.cpu / n * 1000.0;
    state.counters["x_spread"] = parsed.cpu / floor.cpu;
}
BENCHMARK(BM_ParseOneSection)->Arg(3000)->Arg(90000)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ComputeStatistics("max", Largest);

}  // namespace
