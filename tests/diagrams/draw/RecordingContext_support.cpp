/*
 * Keeps one current graphics state and copies it into a list of operations at each paint or text
 * call. Setters and transforms change only the current state, so an operation already in the list
 * keeps the state of its own call. Saving and restoring move states on and off a stack and leave
 * no entry in the list. Geometry is stored as it was passed in, and the device accessors apply the
 * stored transform when read. The queries filter that one list by kind and return copies in
 * drawing order.
 */
#include "tests/diagrams/draw/RecordingContext.h"

#include "base/Unicode.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dravix::testing {

std::vector<Point> Recorded::devicePoints() const {
    std::vector<Point> out;
    for (const PathElement& element : path.elements()) {
        switch (element.kind) {
            case PathElement::Kind::moveTo:
            case PathElement::Kind::lineTo:
                out.push_back(state.transform.apply(element.points[0]));
                break;
            // Control points come before the end point, so a quadratic curve ends at index 1 and a
            // cubic one at index 2.
            case PathElement::Kind::quadCurveTo:
                out.push_back(state.transform.apply(element.points[1]));
                break;
            case PathElement::Kind::curveTo:
                out.push_back(state.transform.apply(element.points[2]));
                break;
            // Closing adds no point, so a closed rectangle gives four points, not five.
            case PathElement::Kind::closeSubpath:
                break;
        }
    }
    return out;
}

// Maps two opposite corners and takes their differences as the size. At scale 2 moved by (10, 20),
// the box {5, 5, 40, 14} becomes {20, 30, 80, 28}.
Rect Recorded::deviceBox() const {
    const Point topLeft = state.transform.apply(kind == Kind::text ? Point{box.x, box.y} : origin);
    const Point bottomRight = state.transform.apply({box.x + box.width, box.y + box.height});
    if (kind != Kind::text) return {topLeft.x, topLeft.y, 0, 0};
    return {topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
}

// For example, "abc" at size 10 measures 15 by 12.5. A letter with a combining accent counts once.
RecordingContext::RecordingContext()
    : measure_([](std::string_view text, const DiagramFont& font) {
          return Size{static_cast<double>(base::graphemeCount(text)) * font.size * 0.5, font.size * 1.25};
      }) {}

void RecordingContext::saveState() {
    saved_.push_back(state_);
    // The high-water mark is not lowered by a restore, so zero proves that nothing was ever saved.
    deepest_ = std::max(deepest_, saved_.size());
}

void RecordingContext::restoreState() {
    // An unmatched restore leaves the state as it is; back() on an empty vector would be
    // undefined.
    if (saved_.empty()) return;
    state_ = saved_.back();
    saved_.pop_back();
}

void RecordingContext::translate(double tx, double ty) {
    // Points pass through the new step first and then through the earlier transform, as in cairo:
    // translate(10, 20) followed by scale(2, 2) takes (1, 1) to (12, 22).
    state_.transform = state_.transform.after(AffineTransform::translation(tx, ty));
}

void RecordingContext::scale(double sx, double sy) {
    state_.transform = state_.transform.after(AffineTransform::scaling(sx, sy));
}

void RecordingContext::rotate(double radians) {
    state_.transform = state_.transform.after(AffineTransform::rotation(radians));
}

void RecordingContext::setLineDash(double phase, const std::vector<double>& lengths) {
    state_.dash = lengths;
    state_.dashPhase = phase;
}

void RecordingContext::record(Recorded::Kind kind, const Path& path, FillRule rule) {
    Recorded op;
    op.kind = kind;
    op.state = state_;
    op.path = path;
    op.rule = rule;
    operations_.push_back(std::move(op));
}

void RecordingContext::fillPath(const Path& path, FillRule rule) {
    record(Recorded::Kind::fill, path, rule);
}

void RecordingContext::strokePath(const Path& path) {
    // A stroke has no fill rule, so the default is stored.
    record(Recorded::Kind::stroke, path, FillRule::nonZero);
}

void RecordingContext::fillAndStrokePath(const Path& path, FillRule rule) {
    // Stored as one operation, not a fill and a stroke, so tests can count it as one paint and
    // recognise it by kind.
    record(Recorded::Kind::fillStroke, path, rule);
}

Size RecordingContext::measureText(std::string_view text, const DiagramFont& font) {
    // Empty text has no size even with a fixed measure that gives every text 40 x 14.
    if (text.empty()) return {};
    return measure_(text, font);
}

void RecordingContext::drawText(std::string_view text, const DiagramFont& font, const Color& color, const Rect& box) {
    Recorded op;
    op.kind = Recorded::Kind::text;
    op.state = state_;
    op.text = std::string(text);
    op.font = font;
    op.textColor = color;
    op.box = box;
    operations_.push_back(std::move(op));
}

TextLineMetrics RecordingContext::measureTextLine(std::string_view text, const DiagramFont& font) {
    // Only the width follows a custom measure; ascent and descent depend on the font size alone, 8
    // and 2 at size 10.
    return {measureText(text, font).width, font.size * 0.8, font.size * 0.2};
}

void RecordingContext::drawTextLine(std::string_view text, const DiagramFont& font, const Color& color, Point origin) {
    Recorded op;
    op.kind = Recorded::Kind::textLine;
    op.state = state_;
    op.text = std::string(text);
    op.font = font;
    op.textColor = color;
    op.origin = origin;
    operations_.push_back(std::move(op));
}

std::vector<Recorded> RecordingContext::paints() const {
    std::vector<Recorded> out;
    for (const Recorded& op : operations_) {
        if (op.paints()) out.push_back(op);
    }
    return out;
}

std::vector<Recorded> RecordingContext::texts() const {
    std::vector<Recorded> out;
    for (const Recorded& op : operations_) {
        if (op.isText()) out.push_back(op);
    }
    return out;
}

std::vector<std::string> RecordingContext::textStrings() const {
    std::vector<std::string> out;
    for (const Recorded& op : operations_) {
        if (op.isText()) out.push_back(op.text);
    }
    return out;
}

Recorded RecordingContext::textNamed(std::string_view text) const {
    for (const Recorded& op : operations_) {
        if (op.isText() && op.text == text) return op;
    }
    // The failure is not fatal: the test goes on with a default record, so later checks on it may
    // fail too.
    ADD_FAILURE() << "no text \"" << text << "\" was drawn";
    return {};
}

bool near(Point a, Point b, double tolerance) {
    // Comparisons with NaN are false, so a point that is no number is near nothing, itself
    // included.
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
}

bool near(const Rect& a, const Rect& b, double tolerance) {
    // Position and size are each compared as a point, so the tolerance applies to all four numbers
    // separately.
    return near(Point{a.x, a.y}, Point{b.x, b.y}, tolerance) &&
           near(Point{a.width, a.height}, Point{b.width, b.height}, tolerance);
}

bool nearPoints(const std::vector<Point>& a, const std::vector<Point>& b, double tolerance) {
    // Also keeps b[i] in range in the loop below.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!near(a[i], b[i], tolerance)) return false;
    }
    return true;
}

}  // namespace dravix::testing
