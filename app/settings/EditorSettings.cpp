// The Editor pane.
#include "app/settings/EditorSettings.h"

#include "app/settings/DefaultsToggle.h"
#include "app/settings/SettingsForm.h"
#include "app/settings/SettingsFormSection.h"
#include "app/shell/L10n.h"
#include "app/shell/ThemeManager.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace folivo {

// Builds the editor options from two kinds of control. The line number, word wrap and spelling
// boxes read and write their preferences themselves, while the table of contents box and the image
// loading picker go through ThemeManager. refresh() shows the theme manager's values again after
// each of its changes, and showEvent() also reloads the self-storing boxes.
EditorSettings::EditorSettings(ThemeManager& themeManager, std::shared_ptr<platform::UserDefaults> defaults,
                               QWidget* parent)
    : QWidget(parent), themeManager_(themeManager) {
    setObjectName(QStringLiteral("settings.editor"));
    auto* form = new SettingsForm(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);

    SettingsFormSection* display = form->addSection(QStringLiteral("settings.section.display"));
    tableOfContents_ = new QCheckBox(L10n::string(QStringLiteral("settings.show_table_of_contents")));
    tableOfContents_->setObjectName(QStringLiteral("settings.show_table_of_contents"));
    display->addRow(tableOfContents_);
    lineNumbers_ =
        new DefaultsToggle(L10n::string(QStringLiteral("settings.show_line_numbers")), defaults, lineNumbersKey, false);
    display->addRow(lineNumbers_);
    wordWrap_ = new DefaultsToggle(L10n::string(QStringLiteral("settings.word_wrap")), defaults, wordWrapKey, true);
    display->addRow(wordWrap_);

    SettingsFormSection* spelling = form->addSection(QStringLiteral("settings.section.spelling"));
    // The earlier toggles copied the shared pointer and this one takes it over, so a toggle added
    // further down could no longer use the parameter.
    spellCheck_ = new DefaultsToggle(L10n::string(QStringLiteral("settings.check_spelling")), std::move(defaults),
                                     spellCheckKey, false);
    spelling->addRow(spellCheck_);

    SettingsFormSection* rendering = form->addSection(QStringLiteral("settings.section.rendering"));
    imageLoading_ = new QComboBox;
    imageLoading_->setObjectName(QStringLiteral("settings.image_loading"));
    imageLoading_->setFixedWidth(180);
    for (ImageLoadingPolicy policy : allImageLoadingPolicies)
        imageLoading_->addItem(displayName(policy), rawValue(policy));
    rendering->addLabeledRow(L10n::string(QStringLiteral("settings.image_loading")), imageLoading_);

    connect(tableOfContents_, &QCheckBox::toggled, this, [this](bool on) { themeManager_.setShowTableOfContents(on); });
    connect(imageLoading_, &QComboBox::activated, this, [this](int index) {
        // The policy's raw value is carried as a number in the item data; one that matches no
        // policy is ignored.
        const auto policy = imageLoadingPolicyFromRawValue(imageLoading_->itemData(index).toLongLong());
        if (policy) themeManager_.setImageLoadingPolicy(*policy);
    });
    connect(&themeManager_, &ThemeManager::changed, this, &EditorSettings::refresh);
    refresh();
}

void EditorSettings::refresh() {
    // The blocker keeps setChecked() from emitting toggled, which would write to the theme manager
    // again while it is still announcing a change.
    const QSignalBlocker tocBlocker(tableOfContents_);
    tableOfContents_->setChecked(themeManager_.showTableOfContents());
    const QSignalBlocker pickerBlocker(imageLoading_);
    imageLoading_->setCurrentIndex(imageLoading_->findData(rawValue(themeManager_.imageLoadingPolicy())));
}

void EditorSettings::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The theme manager's signal does not cover these three preferences, so they are read again
    // each time the pane is shown, in case they were changed elsewhere in the meantime.
    for (DefaultsToggle* toggle : {lineNumbers_, wordWrap_, spellCheck_}) toggle->reload();
    refresh();
}

}  // namespace folivo
