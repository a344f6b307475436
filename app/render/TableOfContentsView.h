// The table-of-contents column: a header with the title and the number of
// headings, a rule, and the headings as rows stepped in by level (or, with no
// headings, a faint symbol and a note). The selection belongs to the owner;
// a tap selects the heading and tells the owner. Rows are made only for the
// part of the list in view, so a document with a hundred thousand headings
// lists them at once. Colours follow the document theme.
#pragma once

#include "app/document/MarkdownDocument.h"
#include "app/shell/AppearanceTypes.h"

#include <QColor>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QListView;
class QStackedWidget;

namespace folivo {

class ThemeManager;

class TableOfContentsView : public QWidget {
    Q_OBJECT
public:
    TableOfContentsView(ThemeManager& themeManager, QWidget* parent = nullptr);
    ~TableOfContentsView() override;

    // The headings, in document order.
    void setItems(std::vector<TableOfContentsItem> items);
    const std::vector<TableOfContentsItem>& items() const { return items_; }

    // The id (line) of the selected heading; none, or an id of no item,
    // highlights nothing.
    const std::optional<std::int64_t>& selectedID() const { return selectedID_; }
    void setSelectedID(std::optional<std::int64_t> id);

    // Called after a tap has selected the heading.
    std::function<void(const TableOfContentsItem&)> onItemTapped;

    // The panel's ground for a document theme.
    static QColor backgroundColor(MarkdownTheme theme);

    // 250 points wide, the width a column beside the text starts at.
    static constexpr int idealWidth = 250;
    QSize sizeHint() const override;

    QListView* list() const { return list_; }
    QLabel* countLabel() const { return count_; }
    QLabel* titleLabel() const { return title_; }
    // Shown instead of the list when there are no headings.
    QWidget* emptyState() const { return emptyState_; }
    QLabel* emptyNote() const { return emptyText_; }
    // Where the row of the item at that index is, in the list's viewport.
    QRect rowRect(int index) const;

signals:
    void selectedIDChanged(std::optional<qint64> id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Model;
    class Delegate;
    void tap(int row);
    void applyTheme();

    ThemeManager& themeManager_;
    std::vector<TableOfContentsItem> items_;
    std::optional<std::int64_t> selectedID_;
    QLabel* title_;
    QLabel* count_;
    QWidget* rule_;
    QStackedWidget* body_;
    QWidget* emptyState_;
    QLabel* emptySymbol_;
    QLabel* emptyText_;
    QListView* list_;
    Model* model_;
    Delegate* delegate_;
};

}  // namespace folivo
