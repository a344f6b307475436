// A table block as a bordered grid.
#include "app/blockview/MarkdownTableView.h"

#include "app/document/MarkdownBlock.h"
#include "platform/Units.h"
#include "platform/text/ColourEmoji.h"
#include "platform/text/ScriptFamilies.h"
#include "platform/text/Utf16.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>

namespace folivo {

namespace {

// Lays the rows out as one label per cell in a grid layout and puts that grid into a scroll area
// that fills the view. The table's direction is worked out once from the rows, set on the view for
// its children to inherit, and passed to the cells for their alignment and as the fallback for
// their reading direction. The grid paints the rounded ground and outline beneath the cells, in
// colours picked by theme. Sizes are answered from the grid's own size hint, with room for a
// scroll bar when the grid is wider than the view.
constexpr int kPadding = 12;
constexpr double kCornerRadius = 10;
// In logical pixels: at a device pixel ratio of 2 this is one physical pixel.
constexpr double kHairline = 0.5;

bool isDark(MarkdownTheme theme) {
    return colorScheme(theme) == ColorScheme::dark;
}

// A cell: its text as written, with its separators drawn over its edges.
// The text starts at the cell's edge that leads in the table's direction,
// and reads in its own: that of its first letter that has one, else the
// table's. QLabel would read a text without such a letter ("10 - 20") from
// left to right whatever the table's direction, so the cell tells the
// document its text control lays out (where the label has one) which to take.
class TableCell : public QLabel {
public:
    TableCell(const QString& text, bool header, bool trailingSeparator, bool rightToLeft, double fontSize,
              MarkdownTheme theme, QWidget* parent)
        : QLabel(parent), trailingSeparator_(trailingSeparator), border_(MarkdownTableView::borderColor(theme)) {
        setTextFormat(Qt::PlainText);
        setText(text);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The lookup needs the text and the selectable flag in place: for plain text, QLabel makes
        // its text control, and the document with it, only once the text can be selected.
        if (auto* document = findChild<QTextDocument*>()) {
            QTextOption option = document->defaultTextOption();
            const bool own = MarkdownBlock::Table::directionOf(platform::utf16View(text)).value_or(rightToLeft);
            option.setTextDirection(own ? Qt::RightToLeft : Qt::LeftToRight);
            document->setDefaultTextOption(option);
        }
        // AlignAbsolute keeps Qt from mirroring left and right in a right-to-left widget, which
        // would send AlignRight back to the left edge.
        setAlignment((rightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter);
        const int vertical = header ? 14 : 12;
        setContentsMargins(16, vertical, 16, vertical);
        QFont font(QApplication::font().family());
        font.setPointSizeF(platform::units::fontPointSize(fontSize * 0.9));
        font.setWeight(header ? QFont::DemiBold : QFont::Normal);
        setFont(platform::ColourEmoji::fontFor(text, platform::ScriptFamilies::fontFor(text, font)));
        if (header) {
            // Fills the label with its Window colour, so the header row is tinted while the other
            // cells let the grid's ground show through.
            setAutoFillBackground(true);
            QPalette colors = palette();
            colors.setColor(QPalette::Window, MarkdownTableView::headerBackgroundColor(theme));
            setPalette(colors);
        }
    }

    bool trailingSeparator() const { return trailingSeparator_; }

protected:
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        QPainter painter(this);
        const QRectF box(rect());
        painter.fillRect(QRectF(box.left(), box.bottom() + 1 - kHairline, box.width(), kHairline), border_);
        if (trailingSeparator_) {
            const double x = layoutDirection() == Qt::RightToLeft ? box.left() : box.right() + 1 - kHairline;
            painter.fillRect(QRectF(x, box.top(), kHairline, box.height()), border_);
        }
    }

private:
    bool trailingSeparator_;
    QColor border_;
};

}  // namespace

// The grid on its rounded ground, outlined.
class MarkdownTableView::Grid : public QWidget {
public:
    Grid(MarkdownTheme theme, QWidget* parent) : QWidget(parent), theme_(theme) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath outline;
        // A stroke is centred on its path, so an inset of half its width (0.25) keeps the whole
        // line inside the widget.
        outline.addRoundedRect(QRectF(rect()).adjusted(kHairline / 2, kHairline / 2, -kHairline / 2, -kHairline / 2),
                               kCornerRadius, kCornerRadius);
        painter.fillPath(outline, MarkdownTableView::tableBackgroundColor(theme_));
        QPen pen(MarkdownTableView::borderColor(theme_), kHairline, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter.strokePath(outline, pen);
    }

private:
    MarkdownTheme theme_;
};

// The parameter is moved from at once, so the body must read rows_. The grid starts without a
// parent; setWidget at the end makes the scroll area its owner.
MarkdownTableView::MarkdownTableView(std::vector<std::vector<std::string>> rows, double fontSize, MarkdownTheme theme,
                                     QWidget* parent)
    : QWidget(parent),
      rows_(std::move(rows)),
      fontSize_(fontSize),
      theme_(theme),
      scroll_(new QScrollArea(this)),
      grid_(new Grid(theme, nullptr)) {
    // The grid's columns, each cell's text and the scroll area run in the
    // table's direction, whatever the application's.
    const bool rightToLeft = MarkdownBlock::Table::isRightToLeft(rows_);
    setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    // The height comes from heightForWidth, and a layout may neither stretch nor squeeze it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setWidgetResizable(false);
    // Leading follows the layout direction, so a narrow right-to-left table sits at the right of
    // the view.
    scroll_->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    scroll_->setAttribute(Qt::WA_TranslucentBackground);
    scroll_->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget turns on auto-fill for its widget; this attribute keeps the palette's
    // window colour from being painted under the translucent tints all the same.
    grid_->setAttribute(Qt::WA_TranslucentBackground);

    auto* layout = new QGridLayout(grid_);
    layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    layout->setHorizontalSpacing(0);
    layout->setVerticalSpacing(0);
    const std::size_t columns = maxColumnCount(rows_);
    cells_.resize(rows_.size());
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        for (std::size_t c = 0; c < rows_[r].size(); ++c) {
            // With three columns, column 1 is flagged for a separator (2 < 3) and column 2 is not.
            // The longest row sets the count, so the last cell of a shorter row is flagged too.
            auto* cell = new TableCell(QString::fromStdString(rows_[r][c]), r == 0, c + 1 < columns, rightToLeft,
                                       fontSize_, theme_, grid_);
            layout->addWidget(cell, int(r), int(c));
            cells_[r].push_back(cell);
        }
    }
    // Empty columns at the end of the grid take no room.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The scroll area does not fit its widget to the viewport, so the grid is brought to its full
    // size before it is handed over.
    grid_->adjustSize();
    scroll_->setWidget(grid_);
}

std::size_t MarkdownTableView::maxColumnCount(const std::vector<std::vector<std::string>>& rows) {
    std::size_t most = 0;
    for (const auto& row : rows) most = std::max(most, row.size());
    return most;
}

QColor MarkdownTableView::tableBackgroundColor(MarkdownTheme theme) {
    if (theme == MarkdownTheme::sepia) return QColor::fromRgbF(0.98f, 0.96f, 0.92f, 1);
    if (isDark(theme)) return QColor::fromRgbF(1, 1, 1, 0.04f);
    return QColor::fromRgbF(0, 0, 0, 0.02f);
}

// Painted over the table's ground, so the two add up: in a dark theme 8% white over 4% gives about
// 11.7%.
QColor MarkdownTableView::headerBackgroundColor(MarkdownTheme theme) {
    if (theme == MarkdownTheme::sepia) return QColor::fromRgbF(0.92f, 0.85f, 0.72f, 0.8f);
    if (isDark(theme)) return QColor::fromRgbF(1, 1, 1, 0.08f);
    return QColor::fromRgbF(0, 0, 0, 0.04f);
}

QColor MarkdownTableView::borderColor(MarkdownTheme theme) {
    if (theme == MarkdownTheme::sepia) return QColor::fromRgbF(0.70f, 0.60f, 0.45f, 0.35f);
    if (isDark(theme)) return QColor::fromRgbF(1, 1, 1, 0.1f);
    return QColor::fromRgbF(0, 0, 0, 0.1f);
}

QWidget* MarkdownTableView::grid() const {
    return grid_;
}

QLabel* MarkdownTableView::cell(std::size_t row, std::size_t column) const {
    // The row is tested first, since cells_[row] may only be read once it is known to exist. Short
    // rows have no labels for their missing cells, hence the test against this row's own length.
    if (row >= cells_.size() || column >= cells_[row].size()) return nullptr;
    return cells_[row][column];
}

bool MarkdownTableView::hasTrailingSeparator(std::size_t row, std::size_t column) const {
    // The cast holds because the constructor puts nothing but TableCell objects into cells_; a
    // null stays null.
    const auto* found = static_cast<TableCell*>(cell(row, column));
    return found && found->trailingSeparator();
}

int MarkdownTableView::heightForWidth(int width) const {
    const QSize grid = grid_->sizeHint();
    // For a grid 600 wide and 200 high with a bar 14 high, a width of 500 gives 214 and a width of
    // 600 gives 200.
    const bool scrolls = grid.width() > width;
    return grid.height() + (scrolls ? scroll_->horizontalScrollBar()->sizeHint().height() : 0);
}

QSize MarkdownTableView::sizeHint() const {
    const QSize grid = grid_->sizeHint();
    return {grid.width(), heightForWidth(this->width() > 0 ? this->width() : grid.width())};
}

void MarkdownTableView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The scroll area is in no layout, so it has to be sized by hand.
    scroll_->setGeometry(rect());
}

}  // namespace folivo
