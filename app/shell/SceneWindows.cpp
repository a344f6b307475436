// The four kinds of window.
#include "app/shell/SceneWindows.h"

#include "app/blockview/MarkdownReaderView.h"
#include "app/render/MarkdownReaderViewUnified.h"
#include "app/settings/SettingsView.h"
#include "app/shell/AppCommands.h"
#include "app/shell/BookReaderView.h"
#include "app/shell/L10n.h"
#include "app/shell/ThemeManager.h"
#include "app/shell/WelcomeView.h"
#include "app/shell/WindowPlacement.h"
#include "app/shell/WindowShortcuts.h"
#include "platform/Log.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>

namespace folivo {

namespace {

// Builds the application's windows as thin frames around a view that does the real work. Each
// constructor sets name and title, creates its view as a child and fits the window to it; all of
// them ask Qt to delete the window on close, so pointers kept elsewhere go stale then. After
// construction, signals from the theme manager or the view keep title, palette and file address
// current. The theme manager is held by reference and must outlive the windows.
QRect availableGeometry(const QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
}

// A comfortable reading size, within the screen.
void sizeForReading(QWidget* window, QSize wanted) {
    const QRect area = availableGeometry(window);
    // Leaves room for the window frame. On an area of 1280 by 800 the limit is 1240 by 740, so a
    // wanted 1180 by 800 becomes 1180 by 740.
    window->resize(wanted.boundedTo(area.size() - QSize(40, 60)));
}

}  // namespace

WelcomeWindow::WelcomeWindow(ThemeManager& themeManager, const AppCommands& commands, QWidget* parent)
    : QMainWindow(parent), themeManager_(themeManager), view_(new WelcomeView(themeManager, this)) {
    setObjectName(QStringLiteral("welcomeWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(L10n::string(QStringLiteral("Folivo")));
    commands.install(this);
    setCentralWidget(view_);
    // The signal reports later changes only, hence the direct call to restyle() after it. With the
    // window as context, the connection ends when the window is deleted.
    connect(&themeManager_, &ThemeManager::visualSkinChanged, this, [this] { restyle(); });
    restyle();
}

void WelcomeWindow::restyle() {
    // The menu bar sits on the skin's background like the rest of the window.
    QPalette palette = WelcomeView::paletteForSkin(themeManager_.visualSkin());
    menuBar()->setPalette(palette);
    setPalette(palette);
}

void WelcomeWindow::place() {
    adjustSize();
    setMinimumSize(sizeHint());
    // Must come last: centring uses the size that the two calls above have settled.
    move(centredIn(availableGeometry(this), size()));
}

DocumentWindow::DocumentWindow(MarkdownDocument document, QUrl fileURL, ThemeManager& themeManager,
                               const AppCommands& commands, QWidget* parent, Screen screen)
    : QMainWindow(parent), fileURL_(std::move(fileURL)) {
    setObjectName(QStringLiteral("documentWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Uses the member from here on, since the parameter's value was moved into it.
    const QString path = fileURL_.toLocalFile();
    setWindowTitle(QFileInfo(path).fileName());
    setWindowFilePath(path);
    commands.install(this);
    if (screen == Screen::blockView) {
        blockScreen_ = new MarkdownReaderView(std::move(document), themeManager, fileURL_, this);
        setCentralWidget(blockScreen_);
        sizeForReading(this, QSize(980, 780));
        return;
    }
    screen_ = new MarkdownReaderViewUnified(std::move(document), themeManager, fileURL_, this);
    setCentralWidget(screen_);
    sizeForReading(this, QSize(980, 780));
    // The screen watches its file; when the file moves, the window follows.
    connect(screen_, &MarkdownReaderViewUnified::fileURLChanged, this, [this](const QUrl& file) {
        fileURL_ = file;
        setWindowTitle(QFileInfo(file.toLocalFile()).fileName());
        setWindowFilePath(file.toLocalFile());
    });
}

void DocumentWindow::reload() {
    // The constructor creates exactly one of the two screens, so past this branch blockScreen_ is
    // set.
    if (screen_) {
        screen_->reloadFromDisk();
        return;
    }
    try {
        // Read into a local first: if this throws, the screen has not been touched yet.
        MarkdownDocument reloaded = MarkdownDocument::read(fileURL_.toLocalFile().toStdString());
        // Carries over the address the screen already has, before the document is moved into it,
        // so a reload replaces the text but not the file it belongs to.
        reloaded.fileURL = blockScreen_->document().fileURL;
        blockScreen_->setDocument(std::move(reloaded));
    } catch (const MarkdownDocument::ReadError& error) {
        platform::logLine(QStringLiteral("Failed to reload file: ") + QString::fromUtf8(error.what()));
    }
}

// Members are initialised in the order they are declared, so value_ copies the folder before view_
// moves it away. Swapping the two declarations would leave value_ with a moved-from URL.
BookWindow::BookWindow(QUrl folderURL, ThemeManager& themeManager, const AppCommands& commands, QWidget* parent)
    : QMainWindow(parent), value_(folderURL), view_(new BookReaderView(std::move(folderURL), themeManager, this)) {
    setObjectName(QStringLiteral("bookWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(view_->title());
    // The title was taken from the view once above, because the signal covers only later changes;
    // the palette below follows the same pattern.
    connect(view_, &BookReaderView::titleChanged, this, &QWidget::setWindowTitle);
    // The whole window, menu bar included, follows the document theme.
    setPalette(view_->palette());
    connect(view_, &BookReaderView::colorSchemeChanged, this, &QWidget::setPalette);
    commands.install(this);
    setCentralWidget(view_);
    sizeForReading(this, QSize(1180, 800));
}

// Qt::Window makes this a window of its own even with a parent. It is a plain widget without a
// menu bar, so no commands are installed.
SettingsWindow::SettingsWindow(ThemeManager& themeManager, QWidget* parent)
    : QWidget(parent, Qt::Window), view_(new SettingsView(themeManager, this)) {
    setObjectName(QStringLiteral("settingsWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(L10n::string(QStringLiteral("settings.window.title")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    // The layout has no margins, so the view fills this fixed size exactly.
    setFixedSize(SettingsView::contentSize);
    closeWithStandardKeys(this);
}

}  // namespace folivo
