// The state-diagram grammar: states become nodes, composite states become
// subgraphs, transitions become edges, "[*]" becomes a fresh start or end
// pseudo-state each time it is written.
#include "diagrams/model/FlowchartParser.h"

#include "base/NumberText.h"
#include "base/Regex.h"
#include "base/Unicode.h"
#include "diagrams/model/MultilineUtils.h"
#include "diagrams/model/WorkingGraph.h"

#include <algorithm>

namespace dravix::parser {

namespace {

using base::Regex;
using types::NodeShape;

// Regex groups come as UTF-16 while the graph keeps UTF-8, so the text is converted before the
// label clean-up.
std::string normalized(std::u16string_view label) {
    return multiline_utils::normalizeLabelText(base::toUtf8(label));
}

// A state already known keeps its label and shape and only joins the innermost open group, so a
// transition naming A does not undo an earlier "A : text". A new state gets its id as label.
void ensureStateNode(WorkingGraph& graph, GroupStack& stack, const std::string& id) {
    if (graph.nodesById.contains(id))
        addToInnermostGroup(stack, id);
    else
        declareNode(graph, stack, {id, id, NodeShape::rounded});
}

// A state that becomes a composite is no node any more: it leaves the node
// table and every member list it had joined, open or closed.
void removeMember(GroupStack& stack, std::vector<types::SubgraphRef>& closed, const std::string& id) {
    // An open group becomes a child of its parent only when it closes, so each entry of the stack
    // is a starting point of its own. Walking down the children then reaches closed groups at any
    // depth.
    std::vector<types::MermaidSubgraph*> pending;
    for (auto& group : stack) pending.push_back(group.get());
    for (auto& group : closed) pending.push_back(group.get());
    while (!pending.empty()) {
        types::MermaidSubgraph* group = pending.back();
        pending.pop_back();
        std::erase(group->nodeIds, id);
        for (auto& child : group->children) pending.push_back(child.get());
    }
}

}  // namespace

// The patterns are tried in turn and the first that matches consumes the line; a line that matches
// none is dropped.
types::MermaidGraph parseStateDiagram(const std::vector<std::string>& utf8Lines) {
    static const Regex direction("^direction\\s+(TD|TB|LR|BT|RL)\\s*$", Regex::CaseInsensitive);
    static const Regex composite("^state\\s+(?:\\\"([^\\\"]+)\\\"\\s+as\\s+)?([\\w\\p{L}]+)\\s*\\{$");
    static const Regex declaration("^state\\s+\\\"([^\\\"]+)\\\"\\s+as\\s+([\\w\\p{L}]+)\\s*$");
    // A class given to a state ("A:::warn") is not read: it leaves the
    // transition as it is, and is no label of the transition or the state.
    static const Regex transition(
        "^(\\[\\*\\]|[\\w\\p{L}-]+)(?::::[\\w-]+)?\\s*(-->)\\s*(\\[\\*\\]|[\\w\\p{L}-]+)(?::::[\\w-]+)?"
        "(?:\\s*:\\s*(.+))?$");
    // The (?!::) keeps "A:::warn" from being read as state A with the text "::warn".
    static const Regex description("^([\\w\\p{L}-]+)\\s*:(?!::)\\s*(.+)$");
    // A note with its text on the same line, "note right of A: text", has a colon and so opens
    // nothing.
    static const Regex noteOpening("^note\\s+(?:left|right)\\s+of\\s+[^:]+$");

    WorkingGraph graph;
    GroupStack stack;
    // Transitions look an id up here first: declaring a composite's id as a node would bring back
    // what the composite branch removed.
    std::unordered_set<std::string> compositeIds;
    int starts = 0, ends = 0;
    bool describing = false;
    // Notes are not drawn. The lines of one written over several lines
    // ("note right of A", its text, "end note") are its text, never states
    // or transitions; a note whose "end note" never comes is its first line
    // alone.
    const auto lastNoteEnd = std::find(utf8Lines.rbegin(), utf8Lines.rend(), "end note");
    // One past the index of the last "end note", or 0 when there is none. With "end note" at index
    // 5 this is 6: a note opened at 3 gives 4 < 6 and skips its text, one opened at 6 gives 7 < 6
    // and skips its own line alone.
    const std::size_t notesEndBefore = static_cast<std::size_t>(utf8Lines.rend() - lastNoteEnd);
    bool inNote = false;

    for (std::size_t i = 1; i < utf8Lines.size(); ++i) {
        if (inNote) {
            inNote = utf8Lines[i] != "end note";
            continue;
        }
        const std::u16string line = base::toUtf16(utf8Lines[i]);
        if (skipAccessibleText(line, describing)) continue;
        if (line.starts_with(u"note") && noteOpening.matchesWhole(line)) {
            inNote = i + 1 < notesEndBefore;
            continue;
        }
        if (auto g = direction.matchTexts(line); g && g->size() >= 2) {
            auto value = base::fromRawValue<types::Direction>(base::toUpper(base::toUtf8((*g)[1])));
            if (value) {
                // Outside all composites the direction is the diagram's, inside it is that of the
                // innermost open one.
                if (stack.empty())
                    graph.direction = *value;
                else
                    stack.back()->direction = value;
            }
            continue;
        }
        if (applyLinkStyle(line, graph)) continue;
        if (auto g = composite.matchTexts(line); g && g->size() >= 3) {
            std::string id = idText((*g)[2]);
            std::string title = (*g)[1].empty() ? base::toUtf8((*g)[2]) : base::toUtf8((*g)[1]);
            countGroup(graph);
            // After "A --> B", a later "state B {" finds B as a plain node. Its memberships, table
            // entry and place in the order all go, while the edge keeps the id and so now names
            // the group.
            removeMember(stack, graph.subgraphs, id);
            stack.push_back(std::make_shared<types::MermaidSubgraph>(id, std::move(title)));
            compositeIds.insert(id);
            graph.nodesById.erase(id);
            std::erase(graph.nodeOrder, id);
            continue;
        }
        // A "}" with nothing open is ignored. Otherwise the innermost group passes to its parent,
        // or to the graph when it has none.
        if (line == u"}") {
            if (!stack.empty()) {
                types::SubgraphRef closed = std::move(stack.back());
                stack.pop_back();
                if (stack.empty())
                    graph.subgraphs.push_back(std::move(closed));
                else
                    stack.back()->children.push_back(std::move(closed));
            }
            continue;
        }
        if (auto g = declaration.matchTexts(line); g && g->size() >= 3) {
            declareNode(graph, stack, {idText((*g)[2]), normalized((*g)[1]), NodeShape::rounded});
            continue;
        }
        // Ids may contain hyphens, so in "A-->B" the id pattern first takes "A--" and then backs
        // off to "A" to let the arrow match.
        if (auto g = transition.matchTexts(line); g && g->size() >= 4) {
            std::optional<std::string> label;
            if (g->size() > 4) {
                std::string text = base::trimWhitespaceAndNewlines(base::toUtf8((*g)[4]));
                // A label of blanks alone still matches the pattern; it counts as no label.
                if (!text.empty()) label = multiline_utils::normalizeLabelText(text);
            }
            // The side of the arrow decides what "[*]" means: on the left it is a start, on the
            // right an end, each with its own counter. The first start is "_start", the second
            // "_start2".
            auto endpoint = [&](const std::u16string& written, int& counter, const char* prefix, NodeShape shape) {
                if (written == u"[*]") {
                    ++counter;
                    std::string id = counter == 1 ? prefix : prefix + base::formatInteger(counter);
                    declareNode(graph, stack, {id, "", shape});
                    return id;
                }
                std::string id = idText(written);
                if (!compositeIds.contains(id)) ensureStateNode(graph, stack, id);
                return id;
            };
            std::string source = endpoint((*g)[1], starts, "_start", NodeShape::stateStart);
            std::string target = endpoint((*g)[3], ends, "_end", NodeShape::stateEnd);
            countEdges(graph, 1, 1);
            graph.edges.push_back({std::move(source), std::move(target), std::move(label), types::EdgeStyle::solid,
                                   false, true, std::nullopt});
            continue;
        }
        if (auto g = description.matchTexts(line); g && g->size() >= 3) {
            std::string label =
                multiline_utils::normalizeLabelText(base::trimWhitespaceAndNewlines(base::toUtf8((*g)[2])));
            declareNode(graph, stack, {idText((*g)[1]), std::move(label), NodeShape::rounded});
            continue;
        }
    }
    giveGroupsIdsOfTheirOwn(graph);
    return finalizeGraph(std::move(graph), NodeShape::rounded);
}

}  // namespace dravix::parser
