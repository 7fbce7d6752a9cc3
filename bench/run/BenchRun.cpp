#include "BenchRun.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

namespace {

// Shows the runs through the reporter the command line asks for and notes
// any run that ended in an error.
class ErrorNotingReporter final : public benchmark::BenchmarkReporter {
public:
    explicit ErrorNotingReporter(benchmark::BenchmarkReporter& shown) : shown_(shown) {}

    bool ReportContext(const Context& context) override { return shown_.ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) ++failed_;
        }
        shown_.ReportRuns(runs);
    }
    void Finalize() override { shown_.Finalize(); }

    int Failed() const { return failed_; }

private:
    benchmark::BenchmarkReporter& shown_;
    int failed_ = 0;
};

}  // namespace

int RunBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The library's own display reporter (console, JSON or CSV as the flags
    // say), which it keeps for the whole process.
    ErrorNotingReporter reporter(*benchmark::CreateDefaultDisplayReporter());
    const std::size_t matched = benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string filter = benchmark::GetBenchmarkFilter();
    benchmark::Shutdown();
    // A filter that selects no benchmark (a misspelt name, an expression
    // that does not compile, a program with none) gives no figure at all:
    // that is not a run whose figures can be copied.
    if (matched == 0) {
        std::fprintf(stderr, "no benchmark matches the filter \"%s\": there is no figure\n", filter.c_str());
        return 1;
    }
    if (reporter.Failed() > 0) {
        std::fprintf(stderr, "%d benchmark run(s) reported an error: their figures are not to be used\n",
                     reporter.Failed());
        return 1;
    }
    return 0;
}

}  // namespace bench
