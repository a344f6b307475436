// The flowchart SVG document: the order of its pieces, the copy of the
// positioned records and the subgraph groups.
#include "diagrams/flowchart/FlowchartSvg.h"

#include "base/NumberText.h"
#include "base/Xml.h"
#include "diagrams/class_er/SvgText.h"
#include "diagrams/flowchart/FlowchartSvgText.h"
#include "diagrams/model/MultilineUtils.h"

#include <set>
#include <utility>

namespace dravix::renderer {

namespace {

// Half of this height is the 14 that renderGroup adds to y to place the title, so the two have to
// change together.
constexpr double groupHeaderHeight = 28;
// The same size stands as "12.0" in the title's font-size attribute and as 12 in its text room in
// renderGroup; a change here alone would shift the text without resizing it.
constexpr double groupHeaderFontSize = 12;
// The header's baseline shift and line height, computed as the writer of
// the other label texts computes theirs.
constexpr double groupHeaderShift = groupHeaderFontSize * 0.35;
// At size 12 the baseline shift is 4.2 and one title line takes 15.6.
constexpr double groupHeaderLineHeight = groupHeaderFontSize * 1.3;

// The initialiser is positional, so its order has to follow the fields of SvgNode: id, label and
// shape are all strings, and swapping two of them would still compile.
std::vector<SvgNode> readNodes(const std::vector<PositionedNodePayload>& nodes) {
    std::vector<SvgNode> out;
    out.reserve(nodes.size());
    for (const PositionedNodePayload& node : nodes) {
        out.push_back({node.id, node.label, node.shape, node.x, node.y, node.width, node.height, node.inlineStyle});
    }
    return out;
}

}  // namespace

// Optional parts stay optional: an edge without labelPosition leaves it unset here, and
// renderEdgeLabel then works out a place from the points.
SvgEdge readSvgEdge(const PositionedEdgePayload& edge) {
    SvgEdge out;
    out.source = edge.source;
    out.target = edge.target;
    out.label = edge.label;
    out.style = edge.style;
    out.hasArrowStart = edge.hasArrowStart;
    out.hasArrowEnd = edge.hasArrowEnd;
    out.points.reserve(edge.points.size());
    for (const PositionedPointPayload& point : edge.points) out.points.push_back({point.x, point.y});
    if (edge.labelPosition) out.labelPosition = SvgPoint{edge.labelPosition->x, edge.labelPosition->y};
    out.inlineStyle = edge.inlineStyle;
    return out;
}

SvgGroup readSvgGroup(const PositionedGroupPayload& group) {
    // Subgraphs nest as deep as the source makes them: copy with a stack.
    auto shallow = [](const PositionedGroupPayload& g) {
        // The children are left empty on purpose; the loop below fills them when the pair for this
        // group comes off the stack.
        return SvgGroup{g.id, g.label, g.x, g.y, g.width, g.height, {}};
    };
    SvgGroup root = shallow(group);
    // Each entry pairs a source group with the copy whose children are still to be filled.
    std::vector<std::pair<const PositionedGroupPayload*, SvgGroup*>> stack{{&group, &root}};
    while (!stack.empty()) {
        auto [from, to] = stack.back();
        stack.pop_back();
        // All children are added before the next loop takes their addresses. A list is filled once
        // and never grows afterwards, so the pointers on the stack stay valid until the copy is
        // finished.
        to->children.reserve(from->children.size());
        for (const PositionedGroupPayload& child : from->children) to->children.push_back(shallow(child));
        for (std::size_t i = 0; i < from->children.size(); ++i)
            stack.emplace_back(&from->children[i], &to->children[i]);
    }
    return root;
}

// The size is copied before the records are looked up, so content without flowchart records still
// gives a graph with its width and height and three empty lists.
SvgGraph readPositionedGraph(const PositionedGraph& graph) {
    SvgGraph out;
    out.width = graph.width;
    out.height = graph.height;
    const auto* nodes = graph.nodes();
    const auto* edges = graph.edges();
    const auto* groups = graph.groups();
    if (!nodes || !edges || !groups) return out;
    out.nodes = readNodes(*nodes);
    out.edges.reserve(edges->size());
    for (const PositionedEdgePayload& edge : *edges) out.edges.push_back(readSvgEdge(edge));
    out.groups.reserve(groups->size());
    for (const PositionedGroupPayload& group : *groups) out.groups.push_back(readSvgGroup(group));
    return out;
}

std::string renderGroup(const SvgGroup& group, std::string_view) {
    // Child groups are written inside their parent, as deep as they nest:
    // walked with a stack, a parent's closing tag after its last child.
    std::vector<std::string> lines;
    // The flag tells what to do with the group: false opens and draws it, true writes only its
    // closing tag.
    std::vector<std::pair<const SvgGroup*, bool>> stack{{&group, false}};
    while (!stack.empty()) {
        // The pair is copied out before the pop, since the entry is gone after it.
        auto [g, closing] = stack.back();
        stack.pop_back();
        if (closing) {
            lines.emplace_back("</g>");
            continue;
        }
        const std::string x = base::formatDoubleOrZero(g->x), y = base::formatDoubleOrZero(g->y),
                          width = base::formatDoubleOrZero(g->width);
        lines.push_back("<g class=\"subgraph\" data-id=\"" + base::escapeXmlAttribute(g->id) + "\" data-label=\"" +
                        base::escapeXmlAttribute(g->label) + "\">");
        lines.push_back("  <rect x=\"" + x + "\" y=\"" + y + "\" width=\"" + width + "\" height=\"" +
                        base::formatDoubleOrZero(g->height) +
                        "\" rx=\"0\" ry=\"0\" fill=\"var(--_group-fill)\" stroke=\"var(--_node-stroke)\" "
                        "stroke-width=\"1.0\" />");
        // The header band shares x, y and width with the box and is drawn after it, so it covers
        // the box's top 28 units whatever the group's height.
        lines.push_back("  <rect x=\"" + x + "\" y=\"" + y + "\" width=\"" + width + "\" height=\"" +
                        base::formatDoubleOrZero(groupHeaderHeight) +
                        "\" rx=\"0\" ry=\"0\" fill=\"var(--_group-hdr)\" stroke=\"var(--_node-stroke)\" "
                        "stroke-width=\"1.0\" />");
        // The title starts 12 in from the left edge, and its room leaves the same 12 free on the
        // right: a group 200 wide gives 176 for the text.
        lines.push_back("  " + svg::labelText(g->label, g->x + 12, g->y + 14,
                                              "font-size=\"12.0\" font-weight=\"600\" fill=\"var(--_text-sec)\"",
                                              groupHeaderShift, groupHeaderLineHeight, {g->width - 24, 12, 600}));
        // The closing entry goes below the children on the stack, so it is reached after all their
        // markup. The children are pushed last to first so that they come off in source order: A
        // and B give open, A, B, close.
        stack.emplace_back(g, true);
        for (auto child = g->children.rbegin(); child != g->children.rend(); ++child)
            stack.emplace_back(&*child, false);
    }
    return class_er::joinLines(lines);
}

// SVG paints in document order, so the order of the pieces decides what covers what: groups lie at
// the back and nodes on top.
std::string renderFlowchartSvg(const PositionedGraph& graph, const theme::DiagramColors& colors, std::string_view font,
                               bool transparent) {
    const SvgGraph svgGraph = readPositionedGraph(graph);
    std::vector<std::string> pieces;
    pieces.push_back(theme::svgOpenTag(colors, transparent, svgGraph.width, svgGraph.height));
    pieces.push_back(theme::svgStyleBlock(font, false));
    pieces.emplace_back("<defs>");
    pieces.push_back(renderDefaultArrowMarkers());
    // One marker pair per inline stroke colour, in the order of first use.
    std::vector<std::string> colours;
    // Colours are compared as written, so "#F00" and "#f00" count as two and get a pair each. That
    // agrees with markerIdSuffix, which keeps the case of letters.
    std::set<std::string> seen;
    for (const SvgEdge& edge : svgGraph.edges) {
        // Edges without an inline stroke need no pair of their own; renderEdge points them to the
        // shared markers.
        if (!edge.inlineStyle) continue;
        const auto stroke = edge.inlineStyle->find("stroke");
        if (stroke != edge.inlineStyle->end() && seen.insert(stroke->second).second) colours.push_back(stroke->second);
    }
    for (const std::string& colour : colours) pieces.push_back(renderColorArrowMarkers(colour));
    pieces.emplace_back("</defs>");
    for (const SvgGroup& group : svgGraph.groups) pieces.push_back(renderGroup(group, font));
    for (const SvgEdge& edge : svgGraph.edges) pieces.push_back(renderEdge(edge));
    // Labels take a second pass over the edges so that no edge's line is painted over a label
    // written before it.
    for (const SvgEdge& edge : svgGraph.edges) {
        if (edge.label) pieces.push_back(renderEdgeLabel(edge));
    }
    for (const SvgNode& node : svgGraph.nodes) pieces.push_back(renderNode(node));
    pieces.emplace_back("</svg>");
    return class_er::joinLines(pieces);
}

}  // namespace dravix::renderer
