// Writing and reading the helper's frames. Every reader checks the stream's
// status at the end, so a frame cut short or padded is rejected whole.
#include "platform/WebSnapshotChannel.h"

#include <QDataStream>
#include <QIODevice>

#include <cmath>
#include <cstring>

namespace folivo::platform::snapshotchannel {

namespace {

// Both ends must use the same stream version, since the byte layout of types such as QVariant
// depends on it. Every stream in this file sets it before its first read or write.
constexpr auto kVersion = QDataStream::Qt_6_4;

bool readWhole(QDataStream& in) {
    return in.status() == QDataStream::Ok && in.atEnd();
}

// The widest and tallest picture `request` can give, in pixels.
double widestPicture(const WebSnapshotter::Request& request) {
    // The extra pixel leaves room for rounding: a view 400 wide at scale 1.25 gives 500 + 1 = 501.
    // A negative width counts as 0. The result stays a double, so a huge request cannot overflow
    // an integer here.
    return std::ceil(std::max(0, request.viewWidth) * request.scale) + 1;
}

double tallestPicture(const WebSnapshotter::Request& request) {
    return std::ceil(std::max(0.0, request.maximumHeight) * request.scale) + 1;
}

// Id, width, height and device pixel ratio, 24 bytes in all. It has to change together with what
// pictureFrame writes before the pixels.
constexpr qsizetype kPictureHeader = 8 + 4 + 4 + 8;

// A frame of a request's id and one value.
template <class T>
QByteArray idAndValueFrame(Kind kind, std::uint64_t id, const T& value) {
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out.setVersion(kVersion);
    out << quint64(id) << value;
    return frame(kind, body);
}

// T must be the very type the writer streamed, because the body carries no tag for it.
template <class T>
std::optional<std::pair<std::uint64_t, T>> readIdAndValue(const QByteArray& body) {
    QDataStream in(body);
    in.setVersion(kVersion);
    quint64 id = 0;
    T value;
    in >> id >> value;
    if (!readWhole(in)) return std::nullopt;
    return std::pair{std::uint64_t(id), value};
}

}  // namespace

std::optional<std::uint32_t> FrameBuffer::nextLength() const {
    if (bytes_.size() < 4) return std::nullopt;
    // Read as unsigned, since a plain char of 0x80 or more may be negative and would spoil the
    // sum. Bytes 00 00 01 02 give 258.
    const auto* b = reinterpret_cast<const unsigned char*>(bytes_.constData());
    return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | std::uint32_t(b[3]);
}

std::optional<Frame> FrameBuffer::take() {
    const std::optional<std::uint32_t> length = nextLength();
    // The length counts the kind byte but not its own four: an 8-byte body is announced as 9 and
    // takes 13 bytes. The subtraction cannot go below zero, as nextLength has already found four
    // bytes.
    if (!length || bytes_.size() - 4 < qsizetype(*length)) return std::nullopt;
    Frame frame;
    frame.kind = *length > 0 ? Kind(static_cast<unsigned char>(bytes_[4])) : Kind(0);
    if (*length > 1) frame.body = bytes_.mid(5, *length - 1);
    // Even a frame of length 0 takes its four bytes off, so a caller's loop always moves on.
    bytes_.remove(0, 4 + qsizetype(*length));
    return frame;
}

QByteArray frame(Kind kind, const QByteArray& body) {
    const std::uint32_t length = std::uint32_t(body.size()) + 1;
    QByteArray bytes;
    bytes.reserve(4 + length);
    bytes.append(char(length >> 24)).append(char(length >> 16)).append(char(length >> 8)).append(char(length));
    bytes.append(char(kind));
    bytes.append(body);
    return bytes;
}

QByteArray snapshotFrame(std::uint64_t id, const WebSnapshotter::Request& request) {
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out.setVersion(kVersion);
    // readSnapshot must read these fields in the same order and widths; the casts fix the width of
    // each integer on the wire.
    out << quint64(id) << request.html << request.baseFolder << qint32(request.viewWidth) << request.scale
        << request.inPlaceScript << request.measureScript << request.maximumHeight
        << qint64(request.loadTimeout.count()) << qint64(request.settleTimeout.count());
    return frame(Kind::snapshot, body);
}

std::optional<SnapshotMessage> readSnapshot(const QByteArray& body) {
    QDataStream in(body);
    in.setVersion(kVersion);
    SnapshotMessage message;
    quint64 id = 0;
    qint32 viewWidth = 0;
    qint64 load = 0;
    qint64 settle = 0;
    WebSnapshotter::Request& request = message.request;
    in >> id >> request.html >> request.baseFolder >> viewWidth >> request.scale >> request.inPlaceScript >>
        request.measureScript >> request.maximumHeight >> load >> settle;
    // A negative time-out rejects the whole request, which the helper's server treats as a fault
    // and ends on.
    if (!readWhole(in) || load < 0 || settle < 0) return std::nullopt;
    message.id = id;
    request.viewWidth = viewWidth;
    request.loadTimeout = std::chrono::milliseconds(load);
    request.settleTimeout = std::chrono::milliseconds(settle);
    return message;
}

QByteArray cropFrame(std::uint64_t id, const QRectF& rect) {
    return idAndValueFrame(Kind::crop, id, rect);
}

std::optional<std::pair<std::uint64_t, QRectF>> readCrop(const QByteArray& body) {
    return readIdAndValue<QRectF>(body);
}

QByteArray measuredFrame(std::uint64_t id, const QVariant& measured) {
    // QVariant keeps its type across, an invalid one included (a script that
    // failed or ran out of time), so the crop rule sees what it would have
    // seen in this process.
    return idAndValueFrame(Kind::measured, id, measured);
}

// An invalid QVariant that arrived whole is still a result here; nullopt means only that the body
// could not be read.
std::optional<std::pair<std::uint64_t, QVariant>> readMeasured(const QByteArray& body) {
    return readIdAndValue<QVariant>(body);
}

QByteArray pictureFrame(std::uint64_t id, const QImage& image) {
    const QImage pixels = image.format() == QImage::Format_ARGB32_Premultiplied
                              ? image
                              : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const qsizetype row = qsizetype(pixels.width()) * 4;
    QByteArray body;
    body.reserve(kPictureHeader + row * pixels.height());
    {
        // The stream writes the header only and is gone before the pixels are appended to the same
        // array directly.
        QDataStream out(&body, QIODevice::WriteOnly);
        out.setVersion(kVersion);
        out << quint64(id) << qint32(pixels.width()) << qint32(pixels.height()) << pixels.devicePixelRatio();
    }
    // Copied by scan line because an image's lines may be padded; only the width * 4 bytes of
    // pixels travel.
    for (int y = 0; y < pixels.height(); ++y) body.append(reinterpret_cast<const char*>(pixels.constScanLine(y)), row);
    return frame(Kind::picture, body);
}

QByteArray noPictureFrame(std::uint64_t id) {
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out.setVersion(kVersion);
    out << quint64(id);
    return frame(Kind::noPicture, body);
}

// Looks at the leading id alone and ignores what follows, so it serves both answer kinds and lets
// the caller match the id before any pixels are handled.
std::optional<std::uint64_t> readAnswerId(const QByteArray& body) {
    if (body.size() < 8) return std::nullopt;
    QDataStream in(body);
    in.setVersion(kVersion);
    quint64 id = 0;
    in >> id;
    if (in.status() != QDataStream::Ok) return std::nullopt;
    return std::uint64_t(id);
}

std::optional<QImage> readPicture(const QByteArray& body, const WebSnapshotter::Request& request) {
    if (body.size() < kPictureHeader) return std::nullopt;
    QDataStream in(body.left(kPictureHeader));
    in.setVersion(kVersion);
    quint64 id = 0;
    qint32 width = 0;
    qint32 height = 0;
    double ratio = 0;
    in >> id >> width >> height >> ratio;
    // The exact comparison works because a double crosses the stream unchanged; a NaN ratio fails
    // it too.
    if (in.status() != QDataStream::Ok || width <= 0 || height <= 0 || width > widestPicture(request) ||
        height > tallestPicture(request) || ratio != request.scale)
        return std::nullopt;
    const qsizetype row = qsizetype(width) * 4;
    // A 100 by 50 picture needs 400 * 50 = 20000 bytes after the header, no more and no fewer.
    if (body.size() - kPictureHeader != row * height) return std::nullopt;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // QImage comes out null when its memory cannot be had.
    if (image.isNull()) return std::nullopt;
    const char* pixels = body.constData() + kPictureHeader;
    for (int y = 0; y < height; ++y) std::memcpy(image.scanLine(y), pixels + row * y, size_t(row));
    image.setDevicePixelRatio(ratio);
    return image;
}

std::uint64_t longestAnswer(const WebSnapshotter::Request& request) {
    // A measured value is a script's small result.
    constexpr std::uint64_t measured = 16u << 20;
    // The 1 is the kind byte. For width 800, height 1000 and scale 2 this is 1601 * 2001 * 4 + 25
    // = 12814429, below the 16 MiB floor, so the floor is returned.
    const double pixels = widestPicture(request) * tallestPicture(request) * 4 + 1 + kPictureHeader;
    // Written as a negation so that NaN also lands on the maximum; converting NaN or an oversized
    // double to an integer would be undefined.
    if (!(pixels < double(maximumFrame))) return maximumFrame;
    return std::max(measured, std::uint64_t(pixels));
}

}  // namespace folivo::platform::snapshotchannel
