// Draws laid-out diagrams of every kind into a rectangle of a drawing
// context, scaled uniformly to fit and centred. One renderer per prepared
// diagram, made from a theme and the metrics; it holds no mutable state and
// leaves the context's graphics state as it found it.
#pragma once

#include "diagrams/draw/DiagramTheme.h"
#include "diagrams/draw/DrawingContext.h"
#include "diagrams/draw/EdgeRenderer.h"
#include "diagrams/draw/LabelRenderer.h"
#include "diagrams/draw/NodeShapeRenderer.h"
#include "diagrams/draw/RenderConfig.h"
#include "diagrams/model/PositionedGraph.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

typedef struct _cairo cairo_t;

namespace dravix {

class DiagramRenderer {
public:
    DiagramRenderer(DiagramTheme theme, RenderConfig config);

    // The background (unless the theme is transparent), then the entry of
    // the graph's kind. A target rectangle without a finite, positive area,
    // or a diagram size that is not finite, draws nothing.
    void draw(const PositionedGraph& graph, DrawingContext& context, const Rect& rect) const;
    // The same into a Cairo context.
    void draw(const PositionedGraph& graph, cairo_t* cairo, const Rect& rect) const;
    // The entry of the graph's kind alone, over what the context holds: for
    // callers that paint the background themselves, once, over a larger area.
    void drawDiagram(const PositionedGraph& graph, DrawingContext& context, const Rect& rect) const;

    // The entries of each kind, without background; content of another kind
    // (and a diagram without nodes, actors, classes or entities) draws
    // nothing.
    void drawFlowchart(const PositionedGraph& graph, DrawingContext& context, const Rect& rect) const;
    void drawSequenceDiagram(const PositionedGraph& graph, DrawingContext& context, const Rect& rect) const;
    void drawClassDiagram(const PositionedGraph& graph, DrawingContext& context, const Rect& rect) const;
    void drawErDiagram(const PositionedGraph& graph, DrawingContext& context, const Rect& rect) const;
    void drawXYChart(const PositionedGraph& graph, DrawingContext& context, const Rect& rect) const;

    // Flowcharts and state diagrams, in diagram coordinates.
    void drawFlowchartContents(DrawingContext& context, const std::vector<PositionedGroupPayload>& groups,
                               const std::vector<PositionedEdgePayload>& edges,
                               const std::vector<PositionedNodePayload>& nodes) const;
    void drawGroupBoxes(const std::vector<PositionedGroupPayload>& groups, DrawingContext& context) const;
    void drawEdgeLabel(std::string_view text, DrawingContext& context, Point position) const;
    void drawGroupLabels(const std::vector<PositionedGroupPayload>& groups, DrawingContext& context) const;

    // Sequence diagrams.
    void drawSequenceContent(DrawingContext& context, const std::vector<PositionedSequenceBlock>& blocks,
                             const std::vector<SequenceLifeline>& lifelines,
                             const std::vector<PositionedSequenceMessage>& messages,
                             const std::vector<PositionedSequenceActor>& actors,
                             const std::vector<SequenceActivation>& activations,
                             const std::vector<PositionedSequenceNote>& notes) const;
    void drawSequenceArrowHead(std::string_view arrowHead, DrawingContext& context, Point tip, Point from) const;
    void drawActorFigure(const PositionedSequenceActor& actor, DrawingContext& context) const;

    // XY charts.
    void drawXYChartContent(DrawingContext& context, const PositionedXYChart& chart) const;
    // The colour of series `index`: the accent itself for 0, else the
    // palette step from the accent's hex text (the theme's accent when none
    // is given, "#3b82f6" when that has none).
    Color seriesColor(std::int64_t index, const std::optional<std::string>& accentHex,
                      const std::optional<std::string>& backgroundHex) const;

    // Class diagrams.
    void drawClassDiagramContents(DrawingContext& context, const std::vector<PositionedClassNode>& classes,
                                  const std::vector<PositionedClassRelationship>& relationships) const;
    void drawClassMarker(const PositionedClassRelationship& relationship, const std::vector<Point>& points,
                         DrawingContext& context) const;
    void drawClassMember(const ClassMember& member, DrawingContext& context, const RenderConfig& config, double x,
                         double y) const;

    // ER diagrams.
    void drawErDiagramContents(DrawingContext& context, const std::vector<PositionedErEntity>& entities,
                               const std::vector<PositionedErRelationship>& relationships) const;
    // The cardinality mark at end point p of a line whose neighbour is q.
    void drawCrowsFoot(std::string_view cardinality, DrawingContext& context, Point p, Point q) const;

    const DiagramTheme& theme() const { return theme_; }
    const RenderConfig& config() const { return config_; }
    const NodeShapeRenderer& shapeRenderer() const { return shapeRenderer_; }
    const EdgeRenderer& edgeRenderer() const { return edgeRenderer_; }
    const LabelRenderer& labelRenderer() const { return labelRenderer_; }

private:
    // Fits (width, height), each at least 1, into the rectangle and runs the
    // body in diagram coordinates inside a saved state; nothing when the
    // rectangle or the size cannot give a finite, positive scale.
    template <class Body>
    void framed(double width, double height, DrawingContext& context, const Rect& rect, Body body) const;

    DiagramTheme theme_;
    RenderConfig config_;
    NodeShapeRenderer shapeRenderer_;
    EdgeRenderer edgeRenderer_;
    LabelRenderer labelRenderer_;
};

// The width of an inline "stroke-width": blanks trimmed, every "px" then
// every "pt" removed, the rest one finite, non-negative number.
std::optional<double> parseCssLength(std::string_view text);

// base x (1 - t) + other x t on red, green and blue; opaque.
Color blendColors(const Color& base, const Color& other, double t);

// Adds a smooth curve through the points, each moved down by `offset`, to
// the path: a natural cubic spline as cubic Bezier segments (a straight line
// for two points, a lone move for one); with `alongY` fitted along y, as a
// horizontal chart's line runs down its categories.
void addSplinePath(Path& path, const std::vector<Point>& points, double offset, bool alongY = false);

// The point halfway along a polyline by length; the origin for no points.
Point polylineMidpoint(const std::vector<Point>& points);

}  // namespace dravix
