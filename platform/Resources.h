// Where the reader finds its run-time resources (string tables, samples,
// highlight.js, KaTeX): FOLIVO_RESOURCES when set, else the installed share
// folder next to the program, else the source tree it was built from.
#pragma once

#include <QString>

namespace folivo::platform {

// The resources folder, without a trailing slash; empty when none exists.
QString resourcesDirectory();

// A path inside the resources folder ("highlight/highlight.min.js"); empty
// when the file does not exist.
QString resourcePath(const QString& relative);

}  // namespace folivo::platform
