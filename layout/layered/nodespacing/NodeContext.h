// The working record of sizing one node: the node's settings, read once, a
// copy of its size that the steps change and write back at the end, its port
// contexts and the cells of its cell system.
//
// The cell tree: nodeContainer stacks the north inside port label cell, the
// middle row and the south inside port label cell; the middle row holds the
// west inside port label cell, the inside node label grid and the east
// inside port label cell.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <memory_resource>
#include <utility>

#include "layout/core/KVector.h"
#include "layout/core/Spacing.h"
#include "layout/engine/CoreEnums.h"
#include "layout/engine/GraphAdapters.h"
#include "layout/layered/nodespacing/AtomicCell.h"
#include "layout/layered/nodespacing/GridContainerCell.h"
#include "layout/layered/nodespacing/LabelCell.h"
#include "layout/layered/nodespacing/NodeLabelLocation.h"
#include "layout/layered/nodespacing/PortContextMultimap.h"
#include "layout/layered/nodespacing/StripContainerCell.h"

namespace kavel::layered::nodespacing {

// One entry per side, indexed by the side: a map would allocate for each of
// the four sides of every node sized. An empty entry is no entry.
template <class T>
class BySide {
public:
    T& operator[](PortSide side) { return entries_[static_cast<std::size_t>(side)]; }
    const T& operator[](PortSide side) const { return entries_[static_cast<std::size_t>(side)]; }
    void erase(PortSide side) { (*this)[side] = T(); }

private:
    std::array<T, static_cast<std::size_t>(PortSide::WEST) + 1> entries_{};
};

class NodeContext {
    // The store of the context's cells and port contexts: sizing a node
    // makes a dozen of them, and they go when the context goes. Declared
    // first, so it outlives every member that points into it.
    alignas(std::max_align_t) std::byte storeBuffer_[4096];
    std::pmr::monotonic_buffer_resource store_{storeBuffer_, sizeof storeBuffer_, std::pmr::new_delete_resource()};

public:
    // The graph is reached through the node where an option is inherited.
    NodeContext(const std::shared_ptr<GraphAdapter>& parentGraph, std::shared_ptr<NodeAdapter> node);
    NodeContext(const NodeContext&) = delete;
    NodeContext& operator=(const NodeContext&) = delete;

    std::shared_ptr<NodeAdapter> node;
    KVector nodeSize;
    bool treatAsCompoundNode = false;
    SizeConstraintSet sizeConstraints;
    SizeOptionsSet sizeOptions;
    PortConstraints portConstraints = PortConstraints::undefined;
    PortLabelPlacementSet portLabelsPlacement;
    bool portLabelsTreatAsGroup = true;
    NodeLabelPlacementSet nodeLabelPlacement;
    VazPadding nodeLabelsPadding;
    double nodeLabelSpacing = 0;
    double labelLabelSpacing = 0;
    double labelCellSpacing = 0;
    double portPortSpacing = 0;
    double portLabelSpacingHorizontal = 0;
    double portLabelSpacingVertical = 0;
    VazMargin surroundingPortMargins;
    bool topdownLayout = false;

    PortContextMultimap portContexts;
    std::shared_ptr<StripContainerCell> nodeContainer;
    std::shared_ptr<StripContainerCell> nodeContainerMiddleRow;
    std::shared_ptr<GridContainerCell> insideNodeLabelContainer;
    BySide<std::shared_ptr<AtomicCell>> insidePortLabelCells;
    BySide<std::shared_ptr<StripContainerCell>> outsideNodeLabelContainers;
    std::map<NodeLabelLocation, std::shared_ptr<LabelCell>> nodeLabelCells;

    // The side's alignment option when the node has one that reads, else the
    // default alignment option, else begin.
    PortAlignment getPortAlignment(PortSide portSide) const;
    void applyNodeSize() { node->writeSize(nodeSize); }

    // The cell of a side, none when there is none.
    AtomicCell* insidePortLabelCell(PortSide side) const;
    std::uint64_t nextPortContextId() { return ++portContextSerial_; }

    // A cell or port context of this node, made in the context's store: it
    // must not outlive the context.
    template <class T, class... Args>
    std::shared_ptr<T> make(Args&&... args) {
        return std::allocate_shared<T>(std::pmr::polymorphic_allocator<T>(&store_), std::forward<Args>(args)...);
    }

private:
    std::uint64_t portContextSerial_ = 0;
};

}  // namespace kavel::layered::nodespacing
