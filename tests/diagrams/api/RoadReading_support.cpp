/*
 * Runs one flowchart source through the picture, SVG and text art pipelines and brings each result
 * into the same id-keyed form, so the results can be compared directly. Each reader first gathers
 * its frames as absolute rectangles, then places every box with innermostFrame, and then collects
 * the edges. The picture reader compares the layout with the painted operations, the SVG reader
 * matches patterns on the written markup, and the text art reader uses the drawing's geometry and
 * its character canvas. The readers share no mutable state and may be called in any order.
 */
#include "tests/diagrams/api/RoadReading.h"

#include "base/Regex.h"
#include "base/Unicode.h"
#include "diagrams/api/MermaidRenderer.h"
#include "diagrams/api/SvgEntry.h"
#include "diagrams/textart/Index.h"
#include "tests/diagrams/draw/RecordingContext.h"

#include <charconv>
#include <optional>

namespace dravix::testing {

namespace {

// The bounds are inclusive, so a box that touches a frame's side still counts as held. That also
// lets a box with equal corners stand for a single point.
struct Box {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool holds(const Box& b) const { return b.minX >= minX && b.maxX <= maxX && b.minY >= minY && b.maxY <= maxY; }
    double area() const { return (maxX - minX) * (maxY - minY); }
};

struct Frame {
    std::string title;
    Box box;
};

// The title of the smallest frame holding the box, "" for none.
std::string innermostFrame(const std::vector<Frame>& frames, const Box& box) {
    // Nested frames all hold the inner box, so the smallest area decides. With areas 400 and 100
    // the second wins; on equal areas the strict comparison keeps the frame listed first.
    const Frame* found = nullptr;
    for (const Frame& frame : frames)
        if (frame.box.holds(box) && (!found || frame.box.area() < found->box.area())) found = &frame;
    return found ? found->title : "";
}

// Flattens the group tree with an explicit stack of pointers into the caller's vectors, which must
// stay unchanged meanwhile. A child's position is taken as it stands, without adding its parent's,
// so both must be in the same coordinates.
void collectGroups(const std::vector<PositionedGroupPayload>& groups, std::vector<Frame>& frames) {
    std::vector<const PositionedGroupPayload*> stack;
    for (const auto& group : groups) stack.push_back(&group);
    while (!stack.empty()) {
        const PositionedGroupPayload* group = stack.back();
        stack.pop_back();
        frames.push_back({group->label, {group->x, group->y, group->x + group->width, group->y + group->height}});
        for (const auto& child : group->children) stack.push_back(&child);
    }
}

// Reads the leading number and ignores what follows it. Text that does not begin with a number
// gives 0, so an unreadable coordinate looks like the origin.
double number(std::u16string_view text) {
    const std::string utf8 = base::toUtf8(text);
    double value = 0;
    std::from_chars(utf8.data(), utf8.data() + utf8.size(), value);
    return value;
}

std::string unescaped(std::string text) {
    // The ampersand comes last so that text is unescaped once only: "&amp;lt;" has no "&lt;" for
    // the first pass to find and ends as "&lt;", not "<".
    const std::pair<const char*, const char*> references[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto& [from, to] : references) {
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
            text.replace(at, std::string_view(from).size(), to);
    }
    return text;
}

}  // namespace

RoadReading readPicture(std::string_view source) {
    RoadReading out;
    const PositionedGraph graph = MermaidRenderer::layout(source, documentLayoutConfig);
    std::vector<Frame> frames;
    // Groups are optional, but nodes and edges are dereferenced below without a test, so the
    // source must lay out to a graph that has both.
    if (graph.groups()) collectGroups(*graph.groups(), frames);
    RecordingContext context;
    // The rectangle of the diagram's own size: the picture is drawn in the
    // record's coordinates.
    MermaidRenderer::draw(source, context, {0, 0, graph.width, graph.height});
    const std::vector<Recorded> texts = context.texts();
    for (const PositionedNodePayload& node : *graph.nodes()) {
        out.labels[node.id] = node.label;
        out.shapes[node.id] = node.shape;
        const Box box{node.x, node.y, node.x + node.width, node.y + node.height};
        out.frames[node.id] = innermostFrame(frames, box);
        // The centre of the painted text decides, not its full extent, so a label wider than its
        // box still counts. The text must equal the whole label.
        bool painted = false;
        for (const Recorded& text : texts) {
            const Rect r = text.deviceBox();
            const double cx = r.x + r.width / 2, cy = r.y + r.height / 2;
            painted = painted ||
                      (text.text == node.label && cx >= box.minX && cx <= box.maxX && cy >= box.minY && cy <= box.maxY);
        }
        if (!painted) out.faults.push_back("picture: no label '" + node.label + "' painted in the box of " + node.id);
    }
    for (const PositionedEdgePayload& edge : *graph.edges()) out.edges.insert(edge.source + ">" + edge.target);
    // A round cap is what marks a stroke as an edge line here. The total is held against the
    // multiset's size, so two parallel edges between the same nodes need two strokes.
    std::size_t lines = 0;
    for (const Recorded& paint : context.paints())
        if (paint.kind == Recorded::Kind::stroke && paint.state.cap == LineCap::round) ++lines;
    if (lines != out.edges.size())
        out.faults.push_back("picture: " + std::to_string(lines) + " lines painted for " +
                             std::to_string(out.edges.size()) + " edges");
    return out;
}

RoadReading readSvg(std::string_view source) {
    // Groups 1 to 3 are id, label and shape. The middle part skips tags that do not begin with
    // "<text", so groups 4 and 5 are the position of the first text after the node's opening tag.
    static const base::Regex nodePattern(
        "<g class=\"node\" data-id=\"([^\"]*)\" data-label=\"([^\"]*)\" data-shape=\"([^\"]*)\">"
        "[^<]*(?:<(?!text)[^>]*>[^<]*)*<text x=\"([^\"]*)\" y=\"([^\"]*)\"");
    static const base::Regex framePattern(
        "<g class=\"subgraph\" data-id=\"[^\"]*\" data-label=\"([^\"]*)\">\\s*<rect x=\"([^\"]*)\" y=\"([^\"]*)\" "
        "width=\"([^\"]*)\" height=\"([^\"]*)\"");
    static const base::Regex edgePattern("<polyline class=\"edge\" data-from=\"([^\"]*)\" data-to=\"([^\"]*)\"");
    RoadReading out;
    // The patterns run on UTF-16, and each group is cut from this same string, so it has to
    // outlive the matches.
    const std::u16string svg = base::toUtf16(index::renderDiagramSvg(source, {}));
    std::vector<Frame> frames;
    for (const auto& m : framePattern.allMatches(svg)) {
        const double x = number(m.group(svg, 2)), y = number(m.group(svg, 3));
        frames.push_back({unescaped(base::toUtf8(m.group(svg, 1))),
                          {x, y, x + number(m.group(svg, 4)), y + number(m.group(svg, 5))}});
    }
    for (const auto& m : nodePattern.allMatches(svg)) {
        const std::string id = unescaped(base::toUtf8(m.group(svg, 1)));
        out.labels[id] = unescaped(base::toUtf8(m.group(svg, 2)));
        out.shapes[id] = base::toUtf8(m.group(svg, 3));
        // The label stands at the box's centre.
        const double x = number(m.group(svg, 4)), y = number(m.group(svg, 5));
        // A box of no size stands for the node, so only the label's position is tested against the
        // frames, not the node's outline.
        out.frames[id] = innermostFrame(frames, {x, y, x, y});
    }
    for (const auto& m : edgePattern.allMatches(svg))
        out.edges.insert(unescaped(base::toUtf8(m.group(svg, 1))) + ">" + unescaped(base::toUtf8(m.group(svg, 2))));
    return out;
}

RoadReading readTextArt(std::string_view source) {
    RoadReading out;
    const ascii::index::FlowchartDrawing drawing = ascii::index::drawFlowchart(source);
    const ascii::types::AsciiGraph& graph = drawing.graph;
    const auto& canvas = graph.canvas;
    // The canvas is stored by columns, and columns may differ in length. Anything outside reads as
    // a blank, so callers need no bounds of their own.
    const auto cell = [&](std::int64_t x, std::int64_t y) -> std::string {
        if (x < 0 || y < 0 || x >= static_cast<std::int64_t>(canvas.size())) return " ";
        const auto& column = canvas[static_cast<std::size_t>(x)];
        return y < static_cast<std::int64_t>(column.size()) ? column[static_cast<std::size_t>(y)] : " ";
    };
    const auto boxOf = [](const ascii::DrawnRect& r) {
        return Box{static_cast<double>(r.min.x), static_cast<double>(r.min.y), static_cast<double>(r.max.x),
                   static_cast<double>(r.max.y)};
    };
    std::vector<Frame> frames;
    for (const auto& frame : drawing.geometry.frames)
        frames.push_back({graph.subgraphs.at(static_cast<std::size_t>(frame.subgraph)).name, boxOf(frame.rect)});
    for (const auto& box : drawing.geometry.boxes) {
        const ascii::types::AsciiNode& node = graph.nodes.at(static_cast<std::size_t>(box.node));
        out.labels[node.name] = node.displayLabel;
        out.frames[node.name] = innermostFrame(frames, boxOf(box.rect));
        bool shown = false;
        // Only cells strictly inside the border are read: a box from (0, 0) to (6, 2) leaves row
        // 1, columns 1 to 5. The label must stand whole on one row.
        for (std::int64_t y = box.rect.min.y + 1; y < box.rect.max.y && !shown; ++y) {
            std::string row;
            for (std::int64_t x = box.rect.min.x + 1; x < box.rect.max.x; ++x) row += cell(x, y);
            shown = row.find(node.displayLabel) != std::string::npos;
        }
        if (!shown) out.faults.push_back("text art: '" + node.displayLabel + "' is not in the box of " + node.name);
    }
    // Heads refer to edges by their index in graph.edges, hence the counted loop. The edge is
    // recorded even when its head is missing, and a head is asked for only where the edge has an
    // arrow at its end.
    for (std::size_t k = 0; k < graph.edges.size(); ++k) {
        const auto& edge = graph.edges[k];
        out.edges.insert(edge.from.name + ">" + edge.to.name);
        bool head = false;
        for (const auto& h : drawing.geometry.heads)
            head = head || (h.edge == static_cast<std::int64_t>(k) && h.atTarget);
        if (edge.hasArrowEnd && !head)
            out.faults.push_back("text art: no head on " + edge.from.name + ">" + edge.to.name);
    }
    return out;
}

}  // namespace dravix::testing
