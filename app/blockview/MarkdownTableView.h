// A table block of the block view: the rows as a grid with a tinted header
// row, hair-line separators and a rounded border, scrolling sideways when
// wider than the column. Short rows are filled out with empty cells.
#pragma once

#include "app/shell/AppearanceTypes.h"

#include <QColor>
#include <QWidget>

#include <string>
#include <vector>

class QLabel;
class QScrollArea;

namespace folivo {

class MarkdownTableView : public QWidget {
    Q_OBJECT
public:
    MarkdownTableView(std::vector<std::vector<std::string>> rows, double fontSize, MarkdownTheme theme,
                      QWidget* parent = nullptr);

    const std::vector<std::vector<std::string>>& rows() const { return rows_; }
    // The most cells of any row; 0 without rows.
    static std::size_t maxColumnCount(const std::vector<std::vector<std::string>>& rows);

    static QColor tableBackgroundColor(MarkdownTheme theme);
    static QColor headerBackgroundColor(MarkdownTheme theme);
    static QColor borderColor(MarkdownTheme theme);

    // The label of a cell; null for a filler or outside the grid.
    QLabel* cell(std::size_t row, std::size_t column) const;
    // Whether a cell draws a separator on its trailing edge.
    bool hasTrailingSeparator(std::size_t row, std::size_t column) const;
    // The grid (inside the sideways scroll area).
    QWidget* grid() const;
    QScrollArea* scrollArea() const { return scroll_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Grid;

    std::vector<std::vector<std::string>> rows_;
    double fontSize_;
    MarkdownTheme theme_;
    QScrollArea* scroll_;
    Grid* grid_;
    std::vector<std::vector<QLabel*>> cells_;
};

}  // namespace folivo
