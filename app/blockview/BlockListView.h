// The scrolling column of the block view: a header (the large-document
// banner) and a list of blocks, one widget per block, stacked with a fixed
// spacing. Widgets are made only for the blocks in and near the view and let
// go when they are far from it, so a document of hundreds of thousands of
// blocks opens and scrolls at once. Blocks never made yet stand in with an
// estimate of their height; a block's real height replaces its estimate when
// it is made.
//
// The reading position is a block and an offset into it, so a block above
// the view that turns out taller or shorter than estimated never moves what
// is shown.
#pragma once

#include "app/blockview/BlockHeights.h"

#include <QAbstractScrollArea>
#include <QPointer>

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QVariantAnimation;

namespace folivo {

class BlockListView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Makes the widget of a block (the list becomes its parent).
    using Factory = std::function<QWidget*(std::size_t index)>;
    // A guess of a block's height at a width, before its widget is made.
    using Estimate = std::function<int(std::size_t index, int width)>;

    struct Spacing {
        int horizontal = 28;  // left and right of the content
        int vertical = 24;    // above the header and below the last block
        int blocks = 8;       // between two blocks
        int header = 14;      // between the header and the first block
        bool operator==(const Spacing&) const = default;
    };

    explicit BlockListView(QWidget* parent = nullptr);
    ~BlockListView() override;

    void setSpacing(const Spacing& spacing);
    const Spacing& spacing() const { return spacing_; }

    // The widget above the blocks (the list becomes its parent); it shows
    // while `setHeaderShown` says so.
    void setHeader(QWidget* header);
    void setHeaderShown(bool shown);
    bool isHeaderShown() const { return headerShown_; }

    // Replaces every block; the block `atTop` (clamped) is put at the top of
    // the view, or the view starts at the top.
    void setItems(std::size_t count, Factory factory, Estimate estimate,
                  std::optional<std::size_t> atTop = std::nullopt);
    // Makes every widget anew (after a change of settings), keeping the
    // block at the top of the view where it is.
    void rebuildItems();
    std::size_t count() const { return heights_.size(); }

    // Brings a block's top to the top of the view, as far as the list
    // reaches; animated, it glides over the last stretch.
    void scrollToItem(std::size_t index, bool animated = false);
    void scrollToStart();
    void scrollToEnd();
    bool isScrolling() const;

    // The block at the top of the view.
    std::size_t topItem() const;
    // The widget of a block, when it is made.
    QWidget* itemWidget(std::size_t index) const;
    // The blocks whose widgets are made, in order.
    std::vector<std::size_t> madeItems() const;
    // Where a block starts, in the view's coordinates (from the content
    // height as known now).
    int itemTop(std::size_t index) const;
    int contentHeight() const;
    // The height the list holds for a block (its widget's, else its estimate).
    int itemHeight(std::size_t index) const;

    // Lays the view out now (otherwise done on the next turn after a change).
    void layoutNow();

signals:
    // A block's widget was made.
    void itemMade(std::size_t index, QWidget* widget);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Made {
        QPointer<QWidget> widget;
        int width = -1;  // the width it was measured at
    };
    int contentWidth() const;
    int listTop() const;
    int headerHeight() const;
    int maxScroll() const;
    int scrollPosition() const;
    void anchorAt(int position);
    void keepPositionAbove(int oldListTop);
    void relayout();
    void scheduleLayout();
    void reestimate(int width);
    int measure(QWidget* widget, int width) const;
    QWidget* make(std::size_t index);
    void release(std::size_t index);
    void releaseAll();

    Spacing spacing_;
    Factory factory_;
    Estimate estimate_;
    BlockHeights heights_;
    std::vector<bool> measured_;
    int estimatedWidth_ = -1;
    std::map<std::size_t, Made> made_;
    QPointer<QWidget> header_;
    bool headerShown_ = false;
    // The reading position: the content at `anchorOffset_` pixels below the
    // top of block `anchor_` is at the top of the view (a negative offset
    // lies above the block, in the header or the top margin).
    std::size_t anchor_ = 0;
    int anchorOffset_ = 0;
    bool pinnedToEnd_ = false;
    bool inLayout_ = false;
    bool layoutScheduled_ = false;
    QVariantAnimation* glide_ = nullptr;
};

}  // namespace folivo
