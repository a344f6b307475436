// Placing the grid's items.
#include "app/settings/AdaptiveGrid.h"

#include <QStyle>

#include <algorithm>

namespace folivo {

// Places child widgets in equal cells by arithmetic, without a QLayout. The requested height and
// the actual placement share columnCount and rowHeight, so they agree for the same width. Adding
// an item or resizing the grid places all items again.
AdaptiveGrid::AdaptiveGrid(int minimumColumnWidth, int spacing, QWidget* parent)
    : QWidget(parent), minimumColumnWidth_(std::max(1, minimumColumnWidth)), spacing_(spacing) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void AdaptiveGrid::addItem(QWidget* item) {
    item->setParent(this);
    items_ << item;
    updateGeometry();
    place();
}

int AdaptiveGrid::columnCount(int width) const {
    // Each column but the last brings a gap, so one gap is added to the width: (660 + 10) / (156 +
    // 10) gives 4.
    return std::max(1, (width + spacing_) / (minimumColumnWidth_ + spacing_));
}

int AdaptiveGrid::rowHeight() const {
    int height = 0;
    for (const QWidget* item : items_) height = std::max(height, item->sizeHint().height());
    return height;
}

int AdaptiveGrid::heightForWidth(int width) const {
    if (items_.isEmpty()) return 0;
    const int columns = columnCount(width);
    // Rounds up: 5 items in 4 columns make (5 + 3) / 4 = 2 rows.
    const int rows = int((items_.size() + columns - 1) / columns);
    return rows * rowHeight() + (rows - 1) * spacing_;
}

QSize AdaptiveGrid::sizeHint() const {
    const int width = 4 * minimumColumnWidth_ + 3 * spacing_;
    return {width, heightForWidth(width)};
}

QSize AdaptiveGrid::minimumSizeHint() const {
    return {minimumColumnWidth_, heightForWidth(minimumColumnWidth_)};
}

void AdaptiveGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void AdaptiveGrid::place() {
    const int columns = columnCount(width());
    // For 660, (660 - 30) / 4 gives 157. The four columns and gaps use 658, which leaves 1 on the
    // left.
    const int columnWidth = std::max(minimumColumnWidth_, (width() - (columns - 1) * spacing_) / columns);
    const int height = rowHeight();
    // Centred: a row narrower than the grid keeps equal room on both sides.
    const int used = columns * columnWidth + (columns - 1) * spacing_;
    const int left = std::max(0, (width() - used) / 2);
    for (int index = 0; index < items_.size(); ++index) {
        const int column = index % columns;
        const int row = index / columns;
        QRect cell(left + column * (columnWidth + spacing_), row * (height + spacing_), columnWidth, height);
        // Mirrors the cell in right-to-left layouts, so the first item starts at the right.
        items_[index]->setGeometry(QStyle::visualRect(layoutDirection(), rect(), cell));
    }
}

}  // namespace folivo
