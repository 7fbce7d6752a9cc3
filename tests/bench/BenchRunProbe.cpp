// A benchmark program with one benchmark that gives its figure, built on the
// main function every benchmark program without Qt has (bench/run/), so that
// a test can run it as a process with the arguments and environment a user
// gives it.
#include <benchmark/benchmark.h>

namespace {

void BM_Probe(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(state.iterations());
    state.counters["figure_ms"] = 1.0;
}
BENCHMARK(BM_Probe)->Iterations(1);

}  // namespace
