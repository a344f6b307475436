// The passes that move routes after the engine (bundles, lines kept off
// frames, shorter routes, ends clipped to outlines, small steps taken out),
// judged on the drawing of every flowchart and state machine of the corpus:
// no drawn line runs back beside itself, no pass leaves a line longer and
// more bent than the engine drew it unless that took it off a box, a frame,
// a title or another line or out of a crossing, no line steps aside for a
// few points beside its own pill, and no line crosses another right at a
// head.
#include "diagrams/api/MermaidRenderer.h"
#include "diagrams/draw/DiagramRenderer.h"
#include "diagrams/flowchart/EdgeEndClipping.h"
#include "diagrams/flowchart/FlowchartLayout.h"
#include "diagrams/flowchart/LayoutResultConversion.h"
#include "diagrams/flowchart/NodeSizes.h"
#include "diagrams/flowchart/RouteClearance.h"
#include "diagrams/flowchart/RouteShape.h"
#include "diagrams/flowchart/RouteShortening.h"
#include "diagrams/flowchart/VazInstance.h"
#include "diagrams/model/MermaidParser.h"
#include "tests/diagrams/draw/RecordingContext.h"
#include "tests/diagrams/flowchart/FlowchartSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace dravix {
namespace {

using Points = std::vector<PositionedPointPayload>;

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> corpusGraphs() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(FOLIVO_TEST_DATA) + "/corpus")) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("flowchart-") || name.starts_with("state-")) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string corpusSource(const std::string& name) {
    return readFile(std::string(FOLIVO_TEST_DATA) + "/corpus/" + name);
}

std::string text(const Points& route) {
    std::ostringstream out;
    for (const PositionedPointPayload& p : route) out << p << " ";
    return out.str();
}

// What the drawing shows of the edges: each edge's line as stroked (the
// edges are stroked in order, with round caps and joins, as nothing else
// is), and the tip of every arrow head (a head is painted turned about its
// tip).
struct DrawnEdges {
    std::vector<Points> lines;
    std::vector<PositionedPointPayload> heads;
};

DrawnEdges drawnEdges(const PositionedGraph& graph) {
    testing::RecordingContext context;
    DiagramRenderer(DiagramTheme::zincLight(), RenderConfig())
        .drawFlowchartContents(context, *graph.groups(), *graph.edges(), *graph.nodes());
    DrawnEdges drawn;
    for (const testing::Recorded& op : context.paints()) {
        const AffineTransform& t = op.state.transform;
        const bool moved = t.a != 1 || t.b != 0 || t.c != 0 || t.d != 1 || t.tx != 0 || t.ty != 0;
        if (op.kind == testing::Recorded::Kind::stroke && op.state.cap == LineCap::round &&
            op.state.join == LineJoin::round && !moved) {
            Points line;
            for (const Point& p : op.devicePoints()) line.push_back({p.x, p.y});
            drawn.lines.push_back(std::move(line));
        } else if (op.kind != testing::Recorded::Kind::stroke && moved) {
            const Point tip = t.apply({0, 0});
            drawn.heads.push_back({tip.x, tip.y});
        }
    }
    return drawn;
}

// The pills of the labelled edges as drawn, in edge order: the last fills
// each stroked along the same outline, drawn after every line and node.
std::vector<std::pair<PositionedPointPayload, PositionedPointPayload>> drawnPills(const PositionedGraph& graph) {
    testing::RecordingContext context;
    DiagramRenderer(DiagramTheme::zincLight(), RenderConfig())
        .drawFlowchartContents(context, *graph.groups(), *graph.edges(), *graph.nodes());
    std::vector<std::pair<PositionedPointPayload, PositionedPointPayload>> outlined;
    const auto& ops = context.paints();
    for (std::size_t k = 0; k + 1 < ops.size(); ++k) {
        if (ops[k].kind != testing::Recorded::Kind::fill || ops[k + 1].kind != testing::Recorded::Kind::stroke)
            continue;
        const std::vector<Point> points = ops[k].devicePoints();
        if (points.empty() || points != ops[k + 1].devicePoints()) continue;
        PositionedPointPayload low{points[0].x, points[0].y}, high = low;
        for (const Point& p : points) {
            low = {std::min(low.x, p.x), std::min(low.y, p.y)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y)};
        }
        outlined.emplace_back(low, high);
    }
    std::size_t labelled = 0;
    for (const PositionedEdgePayload& e : *graph.edges()) labelled += e.label && !e.label->empty() && e.labelPosition;
    if (outlined.size() < labelled) return {};
    return {outlined.end() - static_cast<std::ptrdiff_t>(labelled), outlined.end()};
}

// The steps across shorter than 12 between two runs of the line that go the
// same way, each as its two ends.
std::vector<std::pair<PositionedPointPayload, PositionedPointPayload>> shortSteps(const Points& line) {
    Points marks;
    for (const PositionedPointPayload& p : line) {
        if (!marks.empty() && std::hypot(p.x - marks.back().x, p.y - marks.back().y) < 0.01) continue;
        if (marks.size() >= 2) {
            const PositionedPointPayload a = marks[marks.size() - 2], b = marks.back();
            const double cross = (b.x - a.x) * (p.y - b.y) - (b.y - a.y) * (p.x - b.x);
            const double along = (b.x - a.x) * (p.x - b.x) + (b.y - a.y) * (p.y - b.y);
            if (std::abs(cross) < 0.01 && along > 0) marks.pop_back();
        }
        marks.push_back(p);
    }
    std::vector<std::pair<PositionedPointPayload, PositionedPointPayload>> steps;
    for (std::size_t k = 1; k + 2 < marks.size(); ++k) {
        const PositionedPointPayload a = marks[k - 1], b = marks[k], c = marks[k + 1], d = marks[k + 2];
        const double ux = b.x - a.x, uy = b.y - a.y, vx = d.x - c.x, vy = d.y - c.y;
        const bool sameWay =
            std::abs(ux * vy - uy * vx) < 0.01 * std::hypot(ux, uy) * std::hypot(vx, vy) && ux * vx + uy * vy > 0;
        const double across = std::hypot(c.x - b.x, c.y - b.y);
        if (sameWay && across < 12 &&
            std::abs(ux * (c.x - b.x) + uy * (c.y - b.y)) < 0.01 * across * std::hypot(ux, uy))
            steps.emplace_back(b, c);
    }
    return steps;
}

// Whether the segments ab and cd cross at a point inside both; where.
bool crossAt(PositionedPointPayload a, PositionedPointPayload b, PositionedPointPayload c, PositionedPointPayload d,
             PositionedPointPayload& at) {
    const double rx = b.x - a.x, ry = b.y - a.y, sx = d.x - c.x, sy = d.y - c.y;
    const double den = rx * sy - ry * sx;
    if (std::abs(den) < 1e-9) return false;
    const double t = ((c.x - a.x) * sy - (c.y - a.y) * sx) / den;
    const double u = ((c.x - a.x) * ry - (c.y - a.y) * rx) / den;
    if (t <= 1e-6 || t >= 1 - 1e-6 || u <= 1e-6 || u >= 1 - 1e-6) return false;
    at = {a.x + t * rx, a.y + t * ry};
    return true;
}

// Where line i crosses the other lines.
std::vector<PositionedPointPayload> crossingsOf(const std::vector<Points>& lines, std::size_t i) {
    std::vector<PositionedPointPayload> found;
    for (std::size_t j = 0; j < lines.size(); ++j) {
        if (j == i) continue;
        for (std::size_t k = 1; k < lines[i].size(); ++k) {
            for (std::size_t m = 1; m < lines[j].size(); ++m) {
                PositionedPointPayload at;
                if (crossAt(lines[i][k - 1], lines[i][k], lines[j][m - 1], lines[j][m], at)) found.push_back(at);
            }
        }
    }
    return found;
}

// How many segments of edges[i] run through a box or a frame it does not
// join, along a frame's side, through a title or along another line.
int overlapsOf(const std::vector<PositionedEdgePayload>& edges, const std::vector<PositionedNodePayload>& nodes,
               const std::vector<PositionedGroupPayload>& groups, std::size_t i) {
    const layout::RouteClearance clearance(nodes, groups, edges);
    const Points& route = edges[i].points;
    int count = 0;
    for (std::size_t k = 1; k < route.size(); ++k) {
        const PositionedPointPayload a = route[k - 1], b = route[k];
        if (clearance.entersForeignBox(a, b, i) || clearance.runsAlongFrame(a, b) || clearance.crossesTitle(a, b) ||
            clearance.runsAlongOtherLine(a, b, i))
            ++count;
    }
    return count;
}

// The layout as the document lays it out, with every edge's route as the
// engine made it and as the passes left it.
struct Traced {
    PositionedGraph graph;
    std::vector<layout::PassRoutes> passes;
};

Traced traced(const std::string& source) {
    const MermaidGraph parsed = MermaidParser::parse(source);
    layout::Json tree;
    layout::detail::layOut(parsed, &documentLayoutConfig, true, [&](const layout::Json& graph) {
        tree = vaz_instance::runVazLayout(graph);
        return tree;
    });
    std::vector<layout::PassRoutes> passes;
    PositionedGraph graph =
        layout::convertLayoutResult(std::get<types::MermaidGraph>(parsed.payload), tree, parsed.type, nullptr, &passes);
    return {std::move(graph), std::move(passes)};
}

class RoutePasses : public ::testing::TestWithParam<std::string> {};

// No drawn line has two straight runs going opposite ways side by side
// within 16 (a loop round its own box excepted): two parallel lines under
// one label, one leading nowhere.
TEST_P(RoutePasses, NoLineRunsBackBesideItself) {
    const PositionedGraph graph = MermaidRenderer::layout(corpusSource(GetParam()), documentLayoutConfig);
    const DrawnEdges drawn = drawnEdges(graph);
    const std::vector<PositionedEdgePayload>& edges = *graph.edges();
    std::size_t drawnEdgeCount = 0;
    for (const PositionedEdgePayload& e : edges) drawnEdgeCount += e.points.size() >= 2;
    ASSERT_EQ(drawn.lines.size(), drawnEdgeCount);
    std::size_t line = 0;
    for (const PositionedEdgePayload& e : edges) {
        if (e.points.size() < 2) continue;
        const Points& drawnLine = drawn.lines[line++];
        if (e.source != e.target && layout::runsBackAlongItself(drawnLine))
            ADD_FAILURE() << GetParam() << ": " << e.source << " -> " << e.target
                          << " runs back beside itself: " << text(drawnLine);
    }
}

// A line the passes drew longer and with more turns than the engine (or
// than its bundle, for a line gathered into one) is one they took off a
// box, a frame, a title or another line, or out of a crossing.
TEST_P(RoutePasses, NoLineMadeLongerAndMoreBentForNothing) {
    const Traced t = traced(corpusSource(GetParam()));
    const std::vector<PositionedEdgePayload>& edges = *t.graph.edges();
    ASSERT_GE(t.passes.size(), 5u);
    const std::vector<Points>& engine = t.passes[0].routes;
    const std::vector<Points>& bundled = t.passes[1].routes;
    const std::vector<Points>& clipped = t.passes.back().routes;
    // The drawing is moved clear of negative coordinates after the passes:
    // the nodes and frames as they stood.
    double dx = 0, dy = 0;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (edges[i].points.empty()) continue;
        dx = edges[i].points.front().x - clipped[i].front().x;
        dy = edges[i].points.front().y - clipped[i].front().y;
        break;
    }
    std::vector<PositionedNodePayload> nodes = *t.graph.nodes();
    for (PositionedNodePayload& n : nodes) n.x -= dx, n.y -= dy;
    std::vector<PositionedGroupPayload> groups = layout::flattenGroups(*t.graph.groups());
    for (PositionedGroupPayload& g : groups) g.x -= dx, g.y -= dy, g.children.clear();
    // Each line as it stood before, with its ends clipped as drawn.
    std::vector<Points> before;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        Points route = bundled[i] != engine[i] ? bundled[i] : engine[i];
        for (const PositionedNodePayload& n : nodes) {
            if (route.size() < 2) break;
            if (n.id == edges[i].source) route = layout::clipEdgeEnd(route, n, true);
            if (n.id == edges[i].target) route = layout::clipEdgeEnd(route, n, false);
        }
        before.push_back(std::move(route));
    }
    std::vector<PositionedEdgePayload> edgesBefore = edges, edgesAfter = edges;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        edgesBefore[i].points = before[i];
        edgesAfter[i].points = clipped[i];
    }
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const Points& now = clipped[i];
        if (edges[i].source == edges[i].target || now == before[i]) continue;
        const bool longer = layout::lengthOf(now) > layout::lengthOf(before[i]) + 0.5;
        const bool moreBent = layout::bendsOf(now) > layout::bendsOf(before[i]);
        if (!longer || !moreBent) continue;
        const bool crossingRemoved = crossingsOf(clipped, i).size() < crossingsOf(before, i).size();
        const bool overlapRemoved =
            overlapsOf(edgesAfter, nodes, groups, i) < overlapsOf(edgesBefore, nodes, groups, i);
        EXPECT_TRUE(crossingRemoved || overlapRemoved)
            << GetParam() << ": " << edges[i].source << " -> " << edges[i].target << " now " << text(now) << "before "
            << text(before[i]);
    }
}

// No line steps aside for a few points within 24 of its own pill, where the
// step reads as a dent in the line. Between two boxes joined both ways the
// two pills stand one over the other, further apart than the two lines' ends
// on the boxes: there a line may keep its step.
TEST_P(RoutePasses, NoLineStepsAsideBesideItsPill) {
    const PositionedGraph graph = MermaidRenderer::layout(corpusSource(GetParam()), documentLayoutConfig);
    const DrawnEdges drawn = drawnEdges(graph);
    const auto pills = drawnPills(graph);
    const std::vector<PositionedEdgePayload>& edges = *graph.edges();
    std::size_t line = 0, pill = 0;
    for (const PositionedEdgePayload& e : edges) {
        if (e.points.size() < 2) continue;
        const Points& drawnLine = drawn.lines[line++];
        if (!e.label || e.label->empty() || !e.labelPosition) continue;
        ASSERT_LT(pill, pills.size());
        const auto [low, high] = pills[pill++];
        const bool pairedBack = std::any_of(edges.begin(), edges.end(), [&](const PositionedEdgePayload& other) {
            return other.source == e.target && other.target == e.source;
        });
        if (pairedBack) continue;
        for (const auto& [b, c] : shortSteps(drawnLine)) {
            const double dx = std::max({0.0, low.x - std::max(b.x, c.x), std::min(b.x, c.x) - high.x});
            const double dy = std::max({0.0, low.y - std::max(b.y, c.y), std::min(b.y, c.y) - high.y});
            EXPECT_GE(std::hypot(dx, dy), 24) << GetParam() << ": " << e.source << " -> " << e.target << " steps from "
                                              << b << " to " << c << " beside its pill";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, RoutePasses, ::testing::ValuesIn(corpusGraphs()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param.substr(0, info.param.rfind('.'));
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// The case as filed: three composite states, the route from Finished to
// Eliminated took seven turns and crossed "Wins tournament" just above
// Winner's head. It takes at most four, comes into Eliminated from above or
// from the side facing Finished, does not step aside beside its pill, and no
// two lines cross within 12 of a drawn head.
TEST(RoutePasses, NoCrossingBesideAHeadInTheTournamentStates) {
    const PositionedGraph graph =
        MermaidRenderer::layout(corpusSource("state-tournament-matches.mmd"), documentLayoutConfig);
    const DrawnEdges drawn = drawnEdges(graph);
    ASSERT_FALSE(drawn.heads.empty());
    for (const PositionedEdgePayload& e : *graph.edges()) {
        if (e.source != "M_Finished" || e.target != "P_Eliminated") continue;
        ASSERT_GE(e.points.size(), 2u);
        EXPECT_LE(layout::bendsOf(e.points), 4u) << text(e.points);
        const PositionedNodePayload& eliminated = *std::find_if(graph.nodes()->begin(), graph.nodes()->end(),
                                                                [](const auto& n) { return n.id == "P_Eliminated"; });
        const PositionedPointPayload end = e.points.back();
        const bool fromAbove = std::abs(end.y - eliminated.y) < 0.5 && e.points[e.points.size() - 2].y < end.y;
        const bool fromRight =
            std::abs(end.x - eliminated.x - eliminated.width) < 0.5 && e.points[e.points.size() - 2].x > end.x;
        EXPECT_TRUE(fromAbove || fromRight) << text(e.points);
        ASSERT_TRUE(e.labelPosition && e.label);
        const layout::BoxSize pill = layout::edgeLabelSize(*e.label);
        for (const auto& [b, c] : shortSteps(e.points)) {
            const PositionedPointPayload middle{(b.x + c.x) / 2, (b.y + c.y) / 2};
            EXPECT_GE(testing::distanceToPill(middle, *e.labelPosition, pill.width, pill.height), 24)
                << "steps from " << b << " to " << c << ": " << text(e.points);
        }
    }
    for (std::size_t i = 0; i < drawn.lines.size(); ++i) {
        for (const PositionedPointPayload at : crossingsOf(drawn.lines, i)) {
            for (const PositionedPointPayload tip : drawn.heads)
                EXPECT_GE(std::hypot(at.x - tip.x, at.y - tip.y), layout::headReach)
                    << "crossing at " << at << " beside the head at " << tip;
        }
    }
}

}  // namespace
}  // namespace dravix
