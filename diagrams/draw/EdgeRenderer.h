// Edge lines in the dash pattern and width of their line style, and the
// markers at their ends (arrow, open chevron, circle, cross, diamond), each
// turned along the edge's first or last segment.
#pragma once

#include "diagrams/draw/DiagramTheme.h"
#include "diagrams/draw/DrawingContext.h"
#include "diagrams/draw/RenderConfig.h"

#include <vector>

namespace dravix {

// Dash lengths of the style, phase 0; empty for a continuous line.
std::vector<double> dashPattern(LineStyle style);
// 2 for thick lines, 1 for the others.
double widthFactor(LineStyle style);

class EdgeRenderer {
public:
    explicit EdgeRenderer(RenderConfig config) : config_(config) {}

    // One stroke through the points (fewer than two draw nothing), with
    // round caps and joins.
    void strokePolyline(const std::vector<Point>& points, const EdgeStyle& style, DrawingContext& context,
                        const DiagramTheme& theme) const;
    // The target marker, then the source marker.
    void drawArrowHeads(const std::vector<Point>& points, const EdgeStyle& style, DrawingContext& context,
                        const DiagramTheme& theme) const;
    // The stroke width of the style: its own, else the connector width
    // times the style's factor.
    double edgeWidth(const EdgeStyle& style) const;

    const RenderConfig& config() const { return config_; }

private:
    // One marker in its own axes: tip at the origin, body along negative x.
    void drawHead(ArrowHead kind, double width, DrawingContext& context) const;

    RenderConfig config_;
};

}  // namespace dravix
