// A cell that holds other cells and hands parts of its rectangle to them once
// the caller has fixed its own.
#pragma once

#include <array>
#include <span>

#include "layout/layered/nodespacing/Cell.h"

namespace kavel::layered::nodespacing {

class ContainerCell : public Cell {
public:
    // Set x and width (y and height) of the children from the rectangle.
    virtual void layoutChildrenHorizontally() {}
    virtual void layoutChildrenVertically() {}

    // Set one child's place along one axis; an absent cell is ignored.
    static void applyHorizontalLayout(Cell* cell, double x, double width);
    static void applyVerticalLayout(Cell* cell, double y, double height);

    // The minimum size a child adds to its container: 0 when absent, when the
    // flag is respected and the child does not contribute, or when it is an
    // atomic cell without content along that axis.
    static double minWidthOfCell(const Cell* cell, bool respectContributionFlag);
    static double minHeightOfCell(const Cell* cell, bool respectContributionFlag);

protected:
    // The positive sizes and one gap between each two of them.
    static double sumWithGaps(std::span<const double> sizes, double gap);
    // Content plus the padding of that axis; 0 for content of 0 or less.
    static double withPadding(double content, double paddingA, double paddingB) {
        return content <= 0 ? 0 : content + paddingA + paddingB;
    }
    // Places three cells along one axis of the rectangle [start, start +
    // length) less the two paddings: the outer ones at the ends with their
    // sizes, the centre one over the rest, centred over it when it needs more.
    // Returns the free room between the outer cells, gaps taken off, and the
    // start of that room.
    struct Spread {
        double free;
        double freeStart;
        double centerStart;
        double centerSize;
    };
    static Spread spread(std::array<double, 3> sizes, double start, double length, double paddingBefore,
                         double paddingAfter, double gap);
};

}  // namespace kavel::layered::nodespacing
