// Comparisons of doubles with the fixed tolerance of the compaction code:
// coordinates that differ by no more than it count as equal. Every
// comparison is false when either side is NaN.
#pragma once

#include <cmath>

namespace kavel::layered::components::compaction {

class CompareFuzzy {
public:
    CompareFuzzy() = delete;

    static constexpr double tolerance = 0.0001;

    static bool gt(double a, double b) { return a - b > tolerance; }
    static bool lt(double a, double b) { return b - a > tolerance; }
    static bool eq(double a, double b) { return std::abs(a - b) <= tolerance; }
    static bool ge(double a, double b) { return a >= b - tolerance; }
    static bool le(double a, double b) { return a <= b + tolerance; }
};

}  // namespace kavel::layered::components::compaction
