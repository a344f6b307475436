// Mermaid pictures for documents.
#include "app/render/MermaidImageRenderer.h"

#include "diagrams/model/MermaidParser.h"

namespace folivo {

// Picks a diagram colour preset for each document theme and runs Mermaid source through the
// parser, answering with an empty optional when the parse succeeds.
DiagramTheme MarkdownMermaidDiagramView::diagramTheme(MarkdownTheme theme) {
    switch (theme) {
        case MarkdownTheme::githubLight:
            return DiagramTheme::githubLight();
        case MarkdownTheme::githubDark:
            return DiagramTheme::githubDark();
        case MarkdownTheme::docc:
            return DiagramTheme::zincLight();
        case MarkdownTheme::sepia:
            return DiagramTheme::gruvboxLight();
        case MarkdownTheme::oled:
            return DiagramTheme::tokyoNight();
    }
    // Reached only by a value outside the cases above, which then gets the same preset as docc.
    return DiagramTheme::zincLight();
}

std::optional<QImage> MermaidImageRenderer::render(std::string_view code, std::optional<double>) const {
    // Parse errors reach the caller as they will once drawing exists.
    dravix::MermaidParser::parse(code);
    return std::nullopt;
}

}  // namespace folivo
