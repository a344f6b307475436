// Menu commands and menu bars.
#include "app/shell/AppCommands.h"

#include "app/settings/AboutWindowOpener.h"
#include "app/shell/FolderAccessManager.h"
#include "app/shell/KeltoUpdateController.h"
#include "app/shell/L10n.h"
#include "app/shell/SceneEnvironment.h"
#include "app/shell/ThemeManager.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>

namespace folivo {

// Creates one set of actions that hand their work to the folder access manager, the scene
// environment, the theme manager or the About window opener. install() puts these same actions
// into the menu bar of each window it is given, so a changed state shows in all of them; only
// Close is made afresh per window. The environment and the theme manager are held by reference and
// must outlive this object. make() names an action after its text key, and action() finds it by
// that name.
AppCommands::AppCommands(ThemeManager& themeManager, SceneEnvironment& environment, KeltoUpdateController& updates,
                         QObject* parent)
    : QObject(parent), themeManager_(themeManager) {
    open_ = make(QStringLiteral("cmd.open"));
    open_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(open_, &QAction::triggered, this, [] { FolderAccessManager::shared().chooseFileOrFolder(); });

    openDirectory_ = make(QStringLiteral("cmd.open_directory"));
    openDirectory_->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_O));
    connect(openDirectory_, &QAction::triggered, this, [&environment] {
        // The chosen folder arrives through a callback, which carries its own reference to the
        // environment and opens the folder in a book window.
        FolderAccessManager::shared().chooseDirectory(
            [&environment](const QUrl& folder) { environment.openWindow(SceneID::book, folder); });
    });

    openLinkedFolder_ = make(QStringLiteral("cmd.open_linked_folder"));
    openLinkedFolder_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    const QString help = L10n::string(QStringLiteral("cmd.open_linked_folder.help"));
    openLinkedFolder_->setToolTip(help);
    openLinkedFolder_->setStatusTip(help);
    connect(openLinkedFolder_, &QAction::triggered, this,
            [] { FolderAccessManager::shared().chooseFolderForAccess(); });

    // One switch for every document screen, kept in the settings.
    toggleTableOfContents_ = make(QStringLiteral("cmd.toggle_toc"));
    toggleTableOfContents_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
    toggleTableOfContents_->setCheckable(true);
    // Set before toggled is connected, so the stored value is not written straight back to the
    // settings.
    toggleTableOfContents_->setChecked(themeManager_.showTableOfContents());
    connect(toggleTableOfContents_, &QAction::toggled, this,
            [this](bool on) { themeManager_.setShowTableOfContents(on); });
    connect(&themeManager_, &ThemeManager::showTableOfContentsChanged, this, [this](bool on) {
        // Without the blocker, setChecked would emit toggled and send the value back to the theme
        // manager that has just reported it.
        const QSignalBlocker blocker(toggleTableOfContents_);
        toggleTableOfContents_->setChecked(on);
    });

    about_ = make(QStringLiteral("menu.about"));
    // On macOS the roles of About, Settings and Quit let Qt move them to the application menu,
    // whichever menu install() adds them to.
    about_->setMenuRole(QAction::AboutRole);
    connect(about_, &QAction::triggered, this, [this] { AboutWindowOpener::show(themeManager_); });

    // Not built by make(), so action() can find it only under the object name this helper gives
    // it.
    checkForUpdates_ = makeUpdateCheckAction(this, updates);

    settings_ = make(QStringLiteral("menu.settings"));
    settings_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    settings_->setMenuRole(QAction::PreferencesRole);
    connect(settings_, &QAction::triggered, this, [&environment] { environment.openWindow(SceneID::settings); });

    quit_ = make(QStringLiteral("menu.quit"));
    quit_->setShortcut(QKeySequence::Quit);
    quit_->setMenuRole(QAction::QuitRole);
    connect(quit_, &QAction::triggered, this, [&environment] { environment.terminate(); });
}

// The key serves twice, to look up the text and as the object name, so action() works the same in
// every language. This object owns the action.
QAction* AppCommands::make(const QString& key) {
    auto* action = new QAction(L10n::string(key), this);
    action->setObjectName(key);
    return action;
}

// Compares the object names one after another. A window's own Close is not among the candidates,
// so it cannot be found here.
QAction* AppCommands::action(const QString& key) const {
    for (QAction* candidate :
         {open_, openDirectory_, openLinkedFolder_, toggleTableOfContents_, about_, checkForUpdates_, settings_, quit_})
        if (candidate->objectName() == key) return candidate;
    return nullptr;
}

// Meant to run once per window: addMenu appends, so a second call would repeat the three menus.
void AppCommands::install(QMainWindow* window) const {
    QMenuBar* bar = window->menuBar();
    QMenu* file = bar->addMenu(L10n::string(QStringLiteral("menu.file")));
    file->addAction(open_);
    file->addAction(openDirectory_);
    file->addSeparator();
    file->addAction(openLinkedFolder_);
    file->addSeparator();
    file->addAction(settings_);
    file->addSeparator();
    // A child of the window, because it closes that window alone and has to be destroyed with it.
    auto* close = new QAction(L10n::string(QStringLiteral("menu.close")), window);
    close->setObjectName(QStringLiteral("menu.close"));
    close->setShortcut(QKeySequence::Close);
    connect(close, &QAction::triggered, window, &QWidget::close);
    file->addAction(close);
    file->addAction(quit_);

    QMenu* view = bar->addMenu(L10n::string(QStringLiteral("cmd.view")));
    view->addAction(toggleTableOfContents_);

    QMenu* help = bar->addMenu(L10n::string(QStringLiteral("menu.help")));
    help->addAction(about_);
    help->addAction(checkForUpdates_);
}

}  // namespace folivo
