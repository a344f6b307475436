// Kernel notifications about files: writes to a file object, the file object
// leaving its path (deleted, moved away, or replaced by a save that renames a
// new file into place), names appearing in a folder, and where a watched file
// object has gone to. Events arrive on the main thread as signals; tests drive
// a fake.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>

class QSocketNotifier;

namespace folivo::platform {

class FileEventSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~FileEventSource() override = default;

    // Watches the file object now at `path`. A handle of 0 or more, or -1
    // with the system's error number in *error.
    virtual int watchFile(const QString& path, int* error) = 0;
    // Watches a folder for names that appear in it (created or moved in).
    virtual int watchFolder(const QString& path, int* error) = 0;
    // Ends a watch; an unknown handle is ignored.
    virtual void remove(int handle) = 0;
    // Where the file object of a file watch sits now, after it left its path:
    // its new path when it was moved (renamed, or into another folder), empty
    // when it was deleted, when the handle is unknown or when the system
    // cannot tell.
    virtual QString currentPath(int handle) const = 0;

signals:
    // The watched file object was written to.
    void written(int handle);
    // The watched file object no longer sits at its path; the handle stays
    // valid until removed but reports nothing more.
    void gone(int handle);
    // A name appeared in a watched folder.
    void appeared(int handle, const QString& name);
};

// Linux inotify, one descriptor for the process's watches.
class InotifyFileEventSource final : public FileEventSource {
    Q_OBJECT
public:
    explicit InotifyFileEventSource(QObject* parent = nullptr);
    ~InotifyFileEventSource() override;

    int watchFile(const QString& path, int* error) override;
    int watchFolder(const QString& path, int* error) override;
    void remove(int handle) override;
    // Read from the link the process's descriptor table keeps for a
    // descriptor held on the file object, which follows it wherever it goes.
    QString currentPath(int handle) const override;

private:
    struct Watch {
        int descriptor = -1;  // the kernel's watch descriptor
        // A path-only descriptor of the file object (files only; -1 for none).
        int object = -1;
        QString path;
        bool folder = false;
        bool gone = false;
        quint64 device = 0;
        quint64 inode = 0;
    };

    int add(const QString& path, bool folder, int* error);
    void readEvents();
    void reportGone(int handle, Watch& watch);

    int inotify_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    int nextHandle_ = 0;
    QHash<int, Watch> watches_;
    // Handles per kernel descriptor: the kernel gives one descriptor per
    // file object, however many paths lead to it.
    QHash<int, QList<int>> handlesOfDescriptor_;
};

// Reports what the test makes happen.
class FakeFileEventSource final : public FileEventSource {
    Q_OBJECT
public:
    using FileEventSource::FileEventSource;

    // Files watch when they exist (or when a test allows a missing one);
    // folders always do.
    int watchFile(const QString& path, int* error) override;
    int watchFolder(const QString& path, int* error) override;
    void remove(int handle) override;
    QString currentPath(int handle) const override { return movedTo_.value(handle); }

    // The live handle of a path; -1 when it is not watched.
    int handleOf(const QString& path) const;
    int liveCount() const { return static_cast<int>(watches_.size()); }

    void write(const QString& path);
    void makeGone(const QString& path);
    void appear(const QString& folder, const QString& name);
    // The file watched at `path` now sits at `newPath` (the test moves it on
    // disk itself): reported as gone, its current path the new one.
    void move(const QString& path, const QString& newPath);

private:
    int nextHandle_ = 0;
    QHash<int, QString> watches_;
    QHash<int, QString> movedTo_;
};

}  // namespace folivo::platform
