// A 30-node flowchart with nested subgraphs laid out through the layout
// engine in every direction, checked for what a reader sees: boxes apart,
// nodes inside their frames, edges ending on node outlines facing their
// neighbours, labels beside their edges, nothing outside the drawing.
#include "diagrams/flowchart/FlowchartLayout.h"
#include "diagrams/flowchart/NodeSizes.h"
#include "diagrams/flowchart/Subgraphs.h"
#include "diagrams/model/FlowchartParser.h"
#include "tests/diagrams/flowchart/FlowchartSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace dravix {
namespace {

using Point = PositionedPointPayload;

// Slack for every coordinate comparison below, in the drawing's own units. Boxes may overlap and
// nodes may pass a frame by up to this much and still count as correct.
constexpr double tolerance = 0.5;

// 30 nodes: free nodes, three top-level subgraphs, one nested two deep,
// labelled edges inside, across and out of subgraphs, and a cycle back.
std::string source(const char* direction, bool subgraphDirection) {
    std::ostringstream s;
    s << "flowchart " << direction << "\n"
      << "  start([Start]) --> intake[Intake form]\n"
      << "  intake --> valid{Valid?}\n"
      << "  valid -->|no| fix[Fix input]\n"
      << "  fix --> intake\n"
      << "  subgraph ingest [Ingest]\n";
    // The line comes straight after the opening of ingest, so the direction belongs to that
    // top-level subgraph and not to checks or manual. A direction at that level makes the layout
    // use SEPARATE_CHILDREN instead of INCLUDE_CHILDREN, so the flag puts both ways of building
    // the graph under test.
    if (subgraphDirection) s << "    direction LR\n";
    // A node or subgraph added here must also be counted in EveryNodeAndSubgraphIsDrawn, which
    // expects exactly 30 nodes and five subgraph ids.
    s << "    parse[Parse] --> clean[Clean]\n"
      << "    clean --> enrich[Enrich data]\n"
      << "    subgraph checks [Checks]\n"
      << "      schema{{Schema}} --> rules[Rules]\n"
      << "      rules -->|flagged| review(Review)\n"
      << "      subgraph manual [Manual]\n"
      << "        triage[Triage] --> decide{Decide}\n"
      << "      end\n"
      << "      review --> triage\n"
      << "    end\n"
      << "    enrich --> schema\n"
      << "  end\n"
      << "  valid -->|yes| parse\n"
      << "  subgraph store [Store]\n"
      << "    write[(Database)] --> index[Index]\n"
      << "    index --> cache[Cache]\n"
      << "    cache --> replica[Replica]\n"
      << "    index --> stale[Stale check]\n"
      << "  end\n"
      << "  rules -->|clean| write\n"
      << "  decide -->|accept| write\n"
      << "  decide -->|reject| archive[/Archive/]\n"
      << "  subgraph serve [Serve]\n"
      << "    api[API] --> web[Web]\n"
      << "    api --> mobile[Mobile]\n"
      << "    api --> partner[Partner feed]\n"
      << "    web --> session((Session))\n"
      << "    mobile --> session\n"
      << "  end\n"
      << "  cache --> api\n"
      << "  replica --> report[Report]\n"
      << "  report --> notify>Notify]\n"
      << "  session --> audit[Audit log]\n"
      << "  partner --> audit\n"
      << "  audit --> done([Done])\n"
      << "  archive --> done\n"
      << "  notify --> done\n"
      << "  extra1[Metrics] --> extra2[Alerts]\n"
      << "  extra2 --> oncall[On call]\n"
      << "  oncall --> done\n";
    return s.str();
}

std::string routeText(const std::vector<Point>& points) {
    std::ostringstream out;
    for (const auto& p : points) out << p << " ";
    return out.str();
}

// Shapes whose outline is checked as their full rectangle, rounding ignored. Edges ending on them
// must arrive parallel to an axis, while edges ending on other shapes may have a slanted end
// segment.
bool isBoxShape(const std::string& shape) {
    return shape == "rectangle" || shape == "rounded" || shape == "stadium" || shape == "subroutine";
}

// Tests the bounding rectangle shrunk by margin on each side, whatever the node's shape. A point
// on the border is therefore outside, and so is one less than margin deep.
bool insideBox(Point p, const PositionedNodePayload& n, double margin) {
    return p.x > n.x + margin && p.x < n.x + n.width - margin && p.y > n.y + margin && p.y < n.y + n.height - margin;
}

// Whether p lies on the outline the node is drawn with (for clipped shapes,
// the outline the edge-end clipping uses), and, for boxes, not at a corner.
::testing::AssertionResult onOutline(Point p, const PositionedNodePayload& n) {
    // Working from the centre with absolute offsets folds the four quadrants into one, so each
    // formula below describes a single quarter of the outline. Width and height must be above zero
    // because they are divided by.
    const double cx = n.x + n.width / 2, cy = n.y + n.height / 2;
    const double hw = n.width / 2, hh = n.height / 2;
    const double ux = p.x - cx, uy = p.y - cy;
    // How far p is from the outline. For boxes it is only a flag, 0 or 1, and 1 is enough to
    // exceed the tolerance.
    double miss = 0;
    if (isBoxShape(n.shape)) {
        const bool vertical = std::abs(std::abs(ux) - hw) <= tolerance && std::abs(uy) <= hh + tolerance;
        const bool horizontal = std::abs(std::abs(uy) - hh) <= tolerance && std::abs(ux) <= hw + tolerance;
        if (!vertical && !horizontal) miss = 1;
        // An end less than 3 units from the end of its side counts as a corner. On a 100 by 40
        // box, a point on the right side 18 above the centre fails (20 - 18 = 2), and one 16 above
        // passes.
        if (miss == 0 && ((vertical && hh - std::abs(uy) < 3) || (horizontal && hw - std::abs(ux) < 3)))
            return ::testing::AssertionFailure() << "at a corner of " << n.id << ": " << p;
    } else if (n.shape == "diamond") {
        // On the outline the two ratios add up to 1, and the smaller half size turns the excess
        // back into units. With half sizes 40 and 20, the offset (20, 10) gives 0.5 + 0.5 and no
        // miss, while (22, 10) gives 0.05 * 20 = 1 and fails.
        miss = std::abs(std::abs(ux) / hw + std::abs(uy) / hh - 1) * std::min(hw, hh);
    } else if (n.shape == "circle" || n.shape == "doublecircle") {
        // The circle is the largest that fits the box, so in a 60 by 50 box the radius is 25.
        miss = std::abs(std::hypot(ux, uy) - std::min(hw, hh));
    } else if (n.shape == "hexagon") {
        // On the top or bottom side, or on one of the four slanted sides.
        const double k = hw * 0.25;
        if (std::abs(std::abs(uy) - hh) <= tolerance && std::abs(ux) <= hw - k + tolerance) {
            miss = 0;
        } else {
            // With half sizes 40 and 20, k is 10. At 35 across from the centre, along is 0.5, so
            // the slanted side is expected 10 above or below the centre.
            const double along = (hw - std::abs(ux)) / k;  // 0 at the side vertex, 1 at the top corner
            miss = std::abs(std::abs(uy) - along * hh);
        }
    } else {
        // Any other shape is checked against the ellipse that fills its box. With half sizes 40
        // and 20, the offset (24, 16) gives 0.36 + 0.64 = 1, which is on the outline.
        miss = std::abs(std::sqrt((ux / hw) * (ux / hw) + (uy / hh) * (uy / hh)) - 1) * std::min(hw, hh);
    }
    if (miss > tolerance) return ::testing::AssertionFailure() << "off the outline of " << n.id << " by " << miss;
    return ::testing::AssertionSuccess();
}

// The parsed model is kept next to the drawing because the tests compare the two: the edge count
// and each node's innermost subgraph come from the model. The name tells the parameter sets apart
// in failure messages.
struct Checked {
    std::string name;
    PositionedGraph graph;
    types::MermaidGraph model;
};

Checked layOut(const char* direction, bool subgraphDirection) {
    const std::string text = source(direction, subgraphDirection);
    MermaidGraph graph = parser::parseFlowchartOrState(text);
    // Throws if the parser returned a payload of another kind, which fails the test during set-up.
    types::MermaidGraph model = std::get<types::MermaidGraph>(graph.payload);
    return {std::string(direction) + (subgraphDirection ? " with a subgraph direction" : ""),
            layout::layoutFlowchartWithConfig(graph, documentLayoutConfig), std::move(model)};
}

// Each parameter is the diagram's direction and whether ingest gets a direction of its own.
// GoogleTest builds a new fixture for every test, so each one parses and lays out the chart again
// and shares no state.
class FlowchartEndToEnd : public ::testing::TestWithParam<std::pair<const char*, bool>> {
protected:
    void SetUp() override { result_.emplace(layOut(GetParam().first, GetParam().second)); }
    const Checked& result() const { return *result_; }
    // This and the two accessors below dereference a pointer, so they need a graph that holds
    // flowchart content.
    const std::vector<PositionedNodePayload>& nodes() const { return *result().graph.nodes(); }
    const std::vector<PositionedEdgePayload>& edges() const { return *result().graph.edges(); }
    const std::vector<PositionedGroupPayload>& groups() const { return *result().graph.groups(); }

private:
    // Empty until SetUp fills it, so the accessors may be used only from test bodies.
    std::optional<Checked> result_;
};

TEST_P(FlowchartEndToEnd, EveryNodeAndSubgraphIsDrawn) {
    EXPECT_EQ(nodes().size(), 30u);
    EXPECT_EQ(edges().size(), result().model.edges.size());
    std::vector<std::string> ids;
    // Walks the group tree without recursion. The pointers lead into the graph that the fixture
    // owns, which stays unchanged during the test.
    std::vector<const PositionedGroupPayload*> stack;
    for (const auto& g : groups()) stack.push_back(&g);
    while (!stack.empty()) {
        const auto* g = stack.back();
        stack.pop_back();
        ids.push_back(g->id);
        for (const auto& c : g->children) stack.push_back(&c);
    }
    // The walk's order carries no meaning, so the ids are sorted first. Comparing whole lists then
    // also catches a frame drawn twice.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"checks", "ingest", "manual", "serve", "store"}));
}

TEST_P(FlowchartEndToEnd, NoNodesOverlap) {
    for (std::size_t i = 0; i < nodes().size(); ++i) {
        for (std::size_t j = i + 1; j < nodes().size(); ++j) {
            const auto& a = nodes()[i];
            const auto& b = nodes()[j];
            // Two boxes are apart as soon as one axis separates them. A box ending at x = 100 and
            // another starting at 99.6 still pass, since 100 <= 99.6 + 0.5.
            const bool apart = a.x + a.width <= b.x + tolerance || b.x + b.width <= a.x + tolerance ||
                               a.y + a.height <= b.y + tolerance || b.y + b.height <= a.y + tolerance;
            EXPECT_TRUE(apart) << result().name << ": " << a.id << " overlaps " << b.id;
        }
    }
}

TEST_P(FlowchartEndToEnd, NodesSitInsideTheirSubgraphFrames) {
    std::unordered_map<std::string, const PositionedGroupPayload*> frames;
    // Each entry pairs a frame with its parent, which is null at the top level.
    std::vector<std::pair<const PositionedGroupPayload*, const PositionedGroupPayload*>> stack;
    for (const auto& g : groups()) stack.emplace_back(&g, nullptr);
    while (!stack.empty()) {
        auto [g, parent] = stack.back();
        stack.pop_back();
        frames[g->id] = g;
        if (parent) {
            // A nested frame must start below its parent's title band, so the header height is
            // added to the top bound only.
            EXPECT_TRUE(g->x >= parent->x - tolerance && g->x + g->width <= parent->x + parent->width + tolerance &&
                        g->y >= parent->y + parent->headerHeight - tolerance &&
                        g->y + g->height <= parent->y + parent->height + tolerance)
                << result().name << ": subgraph " << g->id << " outside " << parent->id;
        }
        for (const auto& c : g->children) stack.emplace_back(&c, g);
    }
    const layout::SubgraphPlacement placement = layout::innermostSubgraphs(result().model.subgraphs);
    for (const auto& n : nodes()) {
        auto placed = placement.find(n.id);
        // Free nodes such as start or audit belong to no subgraph and have no frame to respect.
        if (placed == placement.end()) continue;
        // Checking the innermost frame is enough, because the walk above has already checked each
        // nested frame against its parent. A subgraph without a frame makes at() throw and fails
        // the test.
        const PositionedGroupPayload* g = frames.at(placed->second->id);
        EXPECT_TRUE(n.x >= g->x - tolerance && n.x + n.width <= g->x + g->width + tolerance &&
                    n.y >= g->y + g->headerHeight - tolerance && n.y + n.height <= g->y + g->height + tolerance)
            << result().name << ": " << n.id << " outside the frame of " << g->id;
    }
}

TEST_P(FlowchartEndToEnd, EdgesEndOnTheOutlinesFacingTheirNeighbours) {
    const auto byId = layout::indexPositionedNodes(nodes());
    for (const auto& e : edges()) {
        const std::string name = result().name + ": " + e.source + " -> " + e.target;
        // Must stop the test rather than just record a failure, since the second and the
        // second-to-last points are read below.
        ASSERT_GE(e.points.size(), 2u) << name;
        const auto& source = *byId.at(e.source);
        const auto& target = *byId.at(e.target);
        EXPECT_TRUE(onOutline(e.points.front(), source)) << name << " (start)";
        EXPECT_TRUE(onOutline(e.points.back(), target)) << name << " (end)";
        // The route leaves the source and reaches the target from outside.
        EXPECT_FALSE(insideBox(e.points[1], source, tolerance)) << name << " turns inside its source";
        EXPECT_FALSE(insideBox(e.points[e.points.size() - 2], target, tolerance))
            << name << " arrives through its target";
        for (std::size_t i = 1; i < e.points.size(); ++i) {
            const Point a = e.points[i - 1], b = e.points[i];
            // Only the first segment at a non-box source and the last at a non-box target may
            // slant, because clipping moves those ends onto the outline. Segments between bends
            // must always follow an axis.
            const bool clippedEnd =
                (i == 1 && !isBoxShape(source.shape)) || (i + 1 == e.points.size() && !isBoxShape(target.shape));
            if (!clippedEnd) {
                EXPECT_TRUE(std::abs(a.x - b.x) <= tolerance || std::abs(a.y - b.y) <= tolerance)
                    << name << " has a diagonal segment " << a << " " << b;
            }
        }
    }
}

TEST_P(FlowchartEndToEnd, LabelsSitBesideTheirEdges) {
    for (const auto& e : edges()) {
        if (!e.label || e.label->empty()) continue;
        const std::string name = result().name + ": " + e.source + " -> " + e.target;
        ASSERT_TRUE(e.labelPosition) << name;
        const layout::BoxSize box = layout::edgeLabelSize(*e.label);
        // The label's centre may lie half its longer side plus 2 from the route, so a 60 by 20
        // label may be up to 32 away. This leaves room for a wide label beside a vertical line.
        EXPECT_LE(testing::distanceToRoute(*e.labelPosition, e.points), std::max(box.width, box.height) / 2 + 2)
            << name << " label at " << *e.labelPosition;
        // The label's box stays off every node.
        const double left = e.labelPosition->x - box.width / 2, top = e.labelPosition->y - box.height / 2;
        // The edge's own source and target are included, so a label may not cover the nodes it
        // runs between either.
        for (const auto& n : nodes()) {
            const bool apart = left + box.width <= n.x + tolerance || n.x + n.width <= left + tolerance ||
                               top + box.height <= n.y + tolerance || n.y + n.height <= top + tolerance;
            EXPECT_TRUE(apart) << name << ": label over " << n.id << " label " << left << "," << top << " " << box.width
                               << "x" << box.height << " node " << n.x << "," << n.y << " " << n.width << "x"
                               << n.height << " route " << routeText(e.points);
        }
    }
}

TEST_P(FlowchartEndToEnd, EverythingLiesInsideTheDrawing) {
    const PositionedGraph& g = result().graph;
    // The drawing spans from 0 to its width and height. For a box, testing two opposite corners
    // covers the whole of it.
    auto inside = [&](double x, double y) {
        return x >= -tolerance && y >= -tolerance && x <= g.width + tolerance && y <= g.height + tolerance;
    };
    for (const auto& n : nodes()) EXPECT_TRUE(inside(n.x, n.y) && inside(n.x + n.width, n.y + n.height)) << n.id;
    for (const auto& e : edges())
        for (const auto& p : e.points) EXPECT_TRUE(inside(p.x, p.y)) << e.source << " -> " << e.target << " " << p;
    // Only top-level frames are visited here. Nested ones are held inside their parents by
    // NodesSitInsideTheirSubgraphFrames.
    for (const auto& group : groups())
        EXPECT_TRUE(inside(group.x, group.y) && inside(group.x + group.width, group.y + group.height)) << group.id;
}

// Four directions, each with and without the subgraph's own direction, make eight runs of every
// test above.
INSTANTIATE_TEST_SUITE_P(Directions, FlowchartEndToEnd,
                         ::testing::Values(std::pair{"TD", false}, std::pair{"LR", false}, std::pair{"BT", false},
                                           std::pair{"RL", false}, std::pair{"TD", true}, std::pair{"LR", true},
                                           std::pair{"BT", true}, std::pair{"RL", true}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // needs each name to be unique, so the readable name with spaces from
                             // layOut cannot be reused. An example is TD_SubgraphDirection.
                             return std::string(info.param.first) + (info.param.second ? "_SubgraphDirection" : "");
                         });

}  // namespace
}  // namespace dravix
