// Walks over a flowchart's subgraph tree shared by the layout-graph builders
// and the result conversion. Subgraph nesting is as deep as the source, so
// every walk keeps its own stack; a subgraph reached twice (a shared or
// cyclic child list in a hand-made model) is walked once.
#pragma once

#include "diagrams/model/Types.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace dravix::layout {

// Node id to the subgraph a node is placed under.
using SubgraphPlacement = std::unordered_map<std::string, const types::MermaidSubgraph*>;

// The innermost subgraph listing the node: the search visits a subgraph's
// children (depth first, earlier siblings first) before the subgraph itself.
std::optional<std::string> findInnermostSubgraph(const std::string& nodeId,
                                                 const std::vector<types::SubgraphRef>& subgraphs);
// What findInnermostSubgraph answers, for every listed id at once.
SubgraphPlacement innermostSubgraphs(const std::vector<types::SubgraphRef>& subgraphs);

// Subgraph id (every depth) to the ids that it and its descendants list; a
// later subgraph in pre-order with the same id replaces an earlier entry.
std::map<std::string, std::set<std::string>> collectSubgraphMembers(const std::vector<types::SubgraphRef>& subgraphs);
std::set<std::string> subgraphMemberIds(const types::MermaidSubgraph& subgraph);
bool subgraphListsNode(const types::MermaidSubgraph& subgraph, const std::string& nodeId);
// Every id that some subgraph at any depth lists.
std::unordered_set<std::string> listedNodeIds(const std::vector<types::SubgraphRef>& subgraphs);

// All subgraph ids in pre-order, and the label of the first subgraph in
// pre-order with an id.
std::vector<std::string> subgraphIds(const std::vector<types::SubgraphRef>& subgraphs);
std::optional<std::string> subgraphLabel(const std::string& id, const std::vector<types::SubgraphRef>& subgraphs);

// Calls visit on every subgraph in pre-order.
template <class Visit>
void forEachSubgraph(const std::vector<types::SubgraphRef>& subgraphs, Visit&& visit) {
    std::unordered_set<const types::MermaidSubgraph*> seen;
    std::vector<const types::MermaidSubgraph*> stack;
    for (auto it = subgraphs.rbegin(); it != subgraphs.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        const types::MermaidSubgraph* s = stack.back();
        stack.pop_back();
        if (!s || !seen.insert(s).second) continue;
        visit(*s);
        for (auto it = s->children.rbegin(); it != s->children.rend(); ++it) stack.push_back(it->get());
    }
}

}  // namespace dravix::layout
