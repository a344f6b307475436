// The application object and its windows.
#include "app/shell/FolivoApp.h"

#include "app/shell/Alerts.h"
#include "app/shell/AppCommands.h"
#include "app/shell/BookReaderView.h"
#include "app/shell/KeltoUpdateController.h"
#include "app/shell/L10n.h"
#include "app/shell/OpenFailure.h"
#include "app/shell/SceneWindows.h"
#include "app/shell/ThemeManager.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QTimer>

#include <utility>

namespace folivo {

namespace {

// Makes spellings of one folder equal: "/b/x/", "/b//x" and "/b/y/../x" all give "/b/x". This is
// text work, so two links to the same folder stay different and open two book windows.
QString folderKey(const QUrl& folder) {
    return QDir::cleanPath(folder.isLocalFile() ? folder.toLocalFile() : folder.path());
}

// Keeps the order in which the windows were added, which lets openDocument() take back() as the
// latest one. Minimised windows still count as visible in Qt, so they are found and raised rather
// than opened twice.
template <class Window>
QList<Window*> openOnes(const QList<QPointer<Window>>& windows) {
    QList<Window*> open;
    // A closed window lingers until its deletion: it no longer counts.
    for (const QPointer<Window>& window : windows)
        if (window && window->isVisible()) open << window.data();
    return open;
}

}  // namespace

FolivoApp::FolivoApp(ThemeManager& themeManager) : FolivoApp(themeManager, Options()) {}

FolivoApp::FolivoApp(ThemeManager& themeManager, Options options)
    : themeManager_(themeManager), options_(std::move(options)) {
    // Both callbacks get a default here, so terminate() and openInFileBrowser() call them without
    // a check. `alert` has none: left empty, it means a message box.
    if (!options_.quit) options_.quit = [] { QCoreApplication::quit(); };
    if (!options_.openInFileBrowser)
        options_.openInFileBrowser = [](const QUrl& folder) { QDesktopServices::openUrl(folder); };
    KeltoUpdateController& updates = options_.updates ? *options_.updates : KeltoUpdateController::shared();
    QGuiApplication::setQuitOnLastWindowClosed(FolivoAppDelegate::applicationShouldTerminateAfterLastWindowClosed());
    QGuiApplication::setLayoutDirection(AppLayoutDirection::current());
    // The commands come before any window, since each window type that needs them takes a
    // reference. The updates start last, when the commands exist and SceneEnvironment::current()
    // already leads to this object.
    commands_ = std::make_unique<AppCommands>(themeManager_, *this, updates);
    SceneEnvironment::setCurrent(this);
    updates.startIfNeeded();
}

FolivoApp::~FolivoApp() {
    // Screens that go now must not bring the welcome window back.
    terminating_ = true;
    // Windows are deleted in the body, while `commands_` and the other members they refer to still
    // exist. A pointer whose window has already gone is null, and deleting null does nothing.
    for (const QPointer<DocumentWindow>& window : documents_) delete window.data();
    for (const QPointer<BookWindow>& window : books_) delete window.data();
    delete settings_.data();
    delete welcome_.data();
    // Another object may have been made current since; that one is left in place.
    if (&SceneEnvironment::current() == this) SceneEnvironment::setCurrent(nullptr);
}

QAction* FolivoApp::action(const QString& key) const {
    return commands_->action(key);
}

QList<DocumentWindow*> FolivoApp::documentWindows() const {
    return openOnes(documents_);
}

QList<BookWindow*> FolivoApp::bookWindows() const {
    return openOnes(books_);
}

void FolivoApp::start(const QStringList& paths) {
    // What cannot be opened is said once the first windows show, over the
    // one in front: an alert shown earlier would end up beneath them.
    starting_ = true;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        const QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
        // A path that does not exist is no folder either, so it goes to openDocument(), which
        // reports it. Relative paths are resolved against the working folder.
        if (info.isDir()) {
            openWindow(SceneID::book, url);
        } else {
            openDocument(url);
        }
    }
    // Tests what is really open, not what was asked for. Started with a single unreadable file, no
    // window came up, so the welcome window opens and the waiting alert then shows over it.
    if (documentWindows().isEmpty() && bookWindows().isEmpty()) openWindow(SceneID::welcome);
    starting_ = false;
    showWaitingAlerts();
}

void FolivoApp::openWindow(const QString& id) {
    if (terminating_) return;
    if (id == SceneID::welcome) {
        // A window that was closed but not yet deleted is still behind the pointer. It is
        // replaced, not shown again, because its deletion may be due; place() runs just for a new
        // window, so one already open stays where the user put it.
        if (!welcome_ || !welcome_->isVisible()) {
            welcome_ = new WelcomeWindow(themeManager_, *commands_);
            welcome_->place();
        }
        welcome_->show();
        welcome_->raise();
        welcome_->activateWindow();
    } else if (id == SceneID::settings) {
        if (!settings_ || !settings_->isVisible()) settings_ = new SettingsWindow(themeManager_);
        settings_->show();
        settings_->raise();
        settings_->activateWindow();
    }
}

void FolivoApp::openWindow(const QString& id, const QUrl& value) {
    if (terminating_ || id != SceneID::book) return;
    // A scene without a folder shows nothing.
    if (value.isEmpty()) return;
    for (BookWindow* window : bookWindows()) {
        if (folderKey(window->value()) == folderKey(value)) {
            window->raise();
            window->activateWindow();
            return;
        }
    }
    auto* window = new BookWindow(value, themeManager_, *commands_);
    // Drops entries whose windows have been deleted, so the list does not grow with each book
    // opened. Closed windows awaiting deletion stay until a later call.
    books_.removeIf([](const QPointer<BookWindow>& pointer) { return !pointer; });
    books_ << window;
    window->show();
}

void FolivoApp::dismissWindow(const QString& id) {
    if (id == SceneID::welcome && welcome_) {
        // The member is cleared before close(), so whatever runs during the close finds no welcome
        // window, and openWindow() would then make a new one. The local pointer is what remains to
        // close it.
        WelcomeWindow* window = welcome_;
        welcome_ = nullptr;
        window->close();
    } else if (id == SceneID::settings && settings_) {
        SettingsWindow* window = settings_;
        settings_ = nullptr;
        window->close();
    }
}

bool FolivoApp::isReadableDocument(const QString& path) {
    static const QStringList extensions{QStringLiteral("md"),  QStringLiteral("markdown"), QStringLiteral("mdown"),
                                        QStringLiteral("mkd"), QStringLiteral("mkdn"),     QStringLiteral("mdwn"),
                                        QStringLiteral("txt"), QStringLiteral("text")};
    // A known extension settles it without the MIME lookup, in any letter case: "NOTES.TXT"
    // passes. Other names, such as a "README" without a suffix, depend on the MIME database, where
    // a type derived from a readable one passes too.
    if (extensions.contains(QFileInfo(path).suffix().toLower())) return true;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    for (std::string_view readable : MarkdownDocument::readableContentTypes())
        if (type.inherits(QString::fromLatin1(readable.data(), static_cast<qsizetype>(readable.size())))) return true;
    return false;
}

// The order of the tests matters: a file that is not local has no path to compare, and one already
// open is raised before its type is judged or its text read. Each failure ends in an alert and
// opens no window.
void FolivoApp::openDocument(const QUrl& file) {
    if (terminating_) return;
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    const QFileInfo info(path);
    const QString title = OpenFailure::title(info.fileName());
    if (!file.isLocalFile()) {
        alert(title, L10n::string(QStringLiteral("document.error.not_local")));
        return;
    }

    // The document system raises the window that shows the file already.
    const QString canonical = info.canonicalFilePath();
    for (DocumentWindow* window : documentWindows()) {
        // Canonical paths see through links, so one file reached by two names gets one window. The
        // path is empty for a file that does not exist; without the first test a missing file
        // would match a window whose own file has since been deleted.
        if (!canonical.isEmpty() && QFileInfo(window->fileURL().toLocalFile()).canonicalFilePath() == canonical) {
            window->raise();
            window->activateWindow();
            return;
        }
    }

    // Limited to existing regular files: a missing file would otherwise be called an unsupported
    // type, when read() can give the real reason.
    if (info.isFile() && !isReadableDocument(path)) {
        alert(title, L10n::string(QStringLiteral("document.error.unsupported_type")));
        return;
    }
    MarkdownDocument document;
    try {
        document = MarkdownDocument::read(path.toStdString());
    } catch (const MarkdownDocument::ReadError& error) {
        alert(title, OpenFailure::reason(error));
        return;
    }
    document.fileURL = info.absoluteFilePath().toStdString();

    // Taken before the new window exists, so back() below is the previous document window. With
    // that one at (100, 100), the new one goes to (128, 128).
    const QList<DocumentWindow*> open = documentWindows();
    auto* window = new DocumentWindow(std::move(document), QUrl::fromLocalFile(info.absoluteFilePath()), themeManager_,
                                      *commands_);
    // New windows step down and across from the last one.
    if (!open.isEmpty()) window->move(open.back()->pos() + QPoint(28, 28));
    documents_.removeIf([](const QPointer<DocumentWindow>& pointer) { return !pointer; });
    documents_ << window;
    window->show();
}

void FolivoApp::openInFileBrowser(const QUrl& folder) {
    options_.openInFileBrowser(folder);
}

void FolivoApp::terminate() {
    if (terminating_) return;
    // Set before quitting: screens that close on the way out can then open no window or document,
    // and a second call does not quit again.
    terminating_ = true;
    options_.quit();
}

void FolivoApp::alert(const QString& title, const QString& reason) {
    // Queued even when it can show at once, so alerts come up in the order they were raised.
    // During start() they stay queued until its end.
    waitingAlerts_.emplace_back(title, reason);
    if (!starting_) showWaitingAlerts();
}

void FolivoApp::showWaitingAlerts() {
    // Each alert is taken once: at most as many turns as wait now.
    for (std::size_t turns = waitingAlerts_.size(); turns > 0 && !shownAlert_ && !waitingAlerts_.empty(); --turns) {
        // Taken out and removed before it is shown, so a nested call cannot show the same alert
        // again.
        const auto [title, reason] = std::move(waitingAlerts_.front());
        waitingAlerts_.pop_front();
        if (options_.alert) {
            options_.alert(title, reason);
            continue;
        }
        // The alert belongs to the window in front and shows over it; two
        // shown at once would lie exactly on top of each other.
        auto* box = new QMessageBox(QMessageBox::Warning, L10n::string(QStringLiteral("Folivo")), title,
                                    QMessageBox::Ok, frontWindow());
        box->setObjectName(QStringLiteral("applicationAlert"));
        box->setInformativeText(reason);
        box->setAttribute(Qt::WA_DeleteOnClose);
        shownAlert_ = box;
        // Answered, or gone with its window: the next one shows on a later
        // turn, once this one has left the screen.
        const auto next = [this] {
            // The timer is tied to this object and does not fire once it is gone. An extra call
            // does no harm: it shows nothing while an alert is up or when none waits.
            if (!terminating_) QTimer::singleShot(0, this, [this] { showWaitingAlerts(); });
        };
        // An answered box sends `finished` and later `destroyed`; by the second signal the next
        // alert may already be up, so `shownAlert_` is cleared only if it still names this box.
        connect(box, &QDialog::finished, this, [this, box, next] {
            if (shownAlert_ == box) shownAlert_ = nullptr;
            next();
        });
        connect(box, &QObject::destroyed, this, next);
        Alerts::present(box);
    }
}

QWidget* FolivoApp::frontWindow() const {
    // The list's order is the fallback's order read backwards: documents from the newest, then
    // books from the newest, then the welcome window, then settings.
    QList<QWidget*> windows;
    if (settings_) windows << settings_;
    if (welcome_) windows << welcome_;
    for (const QPointer<BookWindow>& book : books_) {
        if (book) windows << book;
    }
    for (const QPointer<DocumentWindow>& document : documents_) {
        if (document) windows << document;
    }
    QWidget* active = QApplication::activeWindow();
    // An active window that is not in the list, such as a dialog, is passed over, so an alert is
    // not tied to something about to close. With no window left to use, the result is null and the
    // alert has no parent.
    if (active && windows.contains(active) && active->isVisible()) return active;
    // Else the window opened last that is still showing.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if ((*it)->isVisible() && !(*it)->isMinimized()) return *it;
    }
    return nullptr;
}

}  // namespace folivo
