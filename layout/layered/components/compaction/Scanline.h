// A sweep over points: sorts them (stably, equal points keep their order)
// and hands each, in order, to every event handler in turn.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

namespace kavel::layered::components::compaction {

template <class T>
class Scanline {
public:
    // Whether the first point comes before the second.
    using Comparator = std::function<bool(const T&, const T&)>;
    using Handler = std::function<void(const T&)>;

    static void execute(std::vector<T>& points, const Comparator& comparator, const std::vector<Handler>& handlers) {
        std::stable_sort(points.begin(), points.end(), comparator);
        for (const T& point : points) {
            for (const Handler& handler : handlers) handler(point);
        }
    }
    static void execute(std::vector<T>& points, const Comparator& comparator, const Handler& handler) {
        execute(points, comparator, std::vector<Handler>{handler});
    }
};

}  // namespace kavel::layered::components::compaction
