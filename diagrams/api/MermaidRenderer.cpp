// The static facade: thin forwards to the roads below.
#include "diagrams/api/MermaidRenderer.h"

#include "diagrams/api/GraphLayout.h"
#include "diagrams/api/MermaidImageRenderer.h"
#include "diagrams/model/MermaidParser.h"

#include <algorithm>
#include <cmath>

namespace dravix::MermaidRenderer {

// Each call takes all it needs from its arguments and keeps nothing for the next one. Source text
// goes through the parser and GraphLayout, through a MermaidImageRenderer, which drawing and SVG
// build afresh with documentLayoutConfig, or to the text-art entry. The image, SVG and text-art
// calls that return futures run their synchronous namesakes on another thread, so both forms share
// one path.
MermaidGraph parse(std::string_view source) {
    return MermaidParser::parse(source);
}

PositionedGraph layout(std::string_view source, const LayoutConfig& config) {
    return GraphLayout(config).layout(parse(source));
}

std::optional<DiagramImage> renderImage(std::string_view source, const DiagramTheme& theme, double scale) {
    return MermaidImageRenderer::renderImage(source, theme, scale);
}

std::optional<DiagramImage> renderImageFitting(std::string_view source, const DiagramTheme& theme, Size size) {
    return MermaidImageRenderer::renderImageFitting(source, theme, size);
}

// Prepared as on the image road, so a diagram with nothing to draw is
// refused here too.
void draw(std::string_view source, DrawingContext& context, const Rect& rect, const DiagramTheme& theme) {
    // Preparation is complete before render is called, so an exception from it leaves while the
    // context is still untouched. The temporary renderer and prepared diagram live until the end
    // of this statement, which covers the drawing.
    MermaidImageRenderer(theme, documentLayoutConfig).prepare(source).render(context, rect);
}

void draw(std::string_view source, cairo_t* cairo, const Rect& rect, const DiagramTheme& theme) {
    MermaidImageRenderer(theme, documentLayoutConfig).prepare(source).render(cairo, rect);
}

std::string renderSVG(std::string_view source, const DiagramTheme& theme) {
    return MermaidImageRenderer(theme, documentLayoutConfig).renderSVG(source);
}

std::string renderASCII(std::string_view source, const DiagramTheme& theme) {
    ascii::index::AsciiRenderOptions options;
    options.theme = asciiTheme(theme);
    return ascii::index::renderDiagramText(source, options);
}

std::future<std::optional<DiagramImage>> renderImageAsync(std::string source, DiagramTheme theme, double scale) {
    // The closure owns the text and the theme, because renderImage takes a view and a reference
    // that must outlive the caller's own copies. A future from std::async waits in its destructor,
    // so dropping the result makes the call block until the image is done.
    return std::async(std::launch::async, [source = std::move(source), theme = std::move(theme), scale] {
        return renderImage(source, theme, scale);
    });
}

std::future<std::string> renderSVGAsync(std::string source, DiagramTheme theme) {
    return std::async(std::launch::async,
                      [source = std::move(source), theme = std::move(theme)] { return renderSVG(source, theme); });
}

std::future<std::string> renderASCIIAsync(std::string source, DiagramTheme theme) {
    return std::async(std::launch::async,
                      [source = std::move(source), theme = std::move(theme)] { return renderASCII(source, theme); });
}

std::future<PreparedDiagram> prepareAsync(std::string source, DiagramTheme theme) {
    return std::async(std::launch::async, [source = std::move(source), theme = std::move(theme)] {
        return MermaidImageRenderer(theme, documentLayoutConfig).prepare(source);
    });
}

std::string hexColor(const Color& color) {
    auto component = [](double value) {
        // Not-a-number passes through clamp unchanged and has no defined conversion to int, so it
        // is caught first. Clamping comes before the cast for the same reason: 1.2 gives 306 and
        // then 255, while 0.5 gives 127.5 and then 127.
        const double scaled = std::trunc(value * 255);
        return std::isnan(scaled) ? 0 : static_cast<int>(std::clamp(scaled, 0.0, 255.0));
    };
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text = "#";
    for (const double value : {color.red, color.green, color.blue}) {
        const int c = component(value);
        // The high four bits give the first digit: 127 is 7 and 15, written "7F".
        text += digits[c >> 4];
        text += digits[c & 0xF];
    }
    return text;
}

ascii::index::AsciiTheme asciiTheme(const DiagramTheme& theme) {
    const std::string foreground = hexColor(theme.foreground);
    // Arrows reuse this value, so they follow the line colour; a missing border takes the
    // foreground even when a line colour is set.
    const std::string line = theme.line ? hexColor(*theme.line) : foreground;
    return {{
        {"fg", foreground},
        {"border", theme.border ? hexColor(*theme.border) : foreground},
        {"line", line},
        {"arrow", line},
    }};
}

}  // namespace dravix::MermaidRenderer
