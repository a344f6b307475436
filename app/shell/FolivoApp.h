// The application object: it holds the shared settings model, starts the
// updater, and keeps the four kinds of window (welcome, documents, books,
// settings), opening and closing them by scene id for the screens inside.
// The program does not end when its last window closes: the welcome window
// comes back instead, and closing it with nothing open ends the program.
#pragma once

#include "app/shell/SceneEnvironment.h"
#include "app/shell/SceneWindows.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QAction;
class QMessageBox;
class QWidget;

namespace folivo {

class AppCommands;
class KeltoUpdateController;
class ThemeManager;

// The answer the application gives when the last window closes.
struct FolivoAppDelegate {
    static constexpr bool applicationShouldTerminateAfterLastWindowClosed() { return false; }
};

class FolivoApp : public QObject, public SceneEnvironment {
    Q_OBJECT
public:
    struct Options {
        // Ends the event loop; QCoreApplication::quit by default.
        std::function<void()> quit;
        // Shows a folder in the desktop's file browser.
        std::function<void(const QUrl& folder)> openInFileBrowser;
        // Tells the user something failed (a title line and the reason);
        // a message box by default.
        std::function<void(const QString& title, const QString& reason)> alert;
        // The updater; the shared one by default.
        KeltoUpdateController* updates = nullptr;
    };

    // Installs itself as the scene environment of the screens.
    explicit FolivoApp(ThemeManager& themeManager);
    FolivoApp(ThemeManager& themeManager, Options options);
    ~FolivoApp() override;

    // Opens what the command line names (files as documents, folders as
    // books); the welcome window when nothing opened.
    void start(const QStringList& paths);

    void openWindow(const QString& id) override;
    void openWindow(const QString& id, const QUrl& value) override;
    void dismissWindow(const QString& id) override;
    // Opens a Markdown or plain-text file; one that cannot be read raises an
    // alert with the reason and opens no window.
    void openDocument(const QUrl& file) override;
    void openInFileBrowser(const QUrl& folder) override;
    void terminate() override;

    ThemeManager& themeManager() const { return themeManager_; }
    const AppCommands& commands() const { return *commands_; }
    // A menu command by its text's key ("cmd.open").
    QAction* action(const QString& key) const;
    bool isTerminating() const { return terminating_; }

    // The windows open now.
    WelcomeWindow* welcomeWindow() const { return welcome_; }
    QList<DocumentWindow*> documentWindows() const;
    QList<BookWindow*> bookWindows() const;
    SettingsWindow* settingsWindow() const { return settings_; }

    // Whether the file is one the reader opens: a Markdown or plain-text type
    // by its name or its content.
    static bool isReadableDocument(const QString& path);

    // The window in front: the active one, else the one opened last that is
    // showing; alerts are shown over it.
    QWidget* frontWindow() const;

private:
    void alert(const QString& title, const QString& reason);
    // Shows the alerts that wait, one message box at a time.
    void showWaitingAlerts();

    ThemeManager& themeManager_;
    Options options_;
    std::unique_ptr<AppCommands> commands_;
    QPointer<WelcomeWindow> welcome_;
    QList<QPointer<DocumentWindow>> documents_;
    QList<QPointer<BookWindow>> books_;
    QPointer<SettingsWindow> settings_;
    bool terminating_ = false;
    // Alerts wait here while start() opens the command line's paths, and
    // while another of the application's alerts shows: the next shows once
    // the one before is answered, so none lies hidden beneath another.
    bool starting_ = false;
    std::deque<std::pair<QString, QString>> waitingAlerts_;
    QPointer<QMessageBox> shownAlert_;
};

}  // namespace folivo
