// The lazily made block column: only blocks near the view get widgets, the
// reading position holds while estimates turn into real heights, and
// scrolling to a block, to the start and to the end lands where it should.
#include "app/blockview/BlockListView.h"
#include "app/blockview/BlockHeights.h"
#include "tests/app/render/RenderTestSupport.h"

#include <QPointer>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <random>

namespace folivo {
namespace {

// A plain vector mirrors every change made to the heights, so each offset and lookup is compared
// with a running sum. The fixed seed gives the same sequence on every run, which makes a failure
// repeatable.
TEST(BlockHeights, OffsetsAndLookupsAgreeWithPlainSums) {
    std::mt19937 random(7);
    for (const std::size_t size : {0u, 1u, 2u, 7u, 64u, 1000u}) {
        std::vector<std::int64_t> extents(size);
        // Extents run from 1 to 50 and are never 0: an empty block would share its offset with the
        // next one, and the lookup at that offset would have two right answers.
        for (auto& e : extents) e = 1 + random() % 50;
        BlockHeights heights(extents);
        for (int round = 0; round < 50; ++round) {
            if (size > 0) {
                const std::size_t i = random() % size;
                extents[i] = 1 + random() % 50;
                heights.setExtent(i, extents[i]);
            }
            std::int64_t sum = 0;
            // The loop goes one past the last block, because offset(size) is the total of all
            // extents.
            for (std::size_t i = 0; i <= size; ++i) {
                ASSERT_EQ(heights.offset(i), sum);
                if (i < size) {
                    ASSERT_EQ(heights.indexAt(sum), i);
                    // A block owns its first unit up to the one before the next block: with
                    // extents 3 and 5, positions 0 to 2 give block 0 and 3 to 7 give block 1.
                    ASSERT_EQ(heights.indexAt(sum + extents[i] - 1), i);
                    sum += extents[i];
                }
            }
            EXPECT_EQ(heights.indexAt(-5), 0u);
            // Positions outside the column clamp to the first or last block, and an empty column
            // answers 0.
            EXPECT_EQ(heights.indexAt(sum + 100), size == 0 ? 0 : size - 1);
        }
    }
}

// A column of blocks whose real height differs from its estimate.
struct Column {
    static constexpr int kEstimate = 30;
    BlockListView view;
    int made = 0;

    // Heights cycle from 20 to 80: block 0 is 20 high, block 3000 (remainder 4) is 60.
    static int realHeight(std::size_t index) { return 20 + int(index % 7) * 10; }

    explicit Column(std::size_t count) {
        view.resize(500, 400);
        // The maker captures this, so a Column has to stay where it was built.
        view.setItems(
            count,
            [this](std::size_t index) {
                ++made;
                auto* block = new QWidget;
                block->setFixedHeight(realHeight(index));
                return block;
            },
            [](std::size_t, int) { return kEstimate; });
        view.show();
        view.layoutNow();
    }
    int top(std::size_t index) const { return view.itemTop(index); }
};

TEST(BlockListView, MakesOnlyTheBlocksNearTheView) {
    Column column(200000);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&column.view));
    EXPECT_LT(column.made, 60);
    EXPECT_EQ(column.top(0), 24);
    // Real heights replaced the estimates of what was made.
    EXPECT_EQ(column.view.itemHeight(1), Column::realHeight(1));
    EXPECT_EQ(column.view.itemHeight(150000), Column::kEstimate);
    // This comes to 24 + 20 + 8 = 52; the estimate of 30 for block 0 would give 62.
    EXPECT_EQ(column.top(1), 24 + Column::realHeight(0) + 8);

    column.view.scrollToItem(150000);
    EXPECT_EQ(column.top(150000), 0);
    EXPECT_EQ(column.view.topItem(), 150000u);
    ASSERT_NE(column.view.itemWidget(150000), nullptr);
    EXPECT_EQ(column.view.itemWidget(150000)->y(), 0);
    // What was made near the start is let go.
    QPointer<QWidget> first = column.view.itemWidget(0);
    EXPECT_EQ(first, nullptr);
    EXPECT_LT(column.view.madeItems().size(), 60u);
}

TEST(BlockListView, TheBlockAtTheTopStaysWhileTheBlocksAboveAreMeasured) {
    Column column(5000);
    column.view.scrollToItem(3000);
    ASSERT_EQ(column.top(3000), 0);
    // Scrolling up by wheel measures blocks above; the content under the view
    // moves only by the distance scrolled.
    const int before = column.top(3000);
    for (int step = 0; step < 5; ++step) {
        column.view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    }
    column.view.layoutNow();
    // Scrolling up moves the content down, so the top grows by five steps and nothing else. Block
    // 2999 is 50 high, not 30, and those extra 20 must not push block 3000 further.
    EXPECT_EQ(column.top(3000), before + 5 * column.view.verticalScrollBar()->singleStep());
    QWidget* widget = column.view.itemWidget(3000);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->y(), column.top(3000));
}

TEST(BlockListView, TheEndShowsTheLastBlockAboveTheBottomMargin) {
    Column column(100000);
    column.view.scrollToEnd();
    const std::size_t last = 99999;
    ASSERT_NE(column.view.itemWidget(last), nullptr);
    // The last block is 60 high, so in a viewport 400 high its top would be at 316.
    EXPECT_EQ(column.top(last) + Column::realHeight(last) + 24, column.view.viewport()->height());
    EXPECT_EQ(column.view.verticalScrollBar()->value(), column.view.verticalScrollBar()->maximum());
    column.view.scrollToStart();
    EXPECT_EQ(column.top(0), 24);
}

TEST(BlockListView, GlidesToABlock) {
    Column column(1000);
    column.view.scrollToItem(500, true);
    EXPECT_TRUE(column.view.isScrolling());
    ASSERT_TRUE(testing::waitUntil([&] { return !column.view.isScrolling(); }, std::chrono::seconds(30)));
    // The glide has to end exactly on the block, though its distance was first known only from
    // estimates.
    EXPECT_EQ(column.top(500), 0);
}

TEST(BlockListView, TheHeaderPushesTheBlocksDown) {
    Column column(10);
    auto* header = new QWidget;
    header->setFixedHeight(50);
    column.view.setHeader(header);
    column.view.setHeaderShown(true);
    column.view.layoutNow();
    EXPECT_EQ(header->y(), 24);
    // The header adds its height and a gap of 14, giving 88; hiding it must take back both.
    EXPECT_EQ(column.top(0), 24 + 50 + 14);
    column.view.setHeaderShown(false);
    column.view.layoutNow();
    EXPECT_FALSE(header->isVisible());
    EXPECT_EQ(column.top(0), 24);
}

}  // namespace
}  // namespace folivo
