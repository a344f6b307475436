// Node sizing through the whole layout: nodes whose size constraints name
// their labels come back large enough for their labels plus padding, labels
// inside them, and outside labels beside their node without touching other
// nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "layout/kavel.h"

namespace kavel {
namespace {

using nlohmann::json;

constexpr double kTolerance = 1e-6;

struct Box {
    double x, y, width, height;
    // Strict on both axes with a tolerance, so boxes that share an edge do not count: with one
    // ending at x = 10 and another starting there, 10 > 10 + 1e-6 is false.
    bool overlaps(const Box& o) const {
        return x + width > o.x + kTolerance && o.x + o.width > x + kTolerance && y + height > o.y + kTolerance &&
               o.y + o.height > y + kTolerance;
    }
};

json laidOut(const json& input) {
    return VAZ().layout(input, std::nullopt, std::numeric_limits<double>::quiet_NaN());
}

// Random trees of labelled nodes; even seeds give the graph a label padding
// of its own (a spacing, which nodes take from their graph).
json labelledGraph(std::int64_t seed, const char* placement, const char* direction) {
    // The seed fixes the sequence of draws, so adding or reordering a draw below changes the
    // graphs the seeds stand for.
    Random random(seed);
    json graph = {{"id", "root"},
                  {"layoutOptions", {{"vaz.direction", direction}}},
                  {"children", json::array()},
                  {"edges", json::array()}};
    // NodesHoldTheirLabelsAndPadding repeats these four numbers and the even-seed rule, so the two
    // places have to change together.
    if (seed % 2 == 0) graph["layoutOptions"]["vaz.nodeLabels.padding"] = "[top=2, left=9, bottom=4, right=3]";
    int nodes = 6 + random.nextBelow(10);
    for (int i = 0; i < nodes; ++i) {
        // The nodes are given no width or height; their size has to come out of the constraint and
        // the labels.
        json options = {{"vaz.nodeSize.constraints", "[NODE_LABELS]"}, {"vaz.nodeLabels.placement", placement}};
        json labels = json::array();
        int count = 1 + random.nextBelow(2);
        for (int l = 0; l < count; ++l) {
            labels.push_back({{"text", "label " + std::to_string(l)},
                              {"width", 10.0 + random.nextBelow(80)},
                              {"height", 8.0 + random.nextBelow(12)}});
        }
        graph["children"].push_back({{"id", "n" + std::to_string(i)}, {"layoutOptions", options}, {"labels", labels}});
        // Each node after the first gets one edge from an earlier node, which keeps the graph
        // connected and free of cycles.
        if (i > 0) {
            int from = random.nextBelow(i);
            // json::array keeps a one-element list an array; plain braces around a single value
            // can be read as the value itself.
            graph["edges"].push_back({{"id", "e" + std::to_string(i)},
                                      {"sources", json::array({"n" + std::to_string(from)})},
                                      {"targets", json::array({"n" + std::to_string(i)})}});
        }
    }
    return graph;
}

TEST(NodeSizingEndToEnd, NodesHoldTheirLabelsAndPadding) {
    for (const char* direction : {"RIGHT", "DOWN"}) {
        for (std::int64_t seed = 1; seed <= 8; ++seed) {
            SCOPED_TRACE(std::string(direction) + " seed " + std::to_string(seed));
            json input = labelledGraph(seed, "[H_CENTER, V_CENTER, INSIDE]", direction);
            json out = laidOut(input);
            for (const json& node : out["children"]) {
                bool own = seed % 2 == 0;
                double padLeft = own ? 9 : 5, padRight = own ? 3 : 5;
                double padTop = own ? 2 : 5, padBottom = own ? 4 : 5;
                // Labels of one place stack, whatever the direction.
                double blockWidth = 0, blockHeight = 0;
                // Label positions are relative to their node, so they compare directly with the
                // padding and with the node's size less the padding.
                for (const json& label : node["labels"]) {
                    double w = label["width"], h = label["height"];
                    blockWidth = std::max(blockWidth, w);
                    blockHeight += h;
                    double x = label["x"], y = label["y"];
                    EXPECT_GE(x, padLeft - kTolerance) << node["id"];
                    EXPECT_LE(x + w, node["width"].get<double>() - padRight + kTolerance) << node["id"];
                    EXPECT_GE(y, padTop - kTolerance) << node["id"];
                    EXPECT_LE(y + h, node["height"].get<double>() - padBottom + kTolerance) << node["id"];
                }
                // A lower bound, since spacing between stacked labels is not counted. Labels of 60
                // × 10 and 40 × 12 on an even seed need a width of at least 60 + 9 + 3 = 72 and a
                // height of at least 22 + 2 + 4 = 28.
                EXPECT_GE(node["width"].get<double>(), blockWidth + padLeft + padRight - kTolerance) << node["id"];
                EXPECT_GE(node["height"].get<double>(), blockHeight + padTop + padBottom - kTolerance) << node["id"];
            }
        }
    }
}

TEST(NodeSizingEndToEnd, OutsideLabelsStayClearOfOtherNodes) {
    for (const char* placement : {"[H_CENTER, V_TOP, OUTSIDE]", "[H_RIGHT, V_CENTER, OUTSIDE]"}) {
        for (std::int64_t seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(std::string(placement) + " seed " + std::to_string(seed));
            json input = labelledGraph(seed, placement, "RIGHT");
            for (json& node : input["children"]) {
                // Replaces the constraints in place through the reference. The minimum size
                // matters because outside labels alone can leave a node flat:
                // ConstraintsAndOptions in NodeSizing_test.cpp gets 80 × 0 from one.
                node["layoutOptions"]["vaz.nodeSize.constraints"] = "[NODE_LABELS, MINIMUM_SIZE]";
            }
            json out = laidOut(input);
            std::vector<Box> nodes;
            // Gathered before the checks because a label is compared with later nodes too. Index i
            // has to keep matching the output's children, whose labels are looked up by it.
            for (const json& node : out["children"])
                nodes.push_back({node["x"], node["y"], node["width"], node["height"]});
            for (std::size_t i = 0; i < nodes.size(); ++i) {
                for (const json& label : out["children"][i]["labels"]) {
                    // Adds the node's position to the label's relative one, so that the label and
                    // the nodes share one coordinate system.
                    Box box{nodes[i].x + label["x"].get<double>(), nodes[i].y + label["y"].get<double>(),
                            label["width"], label["height"]};
                    // j also takes the value i, so a label must stay clear of its own node as
                    // well. Labels are not compared with each other.
                    for (std::size_t j = 0; j < nodes.size(); ++j) {
                        EXPECT_FALSE(box.overlaps(nodes[j])) << "a label of n" << i << " overlaps n" << j;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace kavel
