// The document's side of the diagram module: Mermaid source to a picture in
// a diagram theme. Parsing is in place; drawing arrives with the diagram
// drawing renderer, and until then a diagram yields no picture, so its
// placeholder stays in the text.
#pragma once

#include "app/shell/AppearanceTypes.h"
#include "diagrams/model/MermaidGraph.h"

#include <QImage>

#include <optional>
#include <string>
#include <string_view>

namespace folivo {

// A diagram colour preset, known by its name until the drawing renderer's
// themes replace it.
struct DiagramTheme {
    std::string name;

    static DiagramTheme githubLight() { return {"github-light"}; }
    static DiagramTheme githubDark() { return {"github-dark"}; }
    static DiagramTheme zincLight() { return {"zinc-light"}; }
    static DiagramTheme gruvboxLight() { return {"gruvbox-light"}; }
    static DiagramTheme tokyoNight() { return {"tokyo-night"}; }

    friend bool operator==(const DiagramTheme&, const DiagramTheme&) = default;
};

struct MarkdownMermaidDiagramView {
    // The preset that draws diagrams in a document theme's colours.
    static DiagramTheme diagramTheme(MarkdownTheme theme);
};

class MermaidImageRenderer {
public:
    MermaidImageRenderer(DiagramTheme theme, dravix::LayoutConfig layoutConfig)
        : theme_(std::move(theme)), layoutConfig_(layoutConfig) {}

    // Pixels per point of the pictures.
    double scale = 2.0;

    // The diagram drawn at `scale` (the renderer's own when none is given),
    // or nothing when no picture can be made. Throws the parser's error for
    // source that does not parse. May run on any thread.
    std::optional<QImage> render(std::string_view code, std::optional<double> scale = std::nullopt) const;

    const DiagramTheme& theme() const { return theme_; }
    const dravix::LayoutConfig& layoutConfig() const { return layoutConfig_; }

private:
    DiagramTheme theme_;
    dravix::LayoutConfig layoutConfig_;
};

}  // namespace folivo
