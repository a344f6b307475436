// File events from inotify, and the fake of the tests.
#include "platform/FileEventSource.h"

#include <QFileInfo>
#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>

namespace folivo::platform {

namespace {

// Watches are known to callers by handles, while the kernel knows them by descriptors. Watching
// the same file twice yields one kernel descriptor, so handlesOfDescriptor_ maps each descriptor
// to a list of handles, and watches_ holds what belongs to each handle. readEvents() turns kernel
// events into the signals written, gone and appeared for those handles. A file is identified by
// its device and inode, recorded when the watch is added. The fake keeps only handles and paths,
// and a test triggers its signals.
constexpr std::uint32_t kFileMask = IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
// Creation and moving in are both needed: a file may be written in place or finished elsewhere and
// renamed into the folder.
constexpr std::uint32_t kFolderMask = IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

}  // namespace

InotifyFileEventSource::InotifyFileEventSource(QObject* parent) : FileEventSource(parent) {
    // Non-blocking, because readEvents() reads until nothing is left and would otherwise hang on
    // the last read.
    inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify_ < 0) return;
    notifier_ = new QSocketNotifier(inotify_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &InotifyFileEventSource::readEvents);
}

InotifyFileEventSource::~InotifyFileEventSource() {
    if (inotify_ >= 0) ::close(inotify_);
}

int InotifyFileEventSource::watchFile(const QString& path, int* error) {
    return add(path, false, error);
}

int InotifyFileEventSource::watchFolder(const QString& path, int* error) {
    return add(path, true, error);
}

// Returns a new handle, or -1 with the system's error number in `error` if the caller passed one.
int InotifyFileEventSource::add(const QString& path, bool folder, int* error) {
    if (inotify_ < 0) {
        if (error) *error = ENOSYS;
        return -1;
    }
    const QByteArray encoded = QFile::encodeName(path);
    struct stat info {};
    if (::stat(encoded.constData(), &info) != 0) {
        if (error) *error = errno;
        return -1;
    }
    // For an inode that is already watched the kernel returns the existing descriptor.
    const int descriptor = ::inotify_add_watch(inotify_, encoded.constData(), folder ? kFolderMask : kFileMask);
    if (descriptor < 0) {
        if (error) *error = errno;
        return -1;
    }
    const int handle = nextHandle_++;
    // Held so that a move can be followed; it keeps no data open and does not
    // stop a delete (which then shows as an attribute change).
    const int object = folder ? -1 : ::open(encoded.constData(), O_PATH | O_CLOEXEC);
    watches_.insert(handle, Watch{descriptor, object, path, folder, false, static_cast<quint64>(info.st_dev),
                                  static_cast<quint64>(info.st_ino)});
    handlesOfDescriptor_[descriptor].append(handle);
    return handle;
}

// An unknown handle is ignored. The kernel's watch goes only with the last handle that shares it.
void InotifyFileEventSource::remove(int handle) {
    auto found = watches_.find(handle);
    if (found == watches_.end()) return;
    const int descriptor = found->descriptor;
    if (found->object >= 0) ::close(found->object);
    watches_.erase(found);
    auto handles = handlesOfDescriptor_.find(descriptor);
    // readEvents() has already forgotten the descriptor if the kernel dropped the watch.
    if (handles == handlesOfDescriptor_.end()) return;
    handles->removeAll(handle);
    if (handles->isEmpty()) {
        handlesOfDescriptor_.erase(handles);
        // The kernel may have dropped it already (file deleted): harmless.
        ::inotify_rm_watch(inotify_, descriptor);
    }
}

// The link in /proc follows the open object through renames, so it gives the new path after a
// move. The result is empty for folders, for files that could not be opened, and when the path no
// longer leads to the same file.
QString InotifyFileEventSource::currentPath(int handle) const {
    const auto found = watches_.find(handle);
    if (found == watches_.end() || found->object < 0) return {};
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(found->object);
    QByteArray target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(link.constData(), target.data(), std::size_t(target.size()));
    // readlink cuts a long path without saying so; a result that fills the buffer may be
    // incomplete and is refused.
    if (length <= 0 || length >= target.size()) return {};
    target.truncate(length);
    // A deleted file reads as its last path with a mark after it; the object
    // found at the path must be the very one watched.
    struct stat info {};
    if (::stat(target.constData(), &info) != 0 || static_cast<quint64>(info.st_dev) != found->device ||
        static_cast<quint64>(info.st_ino) != found->inode)
        return {};
    return QFile::decodeName(target);
}

void InotifyFileEventSource::reportGone(int handle, Watch& watch) {
    if (watch.gone) return;
    // Marked before the signal: a handler may remove the watch, after which the reference must not
    // be touched.
    watch.gone = true;
    emit gone(handle);
}

void InotifyFileEventSource::readEvents() {
    // The kernel delivers whole events only, so the buffer must hold at least one with the longest
    // name; this has room for 16. The alignment lets the events be read in place.
    alignas(struct inotify_event) char buffer[16 * (sizeof(struct inotify_event) + NAME_MAX + 1)];
    for (;;) {
        const ssize_t length = ::read(inotify_, buffer, sizeof buffer);
        // With the queue drained, the non-blocking read returns -1 and the loop ends.
        if (length <= 0) break;
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + offset);
            offset += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);

            if (event->mask & IN_Q_OVERFLOW) {
                // Events were lost: every file may have changed.
                for (auto it = watches_.begin(); it != watches_.end(); ++it)
                    if (!it->folder && !it->gone) emit written(it.key());
                continue;
            }
            // Handlers may add or remove watches: work on a copy.
            const QList<int> handles = handlesOfDescriptor_.value(event->wd);
            // The kernel has dropped this watch. The handles were copied first, so they still get
            // their report below.
            if (event->mask & IN_IGNORED) handlesOfDescriptor_.remove(event->wd);
            for (int handle : handles) {
                // Looked up anew for each handle, since a handler run for an earlier one may have
                // removed it.
                auto found = watches_.find(handle);
                if (found == watches_.end() || found->gone) continue;
                if (found->folder) {
                    if ((event->mask & (IN_CREATE | IN_MOVED_TO)) && event->len > 0)
                        emit appeared(handle, QFile::decodeName(event->name));
                    continue;
                }
                if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                    reportGone(handle, *found);
                } else if (event->mask & IN_ATTRIB) {
                    // An unlink shows as an attribute change while someone
                    // still holds the old file open: the path tells.
                    struct stat info {};
                    const QByteArray encoded = QFile::encodeName(found->path);
                    // A mere change of permissions or times leaves the same device and inode at
                    // the path, and nothing is reported.
                    if (::stat(encoded.constData(), &info) != 0 || static_cast<quint64>(info.st_dev) != found->device ||
                        static_cast<quint64>(info.st_ino) != found->inode)
                        reportGone(handle, *found);
                } else if (event->mask & IN_MODIFY) {
                    emit written(handle);
                }
            }
        }
    }
}

// Asks the real file system, so watching a missing file fails with ENOENT as it does with inotify;
// watchFolder() accepts any path.
int FakeFileEventSource::watchFile(const QString& path, int* error) {
    if (!QFileInfo::exists(path)) {
        if (error) *error = ENOENT;
        return -1;
    }
    const int handle = nextHandle_++;
    watches_.insert(handle, path);
    return handle;
}

int FakeFileEventSource::watchFolder(const QString& path, int*) {
    const int handle = nextHandle_++;
    watches_.insert(handle, path);
    return handle;
}

void FakeFileEventSource::remove(int handle) {
    watches_.remove(handle);
    movedTo_.remove(handle);
}

// When a path is watched more than once, only one of its handles is found and gets the simulated
// event.
int FakeFileEventSource::handleOf(const QString& path) const {
    for (auto it = watches_.begin(); it != watches_.end(); ++it)
        if (it.value() == path) return it.key();
    return -1;
}

void FakeFileEventSource::write(const QString& path) {
    const int handle = handleOf(path);
    if (handle >= 0) emit written(handle);
}

void FakeFileEventSource::makeGone(const QString& path) {
    const int handle = handleOf(path);
    if (handle >= 0) emit gone(handle);
}

void FakeFileEventSource::move(const QString& path, const QString& newPath) {
    const int handle = handleOf(path);
    if (handle < 0) return;
    // Recorded before the signal, so the new path is already there while handlers of gone run. The
    // watch itself stays listed under the old path.
    movedTo_.insert(handle, newPath);
    emit gone(handle);
}

void FakeFileEventSource::appear(const QString& folder, const QString& name) {
    const int handle = handleOf(folder);
    if (handle >= 0) emit appeared(handle, name);
}

}  // namespace folivo::platform
