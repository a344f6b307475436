// A list of integers that several objects of one run hold at once (through
// Ref), so that a change made through one holder is seen by the others: the
// crossing counters of one sweep share their port positions this way.
#pragma once

#include "layout/core/Object.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kavel {

class SharedIntArray final : public Object {
public:
    SharedIntArray() = default;
    // count copies of value; a negative count gives an empty list.
    SharedIntArray(int value, std::ptrdiff_t count) : values(count > 0 ? static_cast<std::size_t>(count) : 0, value) {}
    explicit SharedIntArray(std::vector<int> initial) : values(std::move(initial)) {}
    static Ref<SharedIntArray> repeating(int value, std::ptrdiff_t count) {
        return makeRef<SharedIntArray>(value, count);
    }

    std::size_t size() const { return values.size(); }
    bool contains(std::int64_t index) const { return index >= 0 && static_cast<std::uint64_t>(index) < values.size(); }
    // Reads outside the list give 0 and writes there are dropped: ports
    // made after the numbering keep working without touching other memory.
    int get(std::int64_t index) const { return contains(index) ? values[static_cast<std::size_t>(index)] : 0; }
    void set(std::int64_t index, int value) {
        if (contains(index)) values[static_cast<std::size_t>(index)] = value;
    }

    Object* cloneObject() const override { return new SharedIntArray(*this); }

    std::vector<int> values;
};

}  // namespace kavel
