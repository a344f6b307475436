// A list of integers that several objects of one run hold at once (through
// Ref), so that a change made through one holder is seen by the others: the
// crossing counters of one sweep share their port positions this way.
#pragma once

#include <cstddef>
#include <vector>

#include "layout/core/Object.h"

namespace kavel {

class SharedIntArray final : public Object {
public:
    SharedIntArray() = default;
    // count copies of value; a negative count gives an empty list.
    SharedIntArray(int value, std::ptrdiff_t count) : values(count > 0 ? static_cast<std::size_t>(count) : 0, value) {}
    static Ref<SharedIntArray> repeating(int value, std::ptrdiff_t count) {
        return makeRef<SharedIntArray>(value, count);
    }

    // Callers keep the index within 0 ... count - 1.
    int& operator[](std::size_t index) { return values[index]; }
    int operator[](std::size_t index) const { return values[index]; }
    std::size_t count() const { return values.size(); }

    Object* cloneObject() const override { return new SharedIntArray(*this); }

    std::vector<int> values;
};

}  // namespace kavel
