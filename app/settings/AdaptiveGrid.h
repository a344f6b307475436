// A grid that fits as many columns as its width allows, each at least a
// minimum width and all equally wide, and grows as tall as its rows.
#pragma once

#include <QList>
#include <QWidget>

namespace folivo {

class AdaptiveGrid : public QWidget {
    Q_OBJECT
public:
    AdaptiveGrid(int minimumColumnWidth, int spacing, QWidget* parent = nullptr);

    void addItem(QWidget* item);
    const QList<QWidget*>& items() const { return items_; }
    int columnCount(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int rowHeight() const;
    void place();

    int minimumColumnWidth_;
    int spacing_;
    QList<QWidget*> items_;
};

}  // namespace folivo
