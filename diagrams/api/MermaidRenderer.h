// One-call access to everything the module makes from Mermaid source: the
// parsed graph, the positioned graph, images, drawing into a caller's
// context, SVG text and text art; the long-running ones also on another
// thread. It adds no pipeline of its own: images and SVG come from
// MermaidImageRenderer, layout from GraphLayout, text art from the text-art
// entry. Errors pass through unchanged, in both forms.
#pragma once

#include "diagrams/api/DiagramImage.h"
#include "diagrams/api/PreparedDiagram.h"
#include "diagrams/draw/DiagramTheme.h"
#include "diagrams/draw/DrawingContext.h"
#include "diagrams/draw/Geometry.h"
#include "diagrams/model/MermaidGraph.h"
#include "diagrams/model/PositionedGraph.h"
#include "diagrams/textart/Index.h"

#include <array>
#include <future>
#include <optional>
#include <string>
#include <string_view>

typedef struct _cairo cairo_t;

namespace dravix::MermaidRenderer {

inline constexpr std::string_view version = "0.1.1";
inline constexpr std::array<DiagramType, 6> supportedTypes{
    DiagramType::flowchart,    DiagramType::stateDiagram, DiagramType::sequenceDiagram,
    DiagramType::classDiagram, DiagramType::erDiagram,    DiagramType::xyChart,
};

MermaidGraph parse(std::string_view source);
// The only operation that takes the caller's spacings.
PositionedGraph layout(std::string_view source, const LayoutConfig& config);
// With the document's layout configuration (40, 28, 48, 20).
std::optional<DiagramImage> renderImage(std::string_view source,
                                        const DiagramTheme& theme = DiagramTheme::defaultTheme(), double scale = 2);
std::optional<DiagramImage> renderImageFitting(std::string_view source, const DiagramTheme& theme, Size size);
// Parses and lays out, then draws into the rectangle as the context's
// transform stands: the background unless the theme is transparent, the
// diagram scaled to fit and centred. Nothing is drawn when parsing or layout
// throws, or when the diagram has nothing to draw (NothingToDrawError).
void draw(std::string_view source, DrawingContext& context, const Rect& rect,
          const DiagramTheme& theme = DiagramTheme::defaultTheme());
void draw(std::string_view source, cairo_t* cairo, const Rect& rect,
          const DiagramTheme& theme = DiagramTheme::defaultTheme());
std::string renderSVG(std::string_view source, const DiagramTheme& theme = DiagramTheme::defaultTheme());
// Without colour codes; the theme's colours go into the text-art theme.
std::string renderASCII(std::string_view source, const DiagramTheme& theme = DiagramTheme::defaultTheme());

// Each runs on a thread of its own and runs to its end; the future gives the
// result or throws the error of the synchronous form.
std::future<std::optional<DiagramImage>> renderImageAsync(std::string source,
                                                          DiagramTheme theme = DiagramTheme::defaultTheme(),
                                                          double scale = 2);
std::future<std::string> renderSVGAsync(std::string source, DiagramTheme theme = DiagramTheme::defaultTheme());
std::future<std::string> renderASCIIAsync(std::string source, DiagramTheme theme = DiagramTheme::defaultTheme());
std::future<PreparedDiagram> prepareAsync(std::string source, DiagramTheme theme = DiagramTheme::defaultTheme());

// "#RRGGBB" of a colour, each component times 255, truncated toward zero
// and clamped to 0-255 (a component that is not a number counts as 0);
// alpha is not written.
std::string hexColor(const Color& color);
// The text-art theme of a diagram theme: "fg", "border", "line" and
// "arrow", the border and line colours falling back to the foreground.
ascii::index::AsciiTheme asciiTheme(const DiagramTheme& theme);

}  // namespace dravix::MermaidRenderer
