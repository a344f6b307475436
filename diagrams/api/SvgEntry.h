// The SVG road: Mermaid source and render options to the text of one
// complete SVG document. Decodes character references, recognises the
// kind by the rule every road shares (MermaidParser::detectType), then runs
// that kind's parser, layout and SVG writer. Nothing is cached; errors of the
// parser, layout or writer reach the caller unchanged. A diagram that reads
// but has nothing to draw gives NothingToDrawError, not an empty SVG.
#pragma once

#include "diagrams/model/Theme.h"

#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <string_view>

namespace dravix::index {

// Every field optional: an absent one leaves the choice to the entry.
struct RenderOptions {
    std::optional<std::string> bg;  // "#FFFFFF" when absent
    std::optional<std::string> fg;  // "#27272A" when absent
    std::optional<std::string> line;
    std::optional<std::string> accent;
    std::optional<std::string> muted;
    std::optional<std::string> surface;
    std::optional<std::string> border;
    std::optional<std::string> font;  // "Inter" when absent
    std::optional<bool> transparent;  // no painted background when true
    std::optional<bool> interactive;  // XY charts only
    bool operator==(const RenderOptions&) const = default;
};

using DiagramColors = theme::DiagramColors;

enum class SvgDiagramKind : std::uint8_t { flowchartOrState, sequence, classDiagram, er, xyChart };

// The module's version as the SVG road reports it.
inline constexpr std::string_view version = "1.0.0";

std::string renderDiagramSvg(std::string_view source, const RenderOptions& options);
// The same on another thread; the future gives its text or throws its error.
std::future<std::string> renderDiagramSvgAsync(std::string source, RenderOptions options);
SvgDiagramKind detectSvgDiagramKind(std::string_view text);
DiagramColors svgColorsFromOptions(const RenderOptions& options);
// The one decoder of every road (MermaidParser::decodeEntities): a doubly
// encoded reference keeps one level.
std::string decodeCharacterReferences(std::string_view source);

}  // namespace dravix::index
