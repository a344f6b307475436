// The one entry of text-art output: Mermaid source and render options in,
// finished text out. Detects the diagram kind and runs the flowchart and
// state-diagram pipeline (parse, convert, grid layout, copy, draw, flip for
// bottom-to-top, colour); also the adapters between the pipeline's models.
#pragma once

#include "diagrams/model/MermaidGraph.h"
#include "diagrams/textart/Converter.h"
#include "diagrams/textart/Draw.h"
#include "diagrams/textart/Types.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace dravix::ascii::index {

// The caller names colour modes with the drawers' own enumeration.
using AsciiThemeColorMode = types::ColorMode;

struct ExplicitColorMode {
    AsciiThemeColorMode mode = AsciiThemeColorMode::none;
    bool operator==(const ExplicitColorMode&) const = default;
};
// Asks for no colour: the entry never guesses from the terminal.
struct AutoColorMode {
    bool operator==(const AutoColorMode&) const = default;
};
using AsciiColorModeOption = std::variant<ExplicitColorMode, AutoColorMode>;

// The caller's colours by role key: "fg", "border", "line", "arrow",
// "corner", "junction" (and "accent", "bg" for XY charts).
struct AsciiTheme {
    std::map<std::string, std::string> values;

    // A copy with every entry of the other's values set into it.
    AsciiTheme merged(const std::optional<AsciiTheme>& other) const;
    bool operator==(const AsciiTheme&) const = default;
};

// Absent fields take the defaults: Unicode, paddings 5 and 5, box border
// padding 1, no colour. Paddings below 0 count as 0.
struct AsciiRenderOptions {
    std::optional<bool> useAscii;
    std::optional<std::int64_t> paddingX;
    std::optional<std::int64_t> paddingY;
    std::optional<std::int64_t> boxBorderPadding;
    std::optional<AsciiColorModeOption> colorMode;
    std::optional<AsciiTheme> theme;
};

struct ParsedMermaid {
    std::string direction;  // "LR", "RL", "BT", "TB" or "TD"
    dravix::MermaidGraph graph;
};

struct AsciiGraphModel {
    std::shared_ptr<converter::AsciiGraph> flowGraph;
    types::AsciiGraph drawGraph;
};

const AsciiTheme& DEFAULT_ASCII_THEME();

// The text art of the source; the parser's error reaches the caller
// unchanged. A diagram whose text art would be blank throws
// NothingToDrawError.
std::string renderMermaidASCII(std::string_view source, const AsciiRenderOptions& options = {});
std::string renderMermaidAscii(std::string_view source, const AsciiRenderOptions& options = {});
std::string renderDiagramText(std::string_view source, const AsciiRenderOptions& options = {});

// A flowchart or state diagram drawn as renderMermaidASCII draws it, with
// where its pieces went, for those who read a drawing back: the drawing
// graph (its canvas finished, turned for a bottom-to-top diagram), the
// geometry in the same cells, and the text without colour.
struct FlowchartDrawing {
    types::AsciiGraph graph;
    DrawnGeometry geometry;
    std::string text;
};
FlowchartDrawing drawFlowchart(std::string_view source, const AsciiRenderOptions& options = {});

// "flowchart", "sequence", "class", "er" or "xychart".
std::string detectDiagramType(std::string_view source);
// Parses a flowchart or state source and reads the direction token of its
// header statement.
ParsedMermaid parseMermaidWithDirection(std::string_view source);
types::AsciiTheme resolveAsciiTheme(const std::map<std::string, std::string>& colours, bool includeExtras);
std::string canvasToText(const types::Canvas& canvas, const types::RoleCanvas& roles, types::ColorMode mode,
                         const types::AsciiTheme& theme);

// Model adapters.
std::shared_ptr<converter::AsciiGraph> buildFlowGraph(const ParsedMermaid& parsed, const types::AsciiConfig& config);
converter::SubgraphInputRef convertSubgraph(const dravix::types::SubgraphRef& subgraph);
std::vector<std::pair<std::string, std::string>> classAssignmentList(
    const std::map<std::string, std::string>& assignments);
types::AsciiGraph makeDrawGraph(const converter::AsciiGraph& graph);
// The same, taking the layout graph's canvas instead of copying it; the
// layout graph keeps a one-cell canvas.
types::AsciiGraph makeDrawGraph(converter::AsciiGraph&& graph);
types::AsciiNode makeDrawNode(const converter::AsciiNode& node, std::map<std::string, types::AsciiNode>& nodeMap);
types::AsciiEdge makeDrawEdge(const converter::AsciiEdge& edge, const std::map<std::string, types::AsciiNode>& nodeMap);

}  // namespace dravix::ascii::index

namespace dravix::ascii {
// 0 flowchart (state diagrams included), 1 sequence, 2 class, 3 ER, 4 XY
// chart, by MermaidParser::detectType.
int detectDiagramKind(std::string_view source);
}  // namespace dravix::ascii
