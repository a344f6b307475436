// The flowchart and state-diagram model: what the flowchart and state parsers
// produce and what the flowchart layout, SVG writer and text art consume.
// All values except MermaidSubgraph, which the parser keeps changing while
// its block is open and which copies of a graph share.
#pragma once

#include "base/RawValueEnum.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dravix::types {

// TD and TB are separate values, each with its own raw text below, so code that compares against
// one does not match the other.
enum class Direction : std::uint8_t { TD, TB, LR, BT, RL };

enum class NodeShape : std::uint8_t {
    rectangle,
    rounded,
    diamond,
    stadium,
    circle,
    subroutine,
    doublecircle,
    hexagon,
    cylinder,
    asymmetric,
    trapezoid,
    trapezoidAlt,
    stateStart,
    stateEnd,
};

enum class EdgeStyle : std::uint8_t { solid, dotted, thick };

using StyleMap = std::map<std::string, std::string>;

// Equality is exact on both doubles: points that differ by rounding are unequal, and a NaN
// coordinate makes a point unequal even to itself. The std::hash specialization for Point has to
// agree with this definition.
struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct MermaidNode {
    std::string id;
    std::string label;
    NodeShape shape = NodeShape::rectangle;
    bool operator==(const MermaidNode&) const = default;
};

// The source and target ids may each name a group as well as a node; finalizeGraph makes a node
// only for an end that is neither.
struct MermaidEdge {
    std::string source;
    std::string target;
    // No label and an empty label are different values and compare unequal.
    std::optional<std::string> label;
    EdgeStyle style = EdgeStyle::solid;
    bool hasArrowStart = false;
    bool hasArrowEnd = true;
    std::optional<StyleMap> inlineStyle;
    bool operator==(const MermaidEdge&) const = default;
};

// Changing a group through one graph, such as giving it a new id, shows in each copy of that
// graph, because copying a graph copies only the pointers. Comparing two SubgraphRef values
// compares addresses, not contents.
class MermaidSubgraph {
public:
    // In each initializer the name outside the parentheses is the member and the one inside is the
    // parameter, so it is the arguments that are moved from.
    MermaidSubgraph(std::string id, std::string label, std::vector<std::string> nodeIds = {},
                    std::vector<std::shared_ptr<MermaidSubgraph>> children = {},
                    std::optional<Direction> direction = std::nullopt)
        : id(std::move(id)),
          label(std::move(label)),
          nodeIds(std::move(nodeIds)),
          children(std::move(children)),
          direction(direction) {}

    std::string id;
    std::string label;
    // Ids rather than nodes; addToInnermostGroup adds an id once, in the order of first mention.
    std::vector<std::string> nodeIds;
    std::vector<std::shared_ptr<MermaidSubgraph>> children;
    std::optional<Direction> direction;
};

using SubgraphRef = std::shared_ptr<MermaidSubgraph>;

struct MermaidGraph {
    Direction direction = Direction::TD;
    // Keeps the order that the map from nodes() loses by sorting on the id. In a graph from
    // finalizeGraph each id occurs once and equals the id inside its node.
    std::vector<std::pair<std::string, MermaidNode>> nodesInOrder;
    std::vector<MermaidEdge> edges;
    std::vector<SubgraphRef> subgraphs;  // top-level only; nested ones through children
    std::map<std::string, StyleMap> classDefs;
    std::map<std::string, std::string> classAssignments;
    std::map<std::string, StyleMap> nodeStyles;
    std::map<std::int64_t, StyleMap> linkStyles;  // -1 is the "default" selector

    // The node table keyed by id; a later pair with the same id wins.
    std::map<std::string, MermaidNode> nodes() const;
};

struct PositionedNode {
    std::string id;
    std::string label;
    NodeShape shape = NodeShape::rectangle;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    std::optional<StyleMap> inlineStyle;
    bool operator==(const PositionedNode&) const = default;
};

struct PositionedEdge {
    std::string source;
    std::string target;
    std::optional<std::string> label;
    EdgeStyle style = EdgeStyle::solid;
    bool hasArrowStart = false;
    bool hasArrowEnd = true;
    std::vector<Point> points;
    // Empty can be told from a position at the origin (0, 0).
    std::optional<Point> labelPosition;
    std::optional<StyleMap> inlineStyle;
    bool operator==(const PositionedEdge&) const = default;
};

// Every option is optional so that one left unset can be told from one set to zero, false or an
// empty string.
struct RenderOptions {
    std::optional<std::string> bg, fg, line, accent, muted, surface, border, font;
    std::optional<double> padding, nodeSpacing, layerSpacing, componentSpacing;
    std::optional<bool> transparent;
    bool operator==(const RenderOptions&) const = default;
};

}  // namespace dravix::types

namespace base {

template <>
struct RawValues<dravix::types::Direction> {
    using E = dravix::types::Direction;
    // Keep the size in step with the enum: too many entries fail to compile, but too few leave
    // value-initialized pairs of TD and an empty text at the end.
    static constexpr std::array<std::pair<E, std::string_view>, 5> table{{
        {E::TD, "TD"},
        {E::TB, "TB"},
        {E::LR, "LR"},
        {E::BT, "BT"},
        {E::RL, "RL"},
    }};
};

template <>
struct RawValues<dravix::types::NodeShape> {
    using E = dravix::types::NodeShape;
    // The last three texts are hyphenated, so a text cannot be derived from its enumerator name.
    static constexpr std::array<std::pair<E, std::string_view>, 14> table{{
        {E::rectangle, "rectangle"},
        {E::rounded, "rounded"},
        {E::diamond, "diamond"},
        {E::stadium, "stadium"},
        {E::circle, "circle"},
        {E::subroutine, "subroutine"},
        {E::doublecircle, "doublecircle"},
        {E::hexagon, "hexagon"},
        {E::cylinder, "cylinder"},
        {E::asymmetric, "asymmetric"},
        {E::trapezoid, "trapezoid"},
        {E::trapezoidAlt, "trapezoid-alt"},
        {E::stateStart, "state-start"},
        {E::stateEnd, "state-end"},
    }};
};

template <>
struct RawValues<dravix::types::EdgeStyle> {
    using E = dravix::types::EdgeStyle;
    static constexpr std::array<std::pair<E, std::string_view>, 3> table{{
        {E::solid, "solid"},
        {E::dotted, "dotted"},
        {E::thick, "thick"},
    }};
};

}  // namespace base

template <>
struct std::hash<dravix::types::Point> {
    std::size_t operator()(const dravix::types::Point& p) const noexcept {
        // +0 and -0 compare equal, so they must hash alike.
        std::size_t h = std::hash<double>{}(p.x == 0 ? 0.0 : p.x);
        // Mixing in the shifted hash of x makes the order of the coordinates count; a plain xor
        // would give (1, 2) and (2, 1) the same hash.
        return h ^ (std::hash<double>{}(p.y == 0 ? 0.0 : p.y) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
    }
};
