#include "diagrams/qt/DiagramImageConversion.h"

#include <cstring>

namespace dravix {

QImage toQImage(const DiagramImage& image) {
    if (image.pixelWidth <= 0 || image.pixelHeight <= 0 ||
        image.pixels.size() !=
            static_cast<std::size_t>(image.pixelWidth) * static_cast<std::size_t>(image.pixelHeight)) {
        return {};
    }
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
