// The main of the reader's benchmarks that need nothing but a Qt
// application: linked from a static library, so a benchmark that writes its
// own main keeps it (and may run the benchmarks through QtBenchRun.h).
#include "bench/app/QtBenchRun.h"

int main(int argc, char** argv) {
    return folivo::bench::runInQtApplication(argc, argv);
}
