// What the fuzz targets share: a check that stops the run with a message
// (libFuzzer then keeps the input as a finding), and a UTF-8 test.
#pragma once

#include "base/Unicode.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz {

[[noreturn]] inline void fail(const char* what, std::string_view detail = {}) {
    std::fprintf(stderr, "fuzz check failed: %s %.*s\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

inline void check(bool condition, const char* what, std::string_view detail = {}) {
    if (!condition) fail(what, detail);
}

// Valid UTF-8 decodes and encodes back to the same bytes; every invalid
// sequence decodes to U+FFFD and so comes back changed.
inline bool isValidUtf8(std::string_view text) {
    return base::toUtf8(base::toUtf16(text)) == text;
}

}  // namespace fuzz
