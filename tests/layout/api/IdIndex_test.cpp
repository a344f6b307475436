// The id table of the graph check and the import: found, refused and
// replaced entries, through the growth of the table, and the deadline of a
// layout while a large table is made.
#include "layout/api/IdIndex.h"

#include <gtest/gtest.h>

#include "layout/core/Cancellation.h"

#include <string>
#include <string_view>
#include <vector>

namespace kavel {
namespace {

TEST(IdIndex, KeepsEveryIdThroughGrowth) {
    // Ids as a chain writes them, and a few that differ only slightly.
    std::vector<std::string> ids{"", "n", "n1", "n10", "n01", "N1"};
    for (int i = 0; i < 5000; ++i) ids.push_back("n" + std::to_string(i) + "x");
    IdIndex<std::size_t> index;
    EXPECT_EQ(index.find("n1"), nullptr);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        auto [value, fresh] = index.emplace(ids[i], i);
        EXPECT_TRUE(fresh) << ids[i];
        EXPECT_EQ(*value, i);
    }
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::size_t* found = index.find(ids[i]);
        ASSERT_NE(found, nullptr) << ids[i];
        EXPECT_EQ(*found, i) << ids[i];
    }
    EXPECT_FALSE(index.contains("n5000x"));
    EXPECT_FALSE(index.contains("n2"));

    // A second entry for an id leaves the first; assignment replaces it.
    auto [kept, fresh] = index.emplace("n10", 99);
    EXPECT_FALSE(fresh);
    EXPECT_EQ(*kept, 3u);
    index["n10"] = 42;
    EXPECT_EQ(*index.find("n10"), 42u);

    index.clear();
    EXPECT_FALSE(index.contains(""));
    EXPECT_TRUE(index.emplace("", 7).second);
}

// Ids that end in digits are hashed by their number: numbered ids of every
// shape (leading zeros, more digits than are read as a number, digits only,
// several prefixes counting at once) must all stay apart through growth.
TEST(IdIndex, NumberedIdsStayApart) {
    std::vector<std::string> ids{"0",
                                 "00",
                                 "000",
                                 "1",
                                 "01",
                                 "001",
                                 "9",
                                 "n",
                                 "n00",
                                 "n000000001",
                                 "n0000000001",
                                 "n1234567890",
                                 "n01234567890",
                                 "n11234567890",
                                 "18446744073709551616",
                                 "n999999999",
                                 "n1000000000"};
    for (int i = 0; i < 3000; ++i) {
        ids.push_back("n" + std::to_string(i));
        ids.push_back("e" + std::to_string(i));
        ids.push_back("n" + std::to_string(i) + "p" + std::to_string(i % 4));
    }
    IdIndex<std::size_t> index;
    for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_TRUE(index.emplace(ids[i], i).second) << ids[i];
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::size_t* found = index.find(ids[i]);
        ASSERT_NE(found, nullptr) << ids[i];
        EXPECT_EQ(*found, i) << ids[i];
    }
    for (const char* absent : {"n3000", "n0001", "e", "n1p0x", "0000"}) EXPECT_FALSE(index.contains(absent)) << absent;

    // Eight neighbours in numbering share one aligned run of the table; a
    // different count of digits is a different run.
    const IdHash hash;
    for (int i = 16; i < 24; ++i) {
        const std::size_t h = hash("n" + std::to_string(i));
        EXPECT_EQ(h & ~std::size_t{7}, hash("n16") & ~std::size_t{7});
        EXPECT_EQ(h & 7, static_cast<std::size_t>(i % 8));
    }
    EXPECT_NE(hash("n24") & ~std::size_t{7}, hash("n16") & ~std::size_t{7});
    EXPECT_NE(hash("n01") & ~std::size_t{7}, hash("n1") & ~std::size_t{7});
}

// Ids that all share one hash, as a tree made to collide would give them:
// past a short run of probes they go to the overflow, and every id is still
// found, refused a second time and replaced, through the table's growth.
struct OneHash {
    std::size_t operator()(std::string_view) const { return 12345; }
};

TEST(IdIndex, IdsSharingAHashAreAllKept) {
    IdIndex<std::size_t, OneHash> index;
    std::vector<std::string> ids;
    for (int i = 0; i < 300; ++i) ids.push_back("c" + std::to_string(i));
    for (std::size_t i = 0; i < ids.size(); ++i) {
        auto [value, fresh] = index.emplace(ids[i], i);
        EXPECT_TRUE(fresh) << ids[i];
        EXPECT_EQ(*value, i);
        // Ids already placed, in the table and in the overflow.
        EXPECT_FALSE(index.emplace(ids[i / 2], 999).second) << ids[i / 2];
    }
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::size_t* found = index.find(ids[i]);
        ASSERT_NE(found, nullptr) << ids[i];
        EXPECT_EQ(*found, i) << ids[i];
    }
    EXPECT_FALSE(index.contains("c300"));
    index["c299"] = 7;
    index["c0"] = 8;
    EXPECT_EQ(*index.find("c299"), 7u);
    EXPECT_EQ(*index.find("c0"), 8u);
    index.clear();
    EXPECT_FALSE(index.contains("c5"));
}

TEST(IdIndex, ALargeTableAsksTheDeadlineAsItIsMade) {
    // Room for 200,000 ids is 2^19 entries of 32 bytes: first touched, that
    // took longer than a layout's whole time-out. The monitor is asked once
    // per slice of 256 KB; an expired deadline stops it before the first,
    // and the index stays empty and usable.
    long reads = 0;
    TimeoutProgressMonitor counting(3600, [&reads] {
        ++reads;
        return 0.0;
    });
    {
        CancellationScope scope(counting);
        IdIndex<std::size_t> index;
        index.reserve(200000);
        EXPECT_TRUE(index.emplace("n199999", 7).second);
    }
    EXPECT_GE(reads, 64);

    TimeoutProgressMonitor expired(-1, [] { return 0.0; });
    IdIndex<std::size_t> index;
    {
        CancellationScope scope(expired);
        EXPECT_THROW(index.reserve(200000), LayoutCanceled);
    }
    EXPECT_TRUE(index.emplace("n1", 1).second);
    ASSERT_NE(index.find("n1"), nullptr);
    EXPECT_EQ(*index.find("n1"), 1u);
}

}  // namespace
}  // namespace kavel
