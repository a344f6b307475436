// The bounds on what one diagram may ask of the module: the size of its
// source, the length of a label, the number of nodes, edges, members and
// chart values, the paddings of text art and the size of a text-art drawing.
// Every road from source to output (SVG, text art, image) checks the same
// bounds here, so that a source beyond one costs no more than reading it, and
// one within them no more than a diagram at the bounds.
#pragma once

#include "diagrams/model/ClassDiagram.h"
#include "diagrams/model/ErDiagram.h"
#include "diagrams/model/SequenceDiagram.h"
#include "diagrams/model/Types.h"
#include "diagrams/model/XYChart.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dravix {

// A diagram beyond one of the bounds. The message names the bound and its
// value; no text of the source is quoted in it.
class LimitError : public std::runtime_error {
public:
    enum class Limit {
        labelLength,
        nodeCount,
        edgeCount,
        chartValues,
        padding,
        outputCells,
        sourceSize,
        memberCount,
        layoutSize
    };

    LimitError(Limit limit, const std::string& message) : std::runtime_error(message), limit_(limit) {}
    Limit limit() const { return limit_; }

private:
    Limit limit_;
};

namespace limits {

// Bytes of one diagram's source. Every road checks it before anything else,
// so that no source costs more than reading a megabyte; the counts below
// are checked while the source is read, before what they count is built.
inline constexpr std::int64_t kMaxSourceBytes = 1 << 20;
// Characters (code points) of one label, note or member line.
inline constexpr std::int64_t kMaxLabelCharacters = 5'000;
// Nodes, subgraphs, participants, classes or entities of one diagram.
inline constexpr std::int64_t kMaxNodes = 1'000;
// Edges, messages, notes, blocks or relationships of one diagram.
inline constexpr std::int64_t kMaxEdges = 2'000;
// Values of all series of an XY chart, and its categories.
inline constexpr std::int64_t kMaxChartValues = 10'000;
// Members of all classes of a class diagram, or attributes of all entities
// of an ER diagram: the rows of their boxes.
inline constexpr std::int64_t kMaxMembers = 20'000;
// The paddings of text art (paddingX, paddingY, boxBorderPadding).
inline constexpr std::int64_t kMaxPadding = 100;
// Character cells of one text-art drawing.
inline constexpr std::int64_t kMaxOutputCells = 1'000'000;

void checkSource(std::string_view source);
void checkLabel(std::string_view text);
void checkNodeCount(std::int64_t count);
void checkEdgeCount(std::int64_t count);
void checkChartValues(std::int64_t count);
void checkMemberCount(std::int64_t count);
// The edges that joining every node of one group to every node of another
// adds to `edges` already made, checked before one of them is made.
void checkEdgeProduct(std::int64_t edges, std::int64_t from, std::int64_t to);
// `name` is the option's name as the caller writes it.
void checkPadding(std::string_view name, std::int64_t value);
// A drawing of `columns` by `rows` character cells.
void checkOutputCells(std::int64_t columns, std::int64_t rows);
// A drawing of `cells` character cells in all, such as boxes drawn apart
// before they are placed.
void checkOutputCellCount(std::int64_t cells);

// Every bound a parsed diagram can break before it is laid out: counts and
// the length of each of its texts.
void check(const types::MermaidGraph& graph);
void check(const SequenceDiagram& diagram);
void check(const ClassDiagram& diagram);
void check(const ErDiagram& diagram);
// The same on the lists a layout is handed.
void check(const std::vector<ClassNode>& classes, const std::vector<ClassRelationship>& relationships);
void check(const std::vector<ErEntity>& entities, const std::vector<ErRelationship>& relationships);
void check(const XYChart& chart);

}  // namespace limits

}  // namespace dravix
