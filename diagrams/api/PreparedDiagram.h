// A diagram parsed, laid out and bound to a drawing renderer, so that drawing
// it again needs neither: its bounds and a render action. Copies share the
// renderer and the positioned graph; they stay valid and unchanged whatever
// happens to whoever made them.
#pragma once

#include "diagrams/draw/DiagramRenderer.h"
#include "diagrams/draw/DiagramTheme.h"
#include "diagrams/draw/DrawingContext.h"
#include "diagrams/draw/Geometry.h"
#include "diagrams/model/PositionedGraph.h"

#include <memory>

typedef struct _cairo cairo_t;

namespace dravix {

class PreparedDiagram {
public:
    // Bounds at the origin, the graph's size with each side at least 1; the
    // renderer is made from the theme and the default metrics.
    PreparedDiagram(PositionedGraph graph, const DiagramTheme& theme);

    const Rect& bounds() const { return bounds_; }

    // Fills the rectangle with the theme's background unless the theme is
    // transparent, then draws the diagram scaled to fit and centred in it, in
    // the context's coordinates as they stand (y growing downward).
    void render(DrawingContext& context, const Rect& rect) const;
    void render(cairo_t* cairo, const Rect& rect) const;
    // The diagram alone, for callers that paint the background themselves.
    void renderDiagram(DrawingContext& context, const Rect& rect) const;

    const DiagramTheme& theme() const;
    const PositionedGraph& graph() const;

    // True for copies of one preparation.
    bool sharesStateWith(const PreparedDiagram& other) const { return state_ == other.state_; }

private:
    struct State;
    Rect bounds_;
    std::shared_ptr<const State> state_;
};

}  // namespace dravix
