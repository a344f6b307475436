// Three values of independent types, kept together as one value.
#pragma once

namespace kavel::layered::components {

template <class F, class S, class T>
struct UniqueTriple {
    F first;
    S second;
    T third;

    const F& getFirst() const { return first; }
    const S& getSecond() const { return second; }
    const T& getThird() const { return third; }

    friend bool operator==(const UniqueTriple&, const UniqueTriple&) = default;
};

}  // namespace kavel::layered::components
