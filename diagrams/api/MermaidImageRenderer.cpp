// The image road: prepare, then draw into a Cairo bitmap.
#include "diagrams/api/MermaidImageRenderer.h"

#include "diagrams/api/GraphLayout.h"
#include "diagrams/draw/CairoDrawingContext.h"
#include "diagrams/model/MermaidParser.h"

#include <cairo.h>

#include <cmath>
#include <memory>

namespace dravix {

namespace {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// The pixel count of a side of `points` points at `scale` pixels each,
// truncated; none when it is below one pixel or above the cap.
std::optional<int> pixelCount(double points, double scale) {
    const double pixels = std::trunc(points * scale);
    if (!(pixels >= 1) || pixels > MermaidImageRenderer::maxImageSide) return std::nullopt;
    return static_cast<int>(pixels);
}

// A cleared bitmap of that size, or none when Cairo cannot make one.
std::optional<Surface> makeBitmap(int width, int height) {
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), cairo_surface_destroy);
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
    return surface;
}

// Fills the whole bitmap with the theme's background unless the theme is
// transparent, sets up the transform (pixel space to diagram space) and
// draws the diagram once over it; the bitmap's pixels with the point size.
std::optional<DiagramImage> paint(const PreparedDiagram& prepared, Surface surface, double pointWidth,
                                  double pointHeight, const AffineTransform& diagramToPixels) {
    cairo_t* cairo = cairo_create(surface.get());
    if (cairo_status(cairo) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(cairo);
        return std::nullopt;
    }
    const double width = cairo_image_surface_get_width(surface.get());
    const double height = cairo_image_surface_get_height(surface.get());
    {
        CairoDrawingContext context(cairo);
        if (!prepared.theme().transparent) {
            context.setFillColor(prepared.theme().background);
            context.fillRect({0, 0, width, height});
        }
        context.saveState();
        context.translate(diagramToPixels.tx, diagramToPixels.ty);
        context.scale(diagramToPixels.a, diagramToPixels.d);
        const Rect& bounds = prepared.bounds();
        context.translate(-bounds.minX(), -bounds.minY());
        prepared.renderDiagram(context, bounds);
        context.restoreState();
    }
    const bool failed = cairo_status(cairo) != CAIRO_STATUS_SUCCESS;
    cairo_destroy(cairo);
    if (failed) return std::nullopt;
    return DiagramImage::fromCairoSurface(surface.get(), pointWidth, pointHeight);
}

}  // namespace

PreparedDiagram MermaidImageRenderer::prepare(std::string_view source) const {
    const MermaidGraph graph = MermaidParser::parse(source);
    return PreparedDiagram(GraphLayout(layoutConfig).layout(graph), theme);
}

std::optional<DiagramImage> MermaidImageRenderer::drawImage(const PreparedDiagram& prepared, double scale) {
    const double w = prepared.bounds().width, h = prepared.bounds().height;
    if (!(w > 0) || !(h > 0)) return std::nullopt;
    const std::optional<int> pixelWidth = pixelCount(w, scale), pixelHeight = pixelCount(h, scale);
    if (!pixelWidth || !pixelHeight) return std::nullopt;
    std::optional<Surface> surface = makeBitmap(*pixelWidth, *pixelHeight);
    if (!surface) return std::nullopt;
    return paint(prepared, std::move(*surface), w, h, AffineTransform::scaling(scale, scale));
}

std::optional<DiagramImage> MermaidImageRenderer::drawImageFitting(const PreparedDiagram& prepared, Size size) {
    const double w = prepared.bounds().width, h = prepared.bounds().height;
    if (!(w > 0) || !(h > 0)) return std::nullopt;
    const std::optional<int> pixelWidth = pixelCount(size.width, 1), pixelHeight = pixelCount(size.height, 1);
    if (!pixelWidth || !pixelHeight) return std::nullopt;
    const double f = std::min(size.width / w, size.height / h);
    if (!std::isfinite(f) || !(f > 0)) return std::nullopt;
    std::optional<Surface> surface = makeBitmap(*pixelWidth, *pixelHeight);
    if (!surface) return std::nullopt;
    AffineTransform transform = AffineTransform::scaling(f, f);
    transform.tx = (size.width - w * f) * 0.5;
    transform.ty = (size.height - h * f) * 0.5;
    return paint(prepared, std::move(*surface), size.width, size.height, transform);
}

std::optional<DiagramImage> MermaidImageRenderer::render(std::string_view source, std::optional<double> scale) const {
    const PreparedDiagram prepared = prepare(source);
    return drawImage(prepared, scale.value_or(this->scale));
}

std::optional<DiagramImage> MermaidImageRenderer::renderFitting(std::string_view source, Size size) const {
    return drawImageFitting(prepare(source), size);
}

std::optional<std::string> MermaidImageRenderer::pngData(std::string_view source) const {
    const std::optional<DiagramImage> image = drawImage(prepare(source), scale);
    return image ? image->pngData() : std::nullopt;
}

std::optional<std::string> MermaidImageRenderer::jpegData(std::string_view source, double compressionFactor) const {
    const std::optional<DiagramImage> image = drawImage(prepare(source), scale);
    return image ? image->jpegData(compressionFactor) : std::nullopt;
}

std::optional<DiagramImage> MermaidImageRenderer::renderPositioned(const PositionedGraph& graph,
                                                                   std::optional<double> scale) const {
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
    return drawImageFitting(renderer.prepare(source), size);
}

}  // namespace dravix
