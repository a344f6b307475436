// The settings window's content: five tabs (General, Appearance, Editor,
// Speech, About) over one shared settings model, at a fixed 550 by 400
// points whatever tab is shown; a pane taller than that scrolls inside it.
#pragma once

#include "app/settings/AppearanceSettings.h"
#include "app/settings/SpeechSettings.h"
#include "platform/UserDefaults.h"

#include <QWidget>

#include <memory>

class QTabWidget;

namespace folivo {

class AboutSettings;
class EditorSettings;
class GeneralSettings;
class ThemeManager;

class SettingsView : public QWidget {
    Q_OBJECT
public:
    struct Options {
        // Where the panes keep their own values; null: the user's preferences.
        std::shared_ptr<platform::UserDefaults> defaults;
        AppearanceSettings::Services appearance;
        SpeechSettings::Services speech;
    };

    static constexpr QSize contentSize{550, 400};

    explicit SettingsView(ThemeManager& themeManager, QWidget* parent = nullptr);
    SettingsView(ThemeManager& themeManager, Options options, QWidget* parent = nullptr);

    ThemeManager& themeManager() const { return themeManager_; }
    QTabWidget* tabs() const { return tabs_; }
    GeneralSettings* general() const { return general_; }
    AppearanceSettings* appearance() const { return appearance_; }
    EditorSettings* editor() const { return editor_; }
    SpeechSettings* speech() const { return speech_; }
    AboutSettings* about() const { return about_; }

private:
    ThemeManager& themeManager_;
    QTabWidget* tabs_;
    GeneralSettings* general_;
    AppearanceSettings* appearance_;
    EditorSettings* editor_;
    SpeechSettings* speech_;
    AboutSettings* about_;
};

}  // namespace folivo
