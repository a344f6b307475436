// The main of the reader's benchmarks that need nothing but a Qt
// application: linked from a static library, so a benchmark that writes its
// own main keeps it.
#include <benchmark/benchmark.h>

#include <QApplication>

int main(int argc, char** argv) {
    // Drawn off screen unless the caller names a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
