// What the application offers the screens inside its windows: opening and
// dismissing windows by scene id, the document system that opens files in
// windows of their own, the desktop's file browser and the end of the
// program. The application installs itself; until then every action does
// nothing, so a screen can live in a test on its own.
#pragma once

#include <QString>
#include <QUrl>

namespace folivo {

namespace SceneID {
inline const QString welcome = QStringLiteral("welcome");
inline const QString book = QStringLiteral("book");
inline const QString settings = QStringLiteral("settings");
}  // namespace SceneID

class SceneEnvironment {
public:
    virtual ~SceneEnvironment() = default;

    // Opens (or raises) the one window of a scene ("welcome", "settings").
    virtual void openWindow(const QString& id) = 0;
    // Opens the window of a scene for a value ("book" with a folder URL);
    // raises the one already open for that value.
    virtual void openWindow(const QString& id, const QUrl& value) = 0;
    // Closes the window of a scene; nothing when it is not open.
    virtual void dismissWindow(const QString& id) = 0;
    // Opens a file as a document in a window of its own, or raises the
    // window that already shows it.
    virtual void openDocument(const QUrl& file) = 0;
    // Shows a folder in the desktop's file browser.
    virtual void openInFileBrowser(const QUrl& folder) = 0;
    // Ends the application.
    virtual void terminate() = 0;

    // The installed environment, or one that does nothing. Main thread only.
    static SceneEnvironment& current();
    // Installs an environment; nullptr puts the inert one back.
    static void setCurrent(SceneEnvironment* environment);
};

}  // namespace folivo
