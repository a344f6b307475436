/*
 * Turns a picture's pixels into a QImage, by handing over the buffer for an rvalue and by copying
 * rows otherwise. Both ways then set the same device pixel ratio.
 */
#include "diagrams/qt/DiagramImageConversion.h"

#include <cstring>

namespace dravix {

namespace {

void releasePixels(void* pixels) {
    delete static_cast<DiagramImage::Pixels*>(pixels);
}

}  // namespace

QImage toQImage(DiagramImage&& image) {
    if (!image.hasPixels()) return {};
    // QImage does not own this buffer, so the vector moves to the heap and lives until Qt calls
    // releasePixels, when the last image sharing it is gone.
    auto* pixels = new DiagramImage::Pixels(std::move(image.pixels));
    QImage out(reinterpret_cast<uchar*>(pixels->data()), image.pixelWidth, image.pixelHeight, image.pixelWidth * 4,
               QImage::Format_ARGB32_Premultiplied, releasePixels, pixels);
    if (out.isNull()) {
        releasePixels(pixels);
        return {};
    }
    // A picture 200 pixels and 100 points wide gets the ratio 2.
    if (image.width > 0) out.setDevicePixelRatio(image.pixelWidth / image.width);
    return out;
}

QImage toQImage(const DiagramImage& image) {
    if (!image.hasPixels()) return {};
    QImage out(image.pixelWidth, image.pixelHeight, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull()) return {};
    for (int y = 0; y < image.pixelHeight; ++y) {
        std::memcpy(out.scanLine(y),
                    image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.pixelWidth),
                    static_cast<std::size_t>(image.pixelWidth) * 4);
    }
    if (image.width > 0) out.setDevicePixelRatio(image.pixelWidth / image.width);
    return out;
}

}  // namespace dravix
