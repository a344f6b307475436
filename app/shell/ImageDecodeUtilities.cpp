// Bounded, upright image decoding on QImageReader.
#include "app/shell/ImageDecodeUtilities.h"

#include "app/pictures/WholePicture.h"
#include "platform/ReducedPicture.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A size of the picture's own orientation brought within the bound (on the
// longer side); none when it is within it already.
std::optional<QSize> reducedSize(QSize size, int bound) {
    if (!size.isValid() || std::max(size.width(), size.height()) <= bound) return std::nullopt;
    const double scale = double(bound) / double(std::max(size.width(), size.height()));
    return size.width() >= size.height() ? QSize(bound, std::max(1, int(std::lround(size.height() * scale))))
                                         : QSize(std::max(1, int(std::lround(size.width() * scale))), bound);
}

template <typename MakeReader>
std::optional<QImage> decode(MakeReader makeReader, double maxPixelSize) {
    admitFullDecodes();
    const int bound = thumbnailBound(maxPixelSize);
    auto reader = makeReader();
    if (!reader->canRead()) return loadWhole(makeReader);
    reader->setAutoTransform(true);
    const QSize size = reader->size();
    const std::optional<QSize> scaled = reducedSize(size, bound);
    // Refused before anything is allocated.
    if (absurdToDecode(size, reader->format(), bool(scaled))) return std::nullopt;
    if (scaled) reader->setScaledSize(*scaled);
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

// Reads still running on their own threads; past the cap nothing more starts.
constexpr int kMaxReadsRunning = 16;
std::atomic<int> readsRunning{0};

// Folders with a read that ran over its limit and has not ended, and those
// who wait for a folder to answer again (see whenFolderAnswers). Created on
// first use, never freed: reads may end during the program's exit.
std::mutex stalledMutex;
std::multiset<QString>& stalledFolders() {
    static auto* folders = new std::multiset<QString>();
    return *folders;
}
std::vector<std::pair<QString, std::function<void()>>>& folderWaiters() {
    static auto* waiters = new std::vector<std::pair<QString, std::function<void()>>>();
    return *waiters;
}

bool isStalled(const QString& folder) {
    std::lock_guard lock(stalledMutex);
    return stalledFolders().contains(folder);
}

// Whether a read in the folder would be started and waited for now; the
// caller holds stalledMutex.
bool answersLocked(const QString& folder) {
    return !stalledFolders().contains(folder) && readsRunning.load() < kMaxReadsRunning;
}

// Calls those who wait for a folder that answers again, outside the lock.
void wakeWaiters() {
    std::vector<std::function<void()>> due;
    {
        std::lock_guard lock(stalledMutex);
        auto& waiters = folderWaiters();
        if (waiters.empty()) return;
        for (auto it = waiters.begin(); it != waiters.end();) {
            if (answersLocked(it->first)) {
                due.push_back(std::move(it->second));
                it = waiters.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const auto& call : due) call();
}

// A read that ran over its limit has ended: its folder answers again once
// no other such read of it is left.
void stallEnded(const QString& folder) {
    {
        std::lock_guard lock(stalledMutex);
        stalledFolders().erase(stalledFolders().find(folder));
    }
    wakeWaiters();
}

// A read on a thread of its own has ended: one more may start.
void readEnded() {
    --readsRunning;
    wakeWaiters();
}

// What a look at a picture file found.
struct FileAnswer {
    std::optional<QByteArray> bytes;  // empty when only the size was asked for
    qint64 size = 0;
    PictureFileFailure failure = PictureFileFailure::missing;
};

PictureFileFailure failureOf(const struct stat& status) {
    return S_ISDIR(status.st_mode) ? PictureFileFailure::folder : PictureFileFailure::notAFile;
}

PictureFileFailure failureOfErrno() {
    return errno == ENOENT || errno == ENOTDIR || errno == ELOOP || errno == ENAMETOOLONG
               ? PictureFileFailure::missing
               : PictureFileFailure::unreadable;
}

// The bytes (or only the size) of a regular file; a pipe or a device is
// never opened, and one swapped in after the check is opened without waiting
// and refused.
FileAnswer readRegularFile(const QByteArray& path, bool bytesWanted) {
    FileAnswer answer;
    struct stat status {};
    if (::stat(path.constData(), &status) != 0) {
        answer.failure = failureOfErrno();
        return answer;
    }
    if (!S_ISREG(status.st_mode)) {
        answer.failure = failureOf(status);
        return answer;
    }
    answer.failure = PictureFileFailure::tooLarge;
    if (status.st_size > maxPictureFileBytes) return answer;
    if (!bytesWanted) {
        answer.size = qint64(status.st_size);
        answer.bytes = QByteArray();
        return answer;
    }
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        answer.failure = failureOfErrno();
        return answer;
    }
    answer.failure = PictureFileFailure::unreadable;
    if (::fstat(fd, &status) != 0) {
        ::close(fd);
        return answer;
    }
    if (!S_ISREG(status.st_mode)) {
        answer.failure = failureOf(status);
    } else if (status.st_size > maxPictureFileBytes) {
        answer.failure = PictureFileFailure::tooLarge;
    } else {
        QByteArray bytes;
        bytes.reserve(qsizetype(status.st_size));
        char buffer[1 << 16];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            if (n == 0) {
                answer.size = bytes.size();
                answer.bytes = std::move(bytes);
                break;
            }
            // A file that grows while it is read stops at the cap.
            if (bytes.size() + n > maxPictureFileBytes) {
                answer.failure = PictureFileFailure::tooLarge;
                break;
            }
            bytes.append(buffer, qsizetype(n));
        }
    }
    ::close(fd);
    return answer;
}

// Why runWithin gave none.
enum class Unread { no, overLimit, tooMany };

// readWithin, telling a read that ran over the limit from one never started.
// The limit runs from when the read began on its thread: a machine too busy
// to start that thread (every processor taken by a build) is no disk that
// does not answer. One that is not even started within a few limits is
// given up all the same.
template <typename T>
std::optional<T> runWithin(std::function<std::optional<T>()> read, std::chrono::milliseconds limit, Unread& unread) {
    unread = Unread::no;
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        std::optional<std::chrono::steady_clock::time_point> began;
        bool done = false;
        std::optional<T> result;
    };
    if (readsRunning.fetch_add(1) >= kMaxReadsRunning) {
        readEnded();
        unread = Unread::tooMany;
        return std::nullopt;
    }
    auto shared = std::make_shared<Shared>();
    try {
        std::thread([shared, read = std::move(read)] {
            {
                std::lock_guard lock(shared->mutex);
                shared->began = std::chrono::steady_clock::now();
            }
            shared->changed.notify_all();
            std::optional<T> result = read();
            {
                std::lock_guard lock(shared->mutex);
                shared->result = std::move(result);
                shared->done = true;
            }
            shared->changed.notify_all();
            readEnded();
        }).detach();
    } catch (const std::system_error&) {
        readEnded();
        unread = Unread::tooMany;
        return std::nullopt;
    }
    const auto asked = std::chrono::steady_clock::now();
    std::unique_lock lock(shared->mutex);
    while (!shared->done) {
        const auto deadline = shared->began ? *shared->began + limit : asked + 4 * limit;
        const bool wasStarted = bool(shared->began);
        shared->changed.wait_until(lock, deadline, [&] { return shared->done || bool(shared->began) != wasStarted; });
        if (shared->done) break;
        if (bool(shared->began) == wasStarted && std::chrono::steady_clock::now() >= deadline) {
            unread = Unread::overLimit;
            return std::nullopt;
        }
    }
    return std::move(shared->result);
}

// What `look` finds in the file (named as the system names it), looked at
// on a thread of its own within the limit; a look that runs over leaves
// the file's folder stalled until it ends.
// `unanswered` tells whether none came because the folder did not answer
// (this read, or one before it, ran over the limit, or too many reads were
// still running): worth asking again once it answers.
template <typename T>
std::optional<T> lookWithin(const QString& filePath, std::chrono::milliseconds limit,
                            std::function<std::optional<T>(const QByteArray& path)> look, bool* unanswered = nullptr) {
    if (unanswered) *unanswered = false;
    if (filePath.isEmpty()) return std::nullopt;
    const QString folder = QFileInfo(filePath).absolutePath();
    if (isStalled(folder)) {
        if (unanswered) *unanswered = true;
        return std::nullopt;
    }
    // The folder counts as stalled from the start of the read until its end,
    // but only a read that ran over the limit leaves it marked.
    auto overrun = std::make_shared<std::atomic<int>>(0);
    const QByteArray path = QFile::encodeName(filePath);
    Unread unread = Unread::no;
    std::optional<T> found = runWithin<T>(
        [path, folder, overrun, look = std::move(look)]() -> std::optional<T> {
            std::optional<T> result = look(path);
            // 0: still waited for; 1: the caller gave up and marked the folder.
            if (overrun->exchange(2) == 1) stallEnded(folder);
            return result;
        },
        limit, unread);
    if (unread == Unread::overLimit) {
        int expected = 0;
        if (overrun->compare_exchange_strong(expected, 1)) {
            std::lock_guard lock(stalledMutex);
            stalledFolders().insert(folder);
        }
    }
    if (unanswered) *unanswered = unread != Unread::no;
    return found;
}

std::int64_t modifiedNs(const struct stat& status) {
    return std::int64_t(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
}

// The most bytes a header keeps of its file: a read ahead holds them until
// they are asked for.
constexpr qint64 kContentBytes = qint64(4) * 1024 * 1024;

// The header of a regular file's picture, with the file's bytes when the
// picture has at most `contentPixels` pixels and the file is at most
// kContentBytes long; a pipe or a device is never opened, as in
// readRegularFile.
std::optional<PictureHeader> headerOf(const QByteArray& path, int bound, std::int64_t contentPixels) {
    struct stat status {};
    if (::stat(path.constData(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > maxPictureFileBytes)
        return std::nullopt;
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > maxPictureFileBytes) {
        ::close(fd);
        return std::nullopt;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    // Read as decode reads the file's bytes: the format from the content.
    QImageReader reader(&file);
    if (!reader.canRead()) return std::nullopt;
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) return std::nullopt;
    const std::optional<QSize> scaled = reducedSize(size, bound);
    if (absurdToDecode(size, reader.format(), bool(scaled))) return std::nullopt;
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const auto upright = [turned](QSize s) { return turned ? s.transposed() : s; };
    PictureHeader header{upright(size), upright(scaled.value_or(size)), qint64(status.st_size), modifiedNs(status), {}};
    if (std::int64_t(size.width()) * size.height() <= contentPixels && status.st_size <= kContentBytes &&
        file.seek(0)) {
        // A file changed while it was read keeps none: the decode reads it.
        QByteArray content = file.read(kContentBytes + 1);
        if (content.size() == status.st_size) header.content = std::move(content);
    }
    return header;
}

}  // namespace

std::optional<QByteArray> readWithin(std::function<std::optional<QByteArray>()> read, std::chrono::milliseconds limit) {
    Unread unread = Unread::no;
    return runWithin<QByteArray>(std::move(read), limit, unread);
}

std::optional<QByteArray> readPictureFile(const QString& filePath, std::chrono::milliseconds limit) {
    return lookWithin<QByteArray>(filePath, limit,
                                  [](const QByteArray& path) { return readRegularFile(path, true).bytes; });
}

void whenFolderAnswers(const QString& filePath, std::function<void()> call) {
    const QString folder = QFileInfo(filePath).absolutePath();
    {
        std::lock_guard lock(stalledMutex);
        if (!answersLocked(folder)) {
            folderWaiters().emplace_back(folder, std::move(call));
            return;
        }
    }
    call();
}

DecodedPicture decodePictureFile(const QString& filePath, double maxPixelSize, std::chrono::milliseconds limit,
                                 FileRead read) {
    if (!read) read = [](const QByteArray& path) { return readRegularFile(path, true).bytes; };
    DecodedPicture decoded;
    const std::optional<QByteArray> bytes =
        lookWithin<QByteArray>(filePath, limit, std::move(read), &decoded.unanswered);
    if (bytes && !bytes->isEmpty()) decoded.image = downsampledImage(*bytes, maxPixelSize);
    return decoded;
}

std::optional<PictureHeader> readPictureHeader(const QString& filePath, double maxPixelSize, std::int64_t contentPixels,
                                               std::chrono::milliseconds limit, bool* unanswered) {
    const int bound = thumbnailBound(maxPixelSize);
    return lookWithin<PictureHeader>(
        filePath, limit,
        [bound, contentPixels](const QByteArray& path) { return headerOf(path, bound, contentPixels); }, unanswered);
}

// The thread of a PictureHeaderReader and the headers it has read.
struct PictureHeaderReader::Worker {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<QByteArray> paths;  // as the system names them
    std::vector<QString> folders;
    std::vector<int> bounds;
    std::vector<std::optional<PictureHeader>> headers;
    // Headers none of which came because their folder did not answer.
    std::vector<bool> unanswered;
    std::int64_t contentPixels = 0;
    // Headers read so far (in order), and when the read of the next began
    // (none before the thread first runs).
    std::size_t read = 0;
    std::optional<std::chrono::steady_clock::time_point> began;
    bool quit = false;
    // Left to end by itself: the read of `read` ran over its limit, and its
    // folder counts as stalled until it ends.
    bool abandoned = false;

    void run() {
        std::unique_lock lock(mutex);
        while (!quit && read < paths.size()) {
            const std::size_t index = read;
            began = std::chrono::steady_clock::now();
            changed.notify_all();
            lock.unlock();
            std::optional<PictureHeader> header;
            if (isStalled(folders[index])) {
                unanswered[index] = true;
            } else {
                header = headerOf(paths[index], bounds[index], contentPixels);
            }
            lock.lock();
            headers[index] = std::move(header);
            read = index + 1;
            changed.notify_all();
            if (abandoned) {
                lock.unlock();
                stallEnded(folders[index]);
                lock.lock();
                break;
            }
        }
        lock.unlock();
        readEnded();
    }
};

PictureHeaderReader::PictureHeaderReader(std::vector<Wanted> wanted, std::int64_t contentPixels,
                                         std::chrono::milliseconds limit)
    : wanted_(std::move(wanted)), contentPixels_(contentPixels), limit_(limit) {
    if (wanted_.empty()) return;
    // The thread counts as a read still running for as long as it lives.
    if (readsRunning.fetch_add(1) >= kMaxReadsRunning) {
        readEnded();
        return;
    }
    constructed_ = std::chrono::steady_clock::now();
    auto worker = std::make_shared<Worker>();
    for (const Wanted& file : wanted_) {
        worker->paths.push_back(QFile::encodeName(file.path));
        worker->folders.push_back(QFileInfo(file.path).absolutePath());
        worker->bounds.push_back(thumbnailBound(file.maxPixelSize));
    }
    worker->headers.resize(wanted_.size());
    worker->unanswered.assign(wanted_.size(), false);
    worker->contentPixels = contentPixels;
    try {
        std::thread([worker] { worker->run(); }).detach();
    } catch (const std::system_error&) {
        readEnded();
        return;
    }
    worker_ = std::move(worker);
}

PictureHeaderReader::~PictureHeaderReader() {
    if (!worker_) return;
    std::lock_guard lock(worker_->mutex);
    worker_->quit = true;
}

std::optional<PictureHeader> PictureHeaderReader::header(const QString& filePath, double maxPixelSize,
                                                         bool* unanswered) {
    if (unanswered) *unanswered = false;
    std::size_t index = asked_;
    while (index < wanted_.size() && (wanted_[index].path != filePath || wanted_[index].maxPixelSize != maxPixelSize)) {
        ++index;
    }
    if (!worker_ || index == wanted_.size())
        return readPictureHeader(filePath, maxPixelSize, contentPixels_, limit_, unanswered);
    asked_ = index + 1;
    std::unique_lock lock(worker_->mutex);
    // Each read in turn has the limit from its own start; the thread's first
    // a few limits from now at most, as runWithin waits.
    while (worker_->read <= index) {
        const std::size_t reading = worker_->read;
        const bool started = bool(worker_->began);
        const auto deadline = started ? *worker_->began + limit_ : constructed_ + 4 * limit_;
        if (worker_->changed.wait_until(lock, deadline,
                                        [&] { return worker_->read != reading || bool(worker_->began) != started; })) {
            continue;
        }
        worker_->abandoned = true;
        {
            std::lock_guard stalled(stalledMutex);
            stalledFolders().insert(worker_->folders[reading]);
        }
        lock.unlock();
        worker_.reset();
        // The file asked for was the one that stalled, or lies behind it.
        if (reading == index) {
            if (unanswered) *unanswered = true;
            return std::nullopt;
        }
        return readPictureHeader(filePath, maxPixelSize, contentPixels_, limit_, unanswered);
    }
    if (unanswered) *unanswered = worker_->unanswered[index];
    // Asked for once: the bytes it may hold go to the caller alone.
    return std::move(worker_->headers[index]);
}

QSize downsampledSize(QSize size, double maxPixelSize) {
    // The bound applies to the longer side, whichever way up the picture is.
    return reducedSize(size, thumbnailBound(maxPixelSize)).value_or(size);
}

// The thread of a PictureFileReader and the one read it is given at a time.
struct PictureFileReader::Worker {
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<QByteArray> path;  // the file to read next, as the system names it
    bool bytesWanted = true;
    FileAnswer result;
    bool done = false;
    bool quit = false;
    // Left to end by itself: a read ran over its limit. The folder it reads
    // in counts as stalled until that read ends.
    bool abandoned = false;
    QString folder;

    void run() {
        std::unique_lock lock(mutex);
        while (true) {
            changed.wait(lock, [&] { return quit || path; });
            if (quit) break;
            const QByteArray file = std::move(*path);
            path.reset();
            const bool wanted = bytesWanted;
            lock.unlock();
            FileAnswer answer = readRegularFile(file, wanted);
            lock.lock();
            result = std::move(answer);
            done = true;
            changed.notify_all();
            if (abandoned) {
                lock.unlock();
                stallEnded(folder);
                lock.lock();
                break;
            }
        }
        lock.unlock();
        readEnded();
    }
};

PictureFileReader::PictureFileReader() = default;

PictureFileReader::~PictureFileReader() {
    if (!worker_) return;
    std::lock_guard lock(worker_->mutex);
    worker_->quit = true;
    worker_->changed.notify_all();
}

std::optional<QByteArray> PictureFileReader::read(const QString& filePath, std::chrono::milliseconds limit) {
    return ask(filePath, true, limit);
}

std::optional<qint64> PictureFileReader::fileSize(const QString& filePath, std::chrono::milliseconds limit) {
    if (!ask(filePath, false, limit)) return std::nullopt;
    return size_;
}

std::optional<QByteArray> PictureFileReader::ask(const QString& filePath, bool bytesWanted,
                                                 std::chrono::milliseconds limit) {
    failure_ = PictureFileFailure::noAnswer;
    size_ = 0;
    if (filePath.isEmpty()) {
        failure_ = PictureFileFailure::missing;
        return std::nullopt;
    }
    const QString folder = QFileInfo(filePath).absolutePath();
    if (isStalled(folder)) return std::nullopt;
    if (!worker_) {
        // The thread counts as a read still running for as long as it lives.
        if (readsRunning.fetch_add(1) >= kMaxReadsRunning) {
            readEnded();
            return std::nullopt;
        }
        auto worker = std::make_shared<Worker>();
        try {
            std::thread([worker] { worker->run(); }).detach();
        } catch (const std::system_error&) {
            readEnded();
            return std::nullopt;
        }
        worker_ = std::move(worker);
    }
    std::unique_lock lock(worker_->mutex);
    worker_->path = QFile::encodeName(filePath);
    worker_->bytesWanted = bytesWanted;
    worker_->done = false;
    worker_->changed.notify_all();
    if (!worker_->changed.wait_for(lock, limit, [&] { return worker_->done; })) {
        worker_->abandoned = true;
        worker_->folder = folder;
        {
            std::lock_guard stalled(stalledMutex);
            stalledFolders().insert(folder);
        }
        lock.unlock();
        worker_.reset();
        return std::nullopt;
    }
    worker_->done = false;
    failure_ = worker_->result.failure;
    size_ = worker_->result.size;
    return std::move(worker_->result.bytes);
}

std::optional<QImage> downsampledImage(const QString& filePath, double maxPixelSize) {
    return decodePictureFile(filePath, maxPixelSize).image;
}

std::optional<QImage> downsampledImage(const QByteArray& data, double maxPixelSize) {
    // A picture cut short is none: some decoders would fill what is missing.
    // One that lacks only what follows its pixels gets that back, for the
    // decoders that refuse it without.
    if (data.isEmpty()) return std::nullopt;
    const std::optional<QByteArray> whole = WholePicture::whole(data);
    if (!whole) return std::nullopt;
    return decode([&] { return std::make_unique<BufferReader>(*whole); }, maxPixelSize);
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
    // Made smaller with a filter that weighs every pixel: a painter's smooth
    // drawing into a much smaller bitmap reads only a few pixels for each one
    // it writes, so thin lines of the picture would break up or vanish.
    const QSize pixels{int(w), int(h)};
    QImage source = image;
    source.setDevicePixelRatio(1);
    if (source.size() != pixels) source = platform::ReducedPicture::reduced(source, pixels);
    QImage bitmap = source.convertToFormat(QImage::Format_RGBA8888);
    if (bitmap.isNull() || bitmap.size() != pixels) return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(bitmap)) return std::nullopt;
    return bytes;
}

}  // namespace folivo::ImageDecodeUtilities
