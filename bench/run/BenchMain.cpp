// The main function of the benchmark programs that need no Qt application.
#include "BenchRun.h"

int main(int argc, char** argv) { return bench::RunBenchmarks(argc, argv); }
