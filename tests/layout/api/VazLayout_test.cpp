/*
 * Runs JSON graphs through the VAZ facade and checks what comes back: geometry, stored options,
 * error texts, deadlines and agreement between threads. The fixture tests share a process-wide set
 * of test algorithms and a log of their runs, which is emptied before each test, so the log tells
 * which graphs a test algorithm laid out and in what order. Geometry is read from the output tree
 * through small box and route helpers, where coordinates are relative to the parent. The two
 * thread tests do without the fixture, and the last one needs a process in which nothing is
 * registered.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "layout/kavel.h"
#include "tests/layout/engine/TestProviders.h"

namespace kavel {
namespace {

using nlohmann::json;
using testing::clearRuns;
using testing::runLog;
using Runs = std::vector<std::string>;

class VazLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Called again for each test of the process, so registering the same algorithms repeatedly
        // has to stay harmless.
        testing::registerTestAlgorithms();
        // The log outlives a test object; without this, a test would see the runs of the one
        // before it.
        clearRuns();
    }
};

// A node's box in the coordinates of an ancestor whose own origin is at
// (dx, dy) there.
struct Box {
    // x and y are the top left corner: y grows downwards, so the north side is the one at y
    // itself.
    double x, y, width, height;
};

// The four keys must be present, since operator[] on a const json has undefined behaviour for a
// missing key. Example: a node at (12, 12) in a group at (50, 20) gets its box at (62, 32) when
// the group's position is passed.
Box boxOf(const json& node, double dx = 0, double dy = 0) {
    return {dx + node["x"].get<double>(), dy + node["y"].get<double>(), node["width"].get<double>(),
            node["height"].get<double>()};
}

// Which side of the box the point lies on ("" when it is not on its border).
std::string sideOf(const json& point, const Box& box) {
    const double x = point["x"].get<double>();
    const double y = point["y"].get<double>();
    // Absorbs the rounding of sums such as x + width; a point this close to a border counts as on
    // it.
    const double eps = 1e-9;
    const bool acrossX = x >= box.x - eps && x <= box.x + box.width + eps;
    const bool acrossY = y >= box.y - eps && y <= box.y + box.height + eps;
    // West and east are asked first, so a corner belongs to them. In a box {0, 0, 30, 20} the
    // point (30, 20) is "east", (15, 20) is "south" and (15, 10) gives "".
    if (acrossY && std::fabs(x - box.x) <= eps) return "west";
    if (acrossY && std::fabs(x - box.x - box.width) <= eps) return "east";
    if (acrossX && std::fabs(y - box.y) <= eps) return "north";
    if (acrossX && std::fabs(y - box.y - box.height) <= eps) return "south";
    return "";
}

// The route's points in order: start, bends, end.
std::vector<json> routeOf(const json& section) {
    std::vector<json> points{section["startPoint"]};
    // A straight edge may come without bendPoints; the empty default then leaves just start and
    // end.
    for (const json& bend : section.value("bendPoints", json::array())) points.push_back(bend);
    points.push_back(section["endPoint"]);
    return points;
}

TEST_F(VazLayoutTest, LaysOutATreeEndToEnd) {
    // e1 stays inside g, while e2 starts inside g and ends outside it, so both kinds of edge are
    // covered. g has no size here: the layout has to give it one.
    const json input = json::parse(R"({"id": "root", "children": [
        {"id": "g", "children": [
            {"id": "n1", "width": 30, "height": 20, "labels": [{"text": "one", "width": 20, "height": 8}]},
            {"id": "n2", "width": 30, "height": 20},
            {"id": "n3", "width": 30, "height": 20}],
         "edges": [{"id": "e1", "sources": ["n1"], "targets": ["n2"],
                    "labels": [{"text": "L", "width": 10, "height": 6}]}]},
        {"id": "c", "width": 40, "height": 10}],
        "edges": [{"id": "e2", "sources": ["n1"], "targets": ["c"]}]})");
    // Compared after the call to show that layout leaves the caller's tree as it was.
    const json original = input;
    json out = VAZ().layout(input, std::nullopt, 30);
    EXPECT_EQ(input, original);

    // The tree keeps its shape, sizes and texts.
    EXPECT_EQ(out["id"], "root");
    // g, c, e1 and e2 are references into out, so out must not be restructured while they are in
    // use.
    const json& g = out["children"][0];
    EXPECT_EQ(g["id"], "g");
    // Stops the test on failure, because the code below indexes the children without checking.
    ASSERT_EQ(g["children"].size(), 3u);
    for (const json& n : g["children"]) {
        // The input holds the integer 30; json compares integers and floats by value, so either
        // form passes.
        EXPECT_EQ(n["width"], 30.0);
        EXPECT_EQ(n["height"], 20.0);
    }
    const json& c = out["children"][1];
    EXPECT_EQ(c["id"], "c");
    EXPECT_EQ(c["width"], 40.0);
    EXPECT_EQ(g["children"][0]["labels"][0]["text"], "one");
    const json& e1 = g["edges"][0];
    ASSERT_EQ(e1["sections"].size(), 1u);
    EXPECT_EQ(e1["labels"][0]["text"], "L");
    const json& e2 = out["edges"][0];
    EXPECT_EQ(e2["sources"], json::array({"n1"}));
    EXPECT_EQ(e2["targets"], json::array({"c"}));
    ASSERT_EQ(e2["sections"].size(), 1u);

    // Every child lies inside its parent, and no two siblings overlap; the
    // node label lies inside its node.
    auto inside = [](const Box& inner, const Box& outer) {
        // Borders may touch: a child that fills its parent exactly is still inside.
        return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
               inner.y + inner.height <= outer.y + outer.height;
    };
    auto apart = [](const Box& a, const Box& b) {
        // A gap along one axis is enough, and touching counts as apart: x ranges 0 to 30 and 30 to
        // 60 do not overlap.
        return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
    };
    const Box rootBox{0, 0, out["width"].get<double>(), out["height"].get<double>()};
    const Box gBox = boxOf(g);
    const Box cBox = boxOf(c);
    EXPECT_TRUE(inside(gBox, rootBox));
    EXPECT_TRUE(inside(cBox, rootBox));
    EXPECT_TRUE(apart(gBox, cBox));
    std::vector<Box> inG;
    for (const json& n : g["children"]) {
        // Node positions are relative to g, so g's origin is added to compare them with gBox,
        // which lies in the root's frame.
        inG.push_back(boxOf(n, gBox.x, gBox.y));
        EXPECT_TRUE(inside(inG.back(), gBox)) << n["id"];
    }
    for (std::size_t i = 0; i < inG.size(); ++i) {
        for (std::size_t j = i + 1; j < inG.size(); ++j) EXPECT_TRUE(apart(inG[i], inG[j])) << i << " " << j;
    }
    // A label's position is relative to its node, hence the node's box at the origin with its
    // input size.
    EXPECT_TRUE(inside(boxOf(g["children"][0]["labels"][0]), Box{0, 0, 30, 20}));

    // Each edge runs in straight pieces across or along the flow, from the
    // border of its source to that of its target. e1 lies in g's frame and
    // leaves n1 towards n2 on its right; e2 lies in the root's and enters c,
    // which stands right of the group, from the west.
    for (const json* edge : {&e1, &e2}) {
        const std::vector<json> route = routeOf((*edge)["sections"][0]);
        // Starts at the second point, comparing each with the one before. The comparison has no
        // tolerance, so a straight piece must repeat the coordinate exactly.
        for (std::size_t k = 1; k < route.size(); ++k) {
            EXPECT_TRUE(route[k]["x"] == route[k - 1]["x"] || route[k]["y"] == route[k - 1]["y"]) << (*edge)["id"];
        }
    }
    // The same nodes as in inG but without g's offset, because e1 is listed in g and its route
    // uses g's frame.
    const Box n1InG = boxOf(g["children"][0]);
    const Box n2InG = boxOf(g["children"][1]);
    EXPECT_LT(n1InG.x + n1InG.width, n2InG.x);
    EXPECT_EQ(sideOf(e1["sections"][0]["startPoint"], n1InG), "east");
    EXPECT_EQ(sideOf(e1["sections"][0]["endPoint"], n2InG), "west");
    EXPECT_GT(cBox.x, gBox.x + gBox.width);
    // Any side of n1 will do for the start of e2. inG[0] is n1 in the root's frame, the frame of
    // e2's route.
    EXPECT_NE(sideOf(e2["sections"][0]["startPoint"], inG[0]), "");
    EXPECT_EQ(sideOf(e2["sections"][0]["endPoint"], cBox), "west");
}

TEST_F(VazLayoutTest, ExtraOptionsKeepTheirKeysAndWinOverTheTree) {
    const json graph = json::parse(R"({"id": "root", "layoutOptions": {"vaz.algorithm": "layered"},
        "children": [{"id": "a", "width": 10, "height": 10}, {"id": "b", "width": 10, "height": 10}]})");
    VAZ vaz;
    struct Case {
        json options;
        // Whether test.recording laid out the root, which shows that the extra option beat the
        // tree's "layered".
        bool recorded;
    };
    const Case cases[] = {
        {json::object(), false},
        // Stored under the short key itself: the layout does not see it.
        {{{"vaz.algorithm", "test.recording"}}, false},
        {{{"org.kavel.vaz.algorithm", "test.recording"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.dump());
        // SetUp clears the log once per test, but each case here needs an empty one.
        clearRuns();
        json out = vaz.layout(graph, c.options, 30);
        EXPECT_EQ(runLog() == Runs{"root"}, c.recorded);
        for (auto it = c.options.begin(); it != c.options.end(); ++it) {
            // out is not const, so a lost key reads as null and fails the comparison instead of
            // being undefined.
            EXPECT_EQ(out["layoutOptions"][it.key()], it.value());
        }
    }
}

TEST_F(VazLayoutTest, FailuresAreErrorsWithTheirTexts) {
    struct Case {
        const char* graph;
        const char* description;
    };
    // The first two are refused for an edge and name its place in the tree. In the last, the
    // failure comes from the algorithm of the inner group, and its message arrives with the common
    // prefix.
    const Case cases[] = {
        {R"({"id": "root", "children": [{"id": "a"}], "edges": [{"sources": ["missing"], "targets": ["a"]}]})",
         "VAZ layout error: edge at edges[0]: \"sources\" names no node or port: \"missing\""},
        {R"({"id": "root", "children": [{"id": "a"}], "edges": [{"sources": ["a"], "targets": []}]})",
         "VAZ layout error: edge at edges[0]: \"targets\" is empty"},
        {R"({"id": "root", "children": [{"id": "a"}, {"id": "b"}],
             "edges": [{"sources": ["a"], "targets": ["a", "b"]}]})",
         "VAZ layout error: Hyperedges are not supported."},
        {R"({"id": "root", "layoutOptions": {"vaz.algorithm": "force"}, "children": [{"id": "a"}]})",
         "VAZ layout error: Layout algorithm 'force' not found for Root NodeImpl2 root"},
        {R"({"id": "root", "children": [{"id": "g", "layoutOptions": {"vaz.algorithm": "test.failing"},
                                          "children": [{"id": "a"}]}]})",
         "VAZ layout error: provider broke"},
    };
    // One facade serves all cases, so a failed layout must leave it usable for the next.
    VAZ vaz;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.graph);
        try {
            vaz.layout(json::parse(c.graph), std::nullopt, 30);
            // Reached only if layout returns; an exception of another type would escape the catch
            // and fail the test too.
            ADD_FAILURE() << "no error";
        } catch (const VAZ::Error& e) {
            EXPECT_EQ(e.kind(), VAZ::Error::Kind::runtimeError);
            EXPECT_EQ(e.errorDescription(), c.description);
        }
    }
}

TEST_F(VazLayoutTest, TimeOuts) {
    // test.slow moves the fake clock ten seconds on per run; A and B are
    // laid out before the root.
    const json slow = testing::withAlgorithm(json::parse(R"({"id": "root", "children": [
        {"id": "A", "children": [{"id": "a"}]}, {"id": "B", "children": [{"id": "b"}]}]})"),
                                             "test.slow");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        double timeout;
        bool timedOut;
        Runs runs;
    };
    // Time counts from the start of each call. With a limit of 5, A ends at 10, so B never starts.
    // With 30, the runs end at 10, 20 and 30, and being at the deadline is not yet past it.
    // Nothing compares greater than NaN, so that limit is never passed.
    const Case cases[] = {
        {"negative: nothing runs", -1, true, {}},
        {"the first run passes the deadline", 5, true, {"A"}},
        {"ends exactly at the deadline", 30, false, {"A", "B", "root"}},
        {"NaN never expires", nan, false, {"A", "B", "root"}},
    };
    VAZ vaz(testing::fakeClock());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearRuns();
        try {
            vaz.layout(slow, std::nullopt, c.timeout);
            // Returning and throwing are both checked against the same flag, so either outcome
            // fails when it is the wrong one.
            EXPECT_FALSE(c.timedOut);
        } catch (const VAZ::Error& e) {
            EXPECT_TRUE(c.timedOut);
            EXPECT_EQ(e.kind(), VAZ::Error::Kind::timedOut);
            EXPECT_EQ(e.timeout(), c.timeout);
        }
        // Checked after either outcome: a layout that timed out must have stopped exactly at the
        // expected run.
        EXPECT_EQ(runLog(), c.runs);
    }
    try {
        vaz.layout(slow, std::nullopt, -1);
        ADD_FAILURE();
    } catch (const VAZ::Error& e) {
        // The limit is printed with one decimal, so -1 reads "-1.0s".
        EXPECT_EQ(e.errorDescription(), "VAZ layout timed out after -1.0s");
    }
}

TEST_F(VazLayoutTest, ZeroTimeOutExpiresOnlyOnceTheClockMoves) {
    VAZ vaz(testing::fakeClock());
    const json graph = json::parse(R"({"id": "root", "children": [{"id": "a"}]})");
    // The default algorithm does not move the fake clock, so the time stays equal to the deadline
    // and does not pass it.
    EXPECT_NO_THROW(vaz.layout(graph, std::nullopt, 0));
    const json slow = testing::withAlgorithm(graph, "test.slow");
    EXPECT_THROW(vaz.layout(slow, std::nullopt, 0), VAZ::Error);
    // The slow run did start: the time-out was noticed after it had moved the clock. The first
    // layout left no entry, since it used no test algorithm.
    EXPECT_EQ(runLog(), (Runs{"root"}));
}

TEST_F(VazLayoutTest, TheDeadlineCountsFromTheCheckOfTheTree) {
    // A clock that moves a second on at every reading: the deadline has
    // passed at the first question, which the check of a large tree asks
    // long before it reaches the bad edge at its end (the check, the import
    // and the export once let a time-out of 50 ms run for seconds).
    json graph = {{"id", "root"}, {"children", json::array()}, {"edges", json::array()}};
    // Enough nodes for the check to ask for the time before it comes to the edge.
    for (int i = 0; i < 2000; ++i) graph["children"].push_back({{"id", "n" + std::to_string(i)}});
    graph["edges"].push_back({{"sources", {"n0"}}, {"targets", {"nowhere"}}});
    // Readings are 1, 2, 3 and so on. With a limit of 0.5 the first sets the deadline to 1.5, and
    // the second, 2, is past it.
    VAZ ticking([now = 0.0]() mutable { return now += 1.0; });
    try {
        ticking.layout(graph, std::nullopt, 0.5);
        ADD_FAILURE() << "laid out";
    } catch (const VAZ::Error& e) {
        // The kind tells the two failures apart: runtimeError here would mean that the check
        // reached the bad edge first.
        EXPECT_EQ(e.kind(), VAZ::Error::Kind::timedOut);
    }
    // Without a deadline the same tree is refused for its edge.
    try {
        // NaN switches the deadline off, so the ticking clock no longer matters.
        ticking.layout(graph, std::nullopt, std::numeric_limits<double>::quiet_NaN());
        ADD_FAILURE() << "laid out";
    } catch (const VAZ::Error& e) {
        EXPECT_EQ(e.kind(), VAZ::Error::Kind::runtimeError);
    }
}

TEST_F(VazLayoutTest, AThoroughnessBeyondTheBoundLaysOutAsTheBoundDoes) {
    // Each unit of thoroughness is one more crossing-minimisation run:
    // 2147483647 once ran for weeks. Both layouts are the same, so the
    // larger value does no more work than the bound.
    Random random(5);
    // The fixed seed gives the same graph on each run of the test.
    json graph = {{"id", "root"}, {"children", json::array()}, {"edges", json::array()}};
    for (int i = 0; i < 40; ++i) {
        graph["children"].push_back({{"id", "n" + std::to_string(i)}, {"width", 30}, {"height", 20}});
    }
    for (int i = 0; i < 70; ++i) {
        // Both ends are drawn from the same 40 nodes, so self-loops and repeated edges can occur.
        graph["edges"].push_back({{"sources", {"n" + std::to_string(random.nextBelow(40))}},
                                  {"targets", {"n" + std::to_string(random.nextBelow(40))}}});
    }
    auto laidOut = [&](std::int64_t thoroughness) {
        json input = graph;
        input["layoutOptions"] = {{"org.kavel.vaz.layered.thoroughness", thoroughness}};
        // The limit turns an endless run into a failure by exception.
        json out = VAZ().layout(input, std::nullopt, 600);
        // The output repeats the given options, and the two thoroughness values differ there; what
        // remains must be equal.
        out.erase("layoutOptions");
        return out;
    };
    EXPECT_EQ(laidOut(std::numeric_limits<std::int32_t>::max()),
              laidOut(layered::options::LayeredOptions::MAX_THOROUGHNESS));
}

// A tree of groups and subgroups with labelled nodes and edges inside and
// across the levels.
json sampleTree(int groups, int subgroups, int leaves) {
    // Needs at least one subgroup and one leaf as soon as there are several groups, since edges
    // across name the leaf n0 of subgroup s0. For 4, 4 and 6 it makes 96 leaves and 95 edges: 80
    // inside subgroups, 12 between subgroups and 3 between groups.
    json root = {{"id", "root"}, {"children", json::array()}, {"edges", json::array()}};
    // One counter for all levels keeps the edge ids unique in the whole tree.
    int edge = 0;
    for (int g = 0; g < groups; ++g) {
        json group = {{"id", "g" + std::to_string(g)}, {"children", json::array()}, {"edges", json::array()}};
        for (int s = 0; s < subgroups; ++s) {
            std::string sid = "g" + std::to_string(g) + "s" + std::to_string(s);
            json sub = {{"id", sid}, {"children", json::array()}, {"edges", json::array()}};
            for (int l = 0; l < leaves; ++l) {
                std::string id = sid + "n" + std::to_string(l);
                // Widths cycle through 30, 40 and 50; leaf 4 gets 30 + 1 * 10 = 40.
                sub["children"].push_back({{"id", id},
                                           {"width", 30 + l % 3 * 10},
                                           {"height", 20},
                                           {"labels", {{{"text", id}, {"width", 24}, {"height", 12}}}}});
                if (l > 0) {
                    sub["edges"].push_back({{"id", "e" + std::to_string(edge++)},
                                            {"sources", {sid + "n" + std::to_string(l - 1)}},
                                            {"targets", {id}},
                                            {"labels", {{{"text", "x"}, {"width", 8}, {"height", 8}}}}});
                }
            }
            // push_back copies the subgroup, so it has to be complete by now.
            group["children"].push_back(sub);
            if (s > 0) {
                // Listed in the group, as its ends lie in two different subgroups; it points back
                // to the first one.
                group["edges"].push_back({{"id", "e" + std::to_string(edge++)},
                                          {"sources", {sid + "n0"}},
                                          {"targets", {"g" + std::to_string(g) + "s0n0"}}});
            }
        }
        root["children"].push_back(group);
        if (g > 0) {
            root["edges"].push_back({{"id", "e" + std::to_string(edge++)},
                                     {"sources", {"g" + std::to_string(g) + "s0n0"}},
                                     {"targets", {"g0s0n0"}}});
        }
    }
    return root;
}

TEST(VazLayoutThreadSafetyTest, ConcurrentLayoutsOnOneFacadeAgree) {
    const VAZ vaz;
    const json tree = sampleTree(4, 4, 6);
    // Made before any thread starts, as the reference for the concurrent results.
    const json expected = vaz.layout(tree, std::nullopt, 30);
    constexpr int threads = 8;
    // Each thread writes its own element, so no lock is needed. vector<bool> would not do, as its
    // neighbouring elements share memory.
    std::vector<int> agreeing(threads, 0);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // t is copied because the loop changes it; the rest is captured by reference and stays
        // alive until the joins.
        workers.emplace_back([&, t] {
            for (int i = 0; i < 5; ++i) {
                if (vaz.layout(tree, std::nullopt, 30) == expected) ++agreeing[t];
            }
        });
    }
    // The counts may be read only once the threads are joined.
    for (auto& w : workers) w.join();
    for (int t = 0; t < threads; ++t) EXPECT_EQ(agreeing[t], 5) << "thread " << t;
}

// The first facades of a process, made on several threads at once, register
// the layered algorithm once. Runs in a fresh process, where nothing is
// registered yet.
TEST(VazLayoutThreadSafetyDeathTest, FirstFacadesRegisterOnce) {
    // This style starts the test program anew for the child instead of just forking, so
    // registrations made by earlier tests are not inherited.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through its exit code: 0 when the registry holds exactly one algorithm,
    // the layered one, and all eight layouts returned their root. Failed expectations inside the
    // child would not reach the parent.
    EXPECT_EXIT(
        {
            std::vector<std::thread> workers;
            std::vector<int> ok(8, 0);
            for (int t = 0; t < 8; ++t) {
                workers.emplace_back([&, t] {
                    // Made inside the thread on purpose, so that the constructors race to
                    // register.
                    VAZ vaz;
                    json out = vaz.layout(json::parse(R"({"id": "r", "children": [{"id": "a"}]})"), std::nullopt, 30);
                    ok[t] = out["id"] == "r";
                });
            }
            for (auto& w : workers) w.join();
            auto all = LayoutMetaDataService::instance()->algorithmData();
            bool once = all.size() == 1 && all[0]->id() == "org.kavel.vaz.layered" && all[0]->name() == "VAZ Layered";
            bool allOk = std::all_of(ok.begin(), ok.end(), [](int v) { return v == 1; });
            std::exit(once && allOk ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kavel
