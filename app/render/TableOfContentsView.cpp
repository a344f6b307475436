// The table-of-contents column over a list view whose rows TOCRow measures
// and paints.
#include "app/render/TableOfContentsView.h"

#include "app/render/TOCRow.h"
#include "app/shell/L10n.h"
#include "app/shell/ThemeManager.h"
#include "platform/SystemColors.h"
#include "platform/SystemSymbols.h"
#include "platform/TextStyle.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace folivo {

namespace {

// Space above the first row and below the last, and between rows.
constexpr int kListPadding = 8;
constexpr int kRowSpacing = 2;

}  // namespace

// Presents the panel's own vector of headings to the list view. It holds a reference and no copy,
// so the vector may be replaced in place as long as reset() follows.
class TableOfContentsView::Model : public QAbstractListModel {
public:
    Model(const std::vector<TableOfContentsItem>& items, QObject* parent) : QAbstractListModel(parent), items_(items) {}

    // Called once the vector has its new contents. The list then drops its indexes, its current
    // row and the sizes it measured.
    void reset() {
        beginResetModel();
        endResetModel();
    }

    // The list is flat: only the invisible root has rows, and a heading has no children.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(items_.size()); }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= int(items_.size())) return {};
        const TableOfContentsItem& item = items_[std::size_t(index.row())];
        switch (role) {
            case Qt::DisplayRole:
            case Qt::ToolTipRole:
            case Qt::AccessibleTextRole:
                return QString::fromStdString(item.title);
            case Qt::UserRole:
                return QVariant::fromValue<qlonglong>(item.lineNumber);
            default:
                return {};
        }
    }

private:
    const std::vector<TableOfContentsItem>& items_;
};

// Measures and paints the rows through TOCRow, reading the items, the selection and the font from
// the panel at each call. The two colours are not read from a palette; applyTheme() has to set
// them.
class TableOfContentsView::Delegate : public QStyledItemDelegate {
public:
    Delegate(const TableOfContentsView& panel, QObject* parent) : QStyledItemDelegate(parent), panel_(panel) {}

    QColor primary;
    QColor accent;

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        // The viewport's width is what a row really has, without the scroll bar, so titles are
        // wrapped for the width they are later painted at.
        const int width = panel_.list_->viewport()->width();
        // Selection changes only colours, so a row measures the same either way.
        const TOCRow row(item(index), false);
        return {width, int(row.height(width, panel_.font())) + extra(index.row()).first + extra(index.row()).second};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const TableOfContentsItem& heading = item(index);
        // With nothing selected the optional is empty and equals no id, so no row is highlighted.
        const TOCRow row(heading, panel_.selectedID_ == heading.id());
        const auto [above, below] = extra(index.row());
        // Takes off the same extra space sizeHint() added, which leaves TOCRow the height it asked
        // for and keeps the accent band out of the gaps.
        const QRectF rect = QRectF(option.rect).adjusted(0, above, 0, -below);
        painter->save();
        painter->setRenderHint(QPainter::TextAntialiasing);
        row.paint(*painter, rect, panel_.font(), primary, accent);
        painter->restore();
    }

private:
    const TableOfContentsItem& item(const QModelIndex& index) const { return panel_.items_[std::size_t(index.row())]; }

    // Padding of the list above the first row, and below each row the
    // spacing to the next or the list's padding.
    std::pair<int, int> extra(int row) const {
        const int last = int(panel_.items_.size()) - 1;
        // Three rows get {8, 2}, {0, 2} and {0, 8}; a single row is both first and last and gets
        // {8, 8}.
        return {row == 0 ? kListPadding : 0, row == last ? kListPadding : kRowSpacing};
    }

    const TableOfContentsView& panel_;
};

// Creates the child widgets, the model and the delegate, then lays them out and connects them.
// applyTheme() and setItems() come last because they write to nearly all of these. The empty list
// given at the end puts the count at 0 and shows the note.
TableOfContentsView::TableOfContentsView(ThemeManager& themeManager, QWidget* parent)
    : QWidget(parent),
      themeManager_(themeManager),
      title_(new QLabel(L10n::string(QStringLiteral("toc.title")), this)),
      count_(new QLabel(this)),
      rule_(new QWidget(this)),
      body_(new QStackedWidget(this)),
      emptyState_(new QWidget(body_)),
      emptySymbol_(new QLabel(emptyState_)),
      emptyText_(new QLabel(L10n::string(QStringLiteral("toc.no_headings")), emptyState_)),
      list_(new QListView(body_)),
      model_(new Model(items_, this)),
      delegate_(new Delegate(*this, this)) {
    setObjectName(QStringLiteral("tableOfContents"));
    setAccessibleName(L10n::string(QStringLiteral("toc.title")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout();
    header->setContentsMargins(16, 12, 16, 8);
    title_->setFont(platform::styledFont(font(), platform::TextStyle::headline));
    count_->setObjectName(QStringLiteral("tocCount"));
    count_->setFont(platform::styledFont(font(), platform::TextStyle::caption));
    header->addWidget(title_);
    header->addStretch();
    header->addWidget(count_);
    layout->addLayout(header);

    rule_->setFixedHeight(1);
    // The rule has no drawing of its own: it is one pixel of its palette's window colour, which
    // applyTheme() sets.
    rule_->setAutoFillBackground(true);
    layout->addWidget(rule_);

    auto* empty = new QVBoxLayout(emptyState_);
    empty->setSpacing(8);
    empty->addStretch();
    empty->addWidget(emptySymbol_, 0, Qt::AlignHCenter);
    emptyText_->setFont(platform::styledFont(font(), platform::TextStyle::caption));
    emptyText_->setAlignment(Qt::AlignCenter);
    emptyText_->setWordWrap(true);
    // The full width of the column, centred inside: a wrapping label given
    // an alignment in its layout is measured one line high and cut off.
    empty->addWidget(emptyText_);
    empty->addStretch();
    emptyState_->setObjectName(QStringLiteral("tocEmptyState"));

    list_->setModel(model_);
    list_->setItemDelegate(delegate_);
    list_->setFrameShape(QFrame::NoFrame);
    // The selection is the panel's `selectedID_`, painted by the delegate; one kept by the list
    // would be a second that could differ. The list still has a current row, which the Return key
    // uses.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows wrap at the column's width: a new width measures them again (the
    // list lays out again on a change of width only when it wraps).
    list_->setResizeMode(QListView::Adjust);
    list_->setWordWrap(true);
    // A long list is measured a batch at a time between other events.
    list_->setLayoutMode(QListView::Batched);
    // A hundred thousand headings are laid out in 50 batches.
    list_->setBatchSize(2000);
    list_->setMouseTracking(true);
    // Neither the viewport nor the list fills its ground, so the panel's theme colour shows
    // through behind the rows.
    list_->viewport()->setAutoFillBackground(false);
    list_->setAutoFillBackground(false);
    list_->setAttribute(Qt::WA_MacShowFocusRect, false);
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) { tap(index.row()); });
    // Return on the current row taps it too.
    list_->installEventFilter(this);

    body_->addWidget(emptyState_);
    body_->addWidget(list_);
    layout->addWidget(body_, 1);

    setAutoFillBackground(true);
    connect(&themeManager_, &ThemeManager::currentThemeChanged, this, [this] { applyTheme(); });
    applyTheme();
    setItems({});
}

TableOfContentsView::~TableOfContentsView() = default;

// The vector is replaced before the model is reset, since the list reads its rows from it
// afterwards. The selected id is left alone: it highlights a row again if one of the new headings
// has that id.
void TableOfContentsView::setItems(std::vector<TableOfContentsItem> items) {
    items_ = std::move(items);
    model_->reset();
    count_->setText(QString::number(items_.size()));
    body_->setCurrentWidget(items_.empty() ? emptyState_ : static_cast<QWidget*>(list_));
}

bool TableOfContentsView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Handles both the main Return key and the one on the keypad. Without a current row the
        // key goes on to the list as usual.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && list_->currentIndex().isValid()) {
            tap(list_->currentIndex().row());
            // The key is used up here, so the list does not act on it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TableOfContentsView::setSelectedID(std::optional<std::int64_t> id) {
    // An unchanged id ends here without a signal, so an owner that passes the id it was just told
    // straight back does not start a loop.
    if (id == selectedID_) return;
    selectedID_ = id;
    // A repaint is enough, as row heights do not depend on the selection.
    list_->viewport()->update();
    // The id is wrapped again because qint64 and std::int64_t can be different types of the same
    // size, and so can the optionals around them.
    emit selectedIDChanged(id ? std::optional<qint64>(*id) : std::nullopt);
}

// Clicks and the Return key both end here. Tapping the heading already selected emits no change
// but still calls `onItemTapped`, so the owner can go back to it.
void TableOfContentsView::tap(int row) {
    if (row < 0 || row >= int(items_.size())) return;
    // A copy, because the signal or the callback may lead the owner to call setItems(), which
    // would leave a reference into the old vector dangling.
    const TableOfContentsItem item = items_[std::size_t(row)];
    setSelectedID(item.id());
    if (onItemTapped) onItemTapped(item);
}

QSize TableOfContentsView::sizeHint() const {
    // Only the width is fixed; the height is the one the layout asks for.
    return {idealWidth, QWidget::sizeHint().height()};
}

QRect TableOfContentsView::rowRect(int index) const {
    return list_->visualRect(model_->index(index));
}

QColor TableOfContentsView::backgroundColor(MarkdownTheme theme) {
    switch (theme) {
        case MarkdownTheme::githubLight:
        case MarkdownTheme::docc:
            return QColor::fromRgbF(0.97f, 0.97f, 0.97f);
        case MarkdownTheme::githubDark:
        case MarkdownTheme::oled:
            return QColor::fromRgbF(0.08f, 0.08f, 0.08f);
        case MarkdownTheme::sepia:
            return QColor::fromRgbF(0.96f, 0.93f, 0.86f);
    }
    // Reached only by a value that is none of the themes listed above, which then gets the light
    // ground.
    return QColor::fromRgbF(0.97f, 0.97f, 0.97f);
}

// Colours everything from the current theme. It runs once while the panel is built and again at
// each change of theme, and sets every colour anew, so nothing of the theme before remains.
void TableOfContentsView::applyTheme() {
    const MarkdownTheme theme = themeManager_.currentTheme();
    const bool dark = colorScheme(theme) == ColorScheme::dark;
    const QColor primary = platform::SystemColors::labelColor(dark);
    const QColor secondary = platform::SystemColors::secondaryLabelColor(dark);
    const QColor tertiary = platform::SystemColors::tertiaryLabelColor(dark);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, backgroundColor(theme));
    palette.setColor(QPalette::Base, backgroundColor(theme));
    palette.setColor(QPalette::WindowText, primary);
    palette.setColor(QPalette::Text, primary);
    setPalette(palette);

    // These parts differ from the panel in a single colour, so each gets a copy of its palette
    // with that one replaced.
    QPalette secondaryPalette = palette;
    secondaryPalette.setColor(QPalette::WindowText, secondary);
    count_->setPalette(secondaryPalette);
    emptyText_->setPalette(secondaryPalette);
    QPalette rulePalette = palette;
    QColor rule = secondary;
    rule.setAlphaF(0.2f);
    rulePalette.setColor(QPalette::Window, rule);
    rule_->setPalette(rulePalette);
    // The symbol is a picture with its colour drawn in, which a palette cannot change, so it is
    // made again for each theme, at the screen's present pixel ratio.
    emptySymbol_->setPixmap(
        platform::SystemSymbols::pixmap(QStringLiteral("list.bullet.rectangle"), 32, tertiary, devicePixelRatioF()));

    // A slim handle over a bare track, like the text's own scroll bar.
    QColor handle = secondary;
    handle.setAlphaF(0.3f);
    // The handle's colour is written with its alpha; the plain form of the name would drop it and
    // make the handle solid.
    list_->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { width: 8px; background: transparent; margin: 2px 1px; }"
                       "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 24px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
            .arg(handle.name(QColor::HexArgb)));

    delegate_->primary = primary;
    delegate_->accent = platform::SystemColors::controlAccentColor();
    // The delegate's colours are plain fields whose change tells no one, so the visible rows are
    // repainted explicitly.
    list_->viewport()->update();
}

}  // namespace folivo
