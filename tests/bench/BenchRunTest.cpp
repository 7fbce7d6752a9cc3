// The exit status of a benchmark program (bench::RunBenchmarks, which every
// benchmark program's main function returns): a figure from a benchmark that
// reported an error is not to be copied, and a filter that selects no
// benchmark gives no figure at all, so such a run ends non-zero however it
// came about, and only then.

#include "BenchRun.h"

#include <benchmark/benchmark.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// What one registered benchmark does.
enum class Outcome {
    Figure,             // runs its iterations and gives its figure
    ErrorBeforeLoop,    // stops before its first iteration (a set-up failed)
    ErrorInLoop,        // stops in an iteration (the action failed)
    ErrorInRepetition,  // fails in its second repetition only
};

void Register(const std::string& name, Outcome outcome) {
    auto repetition = std::make_shared<int>(0);
    benchmark::RegisterBenchmark(name.c_str(), [outcome, repetition](benchmark::State& state) {
        const int thisRepetition = (*repetition)++;
        if (outcome == Outcome::ErrorBeforeLoop) {
            state.SkipWithError("the set-up failed");
            return;
        }
        for (auto _ : state) {
            if (outcome == Outcome::ErrorInLoop || (outcome == Outcome::ErrorInRepetition && thisRepetition == 1)) {
                state.SkipWithError("the action failed");
                break;
            }
        }
        state.counters["figure_ms"] = 1.0;
    })->Iterations(2);
}

struct RunCase {
    const char* name;
    std::vector<std::pair<std::string, Outcome>> benchmarks;
    std::vector<std::string> arguments;  // after the defaults
    int status;
};
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class BenchProgramExit : public ::testing::TestWithParam<RunCase> {
protected:
    void TearDown() override { benchmark::ClearRegisteredBenchmarks(); }
};

TEST_P(BenchProgramExit, IsZeroExactlyWhenEverySelectedBenchmarkGaveItsFigure) {
    const RunCase& c = GetParam();
    benchmark::ClearRegisteredBenchmarks();
    for (const auto& [name, outcome] : c.benchmarks) Register(name, outcome);
    // The library keeps a flag's value from one run to the next unless it
    // is given again: each run starts from the defaults, then the case's own.
    std::vector<std::string> words{"bench_program", "--benchmark_filter=.", "--benchmark_repetitions=1",
                                   "--benchmark_list_tests=false"};
    words.insert(words.end(), c.arguments.begin(), c.arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    EXPECT_EQ(bench::RunBenchmarks(static_cast<int>(words.size()), argv.data()), c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, BenchProgramExit,
    ::testing::Values(
        RunCase{"EveryBenchmarkGaveItsFigure", {{"BM_A", Outcome::Figure}, {"BM_B", Outcome::Figure}}, {}, 0},
        RunCase{"OneStoppedBeforeItsFirstIteration",
                {{"BM_A", Outcome::Figure}, {"BM_B", Outcome::ErrorBeforeLoop}, {"BM_C", Outcome::Figure}}, {}, 1},
        RunCase{"OneStoppedInAnIteration", {{"BM_A", Outcome::ErrorInLoop}, {"BM_B", Outcome::Figure}}, {}, 1},
        RunCase{"OneFailedInOneRepetitionOfThree",
                {{"BM_A", Outcome::ErrorInRepetition}},
                {"--benchmark_repetitions=3"},
                1},
        // Only the benchmarks the filter selects run: a failing one left
        // out gives no error.
        RunCase{"TheFailingOneNotSelected",
                {{"BM_A", Outcome::Figure}, {"BM_Broken", Outcome::ErrorInLoop}},
                {"--benchmark_filter=BM_A"},
                0},
        RunCase{"TheFailingOneSelected",
                {{"BM_A", Outcome::Figure}, {"BM_Broken", Outcome::ErrorInLoop}},
                {"--benchmark_filter=BM_Broken"},
                1},
        RunCase{"AnArgumentNotUnderstood", {{"BM_A", Outcome::Figure}}, {"--no_such_flag"}, 1},
        // A filter that selects nothing gives no figure, whatever its form.
        RunCase{"AFilterThatMatchesNoName",
                {{"BM_A", Outcome::Figure}, {"BM_B", Outcome::Figure}},
                {"--benchmark_filter=BM_Misspelt"},
                1},
        RunCase{"ANegativeFilterThatLeavesEveryOneOut",
                {{"BM_A", Outcome::Figure}, {"BM_B", Outcome::Figure}},
                {"--benchmark_filter=-BM_"},
                1},
        RunCase{"AFilterThatIsNoExpression", {{"BM_A", Outcome::Figure}}, {"--benchmark_filter=BM_(A"}, 1},
        RunCase{"NoBenchmarkInTheProgram", {}, {}, 1},
        RunCase{"ListedWithAFilterThatMatchesNoName",
                {{"BM_A", Outcome::Figure}},
                {"--benchmark_list_tests=true", "--benchmark_filter=BM_Misspelt"},
                1},
        RunCase{"ListedWithAFilterThatMatches",
                {{"BM_A", Outcome::Figure}},
                {"--benchmark_list_tests=true", "--benchmark_filter=BM_A"},
                0},
        RunCase{"AnEmptyFilterSelectsEveryOne", {{"BM_A", Outcome::Figure}}, {"--benchmark_filter="}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The same, as a program run with the filter a user gives it on its command
// line or in its environment (the library reads BENCHMARK_FILTER when the
// command line names none).
struct ProgramCase {
    const char* name;
    const char* environmentFilter;  // nullptr: not set
    QStringList arguments;
    int status;
    const char* said;  // on standard error; nullptr: no complaint
};
void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }

class BenchProgramRun : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(BenchProgramRun, EndsNonZeroAndSaysSoWhenTheFilterSelectsNothing) {
    const ProgramCase& c = GetParam();
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("BENCHMARK_FILTER"));
    if (c.environmentFilter != nullptr) {
        environment.insert(QStringLiteral("BENCHMARK_FILTER"), QString::fromLatin1(c.environmentFilter));
    }
    run.setProcessEnvironment(environment);
    run.start(QStringLiteral(PROBE_PATH), c.arguments);
    ASSERT_TRUE(run.waitForFinished(30000)) << "the probe did not end within 30 s";
    ASSERT_EQ(run.exitStatus(), QProcess::NormalExit);
    const QString out = QString::fromLocal8Bit(run.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(run.readAllStandardError());
    EXPECT_EQ(run.exitCode(), c.status) << out.toStdString() << err.toStdString();
    if (c.said != nullptr) {
        EXPECT_TRUE(err.contains(QString::fromLatin1(c.said))) << err.toStdString();
        EXPECT_FALSE(out.contains(QStringLiteral("figure_ms"))) << out.toStdString();
    } else {
        EXPECT_TRUE(out.contains(QStringLiteral("figure_ms"))) << out.toStdString() << err.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Filters, BenchProgramRun,
    ::testing::Values(
        ProgramCase{"NoFilter", nullptr, {}, 0, nullptr},
        ProgramCase{"CommandLineMatches", nullptr, {QStringLiteral("--benchmark_filter=BM_Probe")}, 0, nullptr},
        ProgramCase{"CommandLineMatchesNothing",
                    nullptr,
                    {QStringLiteral("--benchmark_filter=BM_Misspelt")},
                    1,
                    "no benchmark matches the filter \"BM_Misspelt\": there is no figure"},
        ProgramCase{"EnvironmentMatches", "BM_Probe", {}, 0, nullptr},
        ProgramCase{"EnvironmentMatchesNothing",
                    "BM_Misspelt",
                    {},
                    1,
                    "no benchmark matches the filter \"BM_Misspelt\": there is no figure"},
        ProgramCase{"CommandLineOverTheEnvironment",
                    "BM_Misspelt",
                    {QStringLiteral("--benchmark_filter=BM_Probe")},
                    0,
                    nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
