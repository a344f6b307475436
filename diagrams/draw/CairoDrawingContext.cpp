/*
 * Draws paths and text on a borrowed Cairo context. Colours, opacity and the suppressed flag live
 * in a state record, while line style and transform are kept by Cairo itself; saving and restoring
 * moves both stacks together. Painting calls first pass one check, then build a fresh Cairo path
 * or a short-lived Pango layout, set the source colour and paint. Measuring uses the same layout
 * builder as drawing, so both see the same font setup, but it skips the check and still works
 * while drawing is suppressed.
 */
#include "diagrams/draw/CairoDrawingContext.h"

#include "base/Unicode.h"

#include <pango/pangocairo.h>
#include <algorithm>
#include <cmath>
#include <mutex>

namespace dravix {

namespace {

// Font sizes past this are refused: Pango keeps sizes in 32-bit fixed point.
constexpr double largestFontSize = 100000;

// Pango reads this as a list in order of preference.
constexpr const char* systemFamilies = "Inter, sans-serif";

// The two lightest names cross over: ultraLight becomes Pango's THIN (100) and thin its ULTRALIGHT
// (200), which keeps ultraLight the lighter of the two.
PangoWeight pangoWeight(FontWeight weight) {
    switch (weight) {
        case FontWeight::ultraLight:
            return PANGO_WEIGHT_THIN;
        case FontWeight::thin:
            return PANGO_WEIGHT_ULTRALIGHT;
        case FontWeight::light:
            return PANGO_WEIGHT_LIGHT;
        case FontWeight::regular:
            return PANGO_WEIGHT_NORMAL;
        case FontWeight::medium:
            return PANGO_WEIGHT_MEDIUM;
        case FontWeight::semibold:
            return PANGO_WEIGHT_SEMIBOLD;
        case FontWeight::bold:
            return PANGO_WEIGHT_BOLD;
        case FontWeight::heavy:
            return PANGO_WEIGHT_ULTRABOLD;
        case FontWeight::black:
            return PANGO_WEIGHT_HEAVY;
    }
    return PANGO_WEIGHT_NORMAL;
}

// Brings a colour channel into 0 to 1; NaN and infinities become 0, since clamp alone would let
// NaN through to Cairo.
double component(double value) {
    return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
}

bool isFinite(Point p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

}  // namespace

// Compares without regard to case against a list read once per process, so fonts installed later
// are not seen. The call_once makes the first use from several threads fill the list only once.
bool isInstalledFontFamily(std::string_view family) {
    static std::vector<std::string> names;
    static std::once_flag once;
    std::call_once(once, [] {
        // These generic names are aliases that fontconfig resolves, so they count as installed
        // whether or not the font map lists them.
        names = {"sans-serif", "sans", "serif", "monospace", "mono"};
        PangoFontMap* map = pango_cairo_font_map_new();
        PangoFontFamily** families = nullptr;
        int count = 0;
        pango_font_map_list_families(map, &families, &count);
        for (int i = 0; i < count; ++i) names.push_back(base::toLower(pango_font_family_get_name(families[i])));
        // Only the array belongs to the caller; the family objects belong to the map. Their names
        // are therefore copied before the map is released.
        g_free(families);
        g_object_unref(map);
    });
    const std::string wanted = base::toLower(family);
    return std::find(names.begin(), names.end(), wanted) != names.end();
}

// A null or already failed context leaves both pointers null, which is what the guards in the
// other methods test. The Cairo context is borrowed without taking a reference; the Pango context
// is owned and released in the destructor.
CairoDrawingContext::CairoDrawingContext(cairo_t* cairo) : cairo_(cairo) {
    if (!cairo_ || cairo_status(cairo_) != CAIRO_STATUS_SUCCESS) {
        cairo_ = nullptr;
        return;
    }
    pango_ = pango_cairo_create_context(cairo_);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(pango_, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(pango_, FALSE);
}

// The loop ends because saved_ can only be filled while cairo_ is set, and cairo_ does not change
// after construction. With a null cairo_ and a saved entry, restoreState would return without
// popping and this would never finish.
CairoDrawingContext::~CairoDrawingContext() {
    while (!saved_.empty()) restoreState();
    if (pango_) g_object_unref(pango_);
}

// The status is asked again on each call because a Cairo error can arise after construction and
// then stays.
bool CairoDrawingContext::canDraw() const {
    return cairo_ && !state_.suppressed && cairo_status(cairo_) == CAIRO_STATUS_SUCCESS;
}

// The flag for suppressed drawing is copied too, so a save made while suppressed stays suppressed
// after its own restore, until an outer state is restored.
void CairoDrawingContext::saveState() {
    if (!cairo_) return;
    cairo_save(cairo_);
    saved_.push_back(state_);
}

void CairoDrawingContext::restoreState() {
    // A surplus restore is ignored here, because cairo_restore without a matching save would put
    // the context into its error state.
    if (!cairo_ || saved_.empty()) return;
    cairo_restore(cairo_);
    state_ = saved_.back();
    saved_.pop_back();
}

// The new step acts on coordinates before the transform already in place: translate(10, 0)
// followed by scale(2, 2) sends (1, 0) to (12, 0). The product is tested as well as the step,
// since two usable transforms can overflow or underflow when combined. Once suppressed, further
// steps are ignored and the last good matrix stays in Cairo.
void CairoDrawingContext::applyTransform(const AffineTransform& step) {
    if (!cairo_ || state_.suppressed) return;
    cairo_matrix_t current;
    cairo_get_matrix(cairo_, &current);
    const AffineTransform before{current.xx, current.yx, current.xy, current.yy, current.x0, current.y0};
    const AffineTransform after = before.after(step);
    if (!step.isInvertible() || !after.isInvertible()) {
        state_.suppressed = true;
        return;
    }
    cairo_matrix_t next{after.a, after.b, after.c, after.d, after.tx, after.ty};
    cairo_set_matrix(cairo_, &next);
}

void CairoDrawingContext::translate(double tx, double ty) {
    applyTransform(AffineTransform::translation(tx, ty));
}

void CairoDrawingContext::scale(double sx, double sy) {
    applyTransform(AffineTransform::scaling(sx, sy));
}

void CairoDrawingContext::rotate(double radians) {
    // Checked before the matrix is built, as the sine and cosine of an infinite angle are NaN.
    if (!std::isfinite(radians)) {
        state_.suppressed = true;
        return;
    }
    applyTransform(AffineTransform::rotation(radians));
}

void CairoDrawingContext::setFillColor(const Color& color) {
    state_.fill = color;
}

void CairoDrawingContext::setStrokeColor(const Color& color) {
    state_.stroke = color;
}

void CairoDrawingContext::setLineWidth(double width) {
    if (!cairo_) return;
    // NaN, infinite and negative widths become 0, with which Cairo strokes nothing.
    cairo_set_line_width(cairo_, std::isfinite(width) && width > 0 ? width : 0);
}

void CairoDrawingContext::setLineCap(LineCap cap) {
    if (!cairo_) return;
    cairo_set_line_cap(cairo_, cap == LineCap::round    ? CAIRO_LINE_CAP_ROUND
                               : cap == LineCap::square ? CAIRO_LINE_CAP_SQUARE
                                                        : CAIRO_LINE_CAP_BUTT);
}

void CairoDrawingContext::setLineJoin(LineJoin join) {
    if (!cairo_) return;
    cairo_set_line_join(cairo_, join == LineJoin::round   ? CAIRO_LINE_JOIN_ROUND
                                : join == LineJoin::bevel ? CAIRO_LINE_JOIN_BEVEL
                                                          : CAIRO_LINE_JOIN_MITER);
}

void CairoDrawingContext::setLineDash(double phase, const std::vector<double>& lengths) {
    if (!cairo_) return;
    // Cairo refuses negative lengths and all-zero patterns: those draw solid.
    const bool valid =
        std::all_of(lengths.begin(), lengths.end(), [](double v) { return std::isfinite(v) && v >= 0; }) &&
        std::any_of(lengths.begin(), lengths.end(), [](double v) { return v > 0; });
    // An empty list also counts as invalid, since any_of finds no positive length in it, so
    // passing one is the way to return to solid lines.
    if (!valid || !std::isfinite(phase)) {
        cairo_set_dash(cairo_, nullptr, 0, 0);
        return;
    }
    cairo_set_dash(cairo_, lengths.data(), static_cast<int>(lengths.size()), phase);
}

void CairoDrawingContext::setAlpha(double alpha) {
    // NaN keeps the previous opacity, because clamp would return it unchanged; infinities clamp to
    // 0 or 1.
    if (std::isnan(alpha)) return;
    state_.alpha = std::clamp(alpha, 0.0, 1.0);
}

// Opacity is multiplied in at paint time, so setAlpha also affects colours set before it: a colour
// alpha of 0.5 under an opacity of 0.5 paints at 0.25. Callers must have checked cairo_ first.
void CairoDrawingContext::setSource(const Color& color) {
    cairo_set_source_rgba(cairo_, component(color.red), component(color.green), component(color.blue),
                          component(color.alpha) * state_.alpha);
}

void CairoDrawingContext::buildPath(const Path& path) {
    // Drops any path left over, including the current point set by the text methods, which
    // cairo_restore does not undo.
    cairo_new_path(cairo_);
    for (const PathElement& element : path.elements()) {
        const auto& p = element.points;
        switch (element.kind) {
            case PathElement::Kind::moveTo:
                cairo_move_to(cairo_, p[0].x, p[0].y);
                break;
            case PathElement::Kind::lineTo:
                cairo_line_to(cairo_, p[0].x, p[0].y);
                break;
            case PathElement::Kind::quadCurveTo: {
                // A quadratic curve is the cubic with controls two thirds of
                // the way from each end toward the quadratic control.
                double x0 = p[1].x, y0 = p[1].y;
                // From (0, 0) with control (3, 3) and end (6, 0), the cubic controls come out as
                // (2, 2) and (4, 2).
                if (cairo_has_current_point(cairo_)) cairo_get_current_point(cairo_, &x0, &y0);
                cairo_curve_to(cairo_, x0 + 2.0 / 3 * (p[0].x - x0), y0 + 2.0 / 3 * (p[0].y - y0),
                               p[1].x + 2.0 / 3 * (p[0].x - p[1].x), p[1].y + 2.0 / 3 * (p[0].y - p[1].y), p[1].x,
                               p[1].y);
                break;
            }
            case PathElement::Kind::curveTo:
                cairo_curve_to(cairo_, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
                break;
            case PathElement::Kind::closeSubpath:
                cairo_close_path(cairo_);
                break;
        }
    }
}

void CairoDrawingContext::fillPath(const Path& path, FillRule rule) {
    // Coordinates are checked before anything reaches Cairo, as one bad number could leave the
    // context in a lasting error.
    if (!canDraw() || path.isEmpty() || !path.isFinite()) return;
    buildPath(path);
    cairo_set_fill_rule(cairo_, rule == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    setSource(state_.fill);
    cairo_fill(cairo_);
}

void CairoDrawingContext::strokePath(const Path& path) {
    if (!canDraw() || path.isEmpty() || !path.isFinite()) return;
    buildPath(path);
    setSource(state_.stroke);
    cairo_stroke(cairo_);
}

void CairoDrawingContext::fillAndStrokePath(const Path& path, FillRule rule) {
    if (!canDraw() || path.isEmpty() || !path.isFinite()) return;
    buildPath(path);
    cairo_set_fill_rule(cairo_, rule == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    setSource(state_.fill);
    // The preserving fill keeps the path for the stroke, which a plain cairo_fill would clear.
    // With opacity below 1 the fill shows through the inner half of the outline, because the two
    // are painted separately.
    cairo_fill_preserve(cairo_);
    setSource(state_.stroke);
    cairo_stroke(cairo_);
}

PangoLayout* CairoDrawingContext::layout(std::string_view text, const DiagramFont& font) {
    // Written as !(size > 0) so that NaN is refused together with zero and negative sizes.
    if (!pango_ || text.empty() || !(font.size > 0) || font.size > largestFontSize) return nullptr;
    PangoLayout* layout = pango_layout_new(pango_);
    PangoFontDescription* description = pango_font_description_new();
    // Labels are sized by a width table made to fit Inter: the system font
    // asks for Inter first. Glyphs it lacks (CJK, emoji) come from the
    // fallback fonts fontconfig finds for them.
    const bool isSystem = font.family.empty();
    pango_font_description_set_family(description, isSystem ? systemFamilies : font.family.c_str());
    pango_font_description_set_weight(description, pangoWeight(font.weight));
    pango_font_description_set_style(description, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // An absolute size is in device units rather than points, so font resolution does not scale
    // it; size 16 is passed as 16384, with PANGO_SCALE being 1024.
    pango_font_description_set_absolute_size(description, font.size * PANGO_SCALE);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    // Pango wants valid UTF-8; a label with broken bytes is repaired first.
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    } else {
        const std::string repaired = base::toUtf8(base::toUtf16(text));
        pango_layout_set_text(layout, repaired.data(), static_cast<int>(repaired.size()));
    }
    return layout;
}

// Returns the logical extents, which include spaces and line height, converted from Pango units:
// 10752 becomes 10.5. Text that cannot be laid out measures as an empty size.
Size CairoDrawingContext::measureText(std::string_view text, const DiagramFont& font) {
    PangoLayout* laidOut = layout(text, font);
    if (!laidOut) return {};
    PangoRectangle logical;
    pango_layout_get_extents(laidOut, nullptr, &logical);
    g_object_unref(laidOut);
    return {static_cast<double>(logical.width) / PANGO_SCALE, static_cast<double>(logical.height) / PANGO_SCALE};
}

// The box gives only the top left corner; its width and height neither wrap nor clip the text.
void CairoDrawingContext::drawText(std::string_view text, const DiagramFont& font, const Color& color,
                                   const Rect& box) {
    if (!canDraw() || !std::isfinite(box.x) || !std::isfinite(box.y)) return;
    PangoLayout* laidOut = layout(text, font);
    if (!laidOut) return;
    // Saving keeps the text colour from outliving this call.
    cairo_save(cairo_);
    setSource(color);
    cairo_move_to(cairo_, box.x, box.y);
    // Brings the layout up to date with the current transform, which may have changed since the
    // Pango context was created.
    pango_cairo_update_layout(cairo_, laidOut);
    pango_cairo_show_layout(cairo_, laidOut);
    cairo_restore(cairo_);
    g_object_unref(laidOut);
}

// Measures the first line only, and takes the ink width, so leading and trailing spaces do not
// count, unlike in measureText.
TextLineMetrics CairoDrawingContext::measureTextLine(std::string_view text, const DiagramFont& font) {
    PangoLayout* laidOut = layout(text, font);
    if (!laidOut) return {};
    PangoRectangle ink, logical;
    pango_layout_line_get_extents(pango_layout_get_line_readonly(laidOut, 0), &ink, &logical);
    g_object_unref(laidOut);
    // Pango puts the baseline at y 0 with negative values above it: a logical y of -15 and height
    // of 20 give 15 above the baseline and 5 below.
    return {static_cast<double>(ink.width) / PANGO_SCALE, -static_cast<double>(logical.y) / PANGO_SCALE,
            static_cast<double>(logical.height + logical.y) / PANGO_SCALE};
}

// Here the origin is the left end of the baseline, not the top left corner as in drawText, and
// only the first line is drawn.
void CairoDrawingContext::drawTextLine(std::string_view text, const DiagramFont& font, const Color& color,
                                       Point origin) {
    if (!canDraw() || !isFinite(origin)) return;
    PangoLayout* laidOut = layout(text, font);
    if (!laidOut) return;
    cairo_save(cairo_);
    setSource(color);
    cairo_move_to(cairo_, origin.x, origin.y);
    pango_cairo_update_layout(cairo_, laidOut);
    pango_cairo_show_layout_line(cairo_, pango_layout_get_line_readonly(laidOut, 0));
    cairo_restore(cairo_);
    g_object_unref(laidOut);
}

}  // namespace dravix
