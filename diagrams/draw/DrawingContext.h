// The drawing operations the diagram renderer paints with: a graphics state
// (transform, colours, line settings, alpha) that is saved and restored as a
// stack, path filling and stroking, and upright text measured and drawn in a
// font. CairoDrawingContext paints with Cairo and Pango; tests record.
#pragma once

#include "diagrams/draw/Color.h"
#include "diagrams/draw/DiagramFont.h"
#include "diagrams/draw/Geometry.h"
#include "diagrams/draw/Path.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace dravix {

enum class LineCap : std::uint8_t { butt, round, square };
enum class LineJoin : std::uint8_t { miter, round, bevel };
enum class FillRule : std::uint8_t { nonZero, evenOdd };

// One line of text as typeset: the width of its ink and the ascent and
// descent of its line box above and below the baseline.
struct TextLineMetrics {
    double width = 0;
    double ascent = 0;
    double descent = 0;
    bool operator==(const TextLineMetrics&) const = default;
};

class DrawingContext {
public:
    virtual ~DrawingContext() = default;

    // A fresh context has the identity transform, black fill and stroke,
    // line width 1, butt caps, mitre joins, no dashes and alpha 1.
    virtual void saveState() = 0;
    // Does nothing when nothing is saved.
    virtual void restoreState() = 0;

    virtual void translate(double tx, double ty) = 0;
    virtual void scale(double sx, double sy) = 0;
    virtual void rotate(double radians) = 0;

    virtual void setFillColor(const Color& color) = 0;
    virtual void setStrokeColor(const Color& color) = 0;
    virtual void setLineWidth(double width) = 0;
    virtual void setLineCap(LineCap cap) = 0;
    virtual void setLineJoin(LineJoin join) = 0;
    // An empty list of lengths draws solid lines.
    virtual void setLineDash(double phase, const std::vector<double>& lengths) = 0;
    // Multiplies the alpha of everything painted afterwards.
    virtual void setAlpha(double alpha) = 0;

    virtual void fillPath(const Path& path, FillRule rule) = 0;
    virtual void strokePath(const Path& path) = 0;
    // Fill, then stroke, as one operation.
    virtual void fillAndStrokePath(const Path& path, FillRule rule) = 0;

    // The size of one line of text as a box: its advance width and the
    // height of its line.
    virtual Size measureText(std::string_view text, const DiagramFont& font) = 0;
    // One line of text upright in the current user space, its line box's
    // top-left corner at the box's top-left corner; not clipped to the box.
    virtual void drawText(std::string_view text, const DiagramFont& font, const Color& color, const Rect& box) = 0;

    virtual TextLineMetrics measureTextLine(std::string_view text, const DiagramFont& font) = 0;
    // One line of text with its baseline starting at the point.
    virtual void drawTextLine(std::string_view text, const DiagramFont& font, const Color& color, Point origin) = 0;

    // Conveniences over the operations above.
    void fillRect(const Rect& rect);
    void strokeRect(const Rect& rect);
    void fillEllipse(const Rect& rect);
    void strokeEllipse(const Rect& rect);
    void strokeLine(Point from, Point to);
};

}  // namespace dravix
