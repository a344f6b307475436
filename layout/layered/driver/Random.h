// The layout engine's pseudo-random generator: a 48-bit linear congruential
// generator, so that one seed gives one sequence on every machine. Each
// configured graph owns one; it is not shared between threads.
#pragma once

#include "layout/core/Object.h"

#include <cstdint>

namespace kavel {

class Random : public Object {
public:
    static constexpr std::uint64_t multiplier = 0x5DEECE66DULL;
    static constexpr std::uint64_t increment = 0xBULL;
    static constexpr std::uint64_t mask = (1ULL << 48) - 1;

    explicit Random(std::int64_t seed) { init(seed); }

    // A generator seeded from the wall clock in milliseconds.
    static Random fromClock();

    void init(std::int64_t seed) { seed_ = (static_cast<std::uint64_t>(seed) & mask) ^ multiplier; }
    void reseed(std::int64_t seed) { init(seed); }

    std::uint64_t seed() const { return seed_; }
    void setSeed(std::uint64_t seed) { seed_ = seed; }

    // The top n bits of the next state (n in 1...48); beyond 48 the state is
    // shifted left instead.
    std::uint64_t nextBits(int n);
    std::int32_t nextInt32();
    // Uniform in 0 ... bound-1; 0 without advancing when bound <= 0.
    std::int32_t nextBelow(std::int32_t bound);
    double nextUnitDouble();
    std::int64_t nextInt64();
    bool nextBool();
    float nextUnitFloat();

    Object* cloneObject() const override { return new Random(*this); }

private:
    std::uint64_t advance() {
        seed_ = (seed_ * multiplier + increment) & mask;
        return seed_;
    }

    std::uint64_t seed_ = 0;
};

}  // namespace kavel
