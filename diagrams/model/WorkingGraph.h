// What the flowchart and state parsers share while they read one diagram:
// the working graph they fill, node registration into the open groups, the
// linkStyle statement, and the conversion into the model.
#pragma once

#include "diagrams/model/Types.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace dravix::parser {

struct WorkingGraph {
    types::Direction direction = types::Direction::TD;
    std::unordered_map<std::string, types::MermaidNode> nodesById;  // looked up only, never iterated
    std::vector<std::string> nodeOrder;
    std::vector<types::MermaidEdge> edges;
    std::vector<types::SubgraphRef> subgraphs;  // top level, in closing order
    std::unordered_set<std::string> subgraphIds;
    std::map<std::string, types::StyleMap> classDefs;
    std::map<std::string, std::string> classAssignments;
    std::map<std::string, types::StyleMap> nodeStyles;
    std::map<std::int64_t, types::StyleMap> linkStyles;
    // Groups opened so far; they count as nodes against the diagram's bound.
    std::int64_t groupsOpened = 0;
};

// Open groups, innermost last.
using GroupStack = std::vector<types::SubgraphRef>;

// Registers a node under a new id, or replaces the one under its id. The
// nodes and groups together are counted against the bound on nodes before
// one more is made.
void registerNode(const types::MermaidNode& node, WorkingGraph& graph);
// Counts a group about to be opened against the same bound.
void countGroup(WorkingGraph& graph);
// Counts the edges about to join every node of one group to every node of
// another, before one is made.
void countEdges(const WorkingGraph& graph, std::size_t from, std::size_t to);
void addToInnermostGroup(GroupStack& stack, const std::string& id);
// Registers the node when its id is new (an existing node keeps its first
// label and shape), then makes it a member of the innermost open group.
void declareNode(WorkingGraph& graph, GroupStack& stack, const types::MermaidNode& node);
void mergeNodeStyle(const std::string& id, const types::StyleMap& props, WorkingGraph& graph);
// Applies a linkStyle statement; false when the line is none.
bool applyLinkStyle(std::u16string_view line, WorkingGraph& graph);
// True for a text for screen readers, which a picture shows nothing of:
// "accTitle: …", "accDescr: …", and every line of an "accDescr { … }"
// block, whose lines are text; `describing` says whether such a block is
// open, for the next line.
bool skipAccessibleText(std::u16string_view line, bool& describing);
// A node declared with a group's id keeps the id (edges naming it end
// there) and the group takes one of its own, as does a group whose id an
// earlier group (in source order, outer first) has: one id for two boxes
// would leave the layout no single box to join.
void giveGroupsIdsOfTheirOwn(WorkingGraph& graph);

// The model of the graph. A group still open at the end of the source is
// dropped (its nodes stay); an edge that names such a group, or one nested
// in it, then names a node of that id and the shape, made here, so that
// every edge ends at a node or a group of the model.
types::MermaidGraph finalizeGraph(WorkingGraph graph, types::NodeShape danglingShape);

// Ids compare by canonical equivalence: they are kept in NFC.
std::string idText(std::u16string_view written);

}  // namespace dravix::parser
