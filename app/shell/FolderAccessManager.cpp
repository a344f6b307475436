// Open panels, folder grants and landing documents.
#include "app/shell/FolderAccessManager.h"

#include "app/document/MarkdownDocument.h"
#include "app/shell/L10n.h"
#include "app/shell/SceneEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMetaObject>

#include <algorithm>
#include <string>
#include <vector>

namespace folivo {

namespace {

// The URL's path without a trailing "/" (folders chosen in panels may carry one).
QString pathOf(const QUrl& url) {
    // Trailing slashes would break the text comparisons in inside() and make absolutePath() name
    // the folder itself instead of its parent. "/home/u/docs//" becomes "/home/u/docs"; the length
    // test keeps the root "/" from shrinking to an empty string.
    QString path = url.isLocalFile() ? url.toLocalFile() : url.path();
    while (path.size() > 1 && path.endsWith('/')) path.chop(1);
    return path;
}

// The panel's filter comes from the document type's own list, which FolivoApp::isReadableDocument
// also consults, so a type added there reaches both. The views carry their length because a
// string_view need not end in a null byte.
QStringList readableMimeTypes() {
    QStringList types;
    for (std::string_view type : MarkdownDocument::readableContentTypes())
        types << QString::fromUtf8(type.data(), static_cast<qsizetype>(type.size()));
    return types;
}

// Whether the item can be read: a folder also entered. A missing item is
// judged by the nearest folder above it that exists, so a missing picture in
// a readable folder asks for nothing.
bool readableOnDisk(const QString& path) {
    // Climbs from the path to the first ancestor that exists and lets that one decide. For a
    // missing "/a/b/pic.png" with "/a/b" present, the answer is whether "/a/b" can be read and
    // entered. An item hidden behind a folder that cannot be entered looks missing too, so the
    // climb ends at that folder and gives false. An empty path gives false.
    QString current = QDir::cleanPath(path);
    for (int depth = 0; depth < 4096 && !current.isEmpty(); ++depth) {
        const QFileInfo info(current);
        if (info.exists()) return info.isReadable() && (!info.isDir() || info.isExecutable());
        const QString parent = info.absolutePath();
        // The root is its own parent, so the climb stops here instead of spinning until the depth
        // limit.
        if (parent == current) break;
        current = parent;
    }
    return false;
}

// A missing key or a value that is not an array counts as no grants, and entries that are not
// strings are passed over, so damaged settings cannot make get() throw here. The stored order is
// kept, which store() relies on to find the oldest.
std::vector<std::string> storedPaths(const platform::UserDefaults& defaults) {
    std::vector<std::string> paths;
    const std::optional<nlohmann::json> stored = defaults.object(QLatin1String(FolderAccessManager::grantedFoldersKey));
    if (!stored || !stored->is_array()) return paths;
    for (const nlohmann::json& entry : *stored) {
        if (entry.is_string()) paths.push_back(entry.get<std::string>());
    }
    return paths;
}

// The slash added to the folder makes the match end at a path component: "/a/book" holds
// "/a/book/x.md" but not "/a/books/x.md". The root already ends in one, and a second slash would
// match nothing.
bool inside(const QString& path, const QString& folder) {
    if (path == folder) return true;
    const QString prefix = folder.endsWith('/') ? folder : folder + '/';
    return path.startsWith(prefix);
}

}  // namespace

FolderAccessManager& FolderAccessManager::shared() {
    // Allocated once and not deleted, so the manager stays usable for code that runs during exit,
    // whatever order static objects are destroyed in.
    static FolderAccessManager* manager =
        new FolderAccessManager(std::make_shared<platform::QtOpenPanelProvider>(), platform::UserDefaults::standard());
    return *manager;
}

FolderAccessManager::FolderAccessManager(std::shared_ptr<platform::OpenPanelProvider> panels,
                                         std::shared_ptr<platform::UserDefaults> defaults)
    : panels_(std::move(panels)), defaults_(std::move(defaults)) {}

void FolderAccessManager::setPanelProvider(std::shared_ptr<platform::OpenPanelProvider> panels) {
    panels_ = std::move(panels);
}

void FolderAccessManager::setAccessStarter(AccessStarter starter) {
    starter_ = std::move(starter);
}

void FolderAccessManager::setReadableCheck(ReadableCheck check) {
    readable_ = std::move(check);
}

void FolderAccessManager::setDefaults(std::shared_ptr<platform::UserDefaults> defaults) {
    // store() and isGranted() copy this pointer under the same lock and then work on their copy,
    // so a swap during their work leaves the old object alive until they finish.
    std::lock_guard lock(mutex_);
    defaults_ = std::move(defaults);
}

bool FolderAccessManager::canRead(const QString& path) const {
    return readable_ ? readable_(path) : readableOnDisk(path);
}

void FolderAccessManager::store(const QUrl& folder) {
    std::shared_ptr<platform::UserDefaults> defaults;
    {
        std::lock_guard lock(mutex_);
        defaults = defaults_;
    }
    if (!defaults) return;
    const std::string path = pathOf(folder).toStdString();
    std::vector<std::string> paths = storedPaths(*defaults);
    // Erasing before appending keeps each path once and makes a repeated grant the newest, so
    // folders in use are the last to be dropped. With 200 paths stored, a new one makes 201 and
    // the erase below removes the first; granting one of the 200 again removes none.
    std::erase(paths, path);
    paths.push_back(path);
    if (paths.size() > std::size_t(maxStoredGrants)) paths.erase(paths.begin(), paths.end() - maxStoredGrants);
    defaults->setObject(QLatin1String(grantedFoldersKey), nlohmann::json(paths));
}

bool FolderAccessManager::startAccess(const QUrl& folder) const {
    // Without a sandbox the user's choice is the grant.
    return starter_ ? starter_(folder) : true;
}

void FolderAccessManager::record(const QUrl& folder, bool unlessPresent) {
    // With `unlessPresent` the check and the append happen under one lock, so two callers cannot
    // both add the folder. The check compares whole URLs, so the same folder with and without a
    // trailing slash counts as two entries; isGranted() strips the slash and treats them alike.
    std::lock_guard lock(mutex_);
    if (unlessPresent && accessedFolderURLs_.contains(folder)) return;
    accessedFolderURLs_.append(folder);
}

QList<QUrl> FolderAccessManager::accessedFolderURLs() const {
    std::lock_guard lock(mutex_);
    return accessedFolderURLs_;
}

platform::OpenPanelOptions FolderAccessManager::openAnyPanelOptions() {
    platform::OpenPanelOptions options;
    options.title = L10n::string(QStringLiteral("folder_panel.open_any.title"));
    options.message = L10n::string(QStringLiteral("folder_panel.open_any.message"));
    options.canChooseFiles = true;
    options.canChooseDirectories = true;
    options.allowedContentTypes = readableMimeTypes();
    return options;
}

platform::OpenPanelOptions FolderAccessManager::openFolderPanelOptions() {
    platform::OpenPanelOptions options;
    options.title = L10n::string(QStringLiteral("folder_panel.open_folder.title"));
    options.message = L10n::string(QStringLiteral("folder_panel.open_folder.message"));
    options.canChooseFiles = false;
    options.canChooseDirectories = true;
    return options;
}

platform::OpenPanelOptions FolderAccessManager::openDirectoryPanelOptions() {
    platform::OpenPanelOptions options;
    options.title = L10n::string(QStringLiteral("folder_panel.open_directory.title"));
    options.message = L10n::string(QStringLiteral("folder_panel.open_directory.message"));
    options.canChooseFiles = false;
    options.canChooseDirectories = true;
    return options;
}

platform::OpenPanelOptions FolderAccessManager::accessRequestPanelOptions(const QUrl& folder) {
    // Starts from the plain folder panel, so changes there carry over. Setting `directoryURL`
    // makes this panel open at the folder asked for instead of the one last used.
    platform::OpenPanelOptions options = openFolderPanelOptions();
    options.prompt = options.title;
    options.message = L10n::format(QStringLiteral("folder_panel.access_request.message"), {},
                                   {QDir::toNativeSeparators(pathOf(folder))});
    options.directoryURL = folder;
    return options;
}

QUrl FolderAccessManager::startFolder() const {
    std::lock_guard lock(mutex_);
    return lastFolder_.isEmpty() ? QUrl::fromLocalFile(QDir::homePath()) : lastFolder_;
}

platform::OpenPanelOptions FolderAccessManager::startingWhereLastLeft(platform::OpenPanelOptions options) const {
    // A folder already set in the options wins; the remembered one just fills a gap.
    if (options.directoryURL.isEmpty()) options.directoryURL = startFolder();
    return options;
}

void FolderAccessManager::rememberChoice(const std::optional<QUrl>& chosen) {
    // Cancelling keeps the previous folder, and so does a choice that is not local, as it has no
    // path on disk to start from.
    if (!chosen || !chosen->isLocalFile()) return;
    // The folder the panel showed: the one holding the chosen item.
    const QString folder = QFileInfo(pathOf(*chosen)).absolutePath();
    // The path work above is done before taking the lock. pathOf() matters there: for a chosen
    // "/home/u/docs/" the stored folder is "/home/u", where the item was listed, while with the
    // slash left on it would be "/home/u/docs".
    std::lock_guard lock(mutex_);
    lastFolder_ = QUrl::fromLocalFile(folder);
}

void FolderAccessManager::chooseFileOrFolder() {
    panels_->run(startingWhereLastLeft(openAnyPanelOptions()), [this](std::optional<QUrl> chosen) {
        // Runs before the choice is opened, so the next panel starts here even when opening fails.
        rememberChoice(chosen);
        if (!chosen) return;
        if (QFileInfo(pathOf(*chosen)).isDir()) {
            openFolder(*chosen);
            return;
        }
        // The document system reads the file and reports its own failures.
        SceneEnvironment::current().openDocument(*chosen);
    });
}

void FolderAccessManager::chooseFolderForAccess() {
    panels_->run(startingWhereLastLeft(openFolderPanelOptions()), [this](std::optional<QUrl> chosen) {
        rememberChoice(chosen);
        if (chosen) openFolder(*chosen);
    });
}

// The folder is recorded for this run but not passed to store(), unlike a grant from
// requestAccess(). A refused start skips the record and still calls the completion.
void FolderAccessManager::chooseDirectory(std::function<void(const QUrl& folder)> completion) {
    panels_->run(startingWhereLastLeft(openDirectoryPanelOptions()),
                 [this, completion = std::move(completion)](std::optional<QUrl> chosen) {
                     rememberChoice(chosen);
                     if (!chosen) return;
                     const QUrl folder = *chosen;
                     // A folder that cannot be granted still goes to the caller, which
                     // reads what it can.
                     if (startAccess(folder)) record(folder, false);
                     // Queued on the application object, so the completion runs from the event
                     // loop after this panel callback has returned, and may open windows or
                     // another panel. It captures copies, not the manager, and an empty completion
                     // is tolerated.
                     QMetaObject::invokeMethod(
                         QCoreApplication::instance(),
                         [completion, folder] {
                             if (completion) completion(folder);
                         },
                         Qt::QueuedConnection);
                 });
}

void FolderAccessManager::requestAccess(const QUrl& folder, std::function<void(bool granted)> completion) {
    // The completion runs before requestAccess() returns on this path, but from the panel's
    // callback otherwise, so callers must be ready for both.
    if (hasAccess(folder)) {
        if (completion) completion(true);
        return;
    }
    panels_->run(accessRequestPanelOptions(folder),
                 [this, folder, completion = std::move(completion)](std::optional<QUrl> chosen) {
                     bool granted = false;
                     if (chosen && startAccess(*chosen)) {
                         // Both steps come before hasAccess(), which looks at the recorded and
                         // stored folders. Asked for "/a/b", a choice of "/a" gives true through
                         // isGranted(); a choice of "/c" is kept as a grant too, but gives false
                         // unless "/a/b" can be read anyway.
                         record(*chosen, true);
                         store(*chosen);
                         // Granting an unrelated folder does not reach the one asked for.
                         granted = hasAccess(folder);
                     }
                     if (completion) completion(granted);
                 });
}

// Looks at this run's folders first, then at the stored ones. The mutex is not recursive, so
// nothing called while it is held may lock it again; the stored list is read after it is released.
bool FolderAccessManager::isGranted(const QString& path) const {
    std::shared_ptr<platform::UserDefaults> defaults;
    {
        std::lock_guard lock(mutex_);
        const bool recorded = std::any_of(accessedFolderURLs_.begin(), accessedFolderURLs_.end(),
                                          [&](const QUrl& granted) { return inside(path, pathOf(granted)); });
        if (recorded) return true;
        defaults = defaults_;
    }
    if (!defaults) return false;
    const std::vector<std::string> stored = storedPaths(*defaults);
    return std::any_of(stored.begin(), stored.end(),
                       [&](const std::string& folder) { return inside(path, QString::fromStdString(folder)); });
}

bool FolderAccessManager::hasAccess(const QUrl& url) const {
    const QString path = pathOf(url);
    // The grant check comes first, so a granted folder gets true without a look at the disk, even
    // if it has since gone.
    return isGranted(path) || canRead(path);
}

void FolderAccessManager::openFolder(const QUrl& folder) {
    // A refused start leaves no record and opens nothing. The record is made before the landing
    // document opens, so a document loaded from the folder already finds it granted.
    if (!startAccess(folder)) return;
    record(folder, false);
    if (std::optional<QUrl> landing = landingDocument(folder)) {
        SceneEnvironment::current().openDocument(*landing);
    } else {
        SceneEnvironment::current().openInFileBrowser(folder);
    }
}

std::optional<QUrl> FolderAccessManager::landingDocument(const QUrl& folder) {
    const QString root = pathOf(folder);
    // Order decides when several exist, and a match here wins over anything in the tree without
    // walking it.
    for (const char* name : {"README.md", "readme.md", "index.md", "Index.md"}) {
        const QString candidate = root + '/' + QLatin1String(name);
        if (QFileInfo::exists(candidate)) return QUrl::fromLocalFile(candidate);
    }
    // Checked after the fixed names and before the walk; a path that is no folder has no landing
    // document, and openFolder() falls back to the file browser.
    if (!QFileInfo(root).isDir()) return std::nullopt;

    // Hidden items are filtered out, and hidden folders are not entered;
    // links to folders are not followed, so the walk ends.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDirIterator::Subdirectories);
    std::vector<std::pair<std::string, QString>> found;
    while (it.hasNext()) {
        const QString path = it.next();
        // The suffix is compared in lower case, so "NOTES.MD" counts as well.
        if (it.fileInfo().suffix().toLower() != QLatin1String("md")) continue;
        // UTF-8 bytes order like code points.
        found.emplace_back(path.normalized(QString::NormalizationForm_C).toStdString(), path);
    }
    if (found.empty()) return std::nullopt;
    // The iterator promises no order, so the smallest full path is picked. "/d/B.md" comes before
    // "/d/a.md", since capitals sort first, and "/d/a.md" before "/d/a/z.md", since "." sorts
    // before "/". Composed form is used for comparing; the path returned is the one found on disk.
    return QUrl::fromLocalFile(std::min_element(found.begin(), found.end())->second);
}

}  // namespace folivo
