// Layout of an entity-relationship diagram through the layout engine: entity
// boxes sized from their name and attribute rows, a rightward layered graph
// built as typed records, run on the shared engine, and the answer decoded
// back and mapped to positioned boxes and relationship polylines.
#pragma once

#include "diagrams/class_er/VazRecords.h"
#include "diagrams/flowchart/LayoutResultConversion.h"
#include "diagrams/model/ErDiagram.h"
#include "diagrams/model/Positioned.h"

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace dravix::er::layout {

using Json = nlohmann::json;

struct ErBoxSize {
    double width = 0;
    double height = 0;
    bool operator==(const ErBoxSize&) const = default;
};

// Box sizes by entity id; a later entity with the same id replaces the
// earlier.
using ErBoxSizes = std::unordered_map<std::string, ErBoxSize>;

struct ErLayoutGraph {
    VazNode root;
    ErBoxSizes sizes;
};

inline constexpr double entityHeaderHeight = 34;
inline constexpr double entityRowHeight = 22;
// The cardinality marks on one side of an entity stand at least this far
// apart, so that neighbouring marks do not merge into a comb.
inline constexpr double markSpacing = 14;

// Build, run and map. A diagram without entities is 0 by 0 with no
// relationships and runs no layout. An entity with a side whose line ends
// stand closer than markSpacing grows (growCrowdedSides) and the diagram is
// laid out again, twice at most. All runs share the one 30-second budget; a
// round again that finds it spent, or times out, leaves the diagram of the
// round before. Throws a LimitError for a diagram beyond the module's
// bounds and whatever the first runErLayout throws.
PositionedErDiagram layoutErDiagram(const std::vector<ErEntity>& entities,
                                    const std::vector<ErRelationship>& relationships);

// The layout graph and the box sizes; never fails.
ErLayoutGraph buildErLayoutGraph(const std::vector<ErEntity>& entities,
                                 const std::vector<ErRelationship>& relationships);
// Runs the graph on the shared engine with the 30-second limit. Throws the
// errors of the graph check and of the engine unchanged, and
// VAZ::Error::invalidResult when the answer has no root to decode.
VazNode runErLayout(const VazNode& root);
// The laid-out root into positioned records; never fails. Boxes in the order
// of the root's children; one relationship per relationship, in their order,
// routed by the edge named "e" and its index (no route without one).
PositionedErDiagram buildPositionedErDiagram(const VazNode& laidOut, const std::vector<ErEntity>& entities,
                                             const std::vector<ErRelationship>& relationships, const ErBoxSizes& sizes);

// Grows in `sizes` every entity of the laid-out diagram that has a side
// whose line ends stand closer than markSpacing: that side becomes long
// enough for its ends spread evenly, markSpacing apart and from its corners.
// True when an entity grew.
bool growCrowdedSides(const PositionedErDiagram& diagram, ErBoxSizes& sizes);

// The box size rule for one entity.
ErBoxSize entityBoxSize(const ErEntity& entity);
// One attribute row: type, two blanks, name, and two blanks and the keys
// joined by "," when it has keys.
std::string attributeRowText(const ErAttribute& attribute);

// Records to their dictionary form and back. Decoding never fails: a value
// that is no dictionary or lacks a required key of the right kind decodes
// to none, optional keys of the wrong kind to absent fields, and entries of
// a list that decode to none are dropped.
Json encodeVazNode(const VazNode& node);
Json encodeVazEdge(const VazEdge& edge);
Json encodeVazLabel(const VazLabel& label);
Json encodeVazSection(const VazSection& section);
std::optional<VazNode> decodeVazNode(const Json& value);
std::optional<VazEdge> decodeVazEdge(const Json& value);
std::optional<VazLabel> decodeVazLabel(const Json& value);
std::optional<VazSection> decodeVazSection(const Json& value);
std::optional<VazPoint> decodeVazPoint(const Json& value);
// Numbers are read as the flowchart layout reads them.
using dravix::layout::numberValue;

namespace detail {

// runErLayout with the run step given: tests pass canned answers.
VazNode runErLayout(const VazNode& root, const std::function<Json(const Json&)>& run);

// A layout run of a graph within the seconds given.
using TimedRun = std::function<Json(const Json&, double)>;
// layoutErDiagram with the run step and the clock (seconds) given.
PositionedErDiagram layoutErDiagram(const std::vector<ErEntity>& entities,
                                    const std::vector<ErRelationship>& relationships, const TimedRun& run,
                                    const std::function<double()>& clock);

}  // namespace detail

}  // namespace dravix::er::layout
