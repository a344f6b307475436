// Node outlines of flowcharts and state diagrams by shape name, and the
// drawing of one node: its filled and stroked outline in theme or inline
// colours, the extra strokes of some shapes, and the start and end
// pseudostates.
#pragma once

#include "diagrams/draw/DiagramTheme.h"
#include "diagrams/draw/DrawingContext.h"
#include "diagrams/draw/RenderConfig.h"

#include <string_view>

namespace dravix {

class NodeShapeRenderer {
public:
    explicit NodeShapeRenderer(RenderConfig config) : config_(config) {}

    // The outline of the shape within the rectangle; names are compared
    // exactly, and a name not known draws the rectangle.
    Path shapePath(std::string_view shape, const Rect& rect) const;
    // The outline of "asymmetric": the left side pointed at mid-height.
    Path asymmetricPath(const Rect& rect) const;
    void drawNode(std::string_view shape, const Rect& rect, DrawingContext& context, const DiagramTheme& theme,
                  const DiagramTheme::InlineStyle& style) const;
    // The extra strokes of "subroutine", "doublecircle" and "cylinder".
    void drawShapeDecorations(std::string_view shape, DrawingContext& context, const DiagramTheme& theme,
                              const DiagramTheme::InlineStyle& style, const Rect& rect) const;

    const RenderConfig& config() const { return config_; }

private:
    RenderConfig config_;
};

// The outline of "hexagon": the left and right sides pointed, each point a
// quarter of the height deep.
Path hexagonPath(const Rect& rect);

}  // namespace dravix
