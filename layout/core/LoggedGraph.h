// A graph handed to a progress monitor for debugging, and the open-interval
// bounds of option value ranges.
#pragma once

#include <string>

#include "base/NumberText.h"
#include "layout/core/Value.h"

namespace kavel {

struct LoggedGraph {
    enum class GraphType { vaz, json, dot, svg };

    LoggedGraph(Value g, std::string t, GraphType type) : graph(std::move(g)), graphType(type), tag(std::move(t)) {}

    // The graph itself: an object is shared, not copied.
    Value graph;
    GraphType graphType = GraphType::vaz;
    std::string tag;
};

namespace ExclusiveBounds {

struct ExclusiveLowerBound {
    double exclusiveLowerBound = 0.0;
    // -1 when o lies strictly above the bound, else 1 (never 0).
    int compareTo(double o) const { return o > exclusiveLowerBound ? -1 : 1; }
    std::string toString() const { return base::formatDouble(exclusiveLowerBound) + " (exclusive)"; }
    friend bool operator==(const ExclusiveLowerBound& a, const ExclusiveLowerBound& b) {
        return a.exclusiveLowerBound == b.exclusiveLowerBound;
    }
    friend bool operator<(const ExclusiveLowerBound& a, const ExclusiveLowerBound& b) {
        return a.exclusiveLowerBound < b.exclusiveLowerBound;
    }
    friend bool operator<=(const ExclusiveLowerBound& a, const ExclusiveLowerBound& b) {
        return a.exclusiveLowerBound <= b.exclusiveLowerBound;
    }
    friend bool operator>(const ExclusiveLowerBound& a, const ExclusiveLowerBound& b) { return b < a; }
    friend bool operator>=(const ExclusiveLowerBound& a, const ExclusiveLowerBound& b) { return b <= a; }
};

struct ExclusiveUpperBound {
    double exclusiveUpperBound = 0.0;
    // -1 when o lies strictly below the bound, else 1 (never 0).
    int compareTo(double o) const { return o < exclusiveUpperBound ? -1 : 1; }
    std::string toString() const { return base::formatDouble(exclusiveUpperBound) + " (exclusive)"; }
    friend bool operator==(const ExclusiveUpperBound& a, const ExclusiveUpperBound& b) {
        return a.exclusiveUpperBound == b.exclusiveUpperBound;
    }
    friend bool operator<(const ExclusiveUpperBound& a, const ExclusiveUpperBound& b) {
        return a.exclusiveUpperBound < b.exclusiveUpperBound;
    }
    friend bool operator<=(const ExclusiveUpperBound& a, const ExclusiveUpperBound& b) {
        return a.exclusiveUpperBound <= b.exclusiveUpperBound;
    }
    friend bool operator>(const ExclusiveUpperBound& a, const ExclusiveUpperBound& b) { return b < a; }
    friend bool operator>=(const ExclusiveUpperBound& a, const ExclusiveUpperBound& b) { return b <= a; }
};

}  // namespace ExclusiveBounds

}  // namespace kavel
