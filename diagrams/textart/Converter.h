// The layout graph of the flowchart pipeline (shared node, edge and subgraph
// objects that the grid layout fills in place) and its construction from a
// neutral description of a parsed flowchart or state diagram.
#pragma once

#include "diagrams/textart/Types.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dravix::ascii::converter {

using types::AsciiConfig;
using types::AsciiStyleClass;
using types::Canvas;
using types::Direction;
using types::DrawingCoord;
using types::EMPTY_STYLE;
using types::GridCoord;
using types::gridKey;

// The layout graph's role grid stays empty; its cells have this one value.
enum class CharRole : std::uint8_t { none };

// Bundles are never formed on the layout graph.
struct EdgeBundle {
    bool operator==(const EdgeBundle&) const = default;
};

class AsciiNode {
public:
    AsciiNode(std::string name, std::string displayLabel, std::string shape, std::int64_t index)
        : name(std::move(name)), displayLabel(std::move(displayLabel)), shape(std::move(shape)), index(index) {}

    std::string name;
    std::string displayLabel;
    std::string shape;
    std::int64_t index;
    std::optional<GridCoord> gridCoord;
    std::optional<DrawingCoord> drawingCoord;
    types::SharedCanvas drawing;
    bool drawn = false;
    std::string styleClassName;
    AsciiStyleClass styleClass = EMPTY_STYLE;
    // Holds the place of an empty subgraph that an edge names: it takes the
    // room of a box with the subgraph's title, so the frame has a size, and
    // draws nothing.
    bool placeholder = false;
};

using NodeRef = std::shared_ptr<AsciiNode>;
class AsciiSubgraph;

class AsciiEdge {
public:
    AsciiEdge(NodeRef from, NodeRef to, std::string text, std::optional<std::string> style, bool hasArrowStart,
              bool hasArrowEnd)
        : from(std::move(from)),
          to(std::move(to)),
          text(std::move(text)),
          style(std::move(style)),
          hasArrowStart(hasArrowStart),
          hasArrowEnd(hasArrowEnd) {}

    NodeRef from;
    NodeRef to;
    std::string text;
    std::vector<GridCoord> path;
    std::vector<GridCoord> labelLine;
    Direction startDir = types::UpperLeft;
    Direction endDir = types::UpperLeft;
    std::optional<std::string> style;
    bool hasArrowStart;
    bool hasArrowEnd;
    std::optional<EdgeBundle> bundle;
    // An end that is a subgraph: the edge is drawn to its frame. `from` and
    // `to` then name the member it is left from, or the first it is entered
    // at, which stand for the subgraph when nodes are placed.
    std::shared_ptr<AsciiSubgraph> fromFrame;
    std::shared_ptr<AsciiSubgraph> toFrame;
};

using EdgeRef = std::shared_ptr<AsciiEdge>;

class AsciiSubgraph {
public:
    AsciiSubgraph(std::string name, const std::shared_ptr<AsciiSubgraph>& parent, std::optional<std::string> direction,
                  std::string id = {})
        : name(std::move(name)), parent(parent), direction(std::move(direction)), id(std::move(id)) {}

    std::string name;
    std::vector<NodeRef> nodes;
    std::weak_ptr<AsciiSubgraph> parent;  // not owning: the parent owns its children
    std::vector<std::shared_ptr<AsciiSubgraph>> children;
    std::int64_t minX = 0;
    std::int64_t minY = 0;
    std::int64_t maxX = 0;
    std::int64_t maxY = 0;
    // Room the frame keeps beyond its members on the left and the right, for
    // its title and for what stands inside it.
    std::int64_t padLeft = 0;
    std::int64_t padRight = 0;
    std::optional<std::string> direction;
    std::string id;  // the name edges use for it
    // Where the edges that name the subgraph enter and leave it when nodes
    // are placed: the members that nothing within it enters, and the last
    // member that leads nowhere within it. Set when an edge names it.
    std::vector<std::shared_ptr<AsciiNode>> entries;
    std::shared_ptr<AsciiNode> exit;
};

using SubgraphRef = std::shared_ptr<AsciiSubgraph>;

// Whether `outer` is one of the ancestors of `inner` (a subgraph is not
// inside itself).
bool liesInside(const AsciiSubgraph* inner, const AsciiSubgraph* outer);

class AsciiGraph {
public:
    AsciiGraph(std::vector<NodeRef> nodes, std::vector<EdgeRef> edges, std::vector<SubgraphRef> subgraphs,
               AsciiConfig config)
        : nodes(std::move(nodes)),
          edges(std::move(edges)),
          subgraphs(std::move(subgraphs)),
          config(std::move(config)) {}

    std::vector<NodeRef> nodes;
    std::vector<EdgeRef> edges;
    Canvas canvas;
    std::vector<std::vector<CharRole>> roleCanvas;
    std::map<std::string, NodeRef> grid;
    std::map<std::int64_t, std::int64_t> columnWidth;
    std::map<std::int64_t, std::int64_t> rowHeight;
    std::vector<SubgraphRef> subgraphs;  // every depth, parents before children
    AsciiConfig config;
    std::int64_t offsetX = 0;
    std::int64_t offsetY = 0;
    std::vector<EdgeBundle> bundles;
};

// The plain description of a parsed diagram that the conversion reads.
struct MermaidNodeInput {
    std::string label;
    std::string shape;
};

struct MermaidEdgeInput {
    std::string source;
    std::string target;
    std::optional<std::string> label;
    std::optional<std::string> style;
    bool hasArrowStart = false;
    bool hasArrowEnd = true;
};

class MermaidSubgraphInput {
public:
    MermaidSubgraphInput(std::string label, std::vector<std::string> nodeIds,
                         std::vector<std::shared_ptr<MermaidSubgraphInput>> children,
                         std::optional<std::string> direction, std::string id = {})
        : label(std::move(label)),
          nodeIds(std::move(nodeIds)),
          children(std::move(children)),
          direction(std::move(direction)),
          id(std::move(id)) {}

    std::string label;
    std::vector<std::string> nodeIds;
    std::vector<std::shared_ptr<MermaidSubgraphInput>> children;
    std::optional<std::string> direction;
    std::string id;  // an edge that names it ends at its frame
};

using SubgraphInputRef = std::shared_ptr<MermaidSubgraphInput>;

struct MermaidGraphInput {
    std::vector<std::pair<std::string, MermaidNodeInput>> nodes;
    std::vector<MermaidEdgeInput> edges;
    std::vector<SubgraphInputRef> subgraphs;
    std::vector<std::pair<std::string, std::string>> classAssignments;  // node id, class name
    std::map<std::string, types::StyleMap> classDefs;
};

// Builds the layout graph: nodes numbered in input order, edges whose two
// ends exist, the subgraph tree flattened parents first with each node kept
// in its innermost owner and that owner's ancestors, class styles applied.
// An edge end that names no node but a subgraph ends at that subgraph's
// frame; an empty subgraph so named gets a placeholder member. Never fails;
// references to missing nodes are skipped.
std::shared_ptr<AsciiGraph> convertToAsciiGraph(const MermaidGraphInput& input, const AsciiConfig& config);

// The conversion's steps, offered for the tests of their rules.
SubgraphRef buildSubgraph(const MermaidSubgraphInput& input, const SubgraphRef& parent,
                          const std::map<std::string, NodeRef>& nodeMap, std::vector<SubgraphRef>& flat);
void resolveSubgraphMembership(const std::vector<SubgraphInputRef>& topLevel, const std::vector<SubgraphRef>& flat);

}  // namespace dravix::ascii::converter
