// How the reader shows Mermaid diagrams in a document's colours: the diagram
// theme of each document theme, and the live view of one Mermaid block (the
// diagram hosted at full width, at least 120 points high, 6 points of space
// above and below).
#pragma once

#include "app/shell/AppearanceTypes.h"
#include "diagrams/draw/DiagramTheme.h"

#include <string>

class QWidget;

namespace folivo {

struct MarkdownMermaidDiagramView {
    std::string code;
    MarkdownTheme markdownTheme = MarkdownTheme::githubLight;

    // The preset, unchanged, that draws diagrams in a document theme's
    // colours.
    static dravix::DiagramTheme diagramTheme(MarkdownTheme theme);

    static constexpr double minimumHeight = 120;
    static constexpr double verticalPadding = 6;

    // A new widget showing the block; what the diagram view reports (an
    // error, the bounds) is dropped: a source that does not draw leaves an
    // empty area of the minimum height.
    QWidget* body(QWidget* parent = nullptr) const;
};

}  // namespace folivo
