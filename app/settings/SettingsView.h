// The settings window's content. Its panes arrive with the settings work;
// until then the window opens empty, so the command and the window exist.
#pragma once

#include <QWidget>

namespace folivo {

class ThemeManager;

class SettingsView : public QWidget {
    Q_OBJECT
public:
    explicit SettingsView(ThemeManager& themeManager, QWidget* parent = nullptr);

    ThemeManager& themeManager() const { return themeManager_; }

private:
    ThemeManager& themeManager_;
};

}  // namespace folivo
