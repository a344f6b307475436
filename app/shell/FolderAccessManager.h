// The one owner of the reader's open panels and of the folders the user
// granted it: opening a document (a file, or a folder through its landing
// document), choosing a folder for a book, and granting a document's own
// folder. This system has no sandbox: a folder that can be read needs no
// grant. Only where one cannot be read is the user asked, and a folder
// granted that way stays granted in later runs.
#pragma once

#include "platform/OpenPanel.h"
#include "platform/UserDefaults.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace folivo {

class FolderAccessManager {
public:
    // Starts access to a folder; true when the folder may now be read.
    using AccessStarter = std::function<bool(const QUrl& folder)>;

    // The one manager of the process, with Qt's file dialogs, made on first
    // use and kept until exit. Main thread only.
    static FolderAccessManager& shared();

    // Whether the path (a folder, or a file) can be read.
    using ReadableCheck = std::function<bool(const QString& path)>;

    // Grants asked for through requestAccess are kept in `defaults`, when
    // given, across runs.
    explicit FolderAccessManager(std::shared_ptr<platform::OpenPanelProvider> panels,
                                 std::shared_ptr<platform::UserDefaults> defaults = nullptr);

    // Replaces the panels (tests put a fake in the shared manager).
    void setPanelProvider(std::shared_ptr<platform::OpenPanelProvider> panels);
    // Replaces how access starts; the default grants any existing folder,
    // as a system without a sandbox does.
    void setAccessStarter(AccessStarter starter);
    // Replaces how readability is told (tests: as root every folder reads).
    void setReadableCheck(ReadableCheck check);
    // Replaces where requested grants are kept (none: nowhere).
    void setDefaults(std::shared_ptr<platform::UserDefaults> defaults);
    // The key of the stored grants: a list of folder paths, oldest first.
    static constexpr const char* grantedFoldersKey = "grantedFolders";
    // Stored grants beyond this drop the oldest.
    static constexpr int maxStoredGrants = 200;

    // Every panel starts in the folder of the last item chosen in one, else
    // in the home folder (never in the program's working folder).
    //
    // Open panel for one Markdown file or one folder: a file opens as a
    // document, a folder through its landing document.
    void chooseFileOrFolder();
    // Folder panel; the chosen folder opens through its landing document.
    void chooseFolderForAccess();
    // Folder panel for a book; the completion gets the chosen folder on a
    // later turn of the event loop, and is not called on cancel.
    void chooseDirectory(std::function<void(const QUrl& folder)> completion);
    // Answers at once with true when the folder can be read or is already
    // granted; otherwise asks the user with a panel opened at the folder that
    // says what the grant is for, records and stores whatever folder was
    // chosen and answers whether the requested folder is now reachable.
    // Cancelling answers false.
    void requestAccess(const QUrl& folder, std::function<void(bool granted)> completion);
    // True when the URL can be read (a missing item: when the nearest folder
    // above it that exists can be read), or is a granted folder (of this run
    // or stored) or lies inside one (paths compared as text, no links
    // resolved).
    bool hasAccess(const QUrl& url) const;
    // Starts access to the folder, records it and opens its landing
    // document, else shows the folder in the file browser. Nothing happens
    // when access cannot be started.
    void openFolder(const QUrl& folder);

    // The document a folder opens on: the first of "README.md", "readme.md",
    // "index.md", "Index.md" that exists, else the first ".md" item of its
    // tree (hidden items skipped) by full path in code-point order.
    static std::optional<QUrl> landingDocument(const QUrl& folder);

    // Every granted folder in the order granted (repeats kept).
    QList<QUrl> accessedFolderURLs() const;

    static platform::OpenPanelOptions openAnyPanelOptions();
    static platform::OpenPanelOptions openFolderPanelOptions();
    static platform::OpenPanelOptions openDirectoryPanelOptions();
    // The access request: opened at the folder, its message naming it and
    // the document's pictures it is asked for.
    static platform::OpenPanelOptions accessRequestPanelOptions(const QUrl& folder);
    // The folder the next panel starts in.
    QUrl startFolder() const;

private:
    bool startAccess(const QUrl& folder) const;
    bool isGranted(const QString& path) const;
    bool canRead(const QString& path) const;
    void store(const QUrl& folder);
    void record(const QUrl& folder, bool unlessPresent);
    platform::OpenPanelOptions startingWhereLastLeft(platform::OpenPanelOptions options) const;
    void rememberChoice(const std::optional<QUrl>& chosen);

    std::shared_ptr<platform::OpenPanelProvider> panels_;
    AccessStarter starter_;
    ReadableCheck readable_;
    std::shared_ptr<platform::UserDefaults> defaults_;
    // Guards the list: the document screen's image loading asks from its
    // build task as well.
    mutable std::mutex mutex_;
    QList<QUrl> accessedFolderURLs_;
    QUrl lastFolder_;
};

}  // namespace folivo
