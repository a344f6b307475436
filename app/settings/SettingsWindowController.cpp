// The standalone settings window.
#include "app/settings/SettingsWindowController.h"

#include "app/settings/SettingsView.h"
#include "app/shell/L10n.h"
#include "app/shell/WindowPlacement.h"
#include "app/shell/WindowShortcuts.h"

#include <QVBoxLayout>

namespace folivo {

namespace {

// Remembers its frame whenever it is hidden.
class ControllerWindow : public QWidget {
public:
    // A top-level window with a title and a close button. It shares ownership of the preferences,
    // so they are still there when the last hide writes to them.
    explicit ControllerWindow(std::shared_ptr<platform::UserDefaults> defaults)
        : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
          defaults_(std::move(defaults)) {}

protected:
    void hideEvent(QHideEvent* event) override {
        QWidget::hideEvent(event);
        // saveGeometry gives an opaque byte array, which show() hands back to restoreGeometry when
        // it makes the window.
        defaults_->setData(SettingsWindowController::frameAutosaveName, saveGeometry());
    }

private:
    std::shared_ptr<platform::UserDefaults> defaults_;
};

}  // namespace

SettingsWindowController& SettingsWindowController::shared() {
    // Held by a pointer that is never deleted, so no widget is destroyed during static
    // destruction, after the application object has gone.
    static SettingsWindowController* const instance = new SettingsWindowController(platform::UserDefaults::standard());
    return *instance;
}

SettingsWindowController::SettingsWindowController(std::shared_ptr<platform::UserDefaults> defaults)
    : defaults_(std::move(defaults)) {}

SettingsWindowController::~SettingsWindowController() {
    // The window has no parent to delete it. If it is already gone, the QPointer is null and the
    // delete does nothing.
    delete window_.data();
}

void SettingsWindowController::show(ThemeManager& themeManager) {
    // The theme manager is used only when a window is made; later calls keep the first one. Should
    // the window be destroyed from outside, the QPointer turns null and the next call makes a new
    // one.
    if (!window_) {
        auto* window = new ControllerWindow(defaults_);
        window->setObjectName(QStringLiteral("settingsControllerWindow"));
        window->setWindowTitle(L10n::string(QStringLiteral("toolbar.settings")));
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new SettingsView(themeManager, window));
        window->setFixedSize(SettingsView::contentSize);
        closeWithStandardKeys(window);
        // Comes after the fixed size is set, so that the position is worked out for the final
        // size.
        centreOnScreen(window);
        // A frame saved earlier wins over the centred one.
        if (const auto frame = defaults_->data(frameAutosaveName)) window->restoreGeometry(*frame);
        window_ = window;
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

}  // namespace folivo
