// One group of a settings pane: an optional title over a rounded card that
// holds the group's rows, with a hairline between neighbouring rows.
#pragma once

#include <QWidget>

class QLabel;
class QLayout;
class QVBoxLayout;

namespace folivo {

class SettingsFormSection : public QWidget {
    Q_OBJECT
public:
    // An empty title shows no title line.
    explicit SettingsFormSection(const QString& title, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }
    // Appends a row; the section takes the widget.
    QWidget* addRow(QWidget* row);
    // Appends a row made of the layout's items.
    QWidget* addRow(QLayout* layout);
    // A row of a text on the leading side and a control on the trailing side.
    QWidget* addLabeledRow(const QString& text, QWidget* control);

private:
    QLabel* title_ = nullptr;
    QWidget* card_;
    QVBoxLayout* rows_;
};

}  // namespace folivo
