// A settings window of its own, beside the application's settings scene:
// made on the first show and kept until the process ends. Closing it only
// hides it; the next show brings the same window, with the view and the
// settings model it was made with, to the front. Its frame is remembered in
// the user's preferences under "SettingsWindow".
#pragma once

#include "platform/UserDefaults.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace folivo {

class ThemeManager;

class SettingsWindowController {
public:
    static inline const QString frameAutosaveName = QStringLiteral("SettingsWindow");

    // The one controller of the process, made on first use with no window.
    // GUI thread only.
    static SettingsWindowController& shared();

    explicit SettingsWindowController(std::shared_ptr<platform::UserDefaults> defaults);
    ~SettingsWindowController();
    SettingsWindowController(const SettingsWindowController&) = delete;
    SettingsWindowController& operator=(const SettingsWindowController&) = delete;

    // Shows the window, making it on the first call; every call ends with it
    // in front and active.
    void show(ThemeManager& themeManager);
    // None until the first show.
    QWidget* window() const { return window_; }

private:
    std::shared_ptr<platform::UserDefaults> defaults_;
    QPointer<QWidget> window_;
};

}  // namespace folivo
