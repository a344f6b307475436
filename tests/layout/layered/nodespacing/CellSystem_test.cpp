// The cell system: minimum sizes bottom-up, strip and grid layout top-down,
// and label layout inside a label cell.
#include <gtest/gtest.h>

#include <memory>

#include "layout/layered/graph/LGraphAdapters.h"
#include "layout/layered/nodespacing/AtomicCell.h"
#include "layout/layered/nodespacing/GridContainerCell.h"
#include "layout/layered/nodespacing/LabelCell.h"
#include "layout/layered/nodespacing/StripContainerCell.h"
#include "tests/layout/layered/LayeredTestGraph.h"

namespace kavel {
namespace {

using namespace layered::nodespacing;

using A = ContainerArea;
using Strip = StripContainerCell::Strip;

std::shared_ptr<AtomicCell> atomic(double width, double height) {
    auto cell = std::make_shared<AtomicCell>();
    cell->setMinimumContentAreaSize({width, height}, false);
    cell->setContributesToMinimumWidth(true);
    cell->setContributesToMinimumHeight(true);
    return cell;
}

TEST(CellSystem, MinimumSizes) {
    // An empty atomic cell takes no room in its container, padding and all,
    // though its own minimum counts the padding.
    auto empty = atomic(0, 0);
    empty->getPadding().setValues(5, 5, 5, 5);
    EXPECT_EQ(empty->getMinimumWidth(), 10);
    EXPECT_EQ(ContainerCell::minWidthOfCell(empty.get(), true), 0);

    StripContainerCell strip(Strip::HORIZONTAL, false, 4);
    strip.getPadding().setValues(3, 3, 3, 3);
    strip.setCell(A::begin, empty);
    EXPECT_EQ(strip.getMinimumWidth(), 0) << "nothing inside, so no padding either";

    // A symmetrical strip widens its empty end slot to its begin cell.
    StripContainerCell symmetrical(Strip::HORIZONTAL, true, 4);
    symmetrical.getPadding().setValues(0, 2, 0, 1);
    symmetrical.setCell(A::begin, atomic(30, 5));
    EXPECT_EQ(symmetrical.getMinimumWidth(), 30 + 4 + 30 + 1 + 2);

    // A zero-width middle adds one gap, not two; a non-contributing cell adds
    // nothing.
    StripContainerCell row(Strip::HORIZONTAL, false, 4);
    row.setCell(A::begin, atomic(10, 5));
    row.setCell(A::center, atomic(0, 5));
    row.setCell(A::end, atomic(20, 5));
    EXPECT_EQ(row.getMinimumWidth(), 34);
    row.getCell(A::end)->setContributesToMinimumWidth(false);
    EXPECT_EQ(row.getMinimumWidth(), 10);
    EXPECT_EQ(row.getMinimumHeight(), 5);

    // A grid that counts only its centre, with no centre cell, is empty.
    GridContainerCell grid(false, true, 2);
    grid.setCell(A::begin, A::begin, atomic(10, 10));
    grid.setOnlyCenterCellContributesToMinimumSize(true);
    EXPECT_EQ(grid.getMinimumWidth(), 0);
    EXPECT_EQ(grid.getMinimumHeight(), 0);
    grid.setCenterCellMinimumSize({7, 9});
    EXPECT_EQ(grid.getMinimumWidth(), 7);
    EXPECT_EQ(grid.getMinimumHeight(), 9);
}

TEST(CellSystem, StripLayout) {
    // Outer cells need 40 each, the centre 30: 20 free, so the centre cell is
    // centred over the gap and overlaps its neighbours.
    StripContainerCell strip(Strip::HORIZONTAL, false, 0);
    auto begin = atomic(40, 5), center = atomic(30, 5), end = atomic(40, 5);
    strip.setCell(A::begin, begin);
    strip.setCell(A::center, center);
    strip.setCell(A::end, end);
    strip.getCellRectangle().setRect(10, 0, 100, 20);
    strip.layoutChildrenHorizontally();
    strip.layoutChildrenVertically();
    EXPECT_EQ(begin->getCellRectangle(), VazRectangle(10, 0, 40, 20));
    EXPECT_EQ(center->getCellRectangle(), VazRectangle(10 + 35, 0, 30, 20));
    EXPECT_EQ(end->getCellRectangle(), VazRectangle(70, 0, 40, 20));

    // A vertical strip with a gap: the centre takes the free room and nested
    // strips lay out their own children.
    StripContainerCell column(Strip::VERTICAL, false, 2);
    column.getPadding().setValues(1, 0, 1, 0);
    auto top = atomic(5, 10);
    auto inner = std::make_shared<StripContainerCell>(Strip::HORIZONTAL, false, 0);
    auto leaf = atomic(5, 5);
    inner->setCell(A::end, leaf);
    column.setCell(A::begin, top);
    column.setCell(A::center, inner);
    column.getCellRectangle().setRect(0, 0, 50, 60);
    column.layoutChildrenHorizontally();
    column.layoutChildrenVertically();
    EXPECT_EQ(top->getCellRectangle(), VazRectangle(0, 1, 50, 10));
    EXPECT_EQ(inner->getCellRectangle(), VazRectangle(0, 13, 50, 46));
    EXPECT_EQ(leaf->getCellRectangle(), VazRectangle(45, 13, 5, 46));
}

TEST(CellSystem, GridLayout) {
    // Row begin holds a narrow and row end a wide first column.
    auto build = [](bool tabular) {
        auto grid = std::make_shared<GridContainerCell>(tabular, false, 0);
        grid->setCell(A::begin, A::begin, atomic(10, 10));
        grid->setCell(A::end, A::begin, atomic(30, 10));
        grid->setCell(A::begin, A::center, atomic(5, 10));
        grid->setCell(A::end, A::center, atomic(5, 10));
        grid->getCellRectangle().setRect(0, 0, 100, 50);
        grid->layoutChildrenHorizontally();
        grid->layoutChildrenVertically();
        return grid;
    };
    auto tabular = build(true);
    EXPECT_EQ(tabular->getMinimumWidth(), 35);
    EXPECT_EQ(tabular->getCell(A::begin, A::center)->getCellRectangle().x, 30);
    EXPECT_EQ(tabular->getCell(A::end, A::center)->getCellRectangle().x, 30);
    EXPECT_EQ(tabular->getCell(A::begin, A::begin)->getCellRectangle().width, 30);

    auto rows = build(false);
    EXPECT_EQ(rows->getMinimumWidth(), 35);
    EXPECT_EQ(rows->getCell(A::begin, A::center)->getCellRectangle().x, 10);
    EXPECT_EQ(rows->getCell(A::end, A::center)->getCellRectangle().x, 30);
    EXPECT_EQ(rows->getCell(A::end, A::begin)->getCellRectangle(), VazRectangle(0, 40, 30, 10));
    // The centre area spans the free room between the outer rows.
    EXPECT_EQ(rows->getCenterCellRectangle().y, 10);
    EXPECT_EQ(rows->getCenterCellRectangle().height, 30);

    // Outer columns that overlap shrink the centre area to a point in the
    // middle of the overlap.
    GridContainerCell narrow(false, false, 0);
    narrow.setCell(A::center, A::begin, atomic(30, 5));
    narrow.setCell(A::center, A::end, atomic(30, 5));
    narrow.getCellRectangle().setRect(0, 0, 40, 5);
    narrow.layoutChildrenHorizontally();
    EXPECT_EQ(narrow.getCenterCellRectangle().width, 0);
    EXPECT_EQ(narrow.getCenterCellRectangle().x, 20);
}

TEST(CellSystem, LabelLayout) {
    testing::LayeredTestGraph g;
    auto label = [&](double w, double h) {
        LLabel* l = LLabel::create(g.arena());
        l->size().set(w, h);
        return std::make_pair(l, LGraphAdapters::adapt(*l));
    };
    auto [a, aa] = label(20, 10);
    auto [b, ba] = label(40, 20);
    auto [c, ca] = label(10, 10);

    // Stacked: heights 10 + 20 + 10 and two gaps of 2.
    LabelCell stacked(2, NodeLabelLocation::IN_B_R);
    stacked.addLabel(aa);
    stacked.addLabel(ba);
    stacked.addLabel(ca);
    EXPECT_EQ(stacked.getMinimumContentAreaSize(), KVector(40, 44));
    stacked.getCellRectangle().setRect(5, 5, 100, 60);
    stacked.applyLabelLayout();
    EXPECT_EQ(a->position(), KVector(5 + 100 - 20, 5 + 16));
    EXPECT_EQ(b->position(), KVector(5 + 100 - 40, 5 + 28));
    EXPECT_EQ(c->position(), KVector(5 + 100 - 10, 5 + 50));

    // Side by side, centred both ways: the block is centred across the
    // width, each label centred on the height.
    LabelCell row(2, false);
    row.addLabel(aa);
    row.addLabel(ba);
    EXPECT_EQ(row.getMinimumContentAreaSize(), KVector(62, 20));
    row.getCellRectangle().setRect(0, 0, 100, 40);
    row.applyLabelLayout();
    EXPECT_EQ(a->position(), KVector(19, 15));
    EXPECT_EQ(b->position(), KVector(41, 10));
}

}  // namespace
}  // namespace kavel
