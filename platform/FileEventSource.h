// Kernel notifications about files: writes to a file object, the file object
// leaving its path (deleted, moved away, or replaced by a save that renames a
// new file into place), and names appearing in a folder. Events arrive on the
// main thread as signals; tests drive a fake.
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

private:
    struct Watch {
        int descriptor = -1;  // the kernel's watch descriptor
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

    // The live handle of a path; -1 when it is not watched.
    int handleOf(const QString& path) const;
    int liveCount() const { return static_cast<int>(watches_.size()); }

    void write(const QString& path);
    void makeGone(const QString& path);
    void appear(const QString& folder, const QString& name);

private:
    int nextHandle_ = 0;
    QHash<int, QString> watches_;
};

}  // namespace folivo::platform
