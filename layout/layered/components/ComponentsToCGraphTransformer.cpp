/*
 * Builds compaction nodes from the rectangles of the components and reads the compacted result
 * back. transform makes the graph and fills the lookup maps and the extension and placeholder
 * lists; compaction is then expected to move the hitboxes, and applyLayout copies those into the
 * hull rectangles and derives the global offset and size. getOffset has a real movement to report
 * only after that. The nodes point into the components' own rectangles, so the components must
 * stay alive and their rectangle lists must not be resized in between.
 */
#include "layout/layered/components/ComponentsToCGraphTransformer.h"

#include <algorithm>
#include <limits>

#include "layout/layered/components/ComponentsCompactor.h"

namespace kavel::layered::components {

using compaction::CGraph;
using compaction::CGroup;
using compaction::CNode;

std::shared_ptr<CGraph> ComponentsToCGraphTransformer::transform(InternalConnectedComponents& components) {
    cGraph_ =
        std::make_shared<CGraph>(EnumSet<Direction>{Direction::LEFT, Direction::RIGHT, Direction::UP, Direction::DOWN});
    CGraph& graph = *cGraph_;

    for (const auto& owned : components.components) {
        InternalComponent& component = *owned;
        CGroup* group = graph.makeGroup();
        graph.cGroups.push_back(group);
        const PortSideSet sides = component.externalExtensionSides();

        for (VazRectangle& rect : component.rectilinearConvexHull) {
            CRectNode* node = graph.makeNode<CRectNode>(rect, spacing);
            setLock(*node, sides);
            // The first hull rectangle stands for the whole component: its group moves rigidly, so
            // the shift of one rectangle is the shift of all. A component with an empty hull gets
            // no entry, and getOffset then answers (0, 0).
            if (!oldPosition_.count(&component)) {
                oldPosition_[&component] = KVector(rect.x, rect.y);
                offsets_[&component] = node;
            }
            graph.cNodes.push_back(node);
            group->addCNode(node);
        }

        for (InternalUnionExternalExtension& extension : component.externalExtensions) {
            const Direction direction = ComponentsCompactor::directionOfSide(extension.side);
            CRectNode* node = graph.makeNode<CRectNode>(extension.extensionRect, spacing);
            // The extension stays out of the graph and out of the group; it
            // only names the component's group, with which the compaction
            // lets it move across its own direction.
            node->cGroup = group;
            const ExtensionKey key(&component, extension.side);
            // A second extension on the same side replaces the entry in place, so the list keeps
            // one entry per component and side and the indices already stored stay valid.
            if (auto it = extensionIndex_.find(key); it != extensionIndex_.end()) {
                externalExtensions_[it->second] = {direction, node};
            } else {
                extensionIndex_.emplace(key, externalExtensions_.size());
                externalExtensions_.emplace_back(direction, node);
            }
            setLock(*node, sides);

            if (extension.placeholderRect) {
                // The placeholder keeps a fixed spacing of 1.0 instead of the component spacing.
                // It sits in a group of its own, which is not added to the graph's groups; the
                // list entry pairs it with the component's group.
                CRectNode* placeholder = graph.makeNode<CRectNode>(*extension.placeholderRect, 1.0);
                setLock(*placeholder, sides);
                CGroup* own = graph.makeGroup();
                own->addCNode(placeholder);
                externalPlaceholder_[static_cast<std::size_t>(direction)].emplace_back(group, placeholder);
            }
        }
    }
    return cGraph_;
}

void ComponentsToCGraphTransformer::setLock(CNode& node, PortSideSet sides) {
    if (sides.contains(PortSide::UNDEFINED)) return;
    const bool north = sides.contains(PortSide::NORTH);
    const bool east = sides.contains(PortSide::EAST);
    const bool south = sides.contains(PortSide::SOUTH);
    const bool west = sides.contains(PortSide::WEST);
    // One side, or two neighbouring sides, leave free the directions that
    // point away from them; opposite sides and three or four sides lock all.
    if (sides.size() > 2 || (north && south) || (east && west)) {
        node.lock.set(true, true, true, true);
        return;
    }
    // The flags negate east, west, south and north in that order: a component on the east and
    // south sides gets (false, true, false, true).
    node.lock.set(!east, !west, !south, !north);
}

// Call it once per transform: the lists are emptied at the end, so a repeated call would compute
// the bounds from the placeholders alone, or reset them.
void ComponentsToCGraphTransformer::applyLayout() {
    if (!cGraph_) return;
    CGraph& graph = *cGraph_;
    for (CNode* node : graph.cNodes) node->applyElementPosition();

    constexpr double kMax = std::numeric_limits<double>::max();
    KVector topLeft(kMax, kMax);
    KVector bottomRight(-kMax, -kMax);
    bool any = false;
    auto include = [&](const CNode& node) {
        const VazRectangle& box = node.hitbox;
        topLeft.set(std::min(topLeft.x, box.x), std::min(topLeft.y, box.y));
        bottomRight.set(std::max(bottomRight.x, box.x + box.width), std::max(bottomRight.y, box.y + box.height));
        any = true;
    };
    for (const CNode* node : graph.cNodes) include(*node);
    // Placeholders are not in the graph's node list, so they are added here to make the drawing
    // reach its border; extension nodes do not count towards the bounds.
    for (const auto& list : externalPlaceholder_) {
        for (const Placeholder& placeholder : list) include(*placeholder.second);
    }
    if (any) {
        // Bounds from (-20, 5) to (80, 45) give an offset of (20, -5) and a size of 100 by 40.
        globalOffset_ = KVector(-topLeft.x, -topLeft.y);
        graphSize_ = KVector(bottomRight.x - topLeft.x, bottomRight.y - topLeft.y);
    } else {
        // Nothing to bound: no shift and no size, not the extremes of the
        // number range.
        globalOffset_.reset();
        graphSize_.reset();
    }
    graph.cGroups.clear();
    graph.cNodes.clear();
}

KVector ComponentsToCGraphTransformer::getOffset(const InternalComponent& component) const {
    auto old = oldPosition_.find(&component);
    auto node = offsets_.find(&component);
    if (old == oldPosition_.end() || node == offsets_.end()) return {};
    // The rectangle holds its new place once applyLayout has run: a move from x = 30 to x = 10
    // yields +20, so movement to the left or up is positive.
    return {old->second.x - node->second->rect->x, old->second.y - node->second->rect->y};
}

}  // namespace kavel::layered::components
