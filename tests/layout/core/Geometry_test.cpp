/*
 * Pins down the exact results of the small geometry types: vectors, chains of vectors, rectangles
 * and four-sided spacings. Mutators change the receiver and hand it back so that calls chain,
 * while copying operations leave their source alone, and the tests compare both addresses and
 * values to tell the two apart. Text goes out through the formatting calls and comes back through
 * the parsers, whose failures must leave a vector or a spacing as it was. Much of the rest fixes
 * edge cases: zero length, signed zero, NaN, inverted bounds and distances beyond a chain's ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <unordered_set>

#include "layout/kavel.h"

namespace kavel {
namespace {

TEST(KVectorTest, MutatorsChainOnTheReceiver) {
    KVector v(1, 2);
    // (1,2) grows to (2,3), doubles to (4,6) and drops to (3,5). If add returned a copy, v would
    // stop at (2,3) and the address check would fail.
    KVector& r = v.add(1, 1).scale(2).sub(KVector(1, 1));
    EXPECT_EQ(&r, &v);
    EXPECT_EQ(v, KVector(3, 5));
    KVector sum = v.plus(KVector(1, 1));
    EXPECT_EQ(v, KVector(3, 5));
    EXPECT_EQ(sum, KVector(4, 6));
}

TEST(KVectorTest, OperationsTable) {
    // A zero vector has no direction, so it stays zero instead of turning into NaN through a
    // division by its length.
    EXPECT_EQ(KVector(0, 0).normalize(), KVector(0, 0));
    EXPECT_EQ(KVector(3, 4).normalize(), KVector(0.6, 0.8));
    EXPECT_EQ(KVector(0, 0).scaleToLength(5), KVector(0, 0));
    EXPECT_EQ(KVector(0, 2).scaleToLength(5), KVector(0, 5));
    EXPECT_DOUBLE_EQ(KVector(0, 1).toRadians(), M_PI / 2);
    EXPECT_DOUBLE_EQ(KVector(-1, 0).toRadians(), M_PI);
    // Downward directions count as a positive turn: 3π/2 here, where plain atan2 would give -π/2.
    EXPECT_DOUBLE_EQ(KVector(0, -1).toRadians(), 3 * M_PI / 2);
    EXPECT_EQ(KVector(0, 0).toRadians(), 0.0);
    EXPECT_DOUBLE_EQ(KVector(0, -1).toDegrees(), 270.0);
    KVector up = KVector::fromAngle(M_PI / 2);
    // M_PI is a rounded number, so its half has a tiny nonzero cosine; the result is not snapped
    // to zero.
    EXPECT_NE(up.x, 0.0);
    EXPECT_LT(std::fabs(up.x), 1e-16);
    // The tolerance applies to each axis and includes 0.05 itself. NaN fails the comparison even
    // against NaN.
    EXPECT_TRUE(KVector(0, 0).approximatelyEquals(KVector(0.05, -0.05)));
    EXPECT_FALSE(KVector(0, 0).approximatelyEquals(KVector(0.0500001, 0)));
    EXPECT_FALSE(KVector(NAN, 0).approximatelyEquals(KVector(NAN, 0)));
    EXPECT_EQ(KVector(-5, 20).bound(0, 0, 10, 10), KVector(0, 10));
    // The lower x bound 10 exceeds the upper bound 0. That one inverted axis turns off clamping
    // for both, so y keeps 20 although its own range ends at 10.
    EXPECT_EQ(KVector(-5, 20).bound(10, 0, 0, 10), KVector(-5, 20));
    EXPECT_EQ(KVector(1, 0).negate().y, 0.0);
    // -0.0 equals 0.0, so the check above cannot see the sign; signbit can.
    EXPECT_TRUE(std::signbit(KVector(1, 0).negate().y));
    EXPECT_TRUE(std::isnan(KVector(0, 0).angleTo(KVector(1, 0))));
    const KVector list[] = {{1, 2}, {3, 4}};
    EXPECT_EQ(KVector::sum(list), KVector(4, 6));
    EXPECT_EQ(KVector::crossProduct({1, 0}, {0, 1}), 1.0);
    int draws = 0;
    KVector j(0, 0);
    // The first draw serves x and the second y. The offset is (draw - 0.5) * 2, giving -1 and 0,
    // so the amount is the full width of the range, not its half.
    j.jitter(2, [&] { return draws++ == 0 ? 0.0 : 0.5; });
    EXPECT_EQ(j, KVector(-1, 0));
}

TEST(KVectorTest, ZeroSignsCompareAndHashAlike) {
    // The two zeros differ in their bits but compare equal, so a hash over the raw bits would lose
    // equal keys in a set.
    KVector a(0.0, 0.0), b(-0.0, 0.0);
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<KVector>{}(a), std::hash<KVector>{}(b));
    std::unordered_set<KVector> set{a};
    EXPECT_TRUE(set.contains(b));
}

TEST(KVectorTest, TextAndParsing) {
    EXPECT_EQ(KVector(1, -0.5).toString(), "(1.0,-0.5)");
    EXPECT_EQ(KVector(INFINITY, NAN).toString(), "(inf,nan)");
    struct Good {
        const char* text;
        KVector expected;
    };
    for (const Good& g : {Good{"(1.5, -2)", {1.5, -2}}, Good{"{3;4}", {3, 4}}, Good{"[5\n6]", {5, 6}},
                          Good{"1,,2", {1, 2}}, Good{"0x10,inf", {16, INFINITY}}}) {
        SCOPED_TRACE(g.text);
        EXPECT_EQ(KVector().parse(g.text), g.expected);
    }
    struct Bad {
        const char* text;
        const char* message;
    };
    // A plain space does not separate the numbers of a single vector, so "1 2" counts as one part;
    // the chain parser does split there.
    for (const Bad& b : {Bad{"()", "The given string does not contain any numbers."},
                         Bad{"(1,2,3)", "Exactly two numbers are expected, 3 were found."},
                         Bad{"1 2", "Exactly two numbers are expected, 1 were found."},
                         Bad{"(a,b)", "The given string contains parts that cannot be parsed as numbers."}}) {
        SCOPED_TRACE(b.text);
        KVector v(7, 8);
        try {
            v.parse(b.text);
            // Reached only when parse returns normally; without it, a missing error would go
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const VazError& e) {
            EXPECT_EQ(e.message(), b.message);
            EXPECT_EQ(e.kind(), VazError::Kind::runtimeError);
        }
        EXPECT_EQ(v, KVector(7, 8));
    }
}

TEST(KVectorChainTest, WalksAlongTheChain) {
    KVectorChain line{{0, 0}, {10, 0}};
    EXPECT_EQ(line.pointAlong(2), KVector(2, 0));
    // Negative distances are measured back from the end: 10 - 2 = 8. Distances past an end stop
    // there.
    EXPECT_EQ(line.pointAlong(-2), KVector(8, 0));
    EXPECT_EQ(line.pointAlong(25), KVector(10, 0));
    EXPECT_EQ((KVectorChain{{3, 3}}.pointAlong(-7)), KVector(3, 3));
    EXPECT_EQ(KVectorChain().pointAlong(1), KVector(0, 0));
    EXPECT_EQ(line.angleAlong(1), 0.0);
    // Walking back from the end reverses the segment's direction, hence π. At -25, beyond the
    // length of 10, the angle is 0 again.
    EXPECT_DOUBLE_EQ(line.angleAlong(-1), M_PI);
    EXPECT_EQ(line.angleAlong(-25), 0.0);
    // 5 + 0 + 4: the repeated point adds a segment of no length.
    EXPECT_EQ((KVectorChain{{0, 0}, {3, 4}, {3, 4}, {3, 0}}.totalLength()), 9.0);
    EXPECT_TRUE(line.pointsFrom(2).empty());
    EXPECT_TRUE(line.pointsFrom(-1).empty());
    EXPECT_EQ(line.pointsFrom(1).size(), 1u);
}

TEST(KVectorChainTest, CopiesAndInPlaceChanges) {
    KVectorChain c{{0, 0}, {1, 0}, {1, 1}};
    KVectorChain reversed = c.reversedCopy();
    EXPECT_EQ(reversed, (KVectorChain{{1, 1}, {1, 0}, {0, 0}}));
    KVectorChain shifted = c.copyShifted({1, 1});
    EXPECT_EQ(c[0], KVector(0, 0));
    EXPECT_EQ(shifted[0], KVector(1, 1));
    EXPECT_EQ(&c.shiftAll(1, 1), &c);
    EXPECT_EQ(c[2], KVector(2, 2));
    c.addFirst(-1, -1);
    c.addAllAt(1, std::vector<KVector>{{9, 9}});
    EXPECT_EQ(c[1], KVector(9, 9));
    EXPECT_EQ(c.removeAt(1), KVector(9, 9));
    // removeAll picks elements by address, not by value. This pointer leads into the chain, so one
    // point goes; the equal copy below lives elsewhere and removes nothing.
    const KVector* second = &c[1];
    c.removeAll(std::vector<const KVector*>{second});
    EXPECT_EQ(c.count(), 3u);
    KVector outsider = c[0];
    c.removeAll(std::vector<const KVector*>{&outsider});
    EXPECT_EQ(c.count(), 3u);
    // Source and target are the same chain, so the number of points to add must be settled before
    // it grows: 3 become 6.
    c.addAll(c);
    EXPECT_EQ(c.count(), 6u);
    KVectorChainListIterator it(c);
    it.next().x = 100;
    EXPECT_EQ(c[0].x, 100.0);
    EXPECT_TRUE(it.hasPrevious());
    EXPECT_EQ(&it.previous(), &c[0]);
}

TEST(KVectorChainTest, TextAndParsing) {
    EXPECT_EQ((KVectorChain{{1, 2}, {3.5, 4}}.toString()), "(1.0,2.0; 3.5,4.0)");
    EXPECT_EQ(KVectorChain().toString(), "()");
    EXPECT_EQ((KVectorChain{{0, -1}}.toString()), "(0.0,-1.0)");
    const KVectorChain twoPoints{{1, 2}, {3, 4}};
    for (const char* text : {"(1,2; 3,4)", "1 2 3 4", "{1,2},{3,4}"}) {
        KVectorChain c;
        c.parse(text);
        EXPECT_EQ(c, twoPoints) << text;
    }
    KVectorChain c{{5, 5}};
    // The unreadable part is dropped before pairing, which leaves 1, 2, 3. The first two form a
    // point, the odd 3 is discarded, and the old (5,5) is replaced.
    c.parse("1, x, 2, 3");
    EXPECT_EQ(c, (KVectorChain{{1, 2}}));
    c.parse("()");
    EXPECT_TRUE(c.empty());
}

TEST(VazRectangleTest, Table) {
    VazRectangle r(0, 0, 10, 10);
    r.enlargeToInclude(VazRectangle(5, -5, 10, 10));
    EXPECT_EQ(r, VazRectangle(0, -5, 15, 15));
    // An empty rectangle still counts as the point (0,0), so the union starts at the origin rather
    // than at (10,10).
    VazRectangle z;
    z.enlargeToInclude(VazRectangle(10, 10, 5, 5));
    EXPECT_EQ(z, VazRectangle(0, 0, 15, 15));
    // Sharing only an edge is not an intersection; the next case overlaps by half a unit.
    EXPECT_FALSE(VazRectangle(0, 0, 10, 10).intersects(VazRectangle(10, 0, 5, 5)));
    EXPECT_TRUE(VazRectangle(0, 0, 10, 10).intersects(VazRectangle(9.5, 9.5, 1, 1)));
    EXPECT_EQ(VazRectangle(1, 2, 3, 4).center(), KVector(2.5, 4));
    VazRectangle moved(1, 2, 3, 4);
    KVector p = moved.position();
    p.add(5, 5);
    EXPECT_EQ(moved.x, 1.0);
    EXPECT_EQ(VazRectangle(0, 0, 10, 2.5).toString(), "Rect[x=0.0,y=0.0,w=10.0,h=2.5]");
    EXPECT_EQ(std::hash<VazRectangle>{}(VazRectangle(-0.0, 1, 2, 3)),
              std::hash<VazRectangle>{}(VazRectangle(0, 1, 2, 3)));
}

TEST(SpacingTest, OrdersOfSidesAndText) {
    // The constructor goes clockwise from the top (top, right, bottom, left), but the text lists
    // top, left, bottom, right. Four different numbers expose any swap.
    Spacing s(1, 2, 3, 4);
    EXPECT_EQ(s.top, 1.0);
    EXPECT_EQ(s.right, 2.0);
    EXPECT_EQ(s.bottom, 3.0);
    EXPECT_EQ(s.left, 4.0);
    EXPECT_EQ(s.toText(), "[top=1.0,left=4.0,bottom=3.0,right=2.0]");
    VazMargin m(5, 7);
    EXPECT_EQ(m.horizontal(), 10.0);
    EXPECT_EQ(m.vertical(), 14.0);
    Spacing sum(1, 2, 3, 4);
    EXPECT_EQ(&sum.addSides(Spacing(10, 20, 30, 40)), &sum);
    EXPECT_TRUE(sum.equals(Spacing(11, 22, 33, 44)));
    EXPECT_TRUE(Spacing(-0.0, 0, 0, 0).equals(Spacing()));
    VazMargin copy;
    copy.setSides(VazPadding(1, 2, 3, 4));
    EXPECT_TRUE(copy.equals(Spacing(1, 2, 3, 4)));
    VazPadding parsed;
    EXPECT_TRUE(parsed.parseText("[top=1.0,left=4.0,bottom=3.0,right=2.0]"));
    EXPECT_TRUE(parsed.equals(s));
    // A failed parse returns false and keeps the sides read before.
    EXPECT_FALSE(parsed.parseText("[top=x, TOP]"));
    EXPECT_TRUE(parsed.equals(s));
}

}  // namespace
}  // namespace kavel
