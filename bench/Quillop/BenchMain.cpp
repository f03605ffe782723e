// The benchmarks' main: the application that some of them make, and its X server, end before the program's
// statics do (an application destroyed among them reaches statics of Qt's that are already gone).
#include "BenchApplication.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    quillop::bench::closeX11Application();
    return 0;
}
