#include "layout/layered/components/compaction/ScanlineConstraintCalculator.h"

#include <algorithm>
#include <cstddef>

#include "layout/layered/components/compaction/CGraph.h"
#include "layout/layered/components/compaction/OneDimensionalCompactor.h"
#include "layout/layered/components/compaction/Scanline.h"

namespace kavel::layered::components::compaction {

namespace {

double coordinate(const ScanlineConstraintCalculator::Timestamp& t) {
    return t.low ? t.node->hitbox.y : t.node->hitbox.y + t.node->hitbox.height;
}

// The guard flags of a node's low and high cross sides.
std::pair<bool, bool> guards(const CNode& node, Direction direction) {
    switch (direction) {
        case Direction::LEFT:
        case Direction::RIGHT:
            return {node.spacingIgnore.up, node.spacingIgnore.down};
        case Direction::UP:
        case Direction::DOWN:
            return {node.spacingIgnore.left, node.spacingIgnore.right};
        default:
            return {false, false};
    }
}

}  // namespace

ScanlineConstraintCalculator::ConstraintsScanlineHandler::ConstraintsScanlineHandler(OneDimensionalCompactor& compactor)
    : intervals(&ScanlineConstraintCalculator::centerOrder), compactor_(&compactor) {}

void ScanlineConstraintCalculator::ConstraintsScanlineHandler::reset() {
    intervals.removeAll();
    const auto& nodes = compactor_->cGraph().cNodes;
    for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i]->id = static_cast<int>(i);
}

void ScanlineConstraintCalculator::ConstraintsScanlineHandler::handle(const Timestamp& timestamp) {
    if (timestamp.low) {
        insert(timestamp);
    } else {
        remove(timestamp);
    }
}

void ScanlineConstraintCalculator::ConstraintsScanlineHandler::insert(const Timestamp& timestamp) {
    // The sweep line crosses all nodes of `intervals` at once: nodes of
    // different groups among them do not overlap along x, so they stand in
    // runs of one group each, and a run's members move as one. A node that
    // joins must keep clear of everything before and after it; the chains of
    // constraints between neighbouring runs see to that, provided each link
    // starts at the member of its run that reaches furthest and ends at the
    // one that starts nearest: the next node in order may be a narrow box
    // of a group whose wider box reaches further. Leaving a run does not
    // break a chain (its links stay), so removal adds nothing.
    CNode* node = timestamp.node;
    const std::vector<CNode*>& order = intervals.elements();
    const std::size_t at = intervals.insert(node);
    const CGroup* group = node->cGroup;
    auto sameGroup = [](const CNode* a, const CNode* b) { return a->cGroup && a->cGroup == b->cGroup; };
    std::size_t first = at;
    while (first > 0 && sameGroup(order[first - 1], node)) --first;
    std::size_t last = at;
    while (last + 1 < order.size() && sameGroup(order[last + 1], node)) ++last;
    if (first > 0 && order[first - 1]->cGroup && order[first - 1]->cGroup != group) {
        CNode* furthest = order[first - 1];
        for (std::size_t i = first - 1; i-- > 0 && sameGroup(order[i], furthest);) {
            if (order[i]->hitbox.x + order[i]->hitbox.width > furthest->hitbox.x + furthest->hitbox.width) {
                furthest = order[i];
            }
        }
        furthest->constraints.push_back(node);
    }
    if (group && last + 1 < order.size() && order[last + 1]->cGroup != group) {
        CNode* nearest = order[last + 1];
        for (std::size_t i = last + 2; i < order.size() && sameGroup(order[i], nearest); ++i) {
            if (order[i]->hitbox.x < nearest->hitbox.x) nearest = order[i];
        }
        node->constraints.push_back(nearest);
    }
}

void ScanlineConstraintCalculator::ConstraintsScanlineHandler::remove(const Timestamp& timestamp) {
    intervals.remove(timestamp.node);
}

bool ScanlineConstraintCalculator::timestampOrder(const Timestamp& a, const Timestamp& b) {
    const double ca = coordinate(a);
    const double cb = coordinate(b);
    if (ca < cb) return true;
    return ca == cb && !a.low && b.low;
}

int ScanlineConstraintCalculator::centerOrder(CNode* const& a, CNode* const& b) {
    const double ca = a->hitbox.x + a->hitbox.width * 0.5;
    const double cb = b->hitbox.x + b->hitbox.width * 0.5;
    if (ca < cb) return -1;
    if (ca > cb) return 1;
    return 0;
}

void ScanlineConstraintCalculator::calculateConstraints(OneDimensionalCompactor& compactor) {
    compactor_ = &compactor;
    constraintsScanlineHandler_ = std::make_unique<ConstraintsScanlineHandler>(compactor);
    // Each box grows by half its spacing across the axis on either side, so
    // that boxes closer than their spacing are kept in order too: otherwise
    // they slide past each other and end up side by side, closer than the
    // spacing along the other axis. (The enlargement keeps one unit of a
    // spacing back, hence the added 1.)
    const Direction direction = compactor.getDirection();
    const bool acrossIsVertical = direction == Direction::LEFT || direction == Direction::RIGHT;
    run([](const CNode&) { return true; },
        [acrossIsVertical](const CNode& node) {
            return (acrossIsVertical ? node.getVerticalSpacing() : node.getHorizontalSpacing()) + 1.0;
        });
}

void ScanlineConstraintCalculator::sweep(const NodeFilter& filter, const SpacingFunction& spacing) {
    if (!compactor_ || !constraintsScanlineHandler_) return;
    run(filter, spacing);
}

void ScanlineConstraintCalculator::run(const NodeFilter& filter, const SpacingFunction& spacing) {
    // The boxes are put back exactly as they were, not by subtracting the
    // enlargement again, so no rounding creeps into them.
    std::vector<std::pair<double, double>> saved;
    saved.reserve(compactor_->cGraph().cNodes.size());
    for (const CNode* node : compactor_->cGraph().cNodes) saved.emplace_back(node->hitbox.y, node->hitbox.height);
    blowUpHitboxes(filter, spacing);
    std::vector<Timestamp> points;
    for (CNode* node : compactor_->cGraph().cNodes) {
        if (!filter(*node)) continue;
        points.push_back({true, node});
        points.push_back({false, node});
    }
    ConstraintsScanlineHandler& handler = *constraintsScanlineHandler_;
    handler.reset();
    Scanline<Timestamp>::execute(points, &ScanlineConstraintCalculator::timestampOrder,
                                 [&handler](const Timestamp& t) { handler.handle(t); });
    const auto& nodes = compactor_->cGraph().cNodes;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        nodes[i]->hitbox.y = saved[i].first;
        nodes[i]->hitbox.height = saved[i].second;
    }
}

void ScanlineConstraintCalculator::blowUpHitboxes(const NodeFilter& filter, const SpacingFunction& spacing) {
    if (!compactor_) return;
    const Direction direction = compactor_->getDirection();
    for (CNode* node : compactor_->cGraph().cNodes) {
        if (!filter(*node)) continue;
        const double s = spacing(*node);
        if (!(s > 0)) continue;
        auto [lowGuarded, highGuarded] = guards(*node, direction);
        if (!lowGuarded) node->hitbox.y -= std::max(0.0, s * 0.5 - 0.5);
        if (!highGuarded) node->hitbox.height += std::max(0.0, s - 1);
    }
}

void ScanlineConstraintCalculator::normalizeHitboxes(const NodeFilter& filter, const SpacingFunction& spacing) {
    if (!compactor_) return;
    const Direction direction = compactor_->getDirection();
    for (CNode* node : compactor_->cGraph().cNodes) {
        if (!filter(*node)) continue;
        const double s = spacing(*node);
        if (!(s > 0)) continue;
        auto [lowGuarded, highGuarded] = guards(*node, direction);
        if (!lowGuarded) node->hitbox.y += std::max(0.0, s * 0.5 - 0.5);
        if (!highGuarded) node->hitbox.height -= std::max(0.0, s - 1);
    }
}

}  // namespace kavel::layered::components::compaction
