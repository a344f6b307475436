// Loads local image files at a bounded size, upright, so a huge picture in a
// document or behind it is never held at full resolution; and re-encodes an
// image as PNG bytes at a bounded size. Stateless; callable from any thread.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <optional>

namespace folivo::ImageDecodeUtilities {

// The largest source, in pixels, that is decoded at all when its format
// cannot scale while decoding (a 100-megapixel photograph fits); a file that
// claims more is refused rather than allocated.
inline constexpr std::int64_t maxFullDecodePixels = std::int64_t(128) * 1024 * 1024;

// The image in the file, turned upright by its orientation tag, its longer
// side at most maxPixelSize (rounded half away from zero, at least 1); a
// smaller image keeps its size. One point per pixel. None when the file is no
// image, cannot be read, or is absurdly large.
std::optional<QImage> downsampledImage(const QString& filePath, double maxPixelSize);
std::optional<QImage> downsampledImage(const QUrl& fileUrl, double maxPixelSize);
// The same for an image held in memory (a downloaded body).
std::optional<QImage> downsampledImage(const QByteArray& data, double maxPixelSize);

// PNG bytes of the image redrawn into an 8-bit RGBA bitmap whose longer side
// is at most maxPixelSize; none for an empty or degenerate size.
std::optional<QByteArray> pngData(const QImage& image, double maxPixelSize);

}  // namespace folivo::ImageDecodeUtilities
