/*
 * Exercises the small value types and helpers of the layout core: errors, pairs and boxes, an
 * instance pool, name lookup, number and string helpers, ordered maps and bounds. Each test builds
 * its own objects, so no state passes from one test to another. Within a test the order of
 * statements matters, because calls such as next, take, fetch, release and removeFirst change the
 * object they are called on. Two local classes, a counting factory and a zero-filling accessor,
 * make the callbacks of the pool and the list visible.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "layout/kavel.h"

namespace kavel {
namespace {

TEST(LayoutErrorTest, Descriptions) {
    EXPECT_EQ(VazError::timedOut(30).errorDescription(), "VAZ layout timed out after 30.0s");
    EXPECT_EQ(VazError::timedOut(0.5).errorDescription(), "VAZ layout timed out after 0.5s");
    EXPECT_EQ(VazError::runtimeError("Edges must have a source.").errorDescription(),
              "VAZ layout error: Edges must have a source.");
    EXPECT_STREQ(VazError::invalidResult().what(), "VAZ returned an invalid graph");
    // An exception_ptr hides the error's type, yet message() must still give the same text as
    // what() above.
    WrappedException wrapped(std::make_exception_ptr(VazError::invalidResult()));
    EXPECT_EQ(wrapped.message(), "VAZ returned an invalid graph");
}

TEST(PairTest, IterationComparatorsAndEquality) {
    Pair<int, std::string> p;
    p.second = "x";
    // With first unset, next() goes on to second and hands it out at index 1. Handing it out also
    // clears the field, so the next call finds nothing and p.second reads false.
    auto v = p.next();
    ASSERT_TRUE(v);
    EXPECT_EQ(std::get<1>(*v), "x");
    EXPECT_FALSE(p.next());
    EXPECT_FALSE(p.second);
    Pair<int, std::string> one(1, "a"), two(2, "b"), noFirst;
    noFirst.second = "c";
    Pair<int, std::string>::FirstComparator byFirst;
    // A missing first sorts before a present one. The two present keys 1 and 2 compare as 0, so
    // this comparator does not put such pairs in numeric order.
    EXPECT_EQ(byFirst.compare(noFirst, one), -1);
    EXPECT_EQ(byFirst.compare(one, two), 0);
    EXPECT_TRUE(one.isEqual(Pair<int, std::string>(1, "a")));
    EXPECT_FALSE(one.isEqual(Pair<std::string, std::string>("1", "a")));
    Pair<double, int> d1(1.0, 2), d2(1.0, 2);
    EXPECT_TRUE(d1.isEqual(d2));
    EXPECT_EQ((Triple<int, double, std::string>{1, 2.5, "x"}.toString()), "(1, 2.5, x)");
}

TEST(MaybeTest, TakeEmptiesTheBox) {
    Maybe<int> m;
    EXPECT_EQ(m.toString(), "maybe(nil)");
    m.set(4);
    EXPECT_EQ(m.toString(), "maybe(4)");
    EXPECT_EQ(m.take(), 4);
    EXPECT_TRUE(m.isEmpty());
    // Taking from an empty box is allowed and gives nullopt instead of throwing.
    EXPECT_EQ(m.take(), std::nullopt);
}

struct Counted {
    int serial;
};

// Numbers instances from 0 in order of creation and counts those the pool gives up, so a test can
// tell discarded instances from idle ones.
class CountingFactory : public IFactory<Counted> {
public:
    std::unique_ptr<Counted> createInstance() override { return std::make_unique<Counted>(Counted{made++}); }
    // The pointer arrives by value, so the instance is freed when the call ends and only the count
    // remains.
    void destroyInstance(std::unique_ptr<Counted>) override { ++destroyed; }
    int made = 0;
    int destroyed = 0;
};

TEST(InstancePoolTest, LimitsAndOrder) {
    auto factory = std::make_unique<CountingFactory>();
    // The unique_ptr moves into the pool below, so this raw pointer is the only way left to read
    // the counters. It must not be used once the factory is gone.
    CountingFactory* f = factory.get();
    InstancePool<Counted> none(std::move(factory), 0);
    // A limit of 0 keeps nothing idle: the released instance goes straight to destroyInstance.
    none.release(none.fetch());
    EXPECT_EQ(f->destroyed, 1);
    EXPECT_EQ(none.idleCount(), 0u);

    InstancePool<Counted> all(std::make_unique<DefaultFactory<Counted>>([] { return std::make_unique<Counted>(); }));
    auto a = all.fetch();
    auto b = all.fetch();
    a->serial = 1;
    b->serial = 2;
    all.release(std::move(a));
    all.release(std::move(b));
    EXPECT_EQ(all.idleCount(), 2u);
    // Idle instances come back in the order of their release, so the fetch returns a, with serial
    // 1, and not the more recent b.
    EXPECT_EQ(all.fetch()->serial, 1);

    auto limited = std::make_unique<CountingFactory>();
    CountingFactory* lf = limited.get();
    {
        InstancePool<Counted> two(std::move(limited), 2);
        auto x = two.fetch(), y = two.fetch(), z = two.fetch();
        two.release(std::move(x));
        two.release(std::move(y));
        // x and y already fill the two idle places, so z is destroyed at once. clear() then
        // destroys the two idle ones, which takes the count from 1 to 3.
        two.release(std::move(z));
        EXPECT_EQ(lf->destroyed, 1);
        two.clear();
        EXPECT_EQ(lf->destroyed, 3);
    }
}

TEST(GraphFeatureTest, TextsAndDescriptions) {
    EXPECT_EQ(featureFromText("Self_Loops"), GraphFeature::selfLoops);
    // Lookup ignores letter case but does not accept a hyphen for the underscore.
    EXPECT_EQ(featureFromText("self-loops"), std::nullopt);
    // Walks the ordinals from 0 up to the count, so the enumerators must be contiguous. A new
    // feature without a description fails here.
    for (int i = 0; i < enumCount<GraphFeature>(); ++i) {
        auto f = static_cast<GraphFeature>(i);
        EXPECT_EQ(featureFromText(enumName(f)), f);
        EXPECT_FALSE(featureDescription(f).empty());
    }
}

class Zeros : public AbstractRandomListAccessor<int> {
protected:
    int provideDefault() override { return 0; }
};

TEST(RandomListAccessorTest, GrowsOnlyWhenShort) {
    Zeros z;
    z.setList({1, 2, 3});
    // Asking for 2 places when 3 exist must not shorten the list. Asking for 5 appends two values
    // from provideDefault.
    z.growList(2);
    EXPECT_EQ(z.list().size(), 3u);
    z.growList(5);
    EXPECT_EQ(z.list(), (std::vector<int>{1, 2, 3, 0, 0}));
}

TEST(KernelSupportTest, Numbers) {
    EXPECT_EQ(DoubleMath::fuzzyCompare(1.0, 1.05, 0.1), 0);
    EXPECT_EQ(DoubleMath::fuzzyCompare(1.0, 1.2, 0.1), -1);
    EXPECT_FALSE(DoubleMath::fuzzyEquals(NAN, NAN, 1));
    // Division truncates toward zero: -3.5 becomes -3, and the remainder is -7 - (-3 * 2) = -1.
    // Rounding down would give -4 and 1.
    EXPECT_EQ(KernelNumbers::intDiv(-7, 2), -3);
    EXPECT_EQ(KernelNumbers::intMod(-7, 2), -1);
    // Plain integer division by zero is undefined in C++, so the helper has to catch it and give
    // 0. Converting NaN to an integer needs the same care.
    EXPECT_EQ(KernelNumbers::intDiv(1, 0), 0);
    EXPECT_EQ(KernelNumbers::toInt(-2.7), -2);
    EXPECT_EQ(KernelNumbers::toInt(NAN), 0);
    EXPECT_DOUBLE_EQ(toRadians(180), 3.141592653589793);
    StringWriter w;
    w.write("a");
    w.write("b");
    EXPECT_EQ(w.toString(), "ab");
    EXPECT_TRUE(Strings::isNullOrEmpty(std::nullopt));
    EXPECT_EQ(Strings::nullToEmpty(std::nullopt), "");
}

TEST(KernelSupportTest, DequeCompactsLate) {
    ArrayDeque<int> q;
    for (int i = 0; i < 200; ++i) q.append(i);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(q.removeFirst(), i);
    // After 100 removals the storage still holds 100 dead slots and 100 live ones. The next
    // removal leaves 101 dead against 99 live, and storage shrinks to the live values.
    EXPECT_EQ(q.storageLength(), 200u);
    EXPECT_EQ(q.removeFirst(), 100);
    EXPECT_EQ(q.storageLength(), 99u);
    EXPECT_EQ(*q.first(), 101);
    EXPECT_TRUE(q.contains([](int v) { return v == 199; }));
    EXPECT_FALSE(q.contains([](int v) { return v == 5; }));
}

TEST(KernelSupportTest, TreeMultimapKeepsValuesSorted) {
    auto byFirst = [](std::pair<int, int> a, std::pair<int, int> b) { return a.first < b.first; };
    TreeMultimap<int, std::pair<int, int>, std::less<int>, decltype(byFirst)> m({}, byFirst);
    m.put(5, {1, 0});
    m.put(5, {2, 0});
    m.put(5, {3, 0});
    // The comparator sees only the first number, so this value ties with {2, 0}. Both are kept,
    // and the later one goes in front, at index 1.
    m.put(5, {2, 1});
    m.put(1, {9, 9});
    auto values = m.get(5);
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values[1], std::make_pair(2, 1));
    EXPECT_EQ(m.sortedKeys(), (std::vector<int>{1, 5}));
    EXPECT_EQ(m.values().front(), std::make_pair(9, 9));
    EXPECT_TRUE(m.get(7).empty());
}

// The key comparator only orders the keys: distinct keys that compare
// equivalent keep lists of their own.
TEST(KernelSupportTest, TreeMultimapKeepsEquivalentKeysApart) {
    auto byMagnitude = [](int a, int b) { return std::abs(a) < std::abs(b); };
    TreeMultimap<int, std::string, decltype(byMagnitude)> m(byMagnitude);
    m.put(-2, "minus two");
    m.put(1, "one");
    m.put(2, "two");
    m.put(-2, "again");
    EXPECT_EQ(m.get(2), std::vector<std::string>{"two"});
    EXPECT_EQ(m.get(-2), (std::vector<std::string>{"again", "minus two"}));
    // The 1 has the smallest magnitude and leads. The tied keys -2 and 2 appear in the order in
    // which they were first put.
    EXPECT_EQ(m.sortedKeys(), (std::vector<int>{1, -2, 2}));
    EXPECT_EQ(m.values(), (std::vector<std::string>{"one", "again", "minus two", "two"}));
}

TEST(OrderedMultimapTest, Table) {
    BiLinkedHashMultiMap<int, std::string> empty;
    EXPECT_TRUE(empty.keySet().empty());
    EXPECT_TRUE(empty.isMaximalKey(3));
    EXPECT_FALSE(empty.getKey("x"));

    BiLinkedHashMultiMap<std::string, std::string> moved;
    moved.put("a", "x");
    // A value belongs to one key at a time, so this put takes x away from a. The key a stays in
    // keySet with an empty list.
    moved.put("b", "x");
    EXPECT_TRUE(moved.getValues("a").empty());
    EXPECT_EQ(moved.getValues("b"), std::vector<std::string>{"x"});
    EXPECT_EQ(moved.getKey("x"), "b");
    EXPECT_EQ(moved.keySet(), (std::vector<std::string>{"a", "b"}));

    BiLinkedHashMultiMap<std::string, std::string> again;
    again.put("a", "x");
    again.put("a", "y");
    // Putting an existing pair again moves the value to the end instead of adding a duplicate.
    again.put("a", "x");
    EXPECT_EQ(again.getValues("a"), (std::vector<std::string>{"y", "x"}));

    BiLinkedHashMultiMap<int, int> keys;
    keys.put(3, 30);
    keys.put(1, 10);
    keys.put(2, 20);
    EXPECT_EQ(keys.keySet(), (std::vector<int>{3, 1, 2}));
    EXPECT_TRUE(keys.isMaximalKey(3));
    EXPECT_TRUE(keys.isMinimalKey(1));
    EXPECT_FALSE(keys.isMaximalKey(2));

    OrderedDictionary<std::string, int> d;
    d.set("k1", 1);
    d.set("k2", 2);
    // Setting nullopt removes the entry and its place, so the later k1 is appended behind k2.
    d.set("k1", std::nullopt);
    d.set("k1", 3);
    EXPECT_EQ(d.keys(), (std::vector<std::string>{"k2", "k1"}));
}

TEST(ExclusiveBoundsTest, CompareAndText) {
    ExclusiveBounds::ExclusiveLowerBound low{0};
    EXPECT_EQ(low.compareTo(0.5), -1);
    EXPECT_EQ(low.compareTo(0), 1);
    EXPECT_EQ(low.compareTo(-1), 1);
    // The sign tells whether the value lies within the bound: -1 for inside, 1 for outside, and
    // the limit itself is outside. Hence 0.5 gives -1 although the bound 1 is larger. NaN is never
    // inside.
    ExclusiveBounds::ExclusiveUpperBound up{1};
    EXPECT_EQ(up.compareTo(0.5), -1);
    EXPECT_EQ(up.compareTo(1), 1);
    EXPECT_EQ(up.compareTo(NAN), 1);
    EXPECT_TRUE((ExclusiveBounds::ExclusiveLowerBound{1} < ExclusiveBounds::ExclusiveLowerBound{2}));
    EXPECT_EQ((ExclusiveBounds::ExclusiveUpperBound{100}.toString()), "100.0 (exclusive)");
    EXPECT_EQ((ExclusiveBounds::ExclusiveLowerBound{0.001}.toString()), "0.001 (exclusive)");
    LoggedGraph g(Value::text("graph"), "after p2", LoggedGraph::GraphType::svg);
    LoggedGraph copy = g;
    EXPECT_EQ(copy.graph.objectValue(), g.graph.objectValue());
}

}  // namespace
}  // namespace kavel
