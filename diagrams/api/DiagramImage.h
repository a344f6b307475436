// A drawn diagram as a bitmap: its pixels, its size in points (so it knows
// how many pixels each point holds), and its PNG and JPEG forms.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace dravix {

struct DiagramImage {
    // Pixels as 32-bit words 0xAARRGGBB with premultiplied alpha, row after
    // row without padding: Cairo's ARGB32 and Qt's ARGB32_Premultiplied.
    std::vector<std::uint32_t> pixels;
    int pixelWidth = 0;
    int pixelHeight = 0;
    // The size in points; pixelWidth / width pixels per point.
    double width = 0;
    double height = 0;

    bool operator==(const DiagramImage&) const = default;

    std::uint32_t pixel(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(pixelWidth) + static_cast<std::size_t>(x)];
    }

    // The pixels of an ARGB32 image surface (flushed here) with the given
    // size in points; no pixels for a surface of another kind.
    static DiagramImage fromCairoSurface(cairo_surface_t* surface, double width, double height);

    // PNG bytes with alpha; none when the image has no pixels or the
    // encoder fails.
    std::optional<std::string> pngData() const;
    // JPEG bytes at `compressionFactor` (0 smallest to 1 best, clamped); JPEG
    // has no alpha, so the image is flattened onto white. None when the
    // image has no pixels or the encoder fails.
    std::optional<std::string> jpegData(double compressionFactor) const;
};

}  // namespace dravix
