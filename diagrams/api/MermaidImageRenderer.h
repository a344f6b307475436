// The road by which Mermaid source becomes a picture: parse, lay out through
// the dispatcher, draw with Cairo into a bitmap. Also the picture fitted into
// a size, PNG and JPEG bytes, the picture of an already positioned graph, and
// the SVG text in the theme's colours (with a picture decoded from it).
//
// Nothing is cached: every call parses and lays out again, so changing a
// property affects only later calls. Parse and layout errors are thrown
// unchanged, and so is NothingToDrawError for a diagram that reads but has
// nothing to draw: never a picture of its background alone. A diagram whose
// bitmap at the asked scale would pass the caps (maxImageSide a side,
// maxImagePixels in all) is drawn at the largest scale that keeps within
// them; the image still has the diagram's size in points, with fewer pixels
// per point. Every drawing failure (no area, a scale that is not a positive
// number, a side below one pixel even so, a bitmap that cannot be made)
// gives no image, without error. One object is meant for one caller at a
// time.
#pragma once

#include "diagrams/api/DiagramImage.h"
#include "diagrams/api/PreparedDiagram.h"
#include "diagrams/draw/DiagramTheme.h"
#include "diagrams/draw/Geometry.h"
#include "diagrams/model/MermaidGraph.h"
#include "diagrams/model/PositionedGraph.h"

#include <optional>
#include <string>
#include <string_view>

namespace dravix {

class MermaidImageRenderer {
public:
    // Pixels on each side of a bitmap, and pixels in all, at most: a larger
    // diagram is drawn smaller rather than into gigabytes. 32 Mi pixels are
    // 128 MiB, so that a diagram at the source bounds is drawn within about
    // 200 MB and a second.
    static constexpr int maxImageSide = 16'384;
    static constexpr double maxImagePixels = 32.0 * 1024 * 1024;

    MermaidImageRenderer(DiagramTheme theme, LayoutConfig layoutConfig)
        : theme(std::move(theme)), layoutConfig(layoutConfig) {}

    DiagramTheme theme;
    LayoutConfig layoutConfig;
    // Pixels per point of render() when no scale is passed.
    double scale = 2;

    // Parsed and laid out with the current theme and layout configuration.
    PreparedDiagram prepare(std::string_view source) const;
    std::optional<DiagramImage> render(std::string_view source, std::optional<double> scale = std::nullopt) const;
    // An image of exactly the size, one pixel per point, the diagram scaled
    // to fit and centred over the background; none for a size past the caps.
    std::optional<DiagramImage> renderFitting(std::string_view source, Size size) const;
    // At the renderer's scale.
    std::optional<std::string> pngData(std::string_view source) const;
    std::optional<std::string> jpegData(std::string_view source, double compressionFactor) const;
    // Nothing parsed or laid out; never throws.
    std::optional<DiagramImage> renderPositioned(const PositionedGraph& graph,
                                                 std::optional<double> scale = std::nullopt) const;

    // The SVG text in the theme's colours; the layout configuration, the
    // scale and the theme's font, line width, corner radius and transparency
    // play no part. Throws what the SVG entry throws.
    std::string renderSVG(std::string_view source) const;
    // That text decoded and drawn at the renderer's scale, or none when it
    // cannot be.
    std::optional<DiagramImage> renderSVGImage(std::string_view source) const;

    // One-call forms on a temporary renderer with the document's layout
    // configuration (40, 28, 48, 20).
    static std::optional<DiagramImage> renderImage(std::string_view source, const DiagramTheme& theme, double scale);
    static std::optional<DiagramImage> renderImageFitting(std::string_view source, const DiagramTheme& theme,
                                                          Size size);

    // The drawing steps every image operation shares.
    static std::optional<DiagramImage> drawImage(const PreparedDiagram& prepared, double scale);
    static std::optional<DiagramImage> drawImageFitting(const PreparedDiagram& prepared, Size size);
};

}  // namespace dravix
