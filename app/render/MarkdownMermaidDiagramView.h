// How the reader shows Mermaid diagrams in a document's colours: the diagram
// theme of each document theme, what it says in place of a diagram that
// cannot be drawn, and the live view of one Mermaid block (the diagram hosted
// at full width, at least 120 points high, 6 points of space above and
// below).
#pragma once

#include "app/shell/AppearanceTypes.h"
#include "diagrams/api/MermaidDiagram.h"
#include "diagrams/draw/DiagramTheme.h"

#include <QString>

#include <optional>
#include <string>

class QWidget;

namespace folivo {

struct MarkdownMermaidDiagramView {
    std::string code;
    MarkdownTheme markdownTheme = MarkdownTheme::githubLight;

    // The preset, unchanged, that draws diagrams in a document theme's
    // colours.
    static dravix::DiagramTheme diagramTheme(MarkdownTheme theme);

    // What stands in place of a diagram that cannot be drawn: that it cannot,
    // and why: the bound it passes, or the first error the diagram module
    // found in its source; without an error, that its picture would be too
    // large even scaled down.
    static QString failureTitle();
    static QString failureReason(const std::optional<dravix::DiagramError>& error);

    static constexpr double minimumHeight = 120;
    static constexpr double verticalPadding = 6;

    // A new widget showing the block; a source that does not draw shows, in
    // an area of the minimum height, why.
    QWidget* body(QWidget* parent = nullptr) const;
};

}  // namespace folivo
