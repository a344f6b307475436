/*
 * Answers which subgraph a node sits in, which node ids a subgraph covers, and which ids and
 * labels the subgraphs carry. The two placement lookups share a children-first walk in which the
 * first subgraph to list an id wins, so they agree with each other. The member and listing queries
 * use pre-order walks instead. The placement map points into the caller's tree, so that tree must
 * outlive the map and stay unchanged.
 */
#include "diagrams/flowchart/Subgraphs.h"

#include <algorithm>
#include <cstddef>

namespace dravix::layout {

namespace {

// Calls visit on every subgraph children first, earlier siblings first: the
// order of the innermost-subgraph search. Stops when visit returns true.
template <class Visit>
void forEachChildrenFirst(const std::vector<types::SubgraphRef>& subgraphs, Visit&& visit) {
    // One open child list: next is the index to enter when the walk comes back to it, and owner is
    // the subgraph visited once the list runs out, null for the top-level list.
    struct Frame {
        const std::vector<types::SubgraphRef>* list;
        std::size_t next;
        const types::MermaidSubgraph* owner;
    };
    std::unordered_set<const types::MermaidSubgraph*> seen;
    std::vector<Frame> stack{{&subgraphs, 0, nullptr}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next < frame.list->size()) {
            const types::MermaidSubgraph* s = (*frame.list)[frame.next++].get();
            // Marking on entry rather than on visit stops a cycle from re-entering an ancestor
            // that is still open. The push may move the stack's storage and leave frame dangling,
            // so nothing may use frame after it.
            if (s && seen.insert(s).second) stack.push_back({&s->children, 0, s});
            continue;
        }
        // Copied out first because the pop destroys the frame. For A with children B and C, the
        // lists run out in the order B, C, A.
        const types::MermaidSubgraph* owner = frame.owner;
        stack.pop_back();
        if (owner && visit(*owner)) return;
    }
}

bool lists(const types::MermaidSubgraph& subgraph, const std::string& nodeId) {
    return std::find(subgraph.nodeIds.begin(), subgraph.nodeIds.end(), nodeId) != subgraph.nodeIds.end();
}

// The subgraph and its descendants in pre-order.
template <class Visit>
void forSelfAndDescendants(const types::MermaidSubgraph& subgraph, Visit&& visit) {
    std::unordered_set<const types::MermaidSubgraph*> seen;
    std::vector<const types::MermaidSubgraph*> stack{&subgraph};
    while (!stack.empty()) {
        const types::MermaidSubgraph* s = stack.back();
        stack.pop_back();
        if (!s || !seen.insert(s).second) continue;
        if (visit(*s)) return;
        // Pushed in reverse so that the earliest child is popped, and so visited, first.
        for (auto it = s->children.rbegin(); it != s->children.rend(); ++it) stack.push_back(it->get());
    }
}

}  // namespace

std::optional<std::string> findInnermostSubgraph(const std::string& nodeId,
                                                 const std::vector<types::SubgraphRef>& subgraphs) {
    std::optional<std::string> found;
    forEachChildrenFirst(subgraphs, [&](const types::MermaidSubgraph& s) {
        if (!lists(s, nodeId)) return false;
        found = s.id;
        return true;
    });
    return found;
}

SubgraphPlacement innermostSubgraphs(const std::vector<types::SubgraphRef>& subgraphs) {
    SubgraphPlacement placement;
    forEachChildrenFirst(subgraphs, [&](const types::MermaidSubgraph& s) {
        // try_emplace keeps the first entry: if an outer and an inner subgraph both list an id,
        // the inner one is reached first and stays.
        for (const std::string& id : s.nodeIds) placement.try_emplace(id, &s);
        return false;
    });
    return placement;
}

std::map<std::string, std::set<std::string>> collectSubgraphMembers(const std::vector<types::SubgraphRef>& subgraphs) {
    std::map<std::string, std::set<std::string>> members;
    // Each subgraph walks its own descendants again, so the cost grows with depth as well as with
    // size.
    forEachSubgraph(subgraphs, [&](const types::MermaidSubgraph& s) { members[s.id] = subgraphMemberIds(s); });
    return members;
}

std::set<std::string> subgraphMemberIds(const types::MermaidSubgraph& subgraph) {
    std::set<std::string> ids;
    forSelfAndDescendants(subgraph, [&](const types::MermaidSubgraph& s) {
        ids.insert(s.nodeIds.begin(), s.nodeIds.end());
        return false;
    });
    return ids;
}

bool subgraphListsNode(const types::MermaidSubgraph& subgraph, const std::string& nodeId) {
    bool found = false;
    // The assignment is intended: its value both records the answer and ends the walk at the first
    // match.
    forSelfAndDescendants(subgraph, [&](const types::MermaidSubgraph& s) { return found = lists(s, nodeId); });
    return found;
}

std::unordered_set<std::string> listedNodeIds(const std::vector<types::SubgraphRef>& subgraphs) {
    std::unordered_set<std::string> ids;
    forEachSubgraph(subgraphs,
                    [&](const types::MermaidSubgraph& s) { ids.insert(s.nodeIds.begin(), s.nodeIds.end()); });
    return ids;
}

std::vector<std::string> subgraphIds(const std::vector<types::SubgraphRef>& subgraphs) {
    std::vector<std::string> ids;
    forEachSubgraph(subgraphs, [&](const types::MermaidSubgraph& s) { ids.push_back(s.id); });
    return ids;
}

std::optional<std::string> subgraphLabel(const std::string& id, const std::vector<types::SubgraphRef>& subgraphs) {
    std::optional<std::string> label;
    forEachSubgraph(subgraphs, [&](const types::MermaidSubgraph& s) {
        // This walk cannot stop early, so the test on label keeps a later subgraph with the same
        // id from overwriting a label already found.
        if (!label && s.id == id) label = s.label;
    });
    return label;
}

}  // namespace dravix::layout
