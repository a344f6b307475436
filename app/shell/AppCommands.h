// The application's menu commands and their keys, shared by every window's
// menu bar: File (open a file or folder, open a folder as a book, open a
// linked folder, settings, close, quit), View (table of contents) and Help
// (About, then the update check). There is no "New": documents are only read.
#pragma once

#include <QObject>
#include <QString>

class QAction;
class QMainWindow;

namespace folivo {

class KeltoUpdateController;
class SceneEnvironment;
class ThemeManager;

class AppCommands : public QObject {
    Q_OBJECT
public:
    AppCommands(ThemeManager& themeManager, SceneEnvironment& environment, KeltoUpdateController& updates,
                QObject* parent = nullptr);

    // Gives the window its menu bar and its own Close command.
    void install(QMainWindow* window) const;

    // The command whose text has this key ("cmd.open", "cmd.toggle_toc" ...);
    // null for an unknown key.
    QAction* action(const QString& key) const;

    QAction* open() const { return open_; }
    QAction* openDirectory() const { return openDirectory_; }
    QAction* openLinkedFolder() const { return openLinkedFolder_; }
    QAction* toggleTableOfContents() const { return toggleTableOfContents_; }
    QAction* about() const { return about_; }
    QAction* checkForUpdates() const { return checkForUpdates_; }
    QAction* settings() const { return settings_; }
    QAction* quit() const { return quit_; }

private:
    QAction* make(const QString& key);

    ThemeManager& themeManager_;
    QAction* open_;
    QAction* openDirectory_;
    QAction* openLinkedFolder_;
    QAction* toggleTableOfContents_;
    QAction* about_;
    QAction* checkForUpdates_;
    QAction* settings_;
    QAction* quit_;
};

}  // namespace folivo
