/*
 * Alternates horizontal and vertical half passes over one shared graph until the components hardly
 * move. Extension nodes and placeholders are only guests in that graph: each half pass lists the
 * ones it needs, runs the compactor and takes them out again. A half pass attaches the other
 * axis's extensions to their groups and uses placeholders for its own axis; the movement just made
 * then shifts the placeholders of the next half pass. The offsets and the size are meant to be
 * read after compact(), whose last step hands the layout to the transformer.
 */
#include "layout/layered/components/OneDimensionalComponentsCompaction.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

namespace kavel::layered::components {

using compaction::CGraph;
using compaction::CGroup;
using compaction::CNode;
using compaction::OneDimensionalCompactor;
using Placeholder = ComponentsToCGraphTransformer::Placeholder;

namespace {

// Removes every occurrence of the given elements, keeping the others' order.
template <class T>
void removeAll(std::vector<T*>& list, const std::unordered_set<T*>& gone) {
    if (gone.empty()) return;
    std::erase_if(list, [&gone](T* element) { return gone.count(element) != 0; });
}

// Sums net movement per listed group, so steps back and forth within a half pass cancel out: -40,
// +25 and -20 count as 35, not 85.
double totalMovement(const CGraph& graph) {
    double total = 0.0;
    for (const CGroup* group : graph.cGroups) total += std::abs(group->deltaNormalized);
    return total;
}

void resetMovement(const CGraph& graph) {
    for (CGroup* group : graph.cGroups) {
        group->delta = 0.0;
        group->deltaNormalized = 0.0;
    }
}

}  // namespace

std::vector<Direction> OneDimensionalComponentsCompaction::directions(Dir dir) {
    if (dir == Dir::HORZ) return {Direction::RIGHT, Direction::LEFT};
    return {Direction::DOWN, Direction::UP};
}

std::unique_ptr<OneDimensionalComponentsCompaction> OneDimensionalComponentsCompaction::initCompaction(
    InternalConnectedComponents& components, double spacing) {
    auto compaction = std::make_unique<OneDimensionalComponentsCompaction>();
    compaction->transformer = std::make_shared<ComponentsToCGraphTransformer>(spacing);
    compaction->compactionGraph = compaction->transformer->transform(components);
    return compaction;
}

void OneDimensionalComponentsCompaction::compact() {
    if (!compactionGraph || !transformer) return;
    verticalExternalExtensions.clear();
    horizontalExternalExtensions.clear();

    std::vector<CNode*> extensionNodes;
    // The group is stored beside each extension because removeCNode clears the node's own cGroup,
    // and later half passes need it to attach the node again. An extension without a group joins
    // neither list but still counts towards the box below.
    for (const auto& [direction, node] : transformer->externalExtensions()) {
        extensionNodes.push_back(node);
        if (!node->cGroup) continue;
        if (direction == Direction::RIGHT || direction == Direction::LEFT) {
            horizontalExternalExtensions.emplace_back(node->cGroup, node);
        } else {
            verticalExternalExtensions.emplace_back(node->cGroup, node);
        }
    }

    // All extensions are listed while the compactor is built; afterwards each half pass adds back
    // only those of the other axis.
    addExtensionNodes(horizontalExternalExtensions);
    addExtensionNodes(verticalExternalExtensions);
    compactor = std::make_unique<OneDimensionalCompactor>(compactionGraph);
    removeExtensionNodes(horizontalExternalExtensions);
    removeExtensionNodes(verticalExternalExtensions);

    // The box is taken before anything moves, since fitExtensions pins left and upper extensions
    // to this original edge in every pass. The extensions are included separately because they
    // have just been taken off the graph's node list.
    constexpr double kMax = std::numeric_limits<double>::max();
    KVector low(kMax, kMax);
    KVector high(-kMax, -kMax);
    auto include = [&](const CNode* node) {
        const VazRectangle& box = node->hitbox;
        low.set(std::min(low.x, box.x), std::min(low.y, box.y));
        high.set(std::max(high.x, box.x + box.width), std::max(high.y, box.y + box.height));
    };
    for (const CNode* node : extensionNodes) include(node);
    for (const CNode* node : compactor->cGraph().cNodes) include(node);
    topLeft = low;
    bottomRight = high;

    // The first pass runs unconditionally, so the loop adds at most nine more.
    compactionStep();
    // The passes stop once the components hardly move; a movement that is
    // not a number stops them too.
    for (int pass = 2; pass <= maxPasses; ++pass) {
        if (!(compactionStep() > tolerance)) break;
    }

    compactor->finish();
    transformer->applyLayout();
}

double OneDimensionalComponentsCompaction::compactionStep() {
    if (!compactionGraph || !compactor) return 0.0;
    CGraph& graph = *compactionGraph;
    resetMovement(graph);

    addPlaceholders(Dir::HORZ);
    addExtensionNodes(verticalExternalExtensions);
    // Offsets are calculated after the extensions have joined their groups, because a run places
    // each member by its offset to the reference.
    compactor->calculateGroupOffsets();
    compactor->changeDirection(Direction::LEFT).compact();
    compactor->changeDirection(Direction::RIGHT).compact();
    compactor->changeDirection(Direction::LEFT).compact();
    compactor->changeDirection(Direction::LEFT);
    removeExtensionNodes(verticalExternalExtensions);
    removePlaceholders(Dir::HORZ);
    fitExtensions(Dir::HORZ);
    // Reads the horizontal movement still stored in the groups, so it has to come before the reset
    // further down.
    movePlaceholders(Dir::VERT);

    addPlaceholders(Dir::VERT);
    addExtensionNodes(horizontalExternalExtensions);
    compactor->calculateGroupOffsets();
    // The vertical placeholders are already listed here, but addPlaceholders zeroed their groups,
    // so this is the horizontal movement of the remaining groups alone. The reset then leaves the
    // groups free to record only the vertical half.
    double total = totalMovement(graph);
    resetMovement(graph);
    compactor->changeDirection(Direction::UP).compact();
    compactor->changeDirection(Direction::DOWN).compact();
    compactor->changeDirection(Direction::UP).compact();
    // Leaves the vertical working frame, because fitExtensions and movePlaceholders write plain x
    // and y into the hitboxes.
    compactor->changeDirection(Direction::LEFT);
    removeExtensionNodes(horizontalExternalExtensions);
    removePlaceholders(Dir::VERT);
    fitExtensions(Dir::VERT);
    movePlaceholders(Dir::HORZ);

    return total + totalMovement(graph);
}

void OneDimensionalComponentsCompaction::addExtensionNodes(const std::vector<Placeholder>& list) {
    if (!compactionGraph) return;
    for (const auto& [group, node] : list) {
        if (!group || !node) continue;
        compactionGraph->cNodes.push_back(node);
        group->addCNode(node);
    }
}

void OneDimensionalComponentsCompaction::removeExtensionNodes(const std::vector<Placeholder>& list) {
    if (!compactionGraph) return;
    std::unordered_set<CNode*> gone;
    for (const auto& [group, node] : list) {
        if (!group || !node) continue;
        gone.insert(node);
        group->removeCNode(node);
    }
    removeAll(compactionGraph->cNodes, gone);
}

void OneDimensionalComponentsCompaction::addPlaceholders(Dir dir) {
    if (!compactionGraph || !transformer) return;
    for (Direction direction : directions(dir)) {
        for (const auto& [group, node] : transformer->externalPlaceholder(direction)) {
            if (!node) continue;
            compactionGraph->cNodes.push_back(node);
            // Lists the placeholder's own group, which the compactor moves. The group paired with
            // it in the entry is a different matter: movePlaceholders follows that one's movement.
            if (CGroup* own = node->cGroup) {
                // Only this pass's movement counts towards the pass's total.
                own->delta = 0.0;
                own->deltaNormalized = 0.0;
                compactionGraph->cGroups.push_back(own);
            }
        }
    }
}

// Undoes addPlaceholders and must walk the same directions, or guests would stay listed in the
// next half pass.
void OneDimensionalComponentsCompaction::removePlaceholders(Dir dir) {
    if (!compactionGraph || !transformer) return;
    std::unordered_set<CNode*> goneNodes;
    std::unordered_set<CGroup*> goneGroups;
    for (Direction direction : directions(dir)) {
        for (const auto& [group, node] : transformer->externalPlaceholder(direction)) {
            if (!node) continue;
            goneNodes.insert(node);
            if (node->cGroup) goneGroups.insert(node->cGroup);
        }
    }
    removeAll(compactionGraph->cNodes, goneNodes);
    removeAll(compactionGraph->cGroups, goneGroups);
}

// Puts left or upper extensions back at the edge recorded before compaction and keeps the extent
// along the given axis at 1 or more, so a width of 0.4 becomes 1.
void OneDimensionalComponentsCompaction::fitExtensions(Dir dir) {
    if (!compactionGraph || !transformer || !topLeft) return;
    for (const auto& [direction, node] : transformer->externalExtensions()) {
        VazRectangle& box = node->hitbox;
        if (dir == Dir::VERT) {
            if (direction == Direction::UP) box.y = topLeft->y;
            if (direction == Direction::UP || direction == Direction::DOWN) box.height = std::max(box.height, 1.0);
        } else {
            if (direction == Direction::LEFT) box.x = topLeft->x;
            if (direction == Direction::LEFT || direction == Direction::RIGHT) box.width = std::max(box.width, 1.0);
        }
    }
}

// The argument names the placeholders to shift, but the shift is the other axis's movement: after
// a horizontal half pass with a deltaNormalized of -12, an UP placeholder at x 50 goes to 38 and
// keeps its y.
void OneDimensionalComponentsCompaction::movePlaceholders(Dir dir) {
    if (!compactionGraph || !transformer) return;
    for (Direction direction : directions(dir)) {
        for (const auto& [group, node] : transformer->externalPlaceholder(direction)) {
            if (!group || !node) continue;
            if (direction == Direction::RIGHT || direction == Direction::LEFT) {
                node->hitbox.y += group->deltaNormalized;
            } else {
                node->hitbox.x += group->deltaNormalized;
            }
        }
    }
}

// With a global offset of (10, 5) and a component offset of (4, -2), the result is (6, 7).
KVector OneDimensionalComponentsCompaction::getOffset(const InternalComponent& component) const {
    if (!transformer) return {};
    KVector offset = transformer->getGlobalOffset();
    return offset.sub(transformer->getOffset(component));
}

KVector OneDimensionalComponentsCompaction::getGraphSize() const {
    return transformer ? transformer->getGraphSize() : KVector();
}

}  // namespace kavel::layered::components
