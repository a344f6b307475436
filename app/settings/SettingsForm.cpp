// The pane form.
#include "app/settings/SettingsForm.h"

#include "app/settings/SettingsFormSection.h"
#include "app/shell/L10n.h"

#include <QVBoxLayout>

namespace folivo {

// Sets up a borderless scroll area whose content widget stretches to the viewport's width and
// holds the sections in one column. The column ends in a stretch that keeps short panes at the
// top, and addSection inserts before it.
SettingsForm::SettingsForm(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setBackgroundRole(QPalette::Window);
    auto* content = new QWidget(this);
    content->setBackgroundRole(QPalette::Window);
    content->setAutoFillBackground(true);
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(20, 16, 20, 20);
    column_->setSpacing(18);
    column_->addStretch(1);
    setWidget(content);
}

SettingsFormSection* SettingsForm::addSection(const QString& titleKey) {
    // Made without a parent; inserting it into the column hands it to the content widget.
    auto* section = new SettingsFormSection(titleKey.isEmpty() ? QString() : L10n::string(titleKey), widget());
    // Before the closing stretch.
    column_->insertWidget(column_->count() - 1, section);
    return section;
}

}  // namespace folivo
