// The item list and its store.
#include "app/shell/ItemList.h"

#include "app/shell/L10n.h"
#include "platform/SystemSymbols.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace folivo {

// Shows timestamped items as rows in a sidebar beside a detail label, with items_ as the store
// behind both. addItem and deleteItems change items_ and then call refresh, which rebuilds the
// rows in the same order, so a row number in the list is also an index into items_. A change of
// the current row sends that index to the label's text; a rebuild drops the selection and brings
// the prompt back.
ContentView::ContentView(QWidget* parent) : QWidget(parent), list_(new QListWidget), detail_(new QLabel) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(this);
    layout->addWidget(splitter);

    auto* sidebar = new QWidget(splitter);
    sidebar->setMinimumWidth(180);
    auto* sidebarLayout = new QVBoxLayout(sidebar);
    auto* add = new QToolButton(sidebar);
    add->setText(L10n::string(QStringLiteral("item_list.add")));
    const QColor ink = palette().color(QPalette::ButtonText);
    QIcon plus;
    for (int side : {16, 24, 32}) plus.addPixmap(platform::SystemSymbols::pixmap(QStringLiteral("plus"), side, ink));
    add->setIcon(plus);
    add->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(add, &QToolButton::clicked, this, &ContentView::addItem);
    sidebarLayout->addWidget(add);
    sidebarLayout->addWidget(list_);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* remove = new QAction(L10n::string(QStringLiteral("item_list.delete")), list_);
    remove->setShortcut(QKeySequence::Delete);
    list_->addAction(remove);
    connect(remove, &QAction::triggered, this, [this] {
        QList<int> rows;
        // Row numbers are gathered before anything is deleted, because refresh clears the list and
        // destroys these row objects.
        for (QListWidgetItem* item : list_->selectedItems()) rows << list_->row(item);
        deleteItems(rows);
    });
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        // The row is -1 when no row is current, as after the list is cleared, so the range check
        // leads to the prompt.
        detail_->setText(row >= 0 && row < items_.size()
                             ? L10n::format(QStringLiteral("item_list.item_at"), {}, {formatted(items_[row].timestamp)})
                             : L10n::string(QStringLiteral("item_list.select")));
    });

    detail_->setAlignment(Qt::AlignCenter);
    detail_->setText(L10n::string(QStringLiteral("item_list.select")));
    splitter->addWidget(sidebar);
    splitter->addWidget(detail_);
    splitter->setSizes({200, 400});
}

QString ContentView::formatted(const QDateTime& timestamp) {
    const QLocale locale;
    return locale.toString(timestamp.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(timestamp.time(), QLocale::ShortFormat);
}

void ContentView::addItem() {
    items_.append(Item(QDateTime::currentDateTime()));
    refresh();
}

void ContentView::deleteItems(QList<int> rows) {
    // From the back, so earlier rows keep their places.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    // A repeated row would delete a neighbour too: with items A, B, C, D and rows {1, 3, 1},
    // removing 3, 1 and 1 again would take C after D and B. Sorting first puts equal rows side by
    // side, as std::unique needs.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : rows)
        if (row >= 0 && row < items_.size()) items_.removeAt(row);
    refresh();
}

QString ContentView::detailText() const {
    return detail_->text();
}

void ContentView::refresh() {
    list_->clear();
    for (const Item& item : items_) list_->addItem(formatted(item.timestamp));
    detail_->setText(L10n::string(QStringLiteral("item_list.select")));
}

}  // namespace folivo
