// The messages between the reader and its web snapshot helper process, which
// makes the pictures in a web engine of its own so that the reader never maps
// one. Each message is a frame: its length (4 bytes, big-endian), a kind byte
// and a body written with QDataStream. The reader sends one request at a time;
// the helper answers with what the page measured, the reader with the
// rectangle to keep, and the helper with the picture (raw premultiplied ARGB,
// row by row) or with none.
#pragma once

#include "platform/WebSnapshotter.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QVariant>

#include <cstdint>
#include <optional>

namespace folivo::platform::snapshotchannel {

enum class Kind : std::uint8_t { snapshot = 1, crop = 2, measured = 3, picture = 4, noPicture = 5 };

// Frames longer than this are refused by both sides before anything is
// allocated for them; a picture's frame is further bounded by its request.
inline constexpr std::uint32_t maximumFrame = 512u << 20;

// A frame read off the pipe: its kind and its body.
struct Frame {
    Kind kind = Kind::noPicture;
    QByteArray body;
};

// Collects what arrives on a pipe and hands out whole frames.
class FrameBuffer {
public:
    void append(const QByteArray& bytes) { bytes_.append(bytes); }
    void append(const char* bytes, qsizetype size) { bytes_.append(bytes, size); }
    // The announced length of the next frame, once its first 4 bytes are in.
    std::optional<std::uint32_t> nextLength() const;
    // The next whole frame, taken off the buffer; nothing while it is still
    // arriving. A frame too short to hold its kind comes out with no kind
    // known (kind 0 cast), which every reader rejects.
    std::optional<Frame> take();
    bool isEmpty() const { return bytes_.isEmpty(); }

private:
    QByteArray bytes_;
};

QByteArray frame(Kind kind, const QByteArray& body);

// A request as it travels: everything but its crop rule, which stays with
// the reader.
QByteArray snapshotFrame(std::uint64_t id, const WebSnapshotter::Request& request);
struct SnapshotMessage {
    std::uint64_t id = 0;
    WebSnapshotter::Request request;
};
std::optional<SnapshotMessage> readSnapshot(const QByteArray& body);

QByteArray cropFrame(std::uint64_t id, const QRectF& rect);
std::optional<std::pair<std::uint64_t, QRectF>> readCrop(const QByteArray& body);

QByteArray measuredFrame(std::uint64_t id, const QVariant& measured);
std::optional<std::pair<std::uint64_t, QVariant>> readMeasured(const QByteArray& body);

QByteArray pictureFrame(std::uint64_t id, const QImage& image);
QByteArray noPictureFrame(std::uint64_t id);
// The id a picture or no-picture frame answers.
std::optional<std::uint64_t> readAnswerId(const QByteArray& body);
// The picture of a picture frame, checked against what its request allows
// before its pixels are allocated: at most the request's view width by its
// tallest picture, at the request's scale, and exactly that scale as its
// device pixel ratio.
std::optional<QImage> readPicture(const QByteArray& body, const WebSnapshotter::Request& request);

// The longest frame an answer to `request` can need.
std::uint64_t longestAnswer(const WebSnapshotter::Request& request);

}  // namespace folivo::platform::snapshotchannel
