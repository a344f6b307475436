/*
 * Collects nodes, groups, edges and styles while a diagram is read, then moves them into the
 * model. Nodes are kept twice, in a map for lookup by id and in a list of ids for their order;
 * registerNode is what adds to both here, so the two agree. Statement lines are taken apart with
 * regular expressions and parseStyleProps, and styles merge property by property, the later value
 * winning. finalizeGraph is the closing step: it consumes the working graph and fills in nodes for
 * edge ends that name nothing.
 */
#include "diagrams/model/WorkingGraph.h"

#include "base/NumberText.h"
#include "base/Regex.h"
#include "base/Unicode.h"
#include "diagrams/model/DiagramLimits.h"
#include "diagrams/model/FlowchartParser.h"

#include <algorithm>

namespace dravix::parser {

using base::Regex;

std::string idText(std::u16string_view written) {
    return base::nfc(base::toUtf8(written));
}

void registerNode(const types::MermaidNode& node, WorkingGraph& graph) {
    // Replacing a node adds none, so only a new id is checked. The 1 is the node about to be made:
    // with 3 nodes and 1 group the check gets 5.
    if (!graph.nodesById.contains(node.id))
        limits::checkNodeCount(static_cast<std::int64_t>(graph.nodeOrder.size()) + graph.groupsOpened + 1);
    auto [it, inserted] = graph.nodesById.insert_or_assign(node.id, node);
    (void)it;
    // Only a new id is appended, so a replaced node keeps its first place and no id is listed
    // twice, which finalizeGraph relies on when it moves nodes out.
    if (inserted) graph.nodeOrder.push_back(node.id);
}

void countGroup(WorkingGraph& graph) {
    limits::checkNodeCount(static_cast<std::int64_t>(graph.nodeOrder.size()) + ++graph.groupsOpened);
}

void countEdges(const WorkingGraph& graph, std::size_t from, std::size_t to) {
    limits::checkEdgeProduct(static_cast<std::int64_t>(graph.edges.size()), static_cast<std::int64_t>(from),
                             static_cast<std::int64_t>(to));
}

void addToInnermostGroup(GroupStack& stack, const std::string& id) {
    if (stack.empty()) return;
    auto& members = stack.back()->nodeIds;
    // A node may be mentioned many times inside a group, but it is listed as a member once.
    if (std::find(members.begin(), members.end(), id) == members.end()) members.push_back(id);
}

void declareNode(WorkingGraph& graph, GroupStack& stack, const types::MermaidNode& node) {
    if (!graph.nodesById.contains(node.id)) registerNode(node, graph);
    addToInnermostGroup(stack, node.id);
}

void mergeNodeStyle(const std::string& id, const types::StyleMap& props, WorkingGraph& graph) {
    auto& target = graph.nodeStyles[id];
    for (const auto& [key, value] : props) target.insert_or_assign(key, value);
}

bool applyLinkStyle(std::u16string_view line, WorkingGraph& graph) {
    // The selector may contain blanks and commas: "linkStyle 0, 1 stroke:red" gives the selector
    // "0, 1" and the properties "stroke:red". The expression gives back the blank before the
    // properties, as a separator is required there.
    static const Regex pattern("^linkStyle\\s+(default|[\\d,\\s]+)\\s+(.+)$");
    if (!line.starts_with(u"linkStyle")) return false;
    auto groups = pattern.matchTexts(line);
    if (!groups || groups->size() < 3) return false;
    const types::StyleMap props = parseStyleProps(base::toUtf8((*groups)[2]));
    const std::string selector = base::trimWhitespaceAndNewlines(base::toUtf8((*groups)[1]));
    std::vector<std::int64_t> keys;
    if (selector == "default") {
        keys.push_back(-1);
    } else {
        std::size_t start = 0;
        while (start <= selector.size()) {
            std::size_t comma = selector.find(',', start);
            std::string_view piece = std::string_view(selector).substr(
                start, comma == std::string::npos ? std::string::npos : comma - start);
            // For the selector "0, 1" the pieces are "0" and " 1", which give the keys 0 and 1.
            // Empty pieces and pieces that do not parse are passed over without rejecting the
            // statement.
            if (!piece.empty()) {
                if (auto key = base::parseInteger(base::trimWhitespaceAndNewlines(piece))) keys.push_back(*key);
            }
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    for (std::int64_t key : keys) {
        auto& target = graph.linkStyles[key];
        for (const auto& [name, value] : props) target.insert_or_assign(name, value);
    }
    // The line counts as handled even if no key or property could be read from it.
    return true;
}

bool skipAccessibleText(std::u16string_view line, bool& describing) {
    static const Regex accessibleText("^acc(?:Title|Descr)\\s*:");
    static const Regex description("^accDescr\\s*\\{");
    if (describing) {
        // The closing line still belongs to the text, so it is skipped too, and only the line
        // after it is read as source.
        describing = !line.ends_with(u'}');
        return true;
    }
    if (!line.starts_with(u"acc")) return false;
    // The colon form is a single line, so it returns before the block form is tried and leaves
    // describing unchanged.
    if (accessibleText.contains(line)) return true;
    if (!description.contains(line)) return false;
    // A block may open and close on one line: "accDescr { a cat }" leaves describing false, while
    // "accDescr {" sets it.
    describing = !line.ends_with(u'}');
    return true;
}

void giveGroupsIdsOfTheirOwn(WorkingGraph& graph) {
    std::unordered_set<std::string> groups;
    std::vector<types::MermaidSubgraph*> pending, inOrder;
    // Pushing in reverse onto a stack makes the groups come off in source order, each before its
    // children. That order decides which of two groups with the same id keeps it.
    for (auto it = graph.subgraphs.rbegin(); it != graph.subgraphs.rend(); ++it)
        if (*it) pending.push_back(it->get());
    while (!pending.empty()) {
        types::MermaidSubgraph* group = pending.back();
        pending.pop_back();
        inOrder.push_back(group);
        // All ids are collected before one is changed, so that a new id cannot collide with that
        // of a group further on.
        groups.insert(group->id);
        for (auto it = group->children.rbegin(); it != group->children.rend(); ++it)
            if (*it) pending.push_back(it->get());
    }
    std::unordered_set<std::string> kept;
    for (types::MermaidSubgraph* group : inOrder) {
        if (!graph.nodesById.contains(group->id) && kept.insert(group->id).second) continue;
        std::string id = group->id;
        // The current id is itself in groups, so the first candidate tried ends in "_2". With
        // groups a, a and a_2 and no such nodes, the first a stays, the second finds a_2 taken and
        // becomes a_3, and a_2 keeps its id.
        for (int n = 2; graph.nodesById.contains(id) || groups.contains(id); ++n)
            id = group->id + "_" + base::formatInteger(n);
        groups.insert(id);
        kept.insert(id);
        group->id = std::move(id);
    }
}

types::MermaidGraph finalizeGraph(WorkingGraph graph, types::NodeShape danglingShape) {
    std::unordered_set<std::string> groups;
    std::vector<const types::MermaidSubgraph*> pending;
    for (const auto& group : graph.subgraphs)
        if (group) pending.push_back(group.get());
    while (!pending.empty()) {
        const types::MermaidSubgraph* group = pending.back();
        pending.pop_back();
        // Only membership matters here, so the children are walked in no particular order.
        groups.insert(group->id);
        for (const auto& child : group->children)
            if (child) pending.push_back(child.get());
    }
    for (const types::MermaidEdge& edge : graph.edges) {
        for (const std::string* end : {&edge.source, &edge.target}) {
            // The new node uses the id as its label. It is registered at once, so a second edge
            // naming the same id finds it, and it comes after the declared nodes in the order.
            if (!graph.nodesById.contains(*end) && !groups.contains(*end))
                registerNode({*end, *end, danglingShape}, graph);
        }
    }

    types::MermaidGraph out;
    out.direction = graph.direction;
    out.nodesInOrder.reserve(graph.nodeOrder.size());
    for (const std::string& id : graph.nodeOrder) {
        auto it = graph.nodesById.find(id);
        // Moving out of the map is possible because nodeOrder holds each id once; a repeated id
        // would yield an emptied node the second time.
        if (it != graph.nodesById.end()) out.nodesInOrder.emplace_back(id, std::move(it->second));
    }
    out.edges = std::move(graph.edges);
    out.subgraphs = std::move(graph.subgraphs);
    out.classDefs = std::move(graph.classDefs);
    out.classAssignments = std::move(graph.classAssignments);
    out.nodeStyles = std::move(graph.nodeStyles);
    out.linkStyles = std::move(graph.linkStyles);
    return out;
}

std::optional<std::vector<std::string>> matchGroups(std::string_view pattern, std::string_view text,
                                                    bool caseInsensitive) {
    // The pattern comes from the caller, so it is compiled anew on each call, unlike the static
    // expressions in this namespace.
    Regex compiled(pattern, caseInsensitive ? Regex::CaseInsensitive : Regex::None);
    return compiled.matchTexts(text);
}

types::StyleMap parseStyleProps(std::string_view input) {
    static const Regex trailingSemicolon(";[\\s]*$");
    std::string text =
        input.find(';') == std::string_view::npos ? std::string(input) : trailingSemicolon.replaceAll(input, "");
    types::StyleMap props;
    // Commas inside parentheses belong to the value: fill:rgb(0, 128, 0).
    const auto nextComma = [&](std::size_t from) {
        int depth = 0;
        for (std::size_t i = from; i < text.size(); ++i) {
            if (text[i] == '(') ++depth;
            // A stray ")" must not take the depth below zero, or later commas would no longer
            // split. An unclosed "(" keeps the rest of the text in one value.
            if (text[i] == ')' && depth > 0) --depth;
            if (text[i] == ',' && depth == 0) return i;
        }
        return std::string::npos;
    };
    std::size_t start = 0;
    while (true) {
        std::size_t comma = nextComma(start);
        std::string_view piece =
            std::string_view(text).substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // The first colon splits, so "a:b:c" gives the key "a" and the value "b:c". A piece
        // without a colon, or with an empty side, is dropped.
        std::size_t colon = piece.find(':');
        if (colon != std::string_view::npos) {
            std::string key = base::trimWhitespaceAndNewlines(piece.substr(0, colon));
            std::string value = base::trimWhitespaceAndNewlines(piece.substr(colon + 1));
            if (!key.empty() && !value.empty()) props.insert_or_assign(std::move(key), std::move(value));
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return props;
}

types::EdgeStyle labelledArrowStyle(std::string_view opening, std::string_view closing) {
    // Either end is enough to decide, and dotted is tested first: "-." with "==>" is dotted, not
    // thick.
    if (opening == "-." || closing == ".->" || closing == "-.-") return types::EdgeStyle::dotted;
    if (opening == "==" || closing == "==>" || closing == "===") return types::EdgeStyle::thick;
    return types::EdgeStyle::solid;
}

}  // namespace dravix::parser
