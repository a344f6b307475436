// A diagram for screens that describe what they show as values: the wanted
// source, theme and spacings, and two bindings through which the owner
// learns the last error and the bounds of the prepared diagram. makeView
// makes the widget; updateView brings an existing one in line, preparing
// once per change, and writes the bindings on a later turn of the event
// loop, so the owner's state never changes while views are being updated.
#pragma once

#include "diagrams/api/MermaidDiagram.h"
#include "diagrams/qt/Binding.h"
#include "diagrams/qt/MermaidView.h"

#include <optional>
#include <string>

namespace dravix {

struct MermaidDiagramView {
    std::string source;
    DiagramTheme theme;
    LayoutConfig layoutConfig;
    Binding<std::optional<DiagramError>> parseError;
    Binding<Rect> diagramBounds;

    MermaidDiagramView(std::string source, DiagramTheme theme, LayoutConfig layoutConfig,
                       Binding<std::optional<DiagramError>> parseError, Binding<Rect> diagramBounds);
    // The diagram's source, theme and spacings, with constant bindings: the
    // view prepares anew and reports to no one.
    explicit MermaidDiagramView(const MermaidDiagram& diagram);

    // A new view holding this value's diagram, prepared once. Hosts then
    // call updateView with it, as with every later value.
    MermaidView* makeView(QWidget* parent = nullptr) const;
    // Theme, spacings and source, each set (and prepared) only when it
    // differs, in that order; then the bindings are written, queued.
    void updateView(MermaidView& view) const;
};

}  // namespace dravix
