/*
 * Flattens a parsed flowchart graph into one-line strings that a test can compare with a literal.
 * Each public function walks one part of the graph in its stored order and writes a separator only
 * once the output is no longer empty, so an empty graph gives an empty string. Subgraphs recurse
 * through their children. Nothing is escaped: a label holding a quote or comma appears as it is.
 */
#include "ModelDump.h"

#include "base/RawValueEnum.h"

namespace dravix::testing {

namespace {

std::string styleMap(const types::StyleMap& map) {
    std::string out = "{";
    bool first = true;
    for (const auto& [k, v] : map) {
        if (!first) out += ";";
        first = false;
        out += k + ":" + v;
    }
    return out + "}";
}

// The direction appears only when it is set, and the braces only when there are children. Children
// are dereferenced without a test, so a null child must not occur.
std::string subgraph(const types::MermaidSubgraph& group) {
    std::string out = group.id + "'" + group.label + "'";
    if (group.direction) out += std::string(base::rawValue(*group.direction));
    out += "(";
    for (std::size_t i = 0; i < group.nodeIds.size(); ++i) out += (i ? "," : "") + group.nodeIds[i];
    out += ")";
    if (!group.children.empty()) {
        out += "{";
        for (std::size_t i = 0; i < group.children.size(); ++i) {
            out += (i ? " " : "") + subgraph(*group.children[i]);
        }
        out += "}";
    }
    return out;
}

}  // namespace

std::string describeNodes(const types::MermaidGraph& graph) {
    std::string out;
    for (const auto& [id, node] : graph.nodesInOrder) {
        if (!out.empty()) out += ", ";
        out += id + "=" + std::string(base::rawValue(node.shape)) + "'" + node.label + "'";
        // The key and the node's own id are stored apart; the marker makes a disagreement fail the
        // comparison.
        if (node.id != id) out += "!id-mismatch";
    }
    return out;
}

std::string describeEdges(const types::MermaidGraph& graph) {
    std::string out;
    for (const types::MermaidEdge& edge : graph.edges) {
        if (!out.empty()) out += ", ";
        out += edge.source + (edge.hasArrowStart ? "<" : "") + "-" + std::string(base::rawValue(edge.style)) + "-" +
               (edge.hasArrowEnd ? ">" : "") + edge.target;
        // A label that is present but empty shows as two bars, distinct from no label.
        if (edge.label) out += "|" + *edge.label + "|";
    }
    return out;
}

std::string describeSubgraphs(const types::MermaidGraph& graph) {
    std::string out;
    for (const auto& group : graph.subgraphs) out += (out.empty() ? "" : " ") + subgraph(*group);
    return out;
}

std::string describeStyles(const types::MermaidGraph& graph) {
    std::string out;
    // The test looks at the whole output, so a blank also parts the last entry of one kind from
    // the first of the next.
    auto add = [&](const std::string& part) { out += (out.empty() ? "" : " ") + part; };
    for (const auto& [name, map] : graph.classDefs) add("classDef " + name + styleMap(map));
    for (const auto& [id, name] : graph.classAssignments) add("class " + id + "=" + name);
    for (const auto& [id, map] : graph.nodeStyles) add("style " + id + styleMap(map));
    for (const auto& [key, map] : graph.linkStyles) add("linkStyle " + std::to_string(key) + styleMap(map));
    return out;
}

}  // namespace dravix::testing
