// The (still empty) settings content.
#include "app/settings/SettingsView.h"

namespace folivo {

SettingsView::SettingsView(ThemeManager& themeManager, QWidget* parent) : QWidget(parent), themeManager_(themeManager) {
    setObjectName(QStringLiteral("settingsView"));
    setMinimumSize(560, 380);
}

}  // namespace folivo
