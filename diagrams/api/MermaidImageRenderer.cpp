// The image road: prepare, then draw into a Cairo bitmap.
#include "diagrams/api/MermaidImageRenderer.h"

#include "diagrams/api/GraphLayout.h"
#include "diagrams/draw/CairoDrawingContext.h"
#include "diagrams/model/DrawableContent.h"
#include "diagrams/model/MermaidParser.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace dravix {

namespace {

// The pixel count of a side of `points` points at `scale` pixels each,
// truncated; none when it is below one pixel or above the cap.
std::optional<int> pixelCount(double points, double scale) {
    // 100.7 points at scale 2 are 201.4 pixels and give 201.
    const double pixels = std::trunc(points * scale);
    // Written as a negated comparison so that NaN is refused too. What passes lies between 1 and
    // the cap, so the cast to int cannot overflow.
    if (!(pixels >= 1) || pixels > MermaidImageRenderer::maxImageSide) return std::nullopt;
    return static_cast<int>(pixels);
}

// `w` by `h` points at `scale` pixels per point, or at the largest scale
// below it whose bitmap keeps within the caps.
double scaleWithinCaps(double w, double h, double scale) {
    const double side = MermaidImageRenderer::maxImageSide;
    // The longer side decides: 20,000 by 1,000 points at scale 2 gets 16,384 / 20,000 = 0.8192,
    // for a bitmap of 16,384 by 819 pixels.
    double s = std::min({scale, side / w, side / h});
    const double area = w * s * h * s;
    // The area grows with the square of the scale, hence the root. 10,000 by 10,000 points at
    // scale 1 make 100 million pixels, so the scale drops to about 0.579 and each side to 5,792
    // pixels.
    if (area > MermaidImageRenderer::maxImagePixels) s *= std::sqrt(MermaidImageRenderer::maxImagePixels / area);
    return s;
}

// A bitmap of the given pixel size and point size: every pixel set once to
// the theme's background (cleared for a transparent theme), then the diagram
// drawn over it through the transform from diagram space to pixels. None
// when Cairo cannot draw into it.
std::optional<DiagramImage> paint(const PreparedDiagram& prepared, int pixelWidth, int pixelHeight, double pointWidth,
                                  double pointHeight, const AffineTransform& diagramToPixels) {
    DiagramImage image;
    image.pixelWidth = pixelWidth;
    image.pixelHeight = pixelHeight;
    image.width = pointWidth;
    image.height = pointHeight;
    image.pixels.resize(static_cast<std::size_t>(pixelWidth) * static_cast<std::size_t>(pixelHeight));
    // Cairo draws straight into image.pixels and does not own it, so the vector must not be
    // resized or freed until the surface is gone.
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image.pixels.data()), CAIRO_FORMAT_ARGB32,
                                            pixelWidth, pixelHeight, pixelWidth * 4);
    cairo_t* cairo = cairo_create(surface);
    // The context holds its own reference, so the surface lives on until cairo_destroy below.
    cairo_surface_destroy(surface);
    bool drawn = cairo_status(cairo) == CAIRO_STATUS_SUCCESS;
    if (drawn) {
        const DiagramTheme& theme = prepared.theme();
        const Color& background = theme.background;
        // SOURCE replaces the pixels instead of blending with them, which matters because the new
        // bitmap's words are not initialised. OVER is put back for the diagram itself.
        cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
        if (theme.transparent) {
            cairo_set_source_rgba(cairo, 0, 0, 0, 0);
        } else {
            cairo_set_source_rgba(cairo, background.red, background.green, background.blue, background.alpha);
        }
        cairo_paint(cairo);
        cairo_set_operator(cairo, CAIRO_OPERATOR_OVER);
        CairoDrawingContext context(cairo);
        // Coordinates pass through these calls in reverse: the bounds' corner moves to the origin,
        // then comes the scale, then the offset. With minX 10, scale 2 and tx 5, x = 30 lands at
        // (30 - 10) * 2 + 5 = 45.
        context.translate(diagramToPixels.tx, diagramToPixels.ty);
        context.scale(diagramToPixels.a, diagramToPixels.d);
        const Rect& bounds = prepared.bounds();
        context.translate(-bounds.minX(), -bounds.minY());
        prepared.renderDiagram(context, bounds);
    }
    // A Cairo context keeps its first error, so one check after drawing covers all the steps
    // before it. It has to be read before the context is destroyed.
    drawn = drawn && cairo_status(cairo) == CAIRO_STATUS_SUCCESS;
    cairo_surface_flush(cairo_get_target(cairo));
    cairo_destroy(cairo);
    if (!drawn) return std::nullopt;
    return image;
}

}  // namespace

PreparedDiagram MermaidImageRenderer::prepare(std::string_view source) const {
    const MermaidGraph graph = MermaidParser::parse(source);
    // Stands before the layout, so a graph that it rejects by throwing is never laid out.
    drawable::check(graph);
    return PreparedDiagram(GraphLayout(layoutConfig).layout(graph), theme);
}

std::optional<DiagramImage> MermaidImageRenderer::drawImage(const PreparedDiagram& prepared, double scale) {
    const double w = prepared.bounds().width, h = prepared.bounds().height;
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h)) return std::nullopt;
    if (!std::isfinite(scale) || !(scale > 0)) return std::nullopt;
    const double s = scaleWithinCaps(w, h, scale);
    const std::optional<int> pixelWidth = pixelCount(w, s), pixelHeight = pixelCount(h, s);
    // A very thin diagram can still fail after the scale is reduced: 100,000 by 2 points at scale
    // 1 drops to 0.16384, which leaves a height of 0.33 pixels.
    if (!pixelWidth || !pixelHeight) return std::nullopt;
    return paint(prepared, *pixelWidth, *pixelHeight, w, h, AffineTransform::scaling(s, s));
}

std::optional<DiagramImage> MermaidImageRenderer::drawImageFitting(const PreparedDiagram& prepared, Size size) {
    const double w = prepared.bounds().width, h = prepared.bounds().height;
    if (!(w > 0) || !(h > 0)) return std::nullopt;
    const std::optional<int> pixelWidth = pixelCount(size.width, 1), pixelHeight = pixelCount(size.height, 1);
    if (!pixelWidth || !pixelHeight) return std::nullopt;
    // The smaller ratio lets the whole diagram fit: 200 by 100 points in 300 by 300 have ratios
    // 1.5 and 3, so f is 1.5 and the drawing covers 300 by 150.
    const double f = std::min(size.width / w, size.height / h);
    // Also catches infinite bounds, which pass the test above but make f zero.
    if (!std::isfinite(f) || !(f > 0)) return std::nullopt;
    AffineTransform transform = AffineTransform::scaling(f, f);
    // Half of the space left on each axis; in the example above tx is 0 and ty is (300 - 150) / 2
    // = 75.
    transform.tx = (size.width - w * f) * 0.5;
    transform.ty = (size.height - h * f) * 0.5;
    return paint(prepared, *pixelWidth, *pixelHeight, size.width, size.height, transform);
}

std::optional<DiagramImage> MermaidImageRenderer::render(std::string_view source, std::optional<double> scale) const {
    const PreparedDiagram prepared = prepare(source);
    // The parameter hides the member of the same name, so `this->` is needed to reach the
    // renderer's own scale as the fallback.
    return drawImage(prepared, scale.value_or(this->scale));
}

std::optional<DiagramImage> MermaidImageRenderer::renderFitting(std::string_view source, Size size) const {
    return drawImageFitting(prepare(source), size);
}

std::optional<std::string> MermaidImageRenderer::pngData(std::string_view source) const {
    const std::optional<DiagramImage> image = drawImage(prepare(source), scale);
    // No bitmap and a failed encoding both come out as none, so a caller cannot tell them apart.
    return image ? image->pngData() : std::nullopt;
}

std::optional<std::string> MermaidImageRenderer::jpegData(std::string_view source, double compressionFactor) const {
    const std::optional<DiagramImage> image = drawImage(prepare(source), scale);
    return image ? image->jpegData(compressionFactor) : std::nullopt;
}

std::optional<DiagramImage> MermaidImageRenderer::renderPositioned(const PositionedGraph& graph,
                                                                   std::optional<double> scale) const {
    // The graph already has its positions, so layoutConfig plays no part; the theme is the
    // renderer's current one.
    return drawImage(PreparedDiagram(graph, theme), scale.value_or(this->scale));
}

std::optional<DiagramImage> MermaidImageRenderer::renderImage(std::string_view source, const DiagramTheme& theme,
                                                              double scale) {
    MermaidImageRenderer renderer(theme, documentLayoutConfig);
    renderer.scale = scale;
    return drawImage(renderer.prepare(source), scale);
}

std::optional<DiagramImage> MermaidImageRenderer::renderImageFitting(std::string_view source, const DiagramTheme& theme,
                                                                     Size size) {
    const MermaidImageRenderer renderer(theme, documentLayoutConfig);
    // Parse and layout errors from prepare() leave through here as exceptions, while a size that
    // cannot be drawn gives none.
    return drawImageFitting(renderer.prepare(source), size);
}

}  // namespace dravix
