// The SVG writer of laid-out flowcharts and state diagrams: one complete SVG
// document with subgraph groups first, then edges, edge labels and nodes on
// top, arrowheads as markers (a shared pair and one pair per inline edge
// colour). It builds text only and never fails; every value taken from the
// diagram is escaped, and a number that is not finite is written "0".
#pragma once

#include "diagrams/model/PositionedGraph.h"
#include "diagrams/model/Theme.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dravix::renderer {

// The writer's copies of the positioned records.
struct SvgPoint {
    double x = 0;
    double y = 0;
    bool operator==(const SvgPoint&) const = default;
};

struct SvgNode {
    std::string id;
    std::string label;  // lines separated by line feeds
    std::string shape = "rectangle";
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    std::map<std::string, std::string> inlineStyle;
    bool operator==(const SvgNode&) const = default;
};

struct SvgEdge {
    std::string source;
    std::string target;
    std::optional<std::string> label;
    std::string style = "solid";
    bool hasArrowStart = false;
    bool hasArrowEnd = true;
    std::vector<SvgPoint> points;
    std::optional<SvgPoint> labelPosition;
    std::optional<std::map<std::string, std::string>> inlineStyle;
    bool operator==(const SvgEdge&) const = default;
};

// A subgraph box; its header band is always 28 high.
struct SvgGroup {
    std::string id;
    std::string label;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    std::vector<SvgGroup> children;
    bool operator==(const SvgGroup&) const = default;
};

struct SvgGraph {
    double width = 0;
    double height = 0;
    std::vector<SvgNode> nodes;
    std::vector<SvgEdge> edges;
    std::vector<SvgGroup> groups;
    bool operator==(const SvgGraph&) const = default;
};

std::string renderFlowchartSvg(const PositionedGraph& graph, const theme::DiagramColors& colors, std::string_view font,
                               bool transparent);

// The graph's size and records; no records for content that is neither a
// flowchart nor a state diagram.
SvgGraph readPositionedGraph(const PositionedGraph& graph);
SvgEdge readSvgEdge(const PositionedEdgePayload& edge);
SvgGroup readSvgGroup(const PositionedGroupPayload& group);

// The group's lines, its child groups' markup inside it, unindented.
std::string renderGroup(const SvgGroup& group, std::string_view font);

// Nodes.
std::string renderNode(const SvgNode& node);
// The outline, lines unindented.
std::string renderNodeShape(const SvgNode& node);
// One text line, or empty for a start or end state without label.
std::string renderNodeLabel(const SvgNode& node);
std::string renderStateStart(double x, double y, double width, double height);
std::string renderStateEnd(double x, double y, double width, double height);

// Edges and markers.
std::string renderDefaultArrowMarkers();
// The marker pair painted in `color`, a stroke value as written in a style.
std::string renderColorArrowMarkers(std::string_view color);
// One piece per Unicode scalar of the colour: the scalar itself when it is a
// letter or a number, else its value in lower-case hexadecimal; joined they
// make the id suffix of the colour's markers ("#ff0000" gives "23ff0000").
std::vector<std::string> markerIdPieces(std::string_view color);
std::string markerIdPiece(char32_t scalar);
std::string markerIdSuffix(std::string_view color);
// One polyline line; empty with fewer than two points.
std::string renderEdge(const SvgEdge& edge);
std::string pointsAttribute(const std::vector<SvgPoint>& points);
// The point halfway along the route by length.
SvgPoint polylineMidpoint(const std::vector<SvgPoint>& points);
// The label group, four lines.
std::string renderEdgeLabel(const SvgEdge& edge);

}  // namespace dravix::renderer
