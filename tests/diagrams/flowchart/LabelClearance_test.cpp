#include "diagrams/flowchart/LabelClearance.h"

#include "diagrams/flowchart/NodeSizes.h"
#include "tests/diagrams/flowchart/FlowchartSupport.h"

#include <gtest/gtest.h>

namespace dravix {
namespace {

using Points = std::vector<PositionedPointPayload>;
using testing::edge;
using testing::node;

// A -> B runs down at x = 100 with its label "approved" half way; C -> D
// passes beside the pill. A head or a corner a few points from a pill reads
// as the line the pill names; the pill moves along its own line until every
// other line's end and turn, and every turn of its own line, keeps 6 off it.
TEST(LabelClearance, PillsKeepOffLineEndsAndTurns) {
    const layout::BoxSize pill = layout::edgeLabelSize("approved");
    const double right = 100 + pill.width / 2, top = 150 - pill.height / 2, bottom = 150 + pill.height / 2;
    struct Case {
        const char* name;
        Points own;
        Points other;
        bool moves;
    };
    const Case cases[] = {
        {"another line turns 3 beside its corner",
         {{100, 0}, {100, 300}},
         {{400, top - 3}, {right + 3, top - 3}, {right + 3, 250}},
         true},
        {"another line's head 3 below its corner",
         {{100, 0}, {100, 300}},
         {{right + 3, -64}, {right + 3, bottom + 3}},
         true},
        {"its own line turns under it", {{100, 0}, {100, 150}, {250, 150}, {250, 300}}, {{400, 0}, {400, 300}}, true},
        {"another line turns 8 off",
         {{100, 0}, {100, 300}},
         {{400, top - 8}, {right + 3, top - 8}, {right + 3, 250}},
         false},
    };
    for (const Case& c : cases) {
        std::vector<PositionedNodePayload> nodes{node("A", 50, -36), node("B", 50, 300), node("C", 400, -100, 60, 400),
                                                 node("D", right - 27, 330, 60, 36)};
        std::vector<PositionedEdgePayload> edges{edge("A", "B", c.own), edge("C", "D", c.other)};
        edges[0].label = "approved";
        edges[0].labelPosition = PositionedPointPayload{100, 150};
        layout::keepLabelsOffLines(edges, nodes, {});
        ASSERT_TRUE(edges[0].labelPosition) << c.name;
        const PositionedPointPayload at = *edges[0].labelPosition;
        EXPECT_EQ(at != (PositionedPointPayload{100, 150}), c.moves) << c.name << ": at " << at;
        EXPECT_LT(testing::distanceToRoute(at, c.own), pill.width / 2 + 3) << c.name << ": at " << at;
        std::vector<PositionedPointPayload> marks = layout::endsAndTurns(c.other);
        const Points ownMarks = layout::endsAndTurns(c.own);
        marks.insert(marks.end(), ownMarks.begin() + 1, ownMarks.end() - 1);
        for (const PositionedPointPayload p : marks)
            EXPECT_GE(testing::distanceToPill(p, at, pill.width, pill.height), layout::pillMarkGap)
                << c.name << ": " << p << ", pill at " << at;
    }
}

}  // namespace
}  // namespace dravix
