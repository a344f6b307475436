// Per-file watches with debounce, following the path across replacements.
#include "app/shell/FileWatcher.h"

#include "platform/Log.h"

#include <QEvent>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <utility>

namespace folivo {

namespace {

// Calls handlers once a watched file has changed and gone quiet, and keeps following its path when
// the file is replaced, removed or moved. Handlers of one path share one entry; the event source
// speaks in handles, which two maps turn back into paths. An event passes through onWritten(),
// onGone() or onAppeared() to schedule(), whose timer runs fire(), which calls the handlers. While
// the file is missing, its folder is watched instead. FileWatchScope ties a registration to the
// time its widget is shown.
QString pathOf(const QUrl& file) {
    return file.isLocalFile() ? file.toLocalFile() : file.path();
}

}  // namespace

FileWatcher& FileWatcher::shared() {
    // Never deleted, so a widget destroyed late in shutdown can still stop its watch.
    static FileWatcher* watcher = new FileWatcher(std::make_shared<platform::InotifyFileEventSource>());
    return *watcher;
}

FileWatcher::FileWatcher(std::shared_ptr<platform::FileEventSource> source, QObject* parent)
    : QObject(parent), source_(std::move(source)) {
    connect(source_.get(), &platform::FileEventSource::written, this, &FileWatcher::onWritten);
    connect(source_.get(), &platform::FileEventSource::gone, this, &FileWatcher::onGone);
    connect(source_.get(), &platform::FileEventSource::appeared, this, &FileWatcher::onAppeared);
}

FileWatcher::~FileWatcher() {
    stopAll();
}

// Needs entry.path set. The handle goes into both the entry and the map, since the event slots
// compare the two; on failure neither changes.
bool FileWatcher::arm(Entry& entry) {
    platform::logDetail(QStringLiteral("Attempting to watch: ") + entry.path);
    int error = 0;
    const int handle = source_->watchFile(entry.path, &error);
    if (handle < 0) {
        platform::logLine(QStringLiteral("Failed to open file descriptor for ") + entry.path +
                          QStringLiteral(" - Error: ") + QString::fromLocal8Bit(std::strerror(error)));
        return false;
    }
    platform::logDetail(QStringLiteral("File descriptor opened successfully: ") + QString::number(handle));
    entry.handle = handle;
    pathOfHandle_.insert(handle, entry.path);
    if (!isWatching_) {
        isWatching_ = true;
        emit isWatchingChanged(true);
    }
    platform::logDetail(QStringLiteral("Started watching: ") + entry.path + QStringLiteral(" - Event mask: .write"));
    return true;
}

// The folder watch stands in until the file is back. If it cannot be had either, fire() still
// looks for the file when the timer runs out.
void FileWatcher::waitForPath(Entry& entry) {
    if (entry.folderHandle >= 0) return;
    const QString folder = QFileInfo(entry.path).absolutePath();
    const int handle = source_->watchFolder(folder, nullptr);
    if (handle < 0) return;
    entry.folderHandle = handle;
    pathOfFolderHandle_.insert(handle, entry.path);
}

void FileWatcher::unwatchFile(Entry& entry) {
    if (entry.handle < 0) return;
    pathOfHandle_.remove(entry.handle);
    source_->remove(entry.handle);
    entry.handle = -1;
}

void FileWatcher::unwatchFolder(Entry& entry) {
    if (entry.folderHandle < 0) return;
    pathOfFolderHandle_.remove(entry.folderHandle);
    source_->remove(entry.folderHandle);
    entry.folderHandle = -1;
}

void FileWatcher::end(Entry& entry) {
    if (entry.debounce) {
        entry.debounce->stop();
        // A handler may call stop(), that is, from inside this timer's own timeout signal, so the
        // timer cannot be deleted on the spot.
        entry.debounce->deleteLater();
        entry.debounce = nullptr;
    }
    unwatchFile(entry);
    unwatchFolder(entry);
}

// The first handler of a path arms the watch; later ones join its entry, even while the file is
// missing. A result of 0 means the file could not be watched, and then no entry is kept.
FileWatcher::Registration FileWatcher::watch(const QUrl& file, Handler handler, MoveHandler moved) {
    const QString path = pathOf(file);
    auto found = entries_.find(path);
    if (found == entries_.end()) {
        Entry entry;
        entry.path = path;
        if (!arm(entry)) return 0;
        found = entries_.insert(path, std::move(entry));
    }
    const Registration registration = nextRegistration_++;
    found->handlers.append({registration, std::move(handler), std::move(moved)});
    return registration;
}

void FileWatcher::stop(const QUrl& file, Registration registration) {
    auto found = entries_.find(pathOf(file));
    if (found == entries_.end()) return;
    found->handlers.removeIf([&](const Registered& item) { return item.registration == registration; });
    if (!found->handlers.isEmpty()) return;
    end(*found);
    entries_.erase(found);
}

void FileWatcher::stop(const QUrl& file) {
    auto found = entries_.find(pathOf(file));
    if (found == entries_.end()) return;
    end(*found);
    entries_.erase(found);
}

void FileWatcher::stopAll() {
    for (Entry& entry : entries_) end(entry);
    entries_.clear();
}

int FileWatcher::handlerCount(const QUrl& file) const {
    auto found = entries_.find(pathOf(file));
    return found == entries_.end() ? 0 : static_cast<int>(found->handlers.size());
}

bool FileWatcher::isArmed(const QUrl& file) const {
    auto found = entries_.find(pathOf(file));
    return found != entries_.end() && found->handle >= 0;
}

bool FileWatcher::hasPendingCall(const QUrl& file) const {
    auto found = entries_.find(pathOf(file));
    return found != entries_.end() && found->debounce && found->debounce->isActive();
}

// Each call starts the wait again, so a burst gives one run: with an interval of 100 ms, writes at
// 0 and 60 ms fire once, at 160 ms.
void FileWatcher::schedule(Entry& entry, std::chrono::milliseconds interval) {
    if (!entry.debounce) {
        entry.debounce = new QTimer(this);
        entry.debounce->setSingleShot(true);
        // The timer keeps the path, not the entry, which may be erased or moved in memory by then.
        const QString path = entry.path;
        connect(entry.debounce, &QTimer::timeout, this, [this, path] { fire(path); });
    }
    entry.debounce->setInterval(interval);
    entry.debounce->start();
}

void FileWatcher::fire(const QString& path) {
    auto found = entries_.find(path);
    if (found == entries_.end()) return;
    platform::logDetail(QStringLiteral("Executing file change handler for: ") + path);
    // The file may have come back since it went, unseen by the folder watch.
    if (found->handle < 0 && QFileInfo::exists(path) && arm(*found)) unwatchFolder(*found);
    // Moved: nothing took its place, and it is still where it went, also
    // once the grace interval is over.
    QString movedTo = std::exchange(found->movedTo, QString());
    if (found->handle >= 0 || !QFileInfo::exists(movedTo)) movedTo.clear();
    // A move is believed only on the second run. For a.md renamed to b.md, the first run puts the
    // target back and waits the grace interval; if a.md returns meanwhile, the handle is set and
    // handlers get a plain change, else they are told b.md.
    if (!movedTo.isEmpty() && !found->confirmingMove) {
        found->movedTo = movedTo;
        found->confirmingMove = true;
        schedule(*found, moveGraceInterval);
        return;
    }
    found->confirmingMove = false;
    if (!movedTo.isEmpty()) platform::logDetail(QStringLiteral("File moved to: ") + movedTo);
    // A handler may stop its own or another screen's watch.
    const auto handlers = found->handlers;
    for (const Registered& registered : handlers) {
        // Looked up anew each round, because a handler that stops a watch may erase the entry and
        // leave found invalid. The loop runs over a copy, so a handler added meanwhile waits for
        // the next change.
        auto current = entries_.find(path);
        if (current == entries_.end()) break;
        const bool stillThere =
            std::any_of(current->handlers.begin(), current->handlers.end(),
                        [&](const Registered& item) { return item.registration == registered.registration; });
        if (!stillThere) continue;
        if (!movedTo.isEmpty() && registered.moved) {
            registered.moved(QUrl::fromLocalFile(movedTo));
        } else if (registered.handler) {
            registered.handler();
        }
    }
}

void FileWatcher::onWritten(int handle) {
    const QString path = pathOfHandle_.value(handle);
    auto found = entries_.find(path);
    // An event for a handle the entry no longer holds is dropped.
    if (found == entries_.end() || found->handle != handle) return;
    platform::logDetail(QStringLiteral("File system event triggered for: ") + path);
    schedule(*found);
}

void FileWatcher::onGone(int handle) {
    const QString path = pathOfHandle_.value(handle);
    auto found = entries_.find(path);
    if (found == entries_.end() || found->handle != handle) return;
    platform::logDetail(QStringLiteral("File system event triggered for: ") + path);
    // Asked while the handle is still held; the next step gives it up.
    found->movedTo = source_->currentPath(handle);
    unwatchFile(*found);
    // A save by rename has already put the new file in place; an editor that
    // moves the old file away first writes the new one a moment later.
    if (!arm(*found)) {
        waitForPath(*found);
        // The file may have come between the failed arm() and the start of the folder watch, which
        // would then report nothing.
        if (QFileInfo::exists(path) && arm(*found)) unwatchFolder(*found);
    }
    // Runs without a new file as well, so that handlers hear of a deletion or a move.
    schedule(*found);
}

void FileWatcher::onAppeared(int handle, const QString& name) {
    const QString path = pathOfFolderHandle_.value(handle);
    auto found = entries_.find(path);
    if (found == entries_.end() || found->folderHandle != handle) return;
    // The folder reports other names too. Its watch stays until arm() succeeds.
    if (QFileInfo(path).fileName() != name) return;
    if (!arm(*found)) return;
    unwatchFolder(*found);
    schedule(*found);
}

FileWatchScope::FileWatchScope(QWidget* widget, QUrl file, FileWatcher::Handler handler, FileWatcher::MoveHandler moved,
                               FileWatcher& watcher)
    : QObject(widget),
      widget_(widget),
      file_(std::move(file)),
      handler_(std::move(handler)),
      moved_(std::move(moved)),
      watcher_(&watcher) {
    widget->installEventFilter(this);
    // A widget already on screen gets no new show event, so the filter alone would not start its
    // watch.
    if (widget->isVisible()) start();
}

FileWatchScope::~FileWatchScope() {
    finish();
}

void FileWatchScope::setFile(const QUrl& file) {
    if (file == file_) return;
    const bool running = registration_ != 0;
    // Must come before file_ changes, because finish() finds the registration under the old file.
    finish();
    file_ = file;
    if (running || widget_->isVisible()) start();
}

// A spontaneous hide comes from the window system, as when the window is minimised; the watch then
// goes on. Returning false lets the widget handle its events as usual.
bool FileWatchScope::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Show) {
        start();
    } else if (event->type() == QEvent::Hide && !event->spontaneous()) {
        finish();
    }
    return false;
}

// Does nothing when already registered, so repeated show events add no second handler. A failed
// watch leaves 0, and the next show event tries again.
void FileWatchScope::start() {
    if (registration_ == 0 && watcher_) registration_ = watcher_->watch(file_, handler_, moved_);
}

void FileWatchScope::finish() {
    if (registration_ != 0 && watcher_) watcher_->stop(file_, registration_);
    registration_ = 0;
}

FileWatchScope* watchingFile(QWidget* widget, const std::optional<QUrl>& file, FileWatcher::Handler handler,
                             FileWatcher& watcher) {
    return watchingFile(widget, file, std::move(handler), {}, watcher);
}

// Gives null without a widget or a file. The widget owns the scope as its parent, so the caller
// need not delete it.
FileWatchScope* watchingFile(QWidget* widget, const std::optional<QUrl>& file, FileWatcher::Handler handler,
                             FileWatcher::MoveHandler moved, FileWatcher& watcher) {
    if (!widget || !file) return nullptr;
    return new FileWatchScope(widget, *file, std::move(handler), std::move(moved), watcher);
}

}  // namespace folivo
