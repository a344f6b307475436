/*
 * Pins the exact values that a seed produces, so that a change which shifts the sequence, and with
 * it layouts that depend on it, is noticed. The remaining checks cover reseeding, the width of the
 * state, bounds that must not use up a draw, and the range of bounded draws.
 */
#include "layout/layered/driver/Random.h"

#include <gtest/gtest.h>

namespace kavel {
namespace {

TEST(Random, FirstDrawsOfTheDefaultSeed) {
    EXPECT_EQ(Random(1).nextBits(31), 1569548985u);
    EXPECT_EQ(Random(1).nextBits(32), 3139097971u);
    EXPECT_EQ(Random(1).nextInt32(), -1155869325);
    EXPECT_DOUBLE_EQ(Random(1).nextUnitDouble(), 0.7308781907032909);
    // The 5 equals the 31-bit draw above modulo 10. For 16, a power of two, 11 is the top four
    // bits of that draw; its remainder would be 9.
    EXPECT_EQ(Random(1).nextBelow(10), 5);
    EXPECT_EQ(Random(1).nextBelow(16), 11);
    Random r(1);
    r.nextBits(1);
    EXPECT_EQ(r.seed(), 205723924636679u);
}

TEST(Random, SameSeedSameSequenceAndReseedRestarts) {
    Random a(42), b(42);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(a.nextInt64(), b.nextInt64());
        EXPECT_EQ(a.nextBelow(7), b.nextBelow(7));
        EXPECT_EQ(a.nextUnitFloat(), b.nextUnitFloat());
    }
    a.reseed(42);
    EXPECT_EQ(a.nextBits(31), Random(42).nextBits(31));
}

TEST(Random, NegativeSeedKeepsLow48Bits) {
    // In two's complement the low 48 bits of -1 are all ones, which is 2^48 - 1.
    EXPECT_EQ(Random(-1).nextBits(31), Random((1LL << 48) - 1).nextBits(31));
}

TEST(Random, NonPositiveBoundsDoNotAdvance) {
    Random r(7);
    const auto before = r.seed();
    EXPECT_EQ(r.nextBelow(0), 0);
    EXPECT_EQ(r.nextBelow(-5), 0);
    EXPECT_EQ(r.seed(), before);
}

TEST(Random, TopBitsAreNotSignExtended) {
    // This state advances to 0xFFFFFFFF0000: its top 32 bits are all ones.
    Random r(0);
    r.setSeed(0x590fae12aa9);
    EXPECT_EQ(r.nextBits(32), 0xFFFFFFFFu);
    r.setSeed(0x590fae12aa9);
    EXPECT_EQ(r.nextInt32(), -1);
}

TEST(Random, BoundedDrawsStayInRange) {
    Random r(3);
    for (int i = 0; i < 1000; ++i) {
        const int v = r.nextBelow(10);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 10);
        const double d = r.nextUnitDouble();
        EXPECT_GE(d, 0.0);
        EXPECT_LT(d, 1.0);
    }
}

}  // namespace
}  // namespace kavel
