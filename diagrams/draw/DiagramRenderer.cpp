// The renderer's frame: dispatch by diagram kind, the fit-and-centre
// transform and the background. The body of each kind lives in a file of its
// own (DiagramRenderer*.cpp).
#include "diagrams/draw/DiagramRenderer.h"

#include "diagrams/draw/CairoDrawingContext.h"

#include <algorithm>
#include <cmath>

namespace dravix {

// The shape and edge renderers are built from the same config that is kept in config_, so all
// three work from equal metrics.
DiagramRenderer::DiagramRenderer(DiagramTheme theme, RenderConfig config)
    : theme_(std::move(theme)), config_(config), shapeRenderer_(config), edgeRenderer_(config) {}

template <class Body>
void DiagramRenderer::framed(double width, double height, DrawingContext& context, const Rect& rect, Body body) const {
    if (!rect.isFinite() || !std::isfinite(width) || !std::isfinite(height)) return;
    // The floor of 1 keeps the divisions below away from zero for an empty or flat diagram.
    const double w = std::max(width, 1.0), h = std::max(height, 1.0);
    // The smaller ratio lets both sides fit. A 200 x 100 diagram in a 400 x 400 rectangle gets
    // min(2, 4) = 2, and the 200 units left over in height are split into a ty of 100 from the top
    // edge.
    const double s = std::min(rect.width / w, rect.height / h);
    // A target without area gives no scale: nothing is drawn rather than a
    // collapsed transform that a context cannot invert.
    if (!std::isfinite(s) || !(s > 0)) return;
    const double tx = rect.minX() + (rect.width - w * s) * 0.5;
    const double ty = rect.minY() + (rect.height - h * s) * 0.5;
    context.saveState();
    // Translating before scaling keeps tx and ty in the units of the target; in the other order
    // they would be multiplied by s.
    context.translate(tx, ty);
    context.scale(s, s);
    body();
    context.restoreState();
}

void DiagramRenderer::draw(const PositionedGraph& graph, DrawingContext& context, const Rect& rect) const {
    // Checked ahead of the background, so an unusable rectangle gets no fill either.
    if (!rect.isFinite() || !(rect.width > 0) || !(rect.height > 0)) return;
    context.saveState();
    if (!theme_.transparent) {
        context.setFillColor(theme_.background);
        context.fillRect(rect);
    }
    drawDiagram(graph, context, rect);
    context.restoreState();
}

void DiagramRenderer::drawDiagram(const PositionedGraph& graph, DrawingContext& context, const Rect& rect) const {
    // There is no default branch: a type outside these cases draws nothing. State diagrams take
    // the flowchart path.
    switch (graph.diagram.type) {
        case DiagramType::flowchart:
        case DiagramType::stateDiagram:
            drawFlowchart(graph, context, rect);
            break;
        case DiagramType::sequenceDiagram:
            drawSequenceDiagram(graph, context, rect);
            break;
        case DiagramType::classDiagram:
            drawClassDiagram(graph, context, rect);
            break;
        case DiagramType::erDiagram:
            drawErDiagram(graph, context, rect);
            break;
        case DiagramType::xyChart:
            drawXYChart(graph, context, rect);
            break;
    }
}

void DiagramRenderer::draw(const PositionedGraph& graph, cairo_t* cairo, const Rect& rect) const {
    CairoDrawingContext context(cairo);
    draw(graph, context, rect);
}

void DiagramRenderer::drawFlowchart(const PositionedGraph& graph, DrawingContext& context, const Rect& rect) const {
    const std::vector<PositionedNodePayload>* nodes = graph.nodes();
    // Only the nodes are tested. Groups and edges are dereferenced below, so a graph that has
    // nodes must hold both of them, even if they are empty.
    if (!nodes || nodes->empty()) return;
    framed(graph.width, graph.height, context, rect,
           [&] { drawFlowchartContents(context, *graph.groups(), *graph.edges(), *nodes); });
}

void DiagramRenderer::drawSequenceDiagram(const PositionedGraph& graph, DrawingContext& context,
                                          const Rect& rect) const {
    const std::vector<PositionedSequenceActor>* actors = graph.actors();
    if (!actors || actors->empty()) return;
    // Blocks and messages are dereferenced and must exist whenever actors do. The lambda captures
    // by reference, which works because framed runs it before returning.
    framed(graph.width, graph.height, context, rect, [&] {
        drawSequenceContent(context, *graph.blocks(), graph.lifelines(), *graph.messages(), *actors,
                            graph.activations(), graph.notes());
    });
}

void DiagramRenderer::drawClassDiagram(const PositionedGraph& graph, DrawingContext& context, const Rect& rect) const {
    const std::vector<PositionedClassNode>* classes = graph.classes();
    // Classes decide whether anything is drawn; relationships alone are not enough, and they must
    // be present when classes are.
    if (!classes || classes->empty()) return;
    framed(graph.width, graph.height, context, rect,
           [&] { drawClassDiagramContents(context, *classes, *graph.classRelationships()); });
}

void DiagramRenderer::drawErDiagram(const PositionedGraph& graph, DrawingContext& context, const Rect& rect) const {
    const std::vector<PositionedErEntity>* entities = graph.entities();
    if (!entities || entities->empty()) return;
    framed(graph.width, graph.height, context, rect,
           [&] { drawErDiagramContents(context, *entities, *graph.erRelationships()); });
}

void DiagramRenderer::drawXYChart(const PositionedGraph& graph, DrawingContext& context, const Rect& rect) const {
    // The chart brings its own width and height, which are used for the fit in place of the
    // graph's. Only a missing chart is skipped, with no test for empty content.
    const PositionedXYChart* chart = graph.xyChart();
    if (!chart) return;
    framed(chart->width, chart->height, context, rect, [&] { drawXYChartContent(context, *chart); });
}

}  // namespace dravix
