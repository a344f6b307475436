// The tabs of the settings.
#include "app/settings/SettingsView.h"

#include "app/settings/AboutSettings.h"
#include "app/settings/EditorSettings.h"
#include "app/settings/GeneralSettings.h"
#include "app/shell/L10n.h"
#include "platform/SystemSymbols.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace folivo {

// Puts the five panes into one tab widget of fixed size. Appearance, Editor and Speech work on the
// same ThemeManager, which is held by reference and must outlive the view, while General and
// Editor share one preferences store. The shorter constructor passes empty options to the full
// one, which then falls back to the standard preferences.
SettingsView::SettingsView(ThemeManager& themeManager, QWidget* parent)
    : SettingsView(themeManager, Options(), parent) {}

SettingsView::SettingsView(ThemeManager& themeManager, Options options, QWidget* parent)
    : QWidget(parent), themeManager_(themeManager), tabs_(new QTabWidget(this)) {
    setObjectName(QStringLiteral("settingsView"));
    setFixedSize(contentSize);
    std::shared_ptr<platform::UserDefaults> defaults =
        options.defaults ? options.defaults : platform::UserDefaults::standard();

    // The panes start without a parent; addTab below makes the tab widget their owner.
    general_ = new GeneralSettings(defaults);
    appearance_ = new AppearanceSettings(themeManager_, options.appearance);
    editor_ = new EditorSettings(themeManager_, defaults);
    speech_ = new SpeechSettings(themeManager_, std::move(options.speech));
    about_ = new AboutSettings;

    const QColor symbolColor = palette().color(QPalette::WindowText);
    // The order here is the order of the tabs. Each entry pairs a pane with its title key and its
    // symbol name.
    const std::pair<QWidget*, std::pair<const char*, const char*>> tabs[] = {
        {general_, {"settings.tab.general", "gear"}},         {appearance_, {"settings.tab.appearance", "paintbrush"}},
        {editor_, {"settings.tab.editor", "text.alignleft"}}, {speech_, {"settings.tab.speech", "speaker.wave.2"}},
        {about_, {"settings.tab.about", "info.circle"}},
    };
    for (const auto& [pane, labels] : tabs) {
        tabs_->addTab(pane, platform::SystemSymbols::icon(QString::fromLatin1(labels.second), 16, symbolColor),
                      L10n::string(QString::fromLatin1(labels.first)));
    }
    tabs_->setDocumentMode(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs_);
}

}  // namespace folivo
