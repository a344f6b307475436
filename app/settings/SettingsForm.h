// The form every settings pane is built on: a vertical scroll area over the
// window background holding the pane's sections one under the other, so a
// pane taller than the window scrolls inside it.
#pragma once

#include <QScrollArea>

class QVBoxLayout;

namespace folivo {

class SettingsFormSection;

class SettingsForm : public QScrollArea {
    Q_OBJECT
public:
    explicit SettingsForm(QWidget* parent = nullptr);

    // Appends a section titled with the localized text of `titleKey`; an
    // empty key makes a section without a title.
    SettingsFormSection* addSection(const QString& titleKey);

private:
    QVBoxLayout* column_;
};

}  // namespace folivo
