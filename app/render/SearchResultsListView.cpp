// The search results list over a list view whose rows SearchResultRow
// measures and paints.
#include "app/render/SearchResultsListView.h"

#include "app/render/SearchResultRow.h"
#include "app/shell/L10n.h"
#include "platform/SystemColors.h"
#include "platform/SystemSymbols.h"
#include "platform/TextStyle.h"

#include <QAbstractListModel>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace folivo {

// Shows search hits in a list, or an empty page when there are none. The view owns the hits and
// the selected index; the model and the delegate read them through references and keep no copies.
// New hits go in through setResults, which resets the model and picks the page. A click goes
// through tap, which moves the selection and then calls the caller's callback.
class SearchResultsListView::Model : public QAbstractListModel {
public:
    Model(const std::vector<SearchResult>& results, QObject* parent) : QAbstractListModel(parent), results_(results) {}
    void reset() {
        beginResetModel();
        endResetModel();
    }
    // A valid parent is a row of this flat list, and rows have no children.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(results_.size()); }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= int(results_.size())) return {};
        // The tooltip carries the whole line, of which the row paints only the first few wrapped
        // lines.
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return results_[std::size_t(index.row())].lineContent;
        return {};
    }

private:
    const std::vector<SearchResult>& results_;
};

// Reads the hits straight from the view by row number, not through the model's data, and builds a
// SearchResultRow just for the one call.
class SearchResultsListView::Delegate : public QStyledItemDelegate {
public:
    Delegate(const SearchResultsListView& view, QObject* parent) : QStyledItemDelegate(parent), view_(view) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        // Height depends on where the text wraps, so it is measured at the viewport's width, the
        // space a row really has.
        const int width = view_.list_->viewport()->width();
        return {width,
                int(SearchResultRow(view_.results_[std::size_t(index.row())], false).height(width, view_.font()))};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const SearchResultRow row(view_.results_[std::size_t(index.row())], index.row() == view_.selectedIndex_);
        // The row changes the painter's font and pen, and the list goes on using the same painter
        // for other rows.
        painter->save();
        row.paint(*painter, option.rect, view_.font(), platform::SystemColors::labelColor(false),
                  platform::SystemColors::secondaryLabelColor(false), platform::SystemColors::controlAccentColor());
        painter->restore();
    }

private:
    const SearchResultsListView& view_;
};

// The model binds to results_, which is declared before it and so already exists. The delegate
// only stores the view here. setResults comes last because it needs the model and both pages in
// place.
SearchResultsListView::SearchResultsListView(QWidget* parent)
    : QWidget(parent),
      body_(new QStackedWidget(this)),
      emptyState_(new QWidget(body_)),
      list_(new QListView(body_)),
      model_(new Model(results_, this)),
      delegate_(new Delegate(*this, this)) {
    setObjectName(QStringLiteral("searchResults"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(body_);
    setAutoFillBackground(true);
    QPalette ground = palette();
    ground.setColor(QPalette::Window, ground.color(QPalette::Base));
    setPalette(ground);

    auto* empty = new QVBoxLayout(emptyState_);
    empty->setSpacing(8);
    empty->addStretch();
    auto* symbol = new QLabel(emptyState_);
    symbol->setPixmap(platform::SystemSymbols::pixmap(QStringLiteral("magnifyingglass"), 32,
                                                      platform::SystemColors::tertiaryLabelColor(false), 2.0));
    empty->addWidget(symbol, 0, Qt::AlignHCenter);
    auto* note = new QLabel(L10n::string(QStringLiteral("search.no_results")), emptyState_);
    note->setFont(platform::styledFont(font(), platform::TextStyle::caption));
    QPalette secondary = note->palette();
    secondary.setColor(QPalette::WindowText, platform::SystemColors::secondaryLabelColor(false));
    note->setPalette(secondary);
    empty->addWidget(note, 0, Qt::AlignHCenter);
    empty->addStretch();

    list_->setModel(model_);
    list_->setItemDelegate(delegate_);
    list_->setFrameShape(QFrame::NoFrame);
    // Qt's own selection stays out of use: the selected row is selectedIndex_, and the delegate
    // paints its band.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that came and went would change the viewport's width, and with it the wrapping and the
    // row heights.
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Lays the rows out again on a resize, since a new width can change their heights.
    list_->setResizeMode(QListView::Adjust);
    // Rows are laid out in batches, so a long result list does not hold up the window in one go.
    list_->setLayoutMode(QListView::Batched);
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) { tap(index.row()); });
    body_->addWidget(emptyState_);
    body_->addWidget(list_);
    setResults({});
}

SearchResultsListView::~SearchResultsListView() = default;

// The selected index is left as it was; if it lies past the new end, no row is painted as
// selected.
void SearchResultsListView::setResults(std::vector<SearchResult> results) {
    results_ = std::move(results);
    model_->reset();
    body_->setCurrentWidget(results_.empty() ? emptyState_ : static_cast<QWidget*>(list_));
}

void SearchResultsListView::setSelectedIndex(int index) {
    // Stops a caller that sets the index in answer to the signal from going round in a loop.
    if (index == selectedIndex_) return;
    selectedIndex_ = index;
    // A repaint is enough, because selection does not affect row height.
    list_->viewport()->update();
    emit selectedIndexChanged(index);
}

void SearchResultsListView::tap(int row) {
    if (row < 0 || row >= int(results_.size())) return;
    setSelectedIndex(row);
    // Runs even when the tapped row was already selected, a case in which selectedIndexChanged
    // stays silent.
    if (onSelectResult) onSelectResult(results_[std::size_t(row)]);
}

// The rectangle is in the viewport's coordinates, and empty for an index outside the list.
QRect SearchResultsListView::rowRect(int index) const {
    return list_->visualRect(model_->index(index));
}

}  // namespace folivo
