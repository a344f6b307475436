// Making, keeping and showing the About window.
#include "app/settings/AboutWindowOpener.h"

#include "app/settings/AboutView.h"
#include "app/shell/L10n.h"
#include "app/shell/WindowPlacement.h"
#include "app/shell/WindowShortcuts.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace folivo::AboutWindowOpener {

namespace {

// Keeps one window between shows in a function-local guarded pointer, which does not own it and
// turns null when the window is destroyed. show reuses the window while its view still has the
// given model, and otherwise builds another. A null pointer therefore simply means that the next
// show starts afresh.
QPointer<QWidget>& slot() {
    static QPointer<QWidget> window;
    return window;
}

// Focus is cleared on each pass, since showing or activating the window may have given it to a
// control.
void centreOnce(QWidget* window) {
    centreOnScreen(window);
    if (QWidget* focused = window->focusWidget()) focused->clearFocus();
}

AboutView* viewOf(QWidget* window) {
    return window ? window->findChild<AboutView*>() : nullptr;
}

}  // namespace

void centerWindow(QWidget* window) {
    if (!window) return;
    centreOnce(window);
    // Runs from the event loop. With the window as context, the call is dropped if the window is
    // destroyed first.
    QTimer::singleShot(0, window, [window] { centreOnce(window); });
}

void show(ThemeManager& themeManager) {
    QPointer<QWidget>& existing = slot();
    // The window stays with the model it was made for; only another model
    // (a test's, after the first one went) makes a new one.
    if (existing && viewOf(existing) && viewOf(existing)->themeManager() == &themeManager) {
        existing->resize(contentSize);
        centerWindow(existing);
        existing->show();
        existing->raise();
        existing->activateWindow();
        return;
    }
    // Does nothing when there is no window; otherwise the old view goes with it.
    delete existing.data();

    auto* window = new QWidget(
        nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    window->setObjectName(QStringLiteral("aboutWindow"));
    window->setWindowTitle(L10n::string(QStringLiteral("about.window.title")));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AboutView(themeManager, window));
    window->setFixedSize(contentSize);
    closeWithStandardKeys(window);
    existing = window;
    window->show();
    centerWindow(window);
    window->activateWindow();
}

QWidget* window() {
    return slot();
}

}  // namespace folivo::AboutWindowOpener
