// Connected components packed with compaction on, through VAZ::layout: no
// box of one component lands on a box or an edge label of another, and
// every route and label still checks out.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "layout/kavel.h"
#include "tests/layout/layered/hierarchy/CompoundChecks.h"

namespace kavel {
namespace {

using nlohmann::json;
using testing::absoluteBox;
using testing::Box;
using testing::compoundLayoutProblems;

constexpr double kComponentSpacing = 20;  // the default between components

json compacted(json graph) {
    graph["layoutOptions"]["org.kavel.vaz.layered.compaction.connectedComponents"] = true;
    return graph;
}

// The gap between two boxes: along the axis on which they lie apart, the
// larger of the two when they lie apart diagonally; negative when they
// overlap.
double gap(const Box& a, const Box& b) {
    const double dx = std::max(b.x - a.right(), a.x - b.right());
    const double dy = std::max(b.y - a.bottom(), a.y - b.bottom());
    return std::max(dx, dy);
}

TEST(CompactedComponentsTest, ALoneComponentStaysClearOfTheTallBoxOfAnother) {
    // a and b tie on their centres across the axis once the component's
    // outline is cut into boxes: the constraint from a that should stop c
    // was dropped, and c landed at y 60.5, over a (0 to 63).
    const json input = compacted(json::parse(R"({"id": "root", "children": [
        {"id": "a", "width": 71, "height": 63}, {"id": "b", "width": 81, "height": 18},
        {"id": "c", "width": 71, "height": 45}],
      "edges": [{"id": "ab", "sources": ["a"], "targets": ["b"]}]})"));
    const json out = VAZ().layout(input, std::nullopt, 30);
    EXPECT_GE(gap(absoluteBox(out, "a"), absoluteBox(out, "c")), kComponentSpacing);
    EXPECT_GE(gap(absoluteBox(out, "b"), absoluteBox(out, "c")), kComponentSpacing);
    EXPECT_THAT(compoundLayoutProblems(input, out), ::testing::IsEmpty());
}

TEST(CompactedComponentsTest, AnEdgeLabelBelongsToTheOutlineOfItsComponent) {
    // The label of a to b hangs far below both: the component below once
    // moved up under it.
    const json input = compacted(json::parse(R"({"id": "root", "children": [
        {"id": "a", "width": 30, "height": 20}, {"id": "b", "width": 30, "height": 20},
        {"id": "c", "width": 200, "height": 20}],
      "edges": [{"id": "ab", "sources": ["a"], "targets": ["b"],
                 "labels": [{"text": "a long and tall label", "width": 60, "height": 90}]}]})"));
    const json out = VAZ().layout(input, std::nullopt, 30);
    EXPECT_THAT(compoundLayoutProblems(input, out), ::testing::IsEmpty());
}

// Four to twelve components of two to five nodes each (a tree and maybe one
// more edge, some edges labelled), boxes of varied sizes.
json randomComponents(std::int64_t seed) {
    Random random(seed);
    json root = {{"id", "root"}, {"children", json::array()}, {"edges", json::array()}};
    const int components = 4 + random.nextBelow(9);
    int node = 0;
    int edge = 0;
    for (int c = 0; c < components; ++c) {
        const int size = 2 + random.nextBelow(4);
        const int first = node;
        for (int i = 0; i < size; ++i) {
            root["children"].push_back({{"id", "n" + std::to_string(node++)},
                                        {"width", 20 + random.nextBelow(70)},
                                        {"height", 15 + random.nextBelow(60)}});
        }
        auto connect = [&](int from, int to) {
            json e = {{"id", "e" + std::to_string(edge++)},
                      {"sources", {"n" + std::to_string(from)}},
                      {"targets", {"n" + std::to_string(to)}}};
            if (random.nextBelow(3) == 0) {
                e["labels"] = {{{"text", "label " + std::to_string(edge)},
                                {"width", 10 + random.nextBelow(40)},
                                {"height", 8 + random.nextBelow(8)}}};
            }
            root["edges"].push_back(e);
        };
        for (int i = 1; i < size; ++i) connect(first + random.nextBelow(i), first + i);
        if (size > 2 && random.nextBelow(2) == 0) connect(first + size - 1, first);
    }
    return root;
}

TEST(CompactedComponentsTest, RandomComponentsNeverLandOnEachOther) {
    // About one set in five overlapped before.
    VAZ vaz;
    for (std::int64_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const json input = compacted(randomComponents(seed));
        const json out = vaz.layout(input, std::nullopt, 30);
        EXPECT_THAT(compoundLayoutProblems(input, out), ::testing::IsEmpty());
        // Boxes of different components keep the spacing between them.
        std::map<std::string, int> componentOf;
        for (const json& e : input["edges"]) {
            const std::string s = e["sources"][0];
            const std::string t = e["targets"][0];
            const int id = std::stoi(s.substr(1));
            componentOf.try_emplace(s, id);
            componentOf[t] = componentOf[s];
        }
        for (const json& a : input["children"]) {
            for (const json& b : input["children"]) {
                const std::string ia = a["id"], ib = b["id"];
                if (ia >= ib || componentOf[ia] == componentOf[ib]) continue;
                EXPECT_GE(gap(absoluteBox(out, ia), absoluteBox(out, ib)), kComponentSpacing - 1e-6)
                    << ia << " and " << ib;
            }
        }
    }
}

}  // namespace
}  // namespace kavel
