// The vocabulary of text art: grid and character coordinates, the nine
// attachment directions of a node block, character roles, colour modes and
// themes, and the drawing graph that the flowchart pipeline draws from.
// The layout graph that the grid layout fills in place lives in Converter.h.
#pragma once

#include "base/RawValueEnum.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dravix::ascii::types {

struct GridCoord {
    std::int64_t x = 0;
    std::int64_t y = 0;
    bool operator==(const GridCoord&) const = default;
};

struct DrawingCoord {
    std::int64_t x = 0;
    std::int64_t y = 0;
    bool operator==(const DrawingCoord&) const = default;
};

// One cell of a node's 3 by 3 block: x 0..2 left to right, y 0..2 top to
// bottom. Added to a node's grid cell it names where an edge attaches.
struct Direction {
    std::int64_t x = 0;
    std::int64_t y = 0;
    bool operator==(const Direction&) const = default;
};

inline constexpr Direction Up{1, 0};
inline constexpr Direction Down{1, 2};
inline constexpr Direction Left{0, 1};
inline constexpr Direction Right{2, 1};
inline constexpr Direction UpperRight{2, 0};
inline constexpr Direction UpperLeft{0, 0};
inline constexpr Direction LowerRight{2, 2};
inline constexpr Direction LowerLeft{0, 2};
inline constexpr Direction Middle{1, 1};

// The mirror image through Middle for the eight border cells; Middle and
// anything that is not one of the nine constants give Middle.
Direction getOpposite(Direction d);

enum class AsciiEdgeStyle : std::uint8_t { solid, dotted, thick };
enum class CharRole : std::uint8_t { text, border, line, arrow, corner, junction };
enum class ColorMode : std::uint8_t { none, ansi16, ansi256, truecolor, html };

using StyleMap = std::map<std::string, std::string>;

struct AsciiStyleClass {
    std::string name;
    StyleMap styles;
    bool operator==(const AsciiStyleClass&) const = default;
};

inline const AsciiStyleClass EMPTY_STYLE{};

struct AsciiConfig {
    bool useAscii = false;
    std::int64_t paddingX = 5;
    std::int64_t paddingY = 5;
    std::int64_t boxBorderPadding = 1;
    std::string graphDirection = "TD";  // "LR" or "TD"
    bool operator==(const AsciiConfig&) const = default;
};

// Hex colour texts of a coloured rendering.
struct AsciiTheme {
    std::string fg;
    std::string border;
    std::string line;
    std::string arrow;
    std::optional<std::string> corner;
    std::optional<std::string> junction;
    std::optional<std::string> accent;
    std::optional<std::string> bg;
    bool operator==(const AsciiTheme&) const = default;
};

// A canvas is a list of columns of one-character cells (one user-perceived
// character each), canvas[x][y]; a role canvas has the same shape.
using Canvas = std::vector<std::vector<std::string>>;
using RoleCanvas = std::vector<std::vector<std::optional<CharRole>>>;

// A node's drawing, absent or present, shared by the copies of the node: the
// drawing graph holds a node in its list, in each of the nine cells of its
// block, in every edge and every subgraph that names it, and copying the box
// into each would cost many times the box. Changing it through edit() makes
// the record's own copy first, so every record still behaves as a value.
class SharedCanvas {
public:
    SharedCanvas() = default;
    SharedCanvas(std::nullopt_t) {}
    SharedCanvas(Canvas canvas) : canvas_(std::make_shared<Canvas>(std::move(canvas))) {}

    bool has_value() const { return canvas_ != nullptr; }
    explicit operator bool() const { return has_value(); }
    const Canvas& operator*() const { return *canvas_; }
    const Canvas* operator->() const { return canvas_.get(); }
    void reset() { canvas_.reset(); }
    // The canvas to change, no longer shared with other records.
    Canvas& edit() {
        if (canvas_ && canvas_.use_count() > 1) canvas_ = std::make_shared<Canvas>(*canvas_);
        return *canvas_;
    }

private:
    std::shared_ptr<Canvas> canvas_;
};

// "x,y" in decimal: the occupancy key of a grid cell.
std::string gridKey(GridCoord c);
inline bool gridCoordEquals(GridCoord a, GridCoord b) {
    return a == b;
}
inline bool drawingCoordEquals(DrawingCoord a, DrawingCoord b) {
    return a == b;
}
inline bool dirEquals(Direction a, Direction b) {
    return a == b;
}

// The drawing graph: value records, copied on assignment. Nodes are
// recognised by name and index.
struct AsciiNode {
    std::string name;
    std::string displayLabel;
    std::string shape;
    std::int64_t index = 0;
    std::optional<GridCoord> gridCoord;
    std::optional<DrawingCoord> drawingCoord;
    SharedCanvas drawing;
    bool drawn = false;
    std::string styleClassName;
    AsciiStyleClass styleClass = EMPTY_STYLE;
};

struct EdgeBundle;

struct AsciiEdge {
    AsciiNode from;
    AsciiNode to;
    std::string text;
    std::vector<GridCoord> path;
    std::vector<GridCoord> labelLine;
    Direction startDir = UpperLeft;
    Direction endDir = UpperLeft;
    AsciiEdgeStyle style = AsciiEdgeStyle::solid;
    bool hasArrowStart = false;
    bool hasArrowEnd = true;
    // The bundle this edge belongs to; held as an immutable shared value
    // because a bundle lists its edges in turn.
    std::shared_ptr<const EdgeBundle> bundle;
    std::optional<std::vector<GridCoord>> pathToJunction;
    // An end at a subgraph's frame, by the subgraph's position in
    // AsciiGraph::subgraphs; startDir or endDir then names the frame's side.
    std::optional<std::int64_t> fromFrame;
    std::optional<std::int64_t> toFrame;
};

struct EdgeBundle {
    std::string type;  // "fan-in" or "fan-out"
    std::vector<AsciiEdge> edges;
    AsciiNode sharedNode;
    std::vector<AsciiNode> otherNodes;
    std::optional<GridCoord> junctionPoint;
    std::vector<GridCoord> sharedPath;
    Direction junctionDir = Middle;
    Direction sharedNodeDir = Middle;
};

struct AsciiSubgraph {
    std::string name;
    std::vector<AsciiNode> nodes;
    std::optional<std::int64_t> parent;  // position in AsciiGraph::subgraphs
    std::vector<std::int64_t> children;
    std::int64_t minX = 0;
    std::int64_t minY = 0;
    std::int64_t maxX = 0;
    std::int64_t maxY = 0;
    std::optional<std::string> direction;
};

struct AsciiGraph {
    std::vector<AsciiNode> nodes;
    std::vector<AsciiEdge> edges;
    Canvas canvas;
    RoleCanvas roleCanvas;
    std::map<std::string, AsciiNode> grid;
    std::map<std::int64_t, std::int64_t> columnWidth;
    std::map<std::int64_t, std::int64_t> rowHeight;
    std::vector<AsciiSubgraph> subgraphs;
    AsciiConfig config;
    std::int64_t offsetX = 0;
    std::int64_t offsetY = 0;
    std::vector<EdgeBundle> bundles;
};

}  // namespace dravix::ascii::types

namespace dravix::ascii {
// The module-level names of the shared vocabulary.
using namespace types;
}  // namespace dravix::ascii

namespace base {

template <>
struct RawValues<dravix::ascii::types::AsciiEdgeStyle> {
    using E = dravix::ascii::types::AsciiEdgeStyle;
    static constexpr std::array<std::pair<E, std::string_view>, 3> table{{
        {E::solid, "solid"},
        {E::dotted, "dotted"},
        {E::thick, "thick"},
    }};
};

template <>
struct RawValues<dravix::ascii::types::CharRole> {
    using E = dravix::ascii::types::CharRole;
    static constexpr std::array<std::pair<E, std::string_view>, 6> table{{
        {E::text, "text"},
        {E::border, "border"},
        {E::line, "line"},
        {E::arrow, "arrow"},
        {E::corner, "corner"},
        {E::junction, "junction"},
    }};
};

template <>
struct RawValues<dravix::ascii::types::ColorMode> {
    using E = dravix::ascii::types::ColorMode;
    static constexpr std::array<std::pair<E, std::string_view>, 5> table{{
        {E::none, "none"},
        {E::ansi16, "ansi16"},
        {E::ansi256, "ansi256"},
        {E::truecolor, "truecolor"},
        {E::html, "html"},
    }};
};

}  // namespace base

namespace dravix::ascii::detail {
inline std::size_t mixHash(std::size_t h, std::size_t v) {
    return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}
}  // namespace dravix::ascii::detail

template <>
struct std::hash<dravix::ascii::types::GridCoord> {
    std::size_t operator()(const dravix::ascii::types::GridCoord& c) const noexcept {
        return dravix::ascii::detail::mixHash(std::hash<std::int64_t>{}(c.x), std::hash<std::int64_t>{}(c.y));
    }
};

template <>
struct std::hash<dravix::ascii::types::DrawingCoord> {
    std::size_t operator()(const dravix::ascii::types::DrawingCoord& c) const noexcept {
        return dravix::ascii::detail::mixHash(std::hash<std::int64_t>{}(c.x), std::hash<std::int64_t>{}(c.y));
    }
};

template <>
struct std::hash<dravix::ascii::types::Direction> {
    std::size_t operator()(const dravix::ascii::types::Direction& c) const noexcept {
        return dravix::ascii::detail::mixHash(std::hash<std::int64_t>{}(c.x), std::hash<std::int64_t>{}(c.y));
    }
};

template <>
struct std::hash<dravix::ascii::types::AsciiStyleClass> {
    std::size_t operator()(const dravix::ascii::types::AsciiStyleClass& s) const noexcept;
};

template <>
struct std::hash<dravix::ascii::types::AsciiTheme> {
    std::size_t operator()(const dravix::ascii::types::AsciiTheme& t) const noexcept;
};
