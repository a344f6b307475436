// Size rules shared by strips and grids.
#include "layout/layered/nodespacing/ContainerCell.h"

#include <algorithm>

#include "layout/layered/nodespacing/AtomicCell.h"

namespace kavel::layered::nodespacing {

// Touches x and width only, as its vertical counterpart touches y and height only, so neither
// layout pass disturbs the other's result.
void ContainerCell::applyHorizontalLayout(Cell* cell, double x, double width) {
    if (!cell) return;
    cell->getCellRectangle().x = x;
    cell->getCellRectangle().width = width;
}

void ContainerCell::applyVerticalLayout(Cell* cell, double y, double height) {
    if (!cell) return;
    cell->getCellRectangle().y = y;
    cell->getCellRectangle().height = height;
}

double ContainerCell::minWidthOfCell(const Cell* cell, bool respectContributionFlag) {
    if (!cell) return 0;
    if (respectContributionFlag && !cell->isContributingToMinimumWidth()) return 0;
    // An empty atomic cell takes no room at all, its padding included.
    if (auto* atomic = dynamic_cast<const AtomicCell*>(cell); atomic && atomic->getMinimumContentAreaSize().x == 0) {
        return 0;
    }
    return cell->getMinimumWidth();
}

// Looks at the content height alone: an atomic cell with content 0 wide and 20 high adds nothing
// to a width but still counts here, padding included.
double ContainerCell::minHeightOfCell(const Cell* cell, bool respectContributionFlag) {
    if (!cell) return 0;
    if (respectContributionFlag && !cell->isContributingToMinimumHeight()) return 0;
    if (auto* atomic = dynamic_cast<const AtomicCell*>(cell); atomic && atomic->getMinimumContentAreaSize().y == 0) {
        return 0;
    }
    return cell->getMinimumHeight();
}

// Empty entries bring no gap: sizes 10, 0 and 5 with a gap of 2 give 17. The count test also keeps
// an all-empty list at 0 rather than at minus one gap.
double ContainerCell::sumWithGaps(std::span<const double> sizes, double gap) {
    double sum = 0;
    int count = 0;
    for (double size : sizes) {
        if (size > 0) {
            sum += size;
            ++count;
        }
    }
    if (count > 1) sum += gap * (count - 1);
    return sum;
}

// The sizes are a copy, so adding the gaps to the outer ones does not reach the caller. With sizes
// 10, 30, 20, start 0, length 60, paddings of 5 and a gap of 2, the free room is 50 - 12 - 22 = 16
// from 17 on; the centre needs 30 and so starts at 17 - 7 = 10, reaching 7 over each end. The free
// room may come out negative, which callers must handle.
ContainerCell::Spread ContainerCell::spread(std::array<double, 3> sizes, double start, double length,
                                            double paddingBefore, double paddingAfter, double gap) {
    double free = length - paddingBefore - paddingAfter;
    double& before = sizes[0];
    double& after = sizes[2];
    if (before > 0) {
        before += gap;
        free -= before;
    }
    if (after > 0) {
        after += gap;
        free -= after;
    }
    double center = std::max(sizes[1], free);
    double freeStart = start + paddingBefore + before;
    return Spread{free, freeStart, freeStart - (center - free) / 2, center};
}

}  // namespace kavel::layered::nodespacing
