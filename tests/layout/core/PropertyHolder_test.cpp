#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "layout/kavel.h"

namespace kavel::test {
enum class Fruit { APPLE, PEAR, NETWORK_SIMPLEX };
enum class Tool { HAMMER, PEAR };
}  // namespace kavel::test

KAVEL_ENUM(kavel::test::Fruit, "APPLE", "PEAR", "NETWORK_SIMPLEX");
KAVEL_ENUM(kavel::test::Tool, "HAMMER", "PEAR");

namespace kavel {
namespace {

using test::Fruit;
using test::Tool;

const Property<double> SPACING("test.holder.spacing", 20.0);
const Property<int> COUNT("test.holder.count", 3);
const Property<bool> FLAG("test.holder.flag", false);
const Property<Fruit> FRUIT("test.holder.fruit", Fruit::APPLE);
const Property<Tool> TOOL("test.holder.fruit");  // same id, other type
const Property<EnumSet<Fruit>> FRUITS("test.holder.fruits");
const Property<std::string> NAME("test.holder.name");
const Property<KVector> MIN_SIZE("test.holder.minSize", KVector(10, 10));
const Property<Ref<KVectorChain>> POINTS("test.holder.points", KVectorChain{KVector(1, 1)});
const Property<VazPadding> PADDING("test.holder.padding", VazPadding(12));
const Property<Object*> ORIGIN("test.holder.origin");
const Property<double> NO_DEFAULT("test.holder.noDefault");

TEST(PropertyHolderTest, FreshHolderHasNoMapAndReadsDefaults) {
    MapPropertyHolder h;
    EXPECT_FALSE(h.containsProperty(SPACING));
    EXPECT_TRUE(h.allProperties().empty());
    EXPECT_EQ(h.propertyValue(SPACING), Value::real(20.0));
    EXPECT_EQ(h.getProperty(SPACING), 20.0);
    EXPECT_FALSE(h.hasPropertyMap());
    h.storeProperty(SPACING, std::nullopt);
    EXPECT_FALSE(h.hasPropertyMap());
    h.storeProperty(SPACING, 5.0);
    h.storeProperty(SPACING, std::nullopt);
    EXPECT_TRUE(h.hasPropertyMap());
    EXPECT_EQ(h.propertyCount(), 0u);
}

TEST(PropertyHolderTest, KeysWithTheSameIdShareTheEntry) {
    MapPropertyHolder h;
    Property<double> other(SPACING, 99.0);
    EXPECT_EQ(other.slot(), SPACING.slot());
    h.storeProperty(other, 7.0);
    EXPECT_EQ(h.getProperty(SPACING), 7.0);
    h.storeProperty(SPACING, std::nullopt);
    EXPECT_EQ(h.getProperty(other), 99.0);
    EXPECT_EQ(h.getProperty(SPACING), 20.0);
}

TEST(PropertyHolderTest, NoDefaultAndAbsentReadsAsNoValue) {
    MapPropertyHolder h;
    EXPECT_EQ(h.typedValue(NO_DEFAULT), std::nullopt);
    EXPECT_TRUE(h.propertyValue(NO_DEFAULT).isNone());
    EXPECT_EQ(h.getProperty(NO_DEFAULT), 0.0);
}

// The option rule: text and the other number kind count when they convert
// exactly; anything else reads as not set (the default).
TEST(PropertyHolderTest, OptionRuleTable) {
    struct Case {
        const char* what;
        Value stored;
        std::optional<double> spacing;
        std::optional<int> count;
        std::optional<bool> flag;
    };
    const Case cases[] = {
        {"double", Value::real(30.5), 30.5, 3, false},
        {"whole double", Value::real(8.0), 8.0, 8, false},
        {"int", Value::integer(30), 30.0, 30, false},
        {"int text", Value::text("8"), 8.0, 8, false},
        {"signed int text", Value::text("+7"), 7.0, 7, false},
        {"double text", Value::text("2.5"), 2.5, 3, false},
        {"exponent text", Value::text("1e3"), 1000.0, 3, false},
        {"spaced text", Value::text(" 8"), 20.0, 3, false},
        {"word", Value::text("eight"), 20.0, 3, false},
        {"bool text", Value::text("TRUE"), 20.0, 3, true},
        {"bool text in another case", Value::text("True"), 20.0, 3, false},
        {"bool", Value::boolean(true), 20.0, 3, true},
        {"huge double", Value::real(1e300), 1e300, 3, false},
        {"enum", Value::of(Fruit::PEAR), 20.0, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapPropertyHolder h;
        h.storePropertyById(SPACING.id(), c.stored);
        h.storePropertyById(COUNT.id(), c.stored);
        h.storePropertyById(FLAG.id(), c.stored);
        EXPECT_EQ(h.typedValue(SPACING), c.spacing);
        EXPECT_EQ(h.typedValue(COUNT), c.count);
        EXPECT_EQ(h.typedValue(FLAG), c.flag);
    }
}

// The own entry alone: no default fills in for a missing or unreadable
// entry, and a case of another enumeration is not the option's case.
TEST(PropertyHolderTest, StoredValueReadsOnlyTheOwnEntry) {
    struct Case {
        const char* what;
        std::optional<Value> stored;
        std::optional<double> spacing;
        std::optional<Fruit> fruit;
    };
    const Case cases[] = {
        {"absent", std::nullopt, std::nullopt, std::nullopt},
        {"int", Value::integer(30), 30.0, std::nullopt},
        {"number text", Value::text("2.5"), 2.5, std::nullopt},
        {"case text", Value::text("PEAR"), std::nullopt, Fruit::PEAR},
        {"own case", Value::of(Fruit::NETWORK_SIMPLEX), std::nullopt, Fruit::NETWORK_SIMPLEX},
        {"other enumeration's case", Value::of(Tool::PEAR), std::nullopt, std::nullopt},
        {"word", Value::text("wide"), std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapPropertyHolder h;
        if (c.stored) {
            h.storePropertyById(SPACING.id(), *c.stored);
            h.storePropertyById(FRUIT.id(), *c.stored);
        }
        EXPECT_EQ(h.storedValue<double>(SPACING), c.spacing);
        EXPECT_EQ(h.storedValue<Fruit>(FRUIT), c.fruit);
    }
}

TEST(PropertyHolderTest, IntegerKeysRejectValuesOutsideTheirRange) {
    MapPropertyHolder h;
    h.storePropertyById(COUNT.id(), Value::integer(std::int64_t{1} << 40));
    EXPECT_EQ(h.getProperty(COUNT), 3);
    h.storePropertyById(COUNT.id(), Value::text("9223372036854775808"));
    EXPECT_EQ(h.getProperty(COUNT), 3);
}

TEST(PropertyHolderTest, EnumTypesWithTheSameCaseNameStayApart) {
    MapPropertyHolder h;
    h.storeProperty(FRUIT, Fruit::PEAR);
    EXPECT_EQ(h.getProperty(FRUIT), Fruit::PEAR);
    // Same entry, other enumeration: a wrong type reads as absent.
    EXPECT_EQ(h.typedValue(TOOL), std::nullopt);
    h.storePropertyById(FRUIT.id(), Value::text("NETWORK_SIMPLEX"));
    EXPECT_EQ(h.getProperty(FRUIT), Fruit::NETWORK_SIMPLEX);
    h.storePropertyById(FRUIT.id(), Value::text("PEAR"));
    EXPECT_EQ(h.typedValue(TOOL), Tool::PEAR);
    // A case name in another letter case, or no case name, is not set.
    for (const char* text : {"network_simplex", "PEARS"}) {
        h.storePropertyById(FRUIT.id(), Value::text(text));
        EXPECT_EQ(h.getProperty(FRUIT), Fruit::APPLE) << text;
    }
}

TEST(PropertyHolderTest, EnumSetsStoreAndParse) {
    MapPropertyHolder h;
    h.storeProperty(FRUITS, EnumSet<Fruit>{Fruit::APPLE, Fruit::NETWORK_SIMPLEX});
    EXPECT_TRUE(h.getProperty(FRUITS).contains(Fruit::NETWORK_SIMPLEX));
    EXPECT_EQ(h.propertyValue(FRUITS).toText(), "[APPLE, NETWORK_SIMPLEX]");
    h.storePropertyById(FRUITS.id(), Value::text("[PEAR, APPLE]"));
    EXPECT_EQ(h.getProperty(FRUITS), (EnumSet<Fruit>{Fruit::PEAR, Fruit::APPLE}));
    h.storePropertyById(FRUITS.id(), Value::text("[PEAR, KIWI]"));
    EXPECT_EQ(h.typedValue(FRUITS), std::nullopt);
}

TEST(PropertyHolderTest, VectorValuesAndTheirText) {
    MapPropertyHolder h;
    EXPECT_EQ(h.getProperty(MIN_SIZE), KVector(10, 10));
    h.storeProperty(MIN_SIZE, KVector(3, 4));
    h.propertyPointer(MIN_SIZE)->add(1, 1);
    EXPECT_EQ(h.getProperty(MIN_SIZE), KVector(4, 5));
    h.storePropertyById(MIN_SIZE.id(), Value::text("(7, 8)"));
    EXPECT_EQ(h.getProperty(MIN_SIZE), KVector(7, 8));
    h.storePropertyById(MIN_SIZE.id(), Value::text("(7, 8, 9)"));
    EXPECT_EQ(h.getProperty(MIN_SIZE), KVector(10, 10));
}

TEST(PropertyHolderTest, DefaultsAreNeverShared) {
    MapPropertyHolder a, b;
    Ref<KVectorChain> chain = a.getProperty(POINTS);
    chain->add(5, 5);
    EXPECT_EQ(b.getProperty(POINTS)->count(), 1u);
    Value v = a.propertyValue(POINTS);
    EXPECT_EQ(v.kind(), ValueKind::Chain);
    EXPECT_EQ(b.getProperty(PADDING).top, 12.0);
}

TEST(PropertyHolderTest, StoredChainsAreSharedByReference) {
    MapPropertyHolder a, b;
    Ref<KVectorChain> chain = makeRef<KVectorChain>();
    a.storeProperty(POINTS, chain);
    b.mergeProperties(a);
    chain->add(1, 2);
    EXPECT_EQ(a.getProperty(POINTS)->count(), 1u);
    EXPECT_EQ(b.getProperty(POINTS).get(), chain.get());
    EXPECT_EQ(chain->referenceCount(), 3u);
    // Counts fall back as holders let go: nothing leaks, nothing is freed early.
    a.storeProperty(POINTS, std::nullopt);
    EXPECT_EQ(chain->referenceCount(), 2u);
    {
        Value extra = Value::chain(chain);
        EXPECT_EQ(chain->referenceCount(), 3u);
    }
    EXPECT_EQ(chain->referenceCount(), 2u);
}

TEST(PropertyHolderTest, ObjectValuesAreTypeChecked) {
    MapPropertyHolder a, element;
    a.storeProperty(ORIGIN, &element);
    EXPECT_EQ(a.getProperty(ORIGIN), &element);
    EXPECT_EQ(a.typedObjectValue<MapPropertyHolder>(ORIGIN), &element);
    EXPECT_EQ(a.typedObjectValue<KVectorChain>(ORIGIN), nullptr);
    // An unowned element is not kept alive: its count stays untouched.
    EXPECT_EQ(element.referenceCount(), 0u);
    a.storeProperty(PADDING, VazPadding(1, 2, 3, 4));
    EXPECT_EQ(a.getProperty(PADDING).right, 2.0);
    a.propertyPointer(PADDING)->left = 9;
    EXPECT_EQ(a.getProperty(PADDING).left, 9.0);
    // A margin is no padding.
    a.storePropertyById(PADDING.id(), Value::of(VazMargin(5)));
    EXPECT_EQ(a.getProperty(PADDING).top, 12.0);
}

TEST(PropertyHolderTest, ObjectReadsFallBackToTheDefault) {
    MapPropertyHolder fallback, holder;
    const Property<MapPropertyHolder*> named("test.holder.named", &fallback);
    // No entry, or an entry of another class: the default, as typedValue reads it.
    EXPECT_EQ(holder.typedObjectValue<MapPropertyHolder>(named), &fallback);
    holder.storePropertyById(named.id(), Value::text("x"));
    EXPECT_EQ(holder.typedObjectValue<MapPropertyHolder>(named), &fallback);
    // A key's own default object is shared by every holder: readers get it
    // only as const.
    EXPECT_EQ(holder.typedObjectValue<KVectorChain>(POINTS), nullptr);
    const KVectorChain* shared = holder.typedObjectValue<const KVectorChain>(POINTS);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->count(), 1u);
    EXPECT_EQ(holder.typedObjectValue<const KVectorChain>(ORIGIN), nullptr);
}

TEST(PropertyHolderTest, MergeLetsTheOtherWinAndKeepsOrder) {
    MapPropertyHolder a, b, empty;
    a.mergeProperties(empty);
    EXPECT_FALSE(a.hasPropertyMap());
    a.storeProperty(SPACING, 1.0).storeProperty(NAME, std::string("a"));
    b.storeProperty(NAME, std::string("b")).storeProperty(COUNT, 4);
    a.mergeProperties(b);
    PropertyMap all = a.allProperties();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].first, SPACING.id());
    EXPECT_EQ(all[1].second, Value::text("b"));
    EXPECT_EQ(all[2].first, COUNT.id());
}

TEST(PropertyHolderTest, ByIdAccessSkipsDefaults) {
    MapPropertyHolder h;
    EXPECT_TRUE(h.propertyValueById(SPACING.id()).isNone());
    EXPECT_FALSE(h.containsPropertyId("test.holder.never.seen"));
    EXPECT_FALSE(PropertySlots::find("test.holder.never.seen"));
    h.storePropertyById("test.holder.byId", Value::integer(2));
    EXPECT_TRUE(h.containsPropertyId("test.holder.byId"));
    EXPECT_EQ(h.propertyValueById("test.holder.byId"), Value::integer(2));
}

// Slots 64 apart share an index bucket; more than 254 entries overflow the
// index positions. Reads, removals and copies must still find every entry.
TEST(PropertyHolderTest, ManyEntriesWithCollidingSlots) {
    std::vector<Property<int>> keys;
    for (int i = 0; i < 300; ++i) keys.emplace_back("test.many." + std::to_string(i));
    MapPropertyHolder h;
    for (int i = 0; i < 300; ++i) h.storeProperty(keys[i], i);
    for (int i = 0; i < 300; i += 3) h.storeProperty(keys[i], std::nullopt);
    MapPropertyHolder copy(h);
    MapPropertyHolder moved(std::move(copy));
    for (int i = 0; i < 300; ++i) {
        std::optional<int> expected = i % 3 == 0 ? std::nullopt : std::optional<int>(i);
        ASSERT_EQ(h.typedValue(keys[i]), expected) << i;
        ASSERT_EQ(moved.typedValue(keys[i]), expected) << i;
    }
    EXPECT_EQ(h.propertyCount(), 200u);
    EXPECT_EQ(PropertySlots::idOf(h.propertySlotAt(0)), "test.many.1");
}

// Holders of a few entries are scanned, larger ones indexed; a holder
// passes from one to the other as it grows, and a copy or a removal may
// land on either side. Every count around the change must read the same,
// also when room was reserved up front (scanned or indexed) or on the way.
TEST(PropertyHolderTest, EveryEntryIsFoundAsTheHolderGrowsAndShrinks) {
    std::vector<Property<int>> keys;
    for (int i = 0; i < 14; ++i) keys.emplace_back("test.grow." + std::to_string(i));
    for (std::uint32_t room : {0u, 6u, 12u})
        for (int count = 2; count <= 14; ++count) {
            SCOPED_TRACE(room);
            MapPropertyHolder h;
            h.reserveProperties(room);
            for (int i = 0; i < count; ++i) {
                if (room > 0 && i == count / 2) h.reserveProperties(room + static_cast<std::uint32_t>(i));
                h.storeProperty(keys[i], i);
                for (int j = 0; j < 14; ++j) {
                    ASSERT_EQ(h.typedValue(keys[j]), j <= i ? std::optional<int>(j) : std::nullopt)
                        << count << " " << j;
                }
            }
            h.storeProperty(keys[0], std::nullopt);
            h.storeProperty(keys[count - 1], 100);
            MapPropertyHolder copy(h);
            for (const MapPropertyHolder* holder : {&h, &copy}) {
                ASSERT_EQ(holder->propertyCount(), static_cast<std::size_t>(count - 1)) << count;
                for (int j = 0; j < 14; ++j) {
                    std::optional<int> expected = j == 0 || j >= count ? std::nullopt : std::optional<int>(j);
                    if (j == count - 1) expected = 100;
                    ASSERT_EQ(holder->typedValue(keys[j]), expected) << count << " " << j;
                }
                // Insertion order survives the removal and the copy.
                for (std::size_t at = 0; at < holder->propertyCount(); ++at) {
                    ASSERT_EQ(PropertySlots::idOf(holder->propertySlotAt(at)), keys[at + 1].id()) << count;
                }
            }
        }
}

TEST(PropertyHolderTest, AKeyWithoutAnIndexEntryIsAbsentInALargeStore) {
    // A store of nine or more values finds entries through an index by the
    // low bits of their slots. A key whose index entry is empty, while its
    // quick mask says "look" (another slot shares its lowest bits), once
    // read the index's own bytes as a value; slot 0 matched them, and
    // storing under it wrote over the index, after which the other entries
    // (a node's loop holder) were lost or read from far outside the store.
    std::vector<Property<int>> keys;
    bool maskShared = false;
    for (int i = 0; keys.size() < 10 || !maskShared; ++i) {
        Property<int> key("test.lowIndex." + std::to_string(i));
        const PropertySlot low = key.slot() & 63;
        // Apart from slot 0's entry and the index bytes under the values.
        if (low == 0 || low >= 40) continue;
        if (low == 32) {
            if (maskShared) continue;
            maskShared = true;
        }
        keys.push_back(key);
    }
    const std::string& zero = PropertySlots::idOf(0);
    MapPropertyHolder h;
    for (std::size_t i = 0; i < keys.size(); ++i) h.storeProperty(keys[i], static_cast<int>(i));
    EXPECT_FALSE(h.containsPropertyId(zero));
    EXPECT_FALSE(h.propertyValueById(zero).hasValue());
    h.storePropertyById(zero, Value::integer(77));
    EXPECT_EQ(h.propertyValueById(zero).as<std::int64_t>(), std::optional<std::int64_t>(77));
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(h.typedValue(keys[i]), static_cast<int>(i)) << i;
    EXPECT_EQ(h.propertyCount(), keys.size() + 1);
}

TEST(PropertyHolderTest, ComparatorOrdersByPresence) {
    MapPropertyHolder with, without;
    with.storeProperty(NO_DEFAULT, 1.0);
    PropertyHolderComparator byNoDefault(NO_DEFAULT);
    EXPECT_EQ(byNoDefault.compare(with, without), -1);
    EXPECT_EQ(byNoDefault.compare(without, with), 1);
    EXPECT_EQ(byNoDefault.compare(without, without), 0);
    PropertyHolderComparator bySpacing(SPACING);
    EXPECT_EQ(bySpacing.compare(with, without), 0);
}

TEST(PropertyHolderThreadSafetyTest, KeysAndDefaultsAcrossThreads) {
    auto work = [](int seed) {
        for (int i = 0; i < 200; ++i) {
            MapPropertyHolder h;
            Property<double> key("test.thread." + std::to_string((seed + i) % 17), 1.0);
            h.storeProperty(key, static_cast<double>(i));
            h.storePropertyById("test.thread.text", Value::text("x"));
            if (h.getProperty(key) != i) std::abort();
            Ref<KVectorChain> fallback = h.getProperty(POINTS);
            fallback->add(1, 1);
            (void)h.propertyValue(PADDING);
        }
    };
    std::thread t1(work, 1), t2(work, 2);
    t1.join();
    t2.join();
    EXPECT_EQ(PropertySlots::find("test.thread.3").has_value(), true);
}

}  // namespace
}  // namespace kavel
