// The image renderer's SVG output: the theme's colours as the SVG entry's
// options, the entry, then the colour steps that leave plain colour values;
// and a picture of that text drawn by librsvg.
#include "diagrams/api/MermaidImageRenderer.h"
#include "diagrams/api/SvgEntry.h"
#include "diagrams/draw/SvgColorResolution.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace dravix {

namespace {

std::optional<std::string> hex(const Color& color) {
    return colorHexString(color);
}

index::RenderOptions optionsOf(const DiagramTheme& theme) {
    const Color& bg = theme.background;
    const Color& fg = theme.foreground;
    index::RenderOptions options;
    options.bg = hex(bg);
    options.fg = hex(fg);
    options.line = hex(theme.line.value_or(bg.mix(fg, 0.5)));
    options.accent = hex(theme.accent.value_or(fg));
    options.muted = hex(theme.muted.value_or(bg.mix(fg, 0.4)));
    options.surface = hex(theme.surface.value_or(bg.mix(fg, 0.03)));
    options.border = hex(theme.border.value_or(bg.mix(fg, 0.2)));
    options.transparent = false;
    return options;
}

}  // namespace

std::string MermaidImageRenderer::renderSVG(std::string_view source) const {
    const std::string svg = index::renderDiagramSvg(source, optionsOf(theme));
    // The theme's own colours go into the derived variables first, so that
    // only what the theme cannot name falls back to the neutral grey.
    return resolveCssVariablesInSvg(applyThemeColorsToSvg(svg, theme));
}

std::optional<DiagramImage> MermaidImageRenderer::renderSVGImage(std::string_view source) const {
    const std::string svg = renderSVG(source);
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
    if (!handle) {
        if (error) g_error_free(error);
        return std::nullopt;
    }
    std::optional<DiagramImage> image;
    gdouble width = 0, height = 0;
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) && width > 0 && height > 0) {
        // Past the caps, drawn smaller, as the native road does.
        double s = std::min({scale, maxImageSide / width, maxImageSide / height});
        if (width * s * height * s > maxImagePixels) s *= std::sqrt(maxImagePixels / (width * s * height * s));
        const double pixelWidth = std::min<double>(std::trunc(width * s), maxImageSide);
        const double pixelHeight = std::min<double>(std::trunc(height * s), maxImageSide);
        if (std::isfinite(scale) && scale > 0 && pixelWidth >= 1 && pixelHeight >= 1) {
            // Drawn straight into the image's pixels (rows without padding
            // are a valid stride for ARGB32): no second bitmap of its size.
            DiagramImage drawn;
            drawn.pixelWidth = static_cast<int>(pixelWidth);
            drawn.pixelHeight = static_cast<int>(pixelHeight);
            drawn.width = width;
            drawn.height = height;
            drawn.pixels.assign(
                static_cast<std::size_t>(drawn.pixelWidth) * static_cast<std::size_t>(drawn.pixelHeight), 0);
            cairo_surface_t* surface = cairo_image_surface_create_for_data(
                reinterpret_cast<unsigned char*>(drawn.pixels.data()), CAIRO_FORMAT_ARGB32, drawn.pixelWidth,
                drawn.pixelHeight, drawn.pixelWidth * 4);
            cairo_t* cairo = cairo_create(surface);
            const RsvgRectangle viewport{0, 0, pixelWidth, pixelHeight};
            const bool ok = rsvg_handle_render_document(handle, cairo, &viewport, &error) &&
                            cairo_status(cairo) == CAIRO_STATUS_SUCCESS;
            cairo_destroy(cairo);
            cairo_surface_flush(surface);
            cairo_surface_destroy(surface);
            if (ok) image = std::move(drawn);
        }
    }
    if (error) g_error_free(error);
    g_object_unref(handle);
    return image;
}

}  // namespace dravix
