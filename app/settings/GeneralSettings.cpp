// The General pane.
#include "app/settings/GeneralSettings.h"

#include "app/settings/DefaultsToggle.h"
#include "app/settings/SettingsForm.h"
#include "app/settings/SettingsFormSection.h"
#include "app/shell/L10n.h"

#include <QVBoxLayout>

namespace folivo {

// Builds the pane as a scrolling form with one section and one toggle for the start-up option,
// tied to the given preferences under reopenLastFileKey. Each show reloads the toggle, so the pane
// does not depend on the value read when it was built.
GeneralSettings::GeneralSettings(std::shared_ptr<platform::UserDefaults> defaults, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("settings.general"));
    auto* form = new SettingsForm(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);

    SettingsFormSection* startup = form->addSection(QStringLiteral("settings.section.startup"));
    reopenLastFile_ = new DefaultsToggle(L10n::string(QStringLiteral("settings.reopen_last_document")),
                                         std::move(defaults), reopenLastFileKey, false);
    startup->addRow(reopenLastFile_);
}

void GeneralSettings::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The stored value may have changed while the pane was hidden.
    reopenLastFile_->reload();
}

}  // namespace folivo
