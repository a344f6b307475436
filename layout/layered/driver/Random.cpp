// The 48-bit linear congruential generator.
#include "layout/layered/driver/Random.h"

#include <chrono>
#include <cmath>

namespace kavel {

namespace {
std::int64_t clockMilliseconds() {
    const double seconds = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    return static_cast<std::int64_t>(std::trunc(seconds * 1000.0));
}
}  // namespace

// Two calls within the same millisecond get the same seed and so the same sequence.
Random Random::fromClock() {
    return Random(clockMilliseconds());
}

std::uint64_t Random::nextBits(int n) {
    const std::uint64_t s = advance();
    if (n <= 48) return s >> (48 - n);
    const int shift = n - 48;
    // Shifting a 64-bit value by 64 or more is undefined in C++, hence the explicit 0.
    return shift >= 64 ? 0 : s << shift;
}

std::int32_t Random::nextInt32() {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(advance() >> 16));
}

std::int32_t Random::nextBelow(std::int32_t bound) {
    if (bound <= 0) return 0;
    // True only for powers of two, where the product keeps the draw's top bits: bound 8 gives r >>
    // 28, one of 0 to 7, with no retry.
    if ((bound & -bound) == bound) {
        const std::uint64_t r = advance() >> 17;
        return static_cast<std::int32_t>((static_cast<std::uint64_t>(bound) * r) >> 31);
    }
    std::int32_t bits = 0, val = 0;
    do {
        bits = static_cast<std::int32_t>(advance() >> 17);
        // With bound 3, a draw of 2147483646 has val 0; adding 2 passes the 31-bit limit, turns
        // negative and draws again.
        val = bits % bound;
        // Rejects the top partial block of 31-bit values (wrap-around intended).
    } while (static_cast<std::int32_t>(static_cast<std::uint32_t>(bits) - static_cast<std::uint32_t>(val) +
                                       static_cast<std::uint32_t>(bound - 1)) < 0);
    return val;
}

double Random::nextUnitDouble() {
    // 26 high and 27 low bits fill a double's 53-bit significand, so the result stays below 1.
    const std::uint64_t a = advance() >> 22;
    const std::uint64_t b = advance() >> 21;
    return static_cast<double>((a << 27) + b) * 0x1.0p-53;
}

std::int64_t Random::nextInt64() {
    const std::uint64_t hi = advance() >> 16;
    // Sign-extended, so a negative low half borrows one from the high half: hi 1 and lo -1 give
    // 4294967295.
    const std::int64_t lo = static_cast<std::int32_t>(static_cast<std::uint32_t>(advance() >> 16));
    return static_cast<std::int64_t>((hi << 32) + static_cast<std::uint64_t>(lo));
}

bool Random::nextBool() {
    return (advance() >> 47) != 0;
}

float Random::nextUnitFloat() {
    // 24 bits fit a float exactly, so nothing rounds up to 1.
    return static_cast<float>(advance() >> 24) * 0x1.0p-24f;
}

}  // namespace kavel
