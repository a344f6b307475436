// The reader's log of steps that went as they should, turned on for a scope:
// tests run without it, as a user does.
#pragma once

#include <QtGlobal>

namespace folivo::testing {

class VerboseLog {
public:
    VerboseLog() { qputenv("FOLIVO_VERBOSE", "1"); }
    ~VerboseLog() { qunsetenv("FOLIVO_VERBOSE"); }
    VerboseLog(const VerboseLog&) = delete;
    VerboseLog& operator=(const VerboseLog&) = delete;
};

}  // namespace folivo::testing
