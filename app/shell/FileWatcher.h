// Tells screens when the file they show changed on disk. Writes are
// coalesced per file: a burst of writes less than 0.15 s apart runs the
// handlers once, 0.15 s after the last. A save that replaces the file (a new
// file renamed over it), a move or a delete also runs them, and the watch
// follows the path: onto the new file at once, or onto a file that appears
// there later. A file that was moved away (renamed, or into another folder)
// with nothing put in its place within a second (editors that keep the old
// file as a backup write the new one at once) is reported as moved, with its
// new path, to the handlers that follow moves. Several screens may watch one file; each
// keeps its handler. Every step prints a log line.
#pragma once

#include "platform/FileEventSource.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QTimer;
class QWidget;

namespace folivo {

class FileWatcher : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isWatching READ isWatching NOTIFY isWatchingChanged)
public:
    using Handler = std::function<void()>;
    // Told where the file went when it moved.
    using MoveHandler = std::function<void(const QUrl& newFile)>;
    // One handler's place in a file's list; 0 is no registration.
    using Registration = quint64;

    static constexpr std::chrono::milliseconds debounceInterval{150};
    // How long a file that left its path has to come back before its move
    // counts as one.
    static constexpr std::chrono::milliseconds moveGraceInterval{1000};

    // The one watcher of the process, over inotify, made on first use and
    // kept until exit. Main thread only.
    static FileWatcher& shared();

    explicit FileWatcher(std::shared_ptr<platform::FileEventSource> source, QObject* parent = nullptr);
    ~FileWatcher() override;

    // Adds the handler to the file's list; the first handler opens the
    // watch. A file that cannot be watched registers nothing and gives 0.
    // When the file moves, `moved` is called in place of `handler`; without
    // it, `handler` is (and finds no file at the old path).
    Registration watch(const QUrl& file, Handler handler, MoveHandler moved = {});
    // Removes one handler; the watch ends with the file's last handler. A
    // pending call of the handlers is dropped with it.
    void stop(const QUrl& file, Registration registration);
    // Ends the file's watch with all its handlers.
    void stop(const QUrl& file);
    void stopAll();

    // True once any watch has started; stopping leaves it set.
    bool isWatching() const { return isWatching_; }
    int handlerCount(const QUrl& file) const;
    // Whether the file itself is under watch now (not merely its folder,
    // waiting for it to come back).
    bool isArmed(const QUrl& file) const;
    // Whether the file's handlers are due to run: a burst of writes not yet
    // over, or a move waiting out its grace interval.
    bool hasPendingCall(const QUrl& file) const;

signals:
    void isWatchingChanged(bool watching);

private:
    struct Registered {
        Registration registration = 0;
        Handler handler;
        MoveHandler moved;
    };
    struct Entry {
        QString path;
        int handle = -1;
        int folderHandle = -1;
        QList<Registered> handlers;
        QTimer* debounce = nullptr;
        // Where the file object went when it left the path; empty when it
        // was deleted or replaced.
        QString movedTo;
        // The move waits out its grace interval.
        bool confirmingMove = false;
    };

    bool arm(Entry& entry);
    void waitForPath(Entry& entry);
    // Let go of the watch on the file, or on its folder; the entry stays.
    void unwatchFile(Entry& entry);
    void unwatchFolder(Entry& entry);
    void end(Entry& entry);
    void schedule(Entry& entry, std::chrono::milliseconds interval = debounceInterval);
    void fire(const QString& path);
    void onWritten(int handle);
    void onGone(int handle);
    void onAppeared(int handle, const QString& name);

    std::shared_ptr<platform::FileEventSource> source_;
    QHash<QString, Entry> entries_;
    QHash<int, QString> pathOfHandle_;
    QHash<int, QString> pathOfFolderHandle_;
    Registration nextRegistration_ = 1;
    bool isWatching_ = false;
};

// One widget's watch, held while the widget is on screen: it starts when the
// widget is shown and stops when it is hidden (not merely minimised) or
// destroyed. A child of the widget.
class FileWatchScope : public QObject {
public:
    FileWatchScope(QWidget* widget, QUrl file, FileWatcher::Handler handler, FileWatcher::MoveHandler moved,
                   FileWatcher& watcher);
    ~FileWatchScope() override;

    const QUrl& file() const { return file_; }
    // Watches another file from now on (the file moved there).
    void setFile(const QUrl& file);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void start();
    void finish();

    QWidget* widget_;
    QUrl file_;
    FileWatcher::Handler handler_;
    FileWatcher::MoveHandler moved_;
    QPointer<FileWatcher> watcher_;
    FileWatcher::Registration registration_ = 0;
};

// Ties a watch to a widget's time on screen. Without a file nothing happens
// and nothing is returned.
FileWatchScope* watchingFile(QWidget* widget, const std::optional<QUrl>& file, FileWatcher::Handler handler,
                             FileWatcher& watcher = FileWatcher::shared());
FileWatchScope* watchingFile(QWidget* widget, const std::optional<QUrl>& file, FileWatcher::Handler handler,
                             FileWatcher::MoveHandler moved, FileWatcher& watcher = FileWatcher::shared());

}  // namespace folivo
