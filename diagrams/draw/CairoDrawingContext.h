// The drawing context over a Cairo context, with Pango for text. It never
// lets invalid input put the Cairo context into its sticky error state: a
// transform that is not finite or not invertible suppresses drawing until the
// state it was made in is restored, and paths with coordinates that are not
// numbers are skipped. Text is laid out with hint metrics off and unrounded
// glyph positions, so widths are fractional and do not change with scale.
#pragma once

#include "diagrams/draw/DrawingContext.h"

#include <string>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;

namespace dravix {

class CairoDrawingContext final : public DrawingContext {
public:
    // Draws into `cairo`, which must outlive this object. A Cairo context
    // already in an error state makes every operation do nothing.
    explicit CairoDrawingContext(cairo_t* cairo);
    // Restores the states still saved, so the Cairo context is left as found.
    ~CairoDrawingContext() override;
    CairoDrawingContext(const CairoDrawingContext&) = delete;
    CairoDrawingContext& operator=(const CairoDrawingContext&) = delete;

    void saveState() override;
    void restoreState() override;
    void translate(double tx, double ty) override;
    void scale(double sx, double sy) override;
    void rotate(double radians) override;
    void setFillColor(const Color& color) override;
    void setStrokeColor(const Color& color) override;
    void setLineWidth(double width) override;
    void setLineCap(LineCap cap) override;
    void setLineJoin(LineJoin join) override;
    void setLineDash(double phase, const std::vector<double>& lengths) override;
    void setAlpha(double alpha) override;
    void fillPath(const Path& path, FillRule rule) override;
    void strokePath(const Path& path) override;
    void fillAndStrokePath(const Path& path, FillRule rule) override;
    Size measureText(std::string_view text, const DiagramFont& font) override;
    void drawText(std::string_view text, const DiagramFont& font, const Color& color, const Rect& box) override;
    TextLineMetrics measureTextLine(std::string_view text, const DiagramFont& font) override;
    void drawTextLine(std::string_view text, const DiagramFont& font, const Color& color, Point origin) override;

private:
    struct State {
        Color fill = Color::black();
        Color stroke = Color::black();
        double alpha = 1;
        bool suppressed = false;
    };

    bool canDraw() const;
    void applyTransform(const AffineTransform& step);
    void setSource(const Color& color);
    void buildPath(const Path& path);
    // A layout of the text in the font, or null for an empty text or a font
    // size that cannot be drawn; the caller unreferences it.
    PangoLayout* layout(std::string_view text, const DiagramFont& font);

    cairo_t* cairo_;
    PangoContext* pango_ = nullptr;
    State state_;
    std::vector<State> saved_;
};

}  // namespace dravix
