// Bounded, upright image decoding on QImageReader.
#include "app/shell/ImageDecodeUtilities.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace folivo::ImageDecodeUtilities {

namespace {

// Qt refuses any single image allocation above its limit. Formats that cannot
// scale while decoding (PNG, GIF, BMP ...) are decoded whole first, so the
// limit must admit a whole source of maxFullDecodePixels at 4 bytes a pixel,
// and no more.
void admitFullDecodes() {
    static std::once_flag once;
    std::call_once(once, [] {
        const int needed = int(maxFullDecodePixels * 4 / (1024 * 1024));
        if (QImageReader::allocationLimit() < needed) QImageReader::setAllocationLimit(needed);
    });
}

int thumbnailBound(double maxPixelSize) {
    if (std::isnan(maxPixelSize)) return 1;
    const double rounded = std::round(maxPixelSize);  // halves away from zero
    if (rounded < 1) return 1;
    return int(std::min(rounded, double(1 << 20)));
}

bool absurd(const QSize& size) {
    return size.isValid() && std::int64_t(size.width()) * size.height() > maxFullDecodePixels;
}

// JPEG alone decodes at a fraction of its size (down to an eighth a side);
// every other format is decoded whole and scaled afterwards.
bool absurdToDecode(const QSize& size, const QByteArray& format, bool reduced) {
    if (!size.isValid()) return false;
    std::int64_t pixels = std::int64_t(size.width()) * size.height();
    if (reduced && format == "jpeg") pixels /= 64;
    return pixels > maxFullDecodePixels;
}

std::optional<QImage> finish(QImage image) {
    if (image.isNull()) return std::nullopt;
    image.setDevicePixelRatio(1.0);
    return image;
}

// The whole image at full resolution, content sniffed, still refusing
// sources too large to hold.
template <typename MakeReader>
std::optional<QImage> loadWhole(MakeReader makeReader) {
    auto reader = makeReader();
    reader->setDecideFormatFromContent(true);
    reader->setAutoTransform(true);
    if (absurd(reader->size())) return std::nullopt;
    return finish(reader->read());
}

template <typename MakeReader>
std::optional<QImage> decode(MakeReader makeReader, double maxPixelSize) {
    admitFullDecodes();
    const int bound = thumbnailBound(maxPixelSize);
    auto reader = makeReader();
    if (!reader->canRead()) return loadWhole(makeReader);
    reader->setAutoTransform(true);
    const QSize size = reader->size();
    const bool reduce = size.isValid() && std::max(size.width(), size.height()) > bound;
    // Refused before anything is allocated.
    if (absurdToDecode(size, reader->format(), reduce)) return std::nullopt;
    if (reduce) {
        const double scale = double(bound) / double(std::max(size.width(), size.height()));
        const QSize scaled = size.width() >= size.height()
                                 ? QSize(bound, std::max(1, int(std::lround(size.height() * scale))))
                                 : QSize(std::max(1, int(std::lround(size.width() * scale))), bound);
        reader->setScaledSize(scaled);
    }
    QImage image = reader->read();
    if (image.isNull()) return loadWhole(makeReader);
    return finish(std::move(image));
}

// A reader over bytes in memory, owning the buffer it reads (declared first,
// so it outlives the reader).
struct Buffer {
    QByteArray data;
    QBuffer bufferDevice{&data};
    explicit Buffer(const QByteArray& bytes) : data(bytes) { bufferDevice.open(QIODevice::ReadOnly); }
};

class BufferReader : private Buffer, public QImageReader {
public:
    explicit BufferReader(const QByteArray& bytes) : Buffer(bytes) { setDevice(&bufferDevice); }
};

}  // namespace

std::optional<QImage> downsampledImage(const QString& filePath, double maxPixelSize) {
    return decode([&] { return std::make_unique<QImageReader>(filePath); }, maxPixelSize);
}

std::optional<QImage> downsampledImage(const QByteArray& data, double maxPixelSize) {
    if (data.isEmpty()) return std::nullopt;
    return decode([&] { return std::make_unique<BufferReader>(data); }, maxPixelSize);
}

std::optional<QImage> downsampledImage(const QUrl& fileUrl, double maxPixelSize) {
    if (!fileUrl.isLocalFile()) return std::nullopt;
    return downsampledImage(fileUrl.toLocalFile(), maxPixelSize);
}

std::optional<QByteArray> pngData(const QImage& image, double maxPixelSize) {
    if (image.isNull()) return std::nullopt;
    const QSizeF points = image.deviceIndependentSize();
    double w = points.width();
    double h = points.height();
    if (w > 0 && h > 0) {
        const double limit = std::isnan(maxPixelSize) ? 1.0 : std::max(maxPixelSize, 1.0);
        const double longest = std::max(w, h);
        if (longest > limit) {
            w = std::floor(w * limit / longest);
            h = std::floor(h * limit / longest);
        }
    }
    if (!(w >= 1) || !(h >= 1)) return std::nullopt;
    if (w * h > double(maxFullDecodePixels)) return std::nullopt;
    QImage bitmap(int(w), int(h), QImage::Format_RGBA8888);
    if (bitmap.isNull()) return std::nullopt;
    bitmap.fill(Qt::transparent);
    {
        QPainter painter(&bitmap);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setOpacity(1.0);
        painter.drawImage(QRectF(0, 0, w, h), image);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(bitmap)) return std::nullopt;
    return bytes;
}

}  // namespace folivo::ImageDecodeUtilities
