/*
 * Places a node's children in a grid, grows the node around them and draws its edges as straight
 * lines between centres, for one level or for a whole included hierarchy. The levels to cover are
 * collected first, then the edges of all of them are checked, and only then is anything moved, so
 * a rejected edge leaves the geometry as it was. The levels are worked from the deepest up,
 * because the grid cells of a parent depend on the final sizes of its children.
 */
#include "layout/engine/StandInLayeredProvider.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "layout/core/Errors.h"
#include "layout/core/VazUtil.h"
#include "layout/engine/CoreOptions.h"
#include "layout/engine/VazGraphUtil.h"

namespace kavel {

namespace {

void checkEdges(const VazNode& node) {
    for (const auto& edge : node.containedEdges()) {
        if (edge->sources().empty()) throw VazError::runtimeError("Edges must have a source.");
        if (edge->targets().empty()) throw VazError::runtimeError("Edges must have a target.");
        if (edge->isHyperedge()) throw VazError::runtimeError("Hyperedges are not supported.");
    }
}

// Going through absolute positions means the shape need not be a direct child of the container.
KVector centreIn(const VazConnectableShape& shape, const KVector& containerOrigin) {
    KVector p = VazUtil::absolutePosition(shape);
    return {p.x - containerOrigin.x + shape.width() / 2, p.y - containerOrigin.y + shape.height() / 2};
}

void layoutLevel(VazNode& node) {
    auto& children = node.children();
    VazPadding padding = node.getProperty(CoreOptions::PADDING);
    double spacing = node.getProperty(CoreOptions::SPACING_NODE_NODE);
    std::size_t n = children.size();
    // Five children give ceil(2.24) = 3 columns and (5 + 2) / 3 = 2 rows, so child 4 lands in
    // column 1 of row 1. Without children this is 0, and the check on n keeps the divisions by it
    // from running.
    auto columns = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(n))));
    double contentWidth = 0, contentHeight = 0;
    if (n > 0) {
        std::size_t rows = (n + columns - 1) / columns;
        std::vector<double> columnWidth(columns, 0.0), rowHeight(rows, 0.0);
        for (std::size_t i = 0; i < n; ++i) {
            columnWidth[i % columns] = std::max(columnWidth[i % columns], children[i]->width());
            rowHeight[i / columns] = std::max(rowHeight[i / columns], children[i]->height());
        }
        std::vector<double> columnX(columns), rowY(rows);
        double x = padding.left;
        for (std::size_t c = 0; c < columns; ++c) {
            columnX[c] = x;
            x += columnWidth[c] + spacing;
        }
        double y = padding.top;
        for (std::size_t r = 0; r < rows; ++r) {
            rowY[r] = y;
            y += rowHeight[r] + spacing;
        }
        for (std::size_t i = 0; i < n; ++i) children[i]->setLocation(columnX[i % columns], rowY[i / columns]);
        // x has moved one spacing past the last column, and y below likewise past the last row;
        // that surplus is not content.
        contentWidth = x - spacing - padding.left;
        contentHeight = y - spacing - padding.top;
    }
    // The node grows to fit but does not shrink, and an empty one still gets room for its padding.
    node.setDimensions(std::max(node.width(), contentWidth + padding.left + padding.right),
                       std::max(node.height(), contentHeight + padding.top + padding.bottom));

    KVector origin = VazUtil::absolutePosition(node);
    for (auto& edge : node.containedEdges()) {
        if (edge->getProperty(CoreOptions::NO_LAYOUT)) continue;
        // Only the first source and target count; checkEdges has already made sure that both
        // exist.
        KVector start = centreIn(*edge->sources().front(), origin);
        KVector end = centreIn(*edge->targets().front(), origin);
        VazEdgeSection* section = VazGraphUtil::primarySection(*edge, true, true);
        section->setStartLocation(start.x, start.y);
        section->setEndLocation(end.x, end.y);
        for (auto& label : edge->labels()) {
            label->setLocation((start.x + end.x) / 2 - label->width() / 2, (start.y + end.y) / 2 - label->height() / 2);
        }
    }
}

}  // namespace

void StandInLayeredProvider::layout(VazNode& layoutGraph, IVazProgressMonitor& progressMonitor) {
    progressMonitor.begin("Layered layout (stand-in)", 1);
    // The levels this run covers, parents before children; laid out in
    // reverse so that every parent sees its children's final sizes.
    std::vector<VazNode*> levels{&layoutGraph};
    if (layoutGraph.getProperty(CoreOptions::HIERARCHY_HANDLING) == HierarchyHandling::includeChildren) {
        // The list grows while it is walked, so it is indexed: push_back may reallocate and would
        // invalidate an iterator.
        for (std::size_t i = 0; i < levels.size(); ++i) {
            for (auto& child : levels[i]->children()) {
                if (child->children().empty()) continue;
                // A separate child is placed as a box of its present size, and its own content is
                // left alone.
                if (child->getProperty(CoreOptions::HIERARCHY_HANDLING) == HierarchyHandling::separateChildren)
                    continue;
                levels.push_back(child.get());
            }
        }
    }
    for (VazNode* level : levels) checkEdges(*level);
    for (auto it = levels.rbegin(); it != levels.rend(); ++it) layoutLevel(**it);
    progressMonitor.done();
}

}  // namespace kavel
