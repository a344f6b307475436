// The text-art entry and the flowchart pipeline's model adapters.
#include "diagrams/textart/Index.h"

#include "base/NumberText.h"
#include "base/Regex.h"
#include "base/Unicode.h"
#include "diagrams/model/DiagramLimits.h"
#include "diagrams/model/DrawableContent.h"
#include "diagrams/model/FlowchartParser.h"
#include "diagrams/model/MermaidParser.h"
#include "diagrams/textart/Ansi.h"
#include "diagrams/textart/Canvas.h"
#include "diagrams/textart/ClassDiagram.h"
#include "diagrams/textart/Draw.h"
#include "diagrams/textart/ErDiagram.h"
#include "diagrams/textart/Grid.h"
#include "diagrams/textart/MultilineUtils.h"
#include "diagrams/textart/Sequence.h"
#include "diagrams/textart/XYChart.h"

#include <algorithm>

namespace dravix::ascii::index {

namespace {

using ModelGraph = dravix::types::MermaidGraph;

// Render options after defaults, clamping and limit checks, ready for the pipelines. The colours
// stay a plain key-to-value map here, because resolveAsciiTheme turns them into a theme per
// diagram kind, with or without the extra chart colours.
struct Resolved {
    types::AsciiConfig config;
    types::ColorMode mode = types::ColorMode::none;
    std::map<std::string, std::string> colours;
};

// The limit checks run after the clamping, so a padding of -3 is checked and used as 0. An unset
// padding becomes 5, and an unset border padding 1.
Resolved resolveOptions(const AsciiRenderOptions& options) {
    Resolved out;
    // Negative paddings would size grid columns and boxes below one
    // character, where frames and labels no longer fit.
    out.config.paddingX = std::max<std::int64_t>(0, options.paddingX.value_or(5));
    out.config.paddingY = std::max<std::int64_t>(0, options.paddingY.value_or(5));
    out.config.boxBorderPadding = std::max<std::int64_t>(0, options.boxBorderPadding.value_or(1));
    limits::checkPadding("paddingX", out.config.paddingX);
    limits::checkPadding("paddingY", out.config.paddingY);
    limits::checkPadding("boxBorderPadding", out.config.boxBorderPadding);
    out.config.useAscii = options.useAscii.value_or(false);
    // The mode changes from none when the option holds an ExplicitColorMode; with another
    // alternative in the variant, or with no option set, the text is drawn in mode none.
    if (options.colorMode) {
        if (const auto* chosen = std::get_if<ExplicitColorMode>(&*options.colorMode)) out.mode = chosen->mode;
    }
    out.colours = DEFAULT_ASCII_THEME().merged(options.theme).values;
    return out;
}

// The drawing graph of a laid-out graph, with the given canvas.
types::AsciiGraph copyToDrawGraph(const converter::AsciiGraph& graph, Canvas canvas);

// Identifies a node across the two graph types, for example "A#3" for name A and index 3. Filling
// the node map and looking nodes up in it must both go through this function, or frames, edges and
// grid cells lose their nodes.
std::string nodeKey(const std::string& name, std::int64_t index) {
    return name + "#" + base::formatInteger(index);
}

// The order of the names must match the numbers detectDiagramKind returns: 0 is "flowchart" and 4
// is "xychart". A number outside 0 to 4 reads as "flowchart" instead of running past the table.
const char* kindName(int kind) {
    static const char* const names[] = {"flowchart", "sequence", "class", "er", "xychart"};
    return names[kind >= 0 && kind < 5 ? kind : 0];
}

// The text with its lines in reverse order.
std::string linesReversed(std::string_view text) {
    // "one\ntwo" becomes "two\none", and reversing that again gives the first text back.
    // TextTurnedForFlip relies on this when it puts label texts right after drawing.
    std::vector<std::string> lines = splitLines(text);
    std::reverse(lines.begin(), lines.end());
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    return out;
}

// Turning a bottom-to-top drawing upside down turns its texts too: a label
// of two lines would read "two" above "one". So the texts of several lines go
// into the drawing with their lines in reverse order, and the turn sets them
// right. The edge labels and frame titles are reversed for the drawing only:
// the graph and the geometry keep the texts as written, each label line with
// the place it was drawn at.
class TextTurnedForFlip {
public:
    // Keeps a reference to the graph, so the graph must outlive this object and must not gain,
    // lose or reorder edges or subgraphs before restore.
    explicit TextTurnedForFlip(types::AsciiGraph& graph) : graph_(graph) {
        for (types::AsciiNode& node : graph.nodes) {
            if (lineCount(node.displayLabel) < 2 || !node.drawing || !node.gridCoord) continue;
            if (isBlankCanvas(*node.drawing)) continue;  // a placeholder draws nothing
            // The box is drawn afresh from reversed text while displayLabel stays as written, so
            // restore has nothing to undo for nodes. This needs the column widths and row heights,
            // so the graph must already be laid out.
            node.drawing = drawNodeBoxCanvas(node.gridCoord, node.shape, linesReversed(node.displayLabel),
                                             graph.columnWidth, graph.rowHeight, graph.config.useAscii);
        }
        for (types::AsciiEdge& edge : graph.edges) {
            // Single-line texts are saved too, so that position k in texts_ belongs to edge k. The
            // save comes before the reversal, or the written order would be lost.
            texts_.push_back(edge.text);
            if (lineCount(edge.text) > 1) edge.text = linesReversed(edge.text);
        }
        for (types::AsciiSubgraph& s : graph.subgraphs) {
            names_.push_back(s.name);
            if (lineCount(s.name) > 1) s.name = linesReversed(s.name);
        }
    }
    // Puts the texts back once drawn; each label's lines take their places
    // in the order written.
    void restore(DrawnGeometry& geometry) {
        // The saved texts are moved out, so restore may run just once per object.
        for (std::size_t k = 0; k < graph_.edges.size(); ++k) graph_.edges[k].text = std::move(texts_[k]);
        for (std::size_t i = 0; i < graph_.subgraphs.size(); ++i) graph_.subgraphs[i].name = std::move(names_[i]);
        // The geometry recorded the reversed text, so the lines and their origins are turned
        // together to keep line i paired with origin i. If "two" was drawn at row 4 and "one" at
        // row 5, the label becomes "one\ntwo" with the origins for rows 5 and 4, in that order.
        for (auto& label : geometry.labels) {
            if (lineCount(label.text) < 2) continue;
            label.text = linesReversed(label.text);
            std::reverse(label.origins.begin(), label.origins.end());
        }
    }

private:
    types::AsciiGraph& graph_;
    std::vector<std::string> texts_;
    std::vector<std::string> names_;
};

// Lays out and draws the flowchart, turned for a bottom-to-top one.
types::AsciiGraph drawFlowchartGraph(std::string_view source, const Resolved& resolved, DrawnGeometry* geometry) {
    const ParsedMermaid parsed = parseMermaidWithDirection(source);
    if (const auto* model = std::get_if<ModelGraph>(&parsed.graph.payload)) limits::check(*model);
    types::AsciiConfig config = resolved.config;
    // The layout runs either across or down. BT is laid out downwards like TD and TB, and the
    // drawing is turned upside down further below.
    config.graphDirection = parsed.direction == "LR" || parsed.direction == "RL" ? "LR" : "TD";
    AsciiGraphModel model;
    model.flowGraph = buildFlowGraph(parsed, config);
    // The mapping has to come before makeDrawGraph, which copies the coordinates, sizes and canvas
    // as they stand at that moment.
    grid::createMapping(*model.flowGraph);
    model.drawGraph = makeDrawGraph(std::move(*model.flowGraph));
    if (parsed.direction != "BT") {
        drawGraph(model.drawGraph, geometry);
    } else {
        DrawnGeometry local;
        // Restoring and flipping work on a geometry, so a bottom-to-top drawing records one even
        // when the caller asked for none; the local one is then dropped.
        if (!geometry) geometry = &local;
        // The order matters from here on: the texts are reversed before drawing, put back once
        // drawn, and then canvas, roles and geometry are turned. Text reversed after drawing would
        // not reach the canvas.
        TextTurnedForFlip turned(model.drawGraph);
        drawGraph(model.drawGraph, geometry);
        turned.restore(*geometry);
        flipCanvasVertically(model.drawGraph.canvas, model.drawGraph.roleCanvas);
        flipRoleCanvasVertically(model.drawGraph.roleCanvas);
        flipGeometryVertically(*geometry, getCanvasSize(model.drawGraph.canvas).second + 1);
    }
    // The result is a member of a local object, which a plain return would copy, canvas included;
    // the explicit move avoids that.
    return std::move(model.drawGraph);
}

std::string renderFlowchart(std::string_view source, const Resolved& resolved) {
    const types::AsciiGraph graph = drawFlowchartGraph(source, resolved, nullptr);
    return canvasToText(graph.canvas, graph.roleCanvas, resolved.mode, resolveAsciiTheme(resolved.colours, false));
}

types::AsciiGraph copyToDrawGraph(const converter::AsciiGraph& graph, Canvas canvas) {
    types::AsciiGraph out;
    std::map<std::string, types::AsciiNode> nodeMap;
    for (const auto& node : graph.nodes) out.nodes.push_back(makeDrawNode(*node, nodeMap));
    for (const auto& subgraph : graph.subgraphs) {
        types::AsciiSubgraph copy;
        copy.name = subgraph->name;
        copy.minX = subgraph->minX;
        copy.minY = subgraph->minY;
        copy.maxX = subgraph->maxX;
        copy.maxY = subgraph->maxY;
        copy.direction = subgraph->direction;
        for (const auto& node : subgraph->nodes) {
            auto found = nodeMap.find(nodeKey(node->name, node->index));
            // A frame member that is not among the graph's nodes is left out of the copy without
            // an error.
            if (found != nodeMap.end()) copy.nodes.push_back(found->second);
        }
        out.subgraphs.push_back(std::move(copy));
    }
    // Edges that end at a frame point to the frame in the source graph, but carry its position in
    // the list here. The positions hold because the loop above copied the frames in the same order
    // without skipping one.
    std::map<const converter::AsciiSubgraph*, std::int64_t> framePosition;
    for (std::size_t i = 0; i < graph.subgraphs.size(); ++i)
        framePosition.emplace(graph.subgraphs[i].get(), static_cast<std::int64_t>(i));
    for (const auto& edge : graph.edges) {
        types::AsciiEdge copy = makeDrawEdge(*edge, nodeMap);
        // The lookup throws std::out_of_range if an edge refers to a frame that is not in
        // graph.subgraphs.
        if (edge->fromFrame) copy.fromFrame = framePosition.at(edge->fromFrame.get());
        if (edge->toFrame) copy.toFrame = framePosition.at(edge->toFrame.get());
        out.edges.push_back(std::move(copy));
    }
    for (const auto& [key, node] : graph.grid) {
        auto found = nodeMap.find(nodeKey(node->name, node->index));
        if (found != nodeMap.end()) out.grid.emplace(key, found->second);
    }
    out.canvas = std::move(canvas);
    // The size is read from out.canvas, since the parameter has been moved from by now. The role
    // canvas is made from the same size so that the two match.
    auto [w, h] = getCanvasSize(out.canvas);
    out.roleCanvas = mkRoleCanvas(w, h);
    out.columnWidth = graph.columnWidth;
    out.rowHeight = graph.rowHeight;
    out.config = graph.config;
    out.offsetX = graph.offsetX;
    out.offsetY = graph.offsetY;
    return out;
}

}  // namespace

// Returns a new theme and leaves this one unchanged. Where both hold a key the other theme's value
// wins, and keys found in just one of them are kept.
AsciiTheme AsciiTheme::merged(const std::optional<AsciiTheme>& other) const {
    AsciiTheme out = *this;
    if (other)
        for (const auto& [key, value] : other->values) out.values[key] = value;
    return out;
}

// Made once, on first use, and shared for the life of the program, so the returned reference stays
// valid. Colours missing after merging are filled in by resolveAsciiTheme from the ansi defaults.
const AsciiTheme& DEFAULT_ASCII_THEME() {
    static const AsciiTheme theme{};
    return theme;
}

// The size limit is checked on the source as given, before any decoding or parsing. The kind is
// then found on the decoded text, and the same text goes to the renderer chosen. Throws
// NothingToDrawError when a kind other than an XY chart yields just spaces and line breaks.
std::string renderMermaidASCII(std::string_view source, const AsciiRenderOptions& options) {
    limits::checkSource(source);
    const Resolved resolved = resolveOptions(options);
    // A byte-order mark left at the start of a file is encoding, not text.
    if (source.starts_with("\xEF\xBB\xBF")) source.remove_prefix(3);
    // Character references are decoded as on the other roads, by the same
    // decoder, so a label reads the same in every output.
    const std::string decoded = MermaidParser::decodeEntities(source);
    // The view now points into decoded, which must therefore stay alive and unchanged until the
    // renderer has returned.
    source = decoded;
    std::string art;
    const int kind = detectDiagramKind(source);
    switch (kind) {
        case 1:
            art =
                renderSequenceAscii(source, resolved.config, resolved.mode, resolveAsciiTheme(resolved.colours, false));
            break;
        case 2:
            art = renderClassAscii(source, resolved.config, resolved.mode, resolveAsciiTheme(resolved.colours, false));
            break;
        case 3:
            art = renderErAscii(source, resolved.config, resolved.mode, resolveAsciiTheme(resolved.colours, false));
            break;
        case 4:
            // The chart is the one kind here that asks for the extra colours, accent and bg.
            art = renderXYChartAscii(source, resolved.config, resolved.mode, resolveAsciiTheme(resolved.colours, true));
            break;
        default:
            art = renderFlowchart(source, resolved);
            break;
    }
    // A diagram that reads but draws no mark (a header alone; a flowchart of
    // empty groups, whose frames text art leaves out) says so, as the other
    // roads do, instead of giving blank text. An XY chart always has its
    // axes to draw: its text art is empty only where it cannot be drawn.
    if (kind != 4 && art.find_first_not_of(" \n") == std::string::npos)
        throw NothingToDrawError(MermaidParser::detectType(source));
    return art;
}

// Another name for renderMermaidASCII, so a change in behaviour belongs there.
std::string renderMermaidAscii(std::string_view source, const AsciiRenderOptions& options) {
    return renderMermaidASCII(source, options);
}

std::string renderDiagramText(std::string_view source, const AsciiRenderOptions& options) {
    return renderMermaidASCII(source, options);
}

// Runs the flowchart pipeline directly, without detecting the kind, and returns the graph and
// geometry besides the text. The text is written in mode none whatever colour mode the options
// name.
FlowchartDrawing drawFlowchart(std::string_view source, const AsciiRenderOptions& options) {
    limits::checkSource(source);
    const Resolved resolved = resolveOptions(options);
    FlowchartDrawing out;
    // The geometry is filled while drawing and, for a bottom-to-top source, is already turned to
    // match the canvas.
    out.graph = drawFlowchartGraph(source, resolved, &out.geometry);
    out.text = canvasToText(out.graph.canvas, out.graph.roleCanvas, types::ColorMode::none,
                            resolveAsciiTheme(resolved.colours, false));
    return out;
}

std::string detectDiagramType(std::string_view source) {
    return kindName(detectDiagramKind(source));
}

// Parsing comes first, so a source the parser rejects fails before its header is looked at. The
// direction stays "TD" unless the header names another.
ParsedMermaid parseMermaidWithDirection(std::string_view source) {
    ParsedMermaid out{"TD", parser::parseFlowchartOrState(source)};
    // The direction is the token after the diagram keyword of the header
    // statement; a direction word elsewhere (in a label, say) is no header.
    const auto statements = parser::statementLines(source);
    if (statements.empty()) return out;
    std::vector<std::string> tokens;
    std::string token;
    // The added space closes the last token, so nothing needs flushing after the loop. "graph lr"
    // becomes "GRAPH LR ", which gives the tokens GRAPH and LR and the direction "LR".
    for (char c : base::toUpper(statements.front()) + " ") {
        if (c == ' ' || c == '\t') {
            if (!token.empty()) tokens.push_back(std::move(token));
            token.clear();
        } else {
            token += c;
        }
    }
    // The second token must match a direction word exactly; any other word, or a header of one
    // token, leaves "TD".
    if (tokens.size() >= 2) {
        for (const char* direction : {"LR", "RL", "BT", "TB", "TD"})
            if (tokens[1] == direction) out.direction = direction;
    }
    return out;
}

// Foreground, border, line and arrow end up with a colour, the caller's or the default. Corner and
// junction, and accent and bg when asked for, stay unset if the map lacks them, so code using the
// theme must handle their absence.
types::AsciiTheme resolveAsciiTheme(const std::map<std::string, std::string>& colours, bool includeExtras) {
    auto get = [&](const char* key) -> std::optional<std::string> {
        auto it = colours.find(key);
        if (it == colours.end()) return std::nullopt;
        return it->second;
    };
    const types::AsciiTheme& defaults = ansi::DEFAULT_ASCII_THEME();
    types::AsciiTheme theme;
    theme.fg = get("fg").value_or(defaults.fg);
    theme.border = get("border").value_or(defaults.border);
    theme.line = get("line").value_or(defaults.line);
    theme.arrow = get("arrow").value_or(defaults.arrow);
    theme.corner = get("corner");
    theme.junction = get("junction");
    if (includeExtras) {
        theme.accent = get("accent");
        theme.bg = get("bg");
    }
    return theme;
}

std::string canvasToText(const types::Canvas& canvas, const types::RoleCanvas& roles, types::ColorMode mode,
                         const types::AsciiTheme& theme) {
    return canvasToString(canvas, CanvasToStringOptions{roles, mode, theme});
}

converter::SubgraphInputRef convertSubgraph(const dravix::types::SubgraphRef& subgraph) {
    // Nesting is as deep as the source makes it: copy the tree with a stack.
    auto copy = [](const dravix::types::MermaidSubgraph& s) {
        std::optional<std::string> direction;
        if (s.direction) direction = std::string(base::rawValue(*s.direction));
        return std::make_shared<converter::MermaidSubgraphInput>(
            labelText(s.label), s.nodeIds, std::vector<converter::SubgraphInputRef>{}, direction, s.id);
    };
    if (!subgraph) return nullptr;
    auto root = copy(*subgraph);
    // Pairs each source group with its copy. The raw pointers stay valid while the children lists
    // grow, because those lists hold shared pointers and the groups themselves do not move.
    std::vector<std::pair<const dravix::types::MermaidSubgraph*, converter::MermaidSubgraphInput*>> stack{
        {subgraph.get(), root.get()}};
    while (!stack.empty()) {
        // The pair is copied out, not referenced, because the pop destroys the stack entry.
        auto [from, to] = stack.back();
        stack.pop_back();
        // All children are attached in one go when their parent is taken off the stack, so they
        // keep their source order even though the stack visits the last one first. For children A
        // and B, B is expanded before A, yet the list still reads A, B.
        for (const auto& child : from->children) {
            if (!child) continue;
            to->children.push_back(copy(*child));
            stack.emplace_back(child.get(), to->children.back().get());
        }
    }
    return root;
}

// The pairs come out sorted by the map's keys, not in the order they were written.
std::vector<std::pair<std::string, std::string>> classAssignmentList(
    const std::map<std::string, std::string>& assignments) {
    return {assignments.begin(), assignments.end()};
}

std::shared_ptr<converter::AsciiGraph> buildFlowGraph(const ParsedMermaid& parsed, const types::AsciiConfig& config) {
    converter::MermaidGraphInput input;
    const auto* model = std::get_if<ModelGraph>(&parsed.graph.payload);
    // A payload that is not a flowchart model is converted from an empty input, so callers still
    // get a graph object.
    if (!model) return converter::convertToAsciiGraph(input, config);
    for (const auto& [id, node] : model->nodesInOrder)
        input.nodes.push_back({id, {labelText(node.label), std::string(base::rawValue(node.shape))}});
    for (const auto& edge : model->edges) {
        // An edge without a label stays distinct from one whose label is empty.
        std::optional<std::string> label;
        if (edge.label) label = labelText(*edge.label);
        input.edges.push_back({edge.source, edge.target, std::move(label), std::string(base::rawValue(edge.style)),
                               edge.hasArrowStart, edge.hasArrowEnd});
    }
    for (const auto& subgraph : model->subgraphs)
        if (auto converted = convertSubgraph(subgraph)) input.subgraphs.push_back(std::move(converted));
    input.classAssignments = classAssignmentList(model->classAssignments);
    input.classDefs = model->classDefs;
    return converter::convertToAsciiGraph(input, config);
}

// Returns the copy and also files it under its key for the later lookups; a second node with the
// same name and index would replace the first in the map.
types::AsciiNode makeDrawNode(const converter::AsciiNode& node, std::map<std::string, types::AsciiNode>& nodeMap) {
    // The values are matched to fields by position, so this list must follow the order of
    // declaration in types::AsciiNode.
    types::AsciiNode copy{node.name,         node.displayLabel, node.shape, node.index,          node.gridCoord,
                          node.drawingCoord, node.drawing,      node.drawn, node.styleClassName, node.styleClass};
    nodeMap[nodeKey(node.name, node.index)] = copy;
    return copy;
}

types::AsciiEdge makeDrawEdge(const converter::AsciiEdge& edge,
                              const std::map<std::string, types::AsciiNode>& nodeMap) {
    // An end found in the map brings its coordinates and drawing along. One that is not found gets
    // just its name, label, shape and index, leaving its placement unset.
    auto end = [&](const converter::AsciiNode& node) {
        auto found = nodeMap.find(nodeKey(node.name, node.index));
        if (found != nodeMap.end()) return found->second;
        types::AsciiNode fresh;
        fresh.name = node.name;
        fresh.displayLabel = node.displayLabel;
        fresh.shape = node.shape;
        fresh.index = node.index;
        return fresh;
    };
    types::AsciiEdge out;
    out.from = end(*edge.from);
    out.to = end(*edge.to);
    out.text = edge.text;
    out.path = edge.path;
    out.labelLine = edge.labelLine;
    out.startDir = edge.startDir;
    out.endDir = edge.endDir;
    // Both a missing style and a style word the enum does not know fall back to solid.
    out.style =
        base::fromRawValue<types::AsciiEdgeStyle>(edge.style.value_or("solid")).value_or(types::AsciiEdgeStyle::solid);
    out.hasArrowStart = edge.hasArrowStart;
    out.hasArrowEnd = edge.hasArrowEnd;
    return out;
}

// Copies the canvas, so the source graph can still be used whole. The overload below is for
// callers that are done with it.
types::AsciiGraph makeDrawGraph(const converter::AsciiGraph& graph) {
    return copyToDrawGraph(graph, Canvas(graph.canvas));
}

types::AsciiGraph makeDrawGraph(converter::AsciiGraph&& graph) {
    // The canvas is as large as the drawing: moved, not copied.
    Canvas canvas = std::move(graph.canvas);
    // A moved-from canvas has no defined content, so the source graph is given a fresh minimal
    // one. Its nodes, edges and frames stay as they were, since they are copied from a const
    // reference.
    graph.canvas = mkCanvas(0, 0);
    return copyToDrawGraph(graph, std::move(canvas));
}

}  // namespace dravix::ascii::index

namespace dravix::ascii {

// The numbers are a contract with kindName, which uses them as table positions, and with the
// switch in renderMermaidASCII. A new kind needs an entry in all three places, or it is named and
// drawn as a flowchart. State diagrams share 0 with flowcharts because both go through the same
// pipeline.
int detectDiagramKind(std::string_view source) {
    // The same rule as the image and SVG roads, so a source that draws there
    // draws here too.
    switch (MermaidParser::detectType(source)) {
        case DiagramType::sequenceDiagram:
            return 1;
        case DiagramType::classDiagram:
            return 2;
        case DiagramType::erDiagram:
            return 3;
        case DiagramType::xyChart:
            return 4;
        case DiagramType::flowchart:
        case DiagramType::stateDiagram:
            break;
    }
    return 0;
}

}  // namespace dravix::ascii
