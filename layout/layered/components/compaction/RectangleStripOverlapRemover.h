// Moves rectangles lying along a strip (such as the labels of the ports on
// one side of a node) away from a base line in one direction, so that those
// whose extents along the strip overlap no longer overlap, a gap apart.
// Configured fluently, filled, run once.
//
// The remover writes its results into the caller's rectangles: it keeps a
// reference to each added rectangle, which must outlive removeOverlaps.
#pragma once

#include <memory>
#include <vector>

#include "layout/core/VazRectangle.h"

namespace kavel::layered::components::compaction {

class IRectangleStripOverlapRemovalStrategy;

class RectangleStripOverlapRemover {
public:
    enum class OverlapRemovalDirection { up, down, left, right, UP = up, DOWN = down, LEFT = left, RIGHT = right };

    static constexpr double defaultGap = 5.0;

    // One added rectangle. The working rectangle runs along the strip in x
    // and width, away from the base line in y and height; for up and down it
    // is the caller's rectangle itself, for left and right a transposed copy.
    class RectangleNode {
    public:
        RectangleNode(VazRectangle& original, OverlapRemovalDirection direction);
        VazRectangle& originalRectangle() const { return *originalRectangle_; }
        VazRectangle& getRectangle() { return transposed_ ? *transposed_ : *originalRectangle_; }
        const VazRectangle& getRectangle() const { return transposed_ ? *transposed_ : *originalRectangle_; }
        std::vector<RectangleNode*>& getOverlappingNodes() { return overlappingNodes_; }

    private:
        VazRectangle* originalRectangle_;
        std::unique_ptr<VazRectangle> transposed_;
        std::vector<RectangleNode*> overlappingNodes_;
    };

    static RectangleStripOverlapRemover create(OverlapRemovalDirection direction) {
        return RectangleStripOverlapRemover(direction);
    }
    explicit RectangleStripOverlapRemover(OverlapRemovalDirection direction);
    RectangleStripOverlapRemover(RectangleStripOverlapRemover&&) noexcept;
    RectangleStripOverlapRemover& operator=(RectangleStripOverlapRemover&&) noexcept;
    ~RectangleStripOverlapRemover();

    RectangleStripOverlapRemover& withGap(double horizontalGap, double verticalGap) {
        gapHorizontal_ = horizontalGap;
        gapVertical_ = verticalGap;
        return *this;
    }
    // The base line: y for up and down, x for left and right.
    RectangleStripOverlapRemover& withStartCoordinate(double startCoordinate) {
        startCoordinate_ = startCoordinate;
        return *this;
    }
    RectangleStripOverlapRemover& withOverlapRemovalStrategy(std::shared_ptr<IRectangleStripOverlapRemovalStrategy> s);
    const std::shared_ptr<IRectangleStripOverlapRemovalStrategy>& overlapRemovalStrategy() const { return strategy_; }
    RectangleStripOverlapRemover& addRectangle(VazRectangle& rectangle);

    OverlapRemovalDirection overlapRemovalDirection() const { return direction_; }
    // Stored only: nothing reads the horizontal gap.
    double getHorizontalGap() const { return gapHorizontal_; }
    // The gap kept between rectangles in the removal direction.
    double getVerticalGap() const { return gapVertical_; }
    double startCoordinate() const { return startCoordinate_; }
    const std::vector<std::unique_ptr<RectangleNode>>& getRectangleNodes() const { return rectangleNodes_; }

    // Moves every added rectangle and returns how deep the strip became.
    double removeOverlaps();
    // Records, for every node, the nodes whose extents along the strip
    // overlap its own (touching counts); the nodes must be sorted by left
    // border.
    void computeOverlaps();
    void exportRectangle(RectangleNode& node) const;

    static bool compareLeftRectangleBorders(const RectangleNode& a, const RectangleNode& b) {
        return a.getRectangle().x < b.getRectangle().x;
    }
    static bool compareRightRectangleBorders(const RectangleNode& a, const RectangleNode& b) {
        return a.getRectangle().x + a.getRectangle().width < b.getRectangle().x + b.getRectangle().width;
    }

private:
    OverlapRemovalDirection direction_;
    double gapVertical_ = defaultGap;
    double gapHorizontal_ = defaultGap;
    double startCoordinate_ = 0;
    std::shared_ptr<IRectangleStripOverlapRemovalStrategy> strategy_;
    std::vector<std::unique_ptr<RectangleNode>> rectangleNodes_;
};

}  // namespace kavel::layered::components::compaction
