// The About window, centred on each showing.
#include "app/settings/AboutWindowOpener.h"

#include "app/shell/L10n.h"
#include "app/shell/ThemeManager.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace folivo::AboutWindowOpener {

namespace {

QPointer<QWidget> aboutWindow;

void place(QWidget* window) {
    auto centre = [window] {
        if (!window) return;
        const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        if (screen) window->move(screen->availableGeometry().center() - window->rect().center());
        window->setFocus();
    };
    centre();
    // Once more after the window system placed it.
    QTimer::singleShot(0, window, centre);
}

}  // namespace

void show(ThemeManager&) {
    if (aboutWindow) {
        aboutWindow->resize(700, 500);
        place(aboutWindow);
        aboutWindow->show();
        aboutWindow->raise();
        aboutWindow->activateWindow();
        return;
    }
    auto* window = new QWidget(
        nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    window->setObjectName(QStringLiteral("aboutWindow"));
    window->setWindowTitle(L10n::string(QStringLiteral("about.window.title")));
    window->setFixedSize(700, 500);
    auto* layout = new QVBoxLayout(window);
    layout->addStretch(1);
    auto* name = new QLabel(L10n::string(QStringLiteral("Folivo")), window);
    QFont font = name->font();
    font.setPixelSize(28);
    font.setBold(true);
    name->setFont(font);
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);
    auto* version =
        new QLabel(L10n::format(QStringLiteral("about.version"), {}, {QStringLiteral(FOLIVO_VERSION)}), window);
    version->setAlignment(Qt::AlignCenter);
    layout->addWidget(version);
    layout->addStretch(1);
    aboutWindow = window;
    window->show();
    place(window);
    window->activateWindow();
}

QWidget* window() {
    return aboutWindow;
}

}  // namespace folivo::AboutWindowOpener
