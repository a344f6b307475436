// A list of integers that several counters of one run hold at once, so that
// a position one of them writes is seen by the others.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "layout/core/Object.h"

namespace kavel::layered::p3order {

class SharedIntArray final : public Object {
public:
    SharedIntArray() = default;
    SharedIntArray(int value, std::size_t count) : values(count, value) {}
    explicit SharedIntArray(std::vector<int> initial) : values(std::move(initial)) {}

    static Ref<SharedIntArray> repeating(int value, std::size_t count) { return makeRef<SharedIntArray>(value, count); }

    std::size_t size() const { return values.size(); }
    bool contains(std::int64_t index) const { return index >= 0 && static_cast<std::uint64_t>(index) < values.size(); }
    // Reads outside the list give 0 and writes there are dropped: ports
    // made after the numbering keep working without touching other memory.
    int get(std::int64_t index) const { return contains(index) ? values[static_cast<std::size_t>(index)] : 0; }
    void set(std::int64_t index, int value) {
        if (contains(index)) values[static_cast<std::size_t>(index)] = value;
    }

    std::vector<int> values;
};

}  // namespace kavel::layered::p3order
