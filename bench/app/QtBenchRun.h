// Runs the benchmarks named on the command line inside a Qt application,
// drawn off screen unless the caller names a platform: the whole main of the
// reader's benchmarks, and the rest of one that has a main of its own.
#pragma once

namespace folivo::bench {

int runInQtApplication(int argc, char** argv);

}  // namespace folivo::bench
