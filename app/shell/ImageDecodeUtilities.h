// Loads local image files at a bounded size, upright, so a huge picture in a
// document or behind it is never held at full resolution; and re-encodes an
// image as PNG bytes at a bounded size. A picture file is read only when it is
// a regular file, and within a time limit, so a pipe, a device or a stalled
// disk never holds the caller. Callable from any thread.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace folivo::ImageDecodeUtilities {

// The largest source, in pixels, that is decoded at all when its format
// cannot scale while decoding (a 100-megapixel photograph fits); a file that
// claims more is refused rather than allocated.
inline constexpr std::int64_t maxFullDecodePixels = std::int64_t(128) * 1024 * 1024;

// A picture file larger than this is not read.
inline constexpr qint64 maxPictureFileBytes = qint64(256) * 1024 * 1024;
// How long a caller waits for a picture file's bytes.
inline constexpr std::chrono::milliseconds pictureReadLimit{3000};

// The bytes of a picture file: only of a regular file (links followed; never
// a pipe, a device or a folder, which are not even opened), of at most
// maxPictureFileBytes, and only when they are in within `limit`. A read that
// runs over goes on by itself and is dropped; while one of a folder has not
// ended, reads in that folder fail at once, so a stalled disk costs one wait.
std::optional<QByteArray> readPictureFile(const QString& filePath, std::chrono::milliseconds limit = pictureReadLimit);
// Why a picture file gave no bytes.
enum class PictureFileFailure {
    missing,     // nothing of that name (or no name at all)
    folder,      // a folder
    notAFile,    // a pipe, a device or a socket
    tooLarge,    // more than maxPictureFileBytes
    unreadable,  // there, but not to be opened or read (permissions, an I/O error)
    noAnswer,    // its disk did not answer within the limit
};

// Reads picture files as readPictureFile does, one after another on one
// thread kept for all of them, for a caller that reads many in a row (an
// export): a thread a file would cost more than the reads. A read that runs
// over its limit is left to end by itself and the next read starts a new
// thread. One caller at a time.
class PictureFileReader {
public:
    PictureFileReader();
    ~PictureFileReader();
    PictureFileReader(const PictureFileReader&) = delete;
    PictureFileReader& operator=(const PictureFileReader&) = delete;

    std::optional<QByteArray> read(const QString& filePath, std::chrono::milliseconds limit = pictureReadLimit);
    // The size in bytes of the file read would read there, asked on the same
    // thread within the same limit, without reading a byte of it.
    std::optional<qint64> fileSize(const QString& filePath, std::chrono::milliseconds limit = pictureReadLimit);
    // Why the last read or fileSize gave none.
    PictureFileFailure lastFailure() const { return failure_; }

private:
    struct Worker;
    // The file's bytes (empty when they are not wanted), its size and
    // failure_ noted.
    std::optional<QByteArray> ask(const QString& filePath, bool bytesWanted, std::chrono::milliseconds limit);

    std::shared_ptr<Worker> worker_;
    PictureFileFailure failure_ = PictureFileFailure::missing;
    qint64 size_ = 0;
};

// Runs `read` on a thread of its own and answers what it gives when it ends
// within `limit` from its start, else none (the read finishes unobserved).
// Reads still running are capped in number; past the cap the answer is none
// at once.
std::optional<QByteArray> readWithin(std::function<std::optional<QByteArray>()> read, std::chrono::milliseconds limit);

// Calls `call` once reads in the file's folder are waited for again: no read
// there that ran over its limit is still running, and a read may start (the
// cap on reads running is not reached). At once, on the caller's thread,
// when that holds already; otherwise on the thread of the read whose end
// makes it hold. A picture that got no answer is worth asking for then.
void whenFolderAnswers(const QString& filePath, std::function<void()> call);

// What decoding a picture file gave: its image, or none, and then whether
// that is because its folder did not answer in time (a disk that stalls, or
// one read too many still running), so that the picture may come later.
struct DecodedPicture {
    std::optional<QImage> image;
    bool unanswered = false;
    DecodedPicture() = default;
    // NOLINTNEXTLINE(google-explicit-constructor): a plain decode's answer.
    DecodedPicture(std::optional<QImage> decoded) : image(std::move(decoded)) {}
};
// How a picture file's bytes are read, given its name as the system names
// it: its bytes, or none. Empty: the disk's own regular file, as
// readPictureFile reads it.
using FileRead = std::function<std::optional<QByteArray>(const QByteArray& path)>;
// The picture in the file as downsampledImage gives it, read within `limit`
// on the terms of readPictureFile.
DecodedPicture decodePictureFile(const QString& filePath, double maxPixelSize,
                                 std::chrono::milliseconds limit = pictureReadLimit, FileRead read = {});

// The image in the file, turned upright by its orientation tag, its longer
// side at most maxPixelSize (rounded half away from zero, at least 1); a
// smaller image keeps its size. One point per pixel. None when the file is no
// image, one cut short (see WholePicture), cannot be read (see
// readPictureFile), or is absurdly large.
std::optional<QImage> downsampledImage(const QString& filePath, double maxPixelSize);
std::optional<QImage> downsampledImage(const QUrl& fileUrl, double maxPixelSize);
// The same for an image held in memory (a downloaded body).
std::optional<QImage> downsampledImage(const QByteArray& data, double maxPixelSize);

// What a picture file tells of itself before its pixels are read.
struct PictureHeader {
    // The whole picture's size, upright (its orientation tag applied).
    QSize size;
    // The size downsampledImage gives it at the bound asked for.
    QSize decodedSize;
    // The file's length and last change (nanoseconds since the epoch): a
    // picture read again is the same while these are.
    qint64 bytes = 0;
    std::int64_t modified = 0;
    // The file's bytes, read with the header for a picture of at most the
    // pixels asked for (from a file of at most a few megabytes), so that
    // decoding it reads the file no more; empty otherwise.
    QByteArray content;
    friend bool operator==(const PictureHeader&, const PictureHeader&) = default;
};

// The header of the picture in the file, read (within `limit`, on the terms
// of readPictureFile) without decoding its pixels: a few kilobytes of a
// photograph that takes a tenth of a second to decode. None when the file is
// not there, no picture, of a size its header does not give, or one that
// downsampledImage would refuse; that answer then gives no picture or a
// quick one. A picture of at most `contentPixels` pixels comes with the
// file's content.
// `unanswered`, when given, tells whether none came because the folder did
// not answer (as DecodedPicture tells it).
std::optional<PictureHeader> readPictureHeader(const QString& filePath, double maxPixelSize,
                                               std::int64_t contentPixels = 0,
                                               std::chrono::milliseconds limit = pictureReadLimit,
                                               bool* unanswered = nullptr);

// Reads picture headers as readPictureHeader does, ahead of a caller that
// asks for them in a known order, one after another on one thread kept for
// them: a build that meets a photograph every few lines would otherwise wait
// for a thread of its own, twice woken, for each one (tens of milliseconds
// for twenty photographs on a busy machine). A header asked for is waited
// for while the read in hand (its own, or one listed before it) is within
// the limit from its start (the thread's first read a few limits from the
// reader's making at most); a read that runs over leaves its folder stalled
// until it ends, and from then on every header is read as readPictureHeader
// reads it. A file asked for out of the order, or not listed, is read that
// way too. One caller at a time.
class PictureHeaderReader {
public:
    struct Wanted {
        QString path;
        double maxPixelSize = 0;
    };
    // Starts reading the headers of `wanted`, in that order, each with its
    // file's content when its picture has at most `contentPixels` pixels.
    explicit PictureHeaderReader(std::vector<Wanted> wanted, std::int64_t contentPixels = 0,
                                 std::chrono::milliseconds limit = pictureReadLimit);
    // Reads no further ahead.
    ~PictureHeaderReader();
    PictureHeaderReader(const PictureHeaderReader&) = delete;
    PictureHeaderReader& operator=(const PictureHeaderReader&) = delete;

    std::optional<PictureHeader> header(const QString& filePath, double maxPixelSize, bool* unanswered = nullptr);

private:
    struct Worker;
    std::shared_ptr<Worker> worker_;
    std::vector<Wanted> wanted_;
    std::chrono::steady_clock::time_point constructed_;
    std::size_t asked_ = 0;
    std::int64_t contentPixels_;
    std::chrono::milliseconds limit_;
};

// The size downsampledImage gives a picture of `size` (upright) at that
// bound: its longer side at most maxPixelSize, rounded as it rounds.
QSize downsampledSize(QSize size, double maxPixelSize);

// PNG bytes of the image redrawn into an 8-bit RGBA bitmap whose longer side
// is at most maxPixelSize; none for an empty or degenerate size.
std::optional<QByteArray> pngData(const QImage& image, double maxPixelSize);

}  // namespace folivo::ImageDecodeUtilities
