// The id table of the graph check and the import: found, refused and
// replaced entries, through the growth of the table.
#include "layout/api/IdIndex.h"

#include <gtest/gtest.h>

#include <string>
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

}  // namespace
}  // namespace kavel
