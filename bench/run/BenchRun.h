#pragma once

// How every benchmark program runs its benchmarks: the library's flags read
// from the command line, the benchmarks run and shown as the library shows
// them, and an exit status that tells whether each of them gave a figure.

namespace bench {

// Runs the benchmarks that the command line selects and returns the
// program's exit status: 0 when at least one benchmark was selected and
// every benchmark that ran gave its figure, 1 when none was selected (the
// filter matches nothing), one of them reported an error (its figure is not
// to be used) or an argument was not understood.
int RunBenchmarks(int argc, char** argv);

}  // namespace bench
