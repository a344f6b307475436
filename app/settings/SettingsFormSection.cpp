// A section: title, card and the hairlines between rows.
#include "app/settings/SettingsFormSection.h"

#include "platform/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace folivo {

namespace {

// The card: a rounded tile a shade off the window background, with a
// hairline between each pair of visible rows.
class SectionCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Paints the tile first and the hairlines over it. The lines are placed from the rows' current
    // geometry, so they follow rows that grow, wrap or get hidden without any separate separator
    // widgets.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPalette& colors = palette();
        // Lightness runs from 0 to 255, so a window colour below the middle counts as a dark
        // theme.
        const bool dark = colors.color(QPalette::Window).lightness() < 128;
        QColor fill = dark ? colors.color(QPalette::Window).lighter(130) : colors.color(QPalette::Base);
        QColor border = colors.color(QPalette::WindowText);
        border.setAlphaF(0.12);
        painter.setPen(QPen(border, 1));
        painter.setBrush(fill);
        // The half-pixel inset centres the one-pixel border on the outermost pixels; without it
        // half the line would be cut off at the edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);

        QWidget* previous = nullptr;
        // Children come in the order addRow parented them, which is also their order from top to
        // bottom.
        for (QObject* child : children()) {
            auto* row = qobject_cast<QWidget*>(child);
            // The layout is a child of the card too and is not a widget, so the cast skips it. A
            // hidden row is passed over without becoming `previous`, which leaves one line between
            // its visible neighbours.
            if (!row || row->isHidden()) continue;
            if (previous) {
                // The middle of the gap. QRect's bottom() is the last row of pixels, hence the 1:
                // a row at 9 of height 20 has bottom 28, the next starts at 47, and the line falls
                // at (28 + 1 + 47) / 2 = 38.
                const double y = (previous->geometry().bottom() + 1 + row->geometry().top()) / 2.0;
                painter.drawLine(QLineF(12, y, width() - 12, y));
            }
            previous = row;
        }
    }
};

}  // namespace

SettingsFormSection::SettingsFormSection(const QString& title, QWidget* parent)
    : QWidget(parent), card_(new SectionCard(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    if (!title.isEmpty()) {
        title_ = new QLabel(title, this);
        title_->setFont(platform::styledFont(font(), platform::TextStyle::subheadline, QFont::DemiBold));
        title_->setContentsMargins(4, 0, 4, 0);
        column->addWidget(title_);
    }
    column->addWidget(card_);
    rows_ = new QVBoxLayout(card_);
    rows_->setContentsMargins(12, 9, 12, 9);
    rows_->setSpacing(18);
}

QWidget* SettingsFormSection::addRow(QWidget* row) {
    row->setParent(card_);
    rows_->addWidget(row);
    return row;
}

QWidget* SettingsFormSection::addRow(QLayout* layout) {
    auto* row = new QWidget(card_);
    // The card already has margins; the layout's own would indent this row against plain ones.
    layout->setContentsMargins(0, 0, 0, 0);
    row->setLayout(layout);
    return addRow(row);
}

QWidget* SettingsFormSection::addLabeledRow(const QString& text, QWidget* control) {
    auto* layout = new QHBoxLayout;
    // The label has no parent yet; it gets one when addRow installs the layout on the row's
    // widget.
    layout->addWidget(new QLabel(text));
    layout->addStretch(1);
    layout->addWidget(control);
    return addRow(layout);
}

}  // namespace folivo
