// A drawing context for tests that records every painting operation with
// the graphics state it was made in, and measures text by a fixed rule
// instead of a font, so tests check geometry without depending on fonts.
#pragma once

#include "diagrams/draw/DrawingContext.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace dravix {

// Readable values in test failures.
inline void PrintTo(const Point& p, std::ostream* out) {
    *out << "(" << p.x << ", " << p.y << ")";
}
inline void PrintTo(const Rect& r, std::ostream* out) {
    *out << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}
inline void PrintTo(const Color& c, std::ostream* out) {
    *out << "rgba(" << c.red << ", " << c.green << ", " << c.blue << ", " << c.alpha << ")";
}

}  // namespace dravix

namespace dravix::testing {

struct GraphicsState {
    AffineTransform transform;
    Color fill = Color::black();
    Color stroke = Color::black();
    double lineWidth = 1;
    LineCap cap = LineCap::butt;
    LineJoin join = LineJoin::miter;
    std::vector<double> dash;
    double dashPhase = 0;
    double alpha = 1;
    bool operator==(const GraphicsState&) const = default;
};

struct Recorded {
    enum class Kind { fill, stroke, fillStroke, text, textLine };
    Kind kind = Kind::fill;
    GraphicsState state;
    Path path;  // in user coordinates
    FillRule rule = FillRule::nonZero;
    std::string text;
    DiagramFont font;
    Color textColor;
    Rect box;      // drawText: the box in user coordinates
    Point origin;  // drawTextLine: the baseline start in user coordinates

    bool paints() const { return kind == Kind::fill || kind == Kind::stroke || kind == Kind::fillStroke; }
    bool isText() const { return kind == Kind::text || kind == Kind::textLine; }
    // The path in the coordinates of the context's creator.
    Path devicePath() const { return path.transformed(state.transform); }
    // The points of the path's elements in creator coordinates (the end
    // point of curves), closing elements left out.
    std::vector<Point> devicePoints() const;
    // The text box (or baseline start) in creator coordinates.
    Rect deviceBox() const;
};

class RecordingContext final : public DrawingContext {
public:
    using Measure = std::function<Size(std::string_view, const DiagramFont&)>;

    // Text measures characters x size x 0.5 wide and size x 1.25 high; a
    // line has ascent 0.8 and descent 0.2 of the size.
    RecordingContext();
    explicit RecordingContext(Measure measure) : measure_(std::move(measure)) {}

    void saveState() override;
    void restoreState() override;
    void translate(double tx, double ty) override;
    void scale(double sx, double sy) override;
    void rotate(double radians) override;
    void setFillColor(const Color& color) override { state_.fill = color; }
    void setStrokeColor(const Color& color) override { state_.stroke = color; }
    void setLineWidth(double width) override { state_.lineWidth = width; }
    void setLineCap(LineCap cap) override { state_.cap = cap; }
    void setLineJoin(LineJoin join) override { state_.join = join; }
    void setLineDash(double phase, const std::vector<double>& lengths) override;
    void setAlpha(double alpha) override { state_.alpha = alpha; }
    void fillPath(const Path& path, FillRule rule) override;
    void strokePath(const Path& path) override;
    void fillAndStrokePath(const Path& path, FillRule rule) override;
    Size measureText(std::string_view text, const DiagramFont& font) override;
    void drawText(std::string_view text, const DiagramFont& font, const Color& color, const Rect& box) override;
    TextLineMetrics measureTextLine(std::string_view text, const DiagramFont& font) override;
    void drawTextLine(std::string_view text, const DiagramFont& font, const Color& color, Point origin) override;

    const std::vector<Recorded>& operations() const { return operations_; }
    std::vector<Recorded> paints() const;
    std::vector<Recorded> texts() const;
    // The texts drawn, in order.
    std::vector<std::string> textStrings() const;
    // The first text operation showing exactly this text; fails the test
    // when there is none.
    Recorded textNamed(std::string_view text) const;
    const GraphicsState& state() const { return state_; }
    std::size_t savedDepth() const { return saved_.size(); }
    std::size_t deepestSave() const { return deepest_; }

private:
    void record(Recorded::Kind kind, const Path& path, FillRule rule);

    Measure measure_;
    GraphicsState state_;
    std::vector<GraphicsState> saved_;
    std::size_t deepest_ = 0;
    std::vector<Recorded> operations_;
};

// Exact comparisons of geometry allow for the last bits of the arithmetic.
bool near(Point a, Point b, double tolerance = 1e-9);
bool near(const Rect& a, const Rect& b, double tolerance = 1e-9);
bool nearPoints(const std::vector<Point>& a, const std::vector<Point>& b, double tolerance = 1e-9);

}  // namespace dravix::testing
