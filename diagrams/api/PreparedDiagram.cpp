// The prepared diagram's render action.
#include "diagrams/api/PreparedDiagram.h"

#include "diagrams/draw/CairoDrawingContext.h"
#include "diagrams/draw/RenderConfig.h"

#include <algorithm>

namespace dravix {

// Drawing needs a renderer and a positioned graph, which the constructor joins once in a constant
// state shared by copies. Each render call then adds just a context and a rectangle, and the Cairo
// form wraps its handle before taking the same path.
struct PreparedDiagram::State {
    DiagramRenderer renderer;
    PositionedGraph graph;
};

// The bounds are initialised before the graph is moved into the state, following the members'
// declaration order; swapping those would read a moved-from graph. A 0 by 0 graph gets 1 by 1
// bounds but keeps its own size.
PreparedDiagram::PreparedDiagram(PositionedGraph graph, const DiagramTheme& theme)
    : bounds_{0, 0, std::max(graph.width, 1.0), std::max(graph.height, 1.0)},
      state_(std::make_shared<const State>(State{DiagramRenderer(theme, RenderConfig()), std::move(graph)})) {}

void PreparedDiagram::render(DrawingContext& context, const Rect& rect) const {
    state_->renderer.draw(state_->graph, context, rect);
}

void PreparedDiagram::render(cairo_t* cairo, const Rect& rect) const {
    CairoDrawingContext context(cairo);
    render(context, rect);
}

void PreparedDiagram::renderDiagram(DrawingContext& context, const Rect& rect) const {
    state_->renderer.drawDiagram(state_->graph, context, rect);
}

const DiagramTheme& PreparedDiagram::theme() const {
    return state_->renderer.theme();
}

const PositionedGraph& PreparedDiagram::graph() const {
    return state_->graph;
}

}  // namespace dravix
