// The benchmarks run inside a Qt application.
#include "bench/app/QtBenchRun.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace folivo::bench {

// Qt and then the benchmark library take their own flags out of argc and argv; an argument left
// over returns 1 before any benchmark runs.
int runInQtApplication(int argc, char** argv) {
    // Must precede QApplication, whose constructor picks the platform plugin.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace folivo::bench
