// Sweep over the strip, strategy, and writing the results back.
#include "layout/layered/components/compaction/RectangleStripOverlapRemover.h"

#include <algorithm>

#include "layout/layered/components/compaction/GreedyRectangleStripOverlapRemover.h"
#include "layout/layered/components/compaction/OverlapSortedSet.h"

namespace kavel::layered::components::compaction {

using D = RectangleStripOverlapRemover::OverlapRemovalDirection;

RectangleStripOverlapRemover::RectangleNode::RectangleNode(VazRectangle& original, OverlapRemovalDirection direction)
    : originalRectangle_(&original) {
    // For left and right the strip runs along y, so y and height become x and width, and the
    // distance from the base line starts at 0. A rectangle at (7, 20) sized 30 by 10 becomes (20,
    // 0) sized 10 by 30.
    if (direction == D::left || direction == D::right) {
        transposed_ = std::make_unique<VazRectangle>(original.y, 0, original.height, original.width);
    }
}

RectangleStripOverlapRemover::RectangleStripOverlapRemover(OverlapRemovalDirection direction) : direction_(direction) {}
RectangleStripOverlapRemover::RectangleStripOverlapRemover(RectangleStripOverlapRemover&&) noexcept = default;
RectangleStripOverlapRemover& RectangleStripOverlapRemover::operator=(RectangleStripOverlapRemover&&) noexcept =
    default;
RectangleStripOverlapRemover::~RectangleStripOverlapRemover() = default;

RectangleStripOverlapRemover& RectangleStripOverlapRemover::withOverlapRemovalStrategy(
    std::shared_ptr<IRectangleStripOverlapRemovalStrategy> strategy) {
    strategy_ = std::move(strategy);
    return *this;
}

RectangleStripOverlapRemover& RectangleStripOverlapRemover::addRectangle(VazRectangle& rectangle) {
    // Each node has its own allocation, so its address survives vector growth and sorting; the
    // overlap lists depend on that because they hold raw pointers.
    rectangleNodes_.push_back(std::make_unique<RectangleNode>(rectangle, direction_));
    return *this;
}

double RectangleStripOverlapRemover::removeOverlaps() {
    if (!strategy_) strategy_ = std::make_shared<GreedyRectangleStripOverlapRemover>();
    std::stable_sort(rectangleNodes_.begin(), rectangleNodes_.end(),
                     [](const auto& a, const auto& b) { return compareLeftRectangleBorders(*a, *b); });
    // The sweep relies on the sorting just done, and the strategy on the lists the sweep fills.
    // Those lists are only appended to, so a second run would record the overlaps twice.
    computeOverlaps();
    double size = strategy_->removeOverlaps(*this);
    for (const auto& node : rectangleNodes_) exportRectangle(*node);
    return size;
}

void RectangleStripOverlapRemover::computeOverlaps() {
    // Ordered by right border, the first active node is the one that ends earliest, so expired
    // nodes can be taken from the front until one still reaches the new left border. For extents 0
    // to 10, 10 to 20 and 21 to 30, the first two overlap by touching, and both are dropped before
    // the third is handled.
    OverlapSortedSet active(compareRightRectangleBorders);
    for (const auto& owned : rectangleNodes_) {
        RectangleNode* node = owned.get();
        double left = node->getRectangle().x;
        while (!active.isEmpty()) {
            const VazRectangle& first = active.first()->getRectangle();
            if (left <= first.x + first.width) break;
            active.remove(active.first());
        }
        for (RectangleNode* other : active) {
            other->getOverlappingNodes().push_back(node);
            node->getOverlappingNodes().push_back(other);
        }
        active.add(node);
    }
}

void RectangleStripOverlapRemover::exportRectangle(RectangleNode& node) const {
    const VazRectangle& r = node.getRectangle();
    VazRectangle& c = node.originalRectangle();
    double s = startCoordinate_;
    switch (direction_) {
        case D::up:
            c.y = s - r.height - r.y;
            break;
        case D::down:
            c.y = s + c.y;
            break;
        case D::left:
            // The working height is the original width here, so at distance 0 the right edge lies
            // exactly on the base line.
            c.x = s - r.height - r.y;
            break;
        case D::right:
            c.x = s + r.y;
            break;
    }
}

}  // namespace kavel::layered::components::compaction
