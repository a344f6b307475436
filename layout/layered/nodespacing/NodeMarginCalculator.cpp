// Margins from a bounding box grown by everything that is included.
#include "layout/layered/nodespacing/NodeMarginCalculator.h"

#include <algorithm>

#include "layout/core/Cancellation.h"
#include "layout/engine/CoreOptions.h"

namespace kavel::layered::nodespacing {

// Finds a margin by starting with the node's own rectangle, enlarging it by each included element
// and measuring how far the result sticks out on each side. Everything is computed in the
// coordinates of the node's position, so the relative positions of labels and ports are added to
// it. Node, port and label positions and sizes must therefore be settled before process runs. End
// labels of edges are treated differently: their stored positions are not read, and
// computeLabelBox works out a place for them from the spacing. That spacing is 0 when the graph
// does not set it.
double NodeMarginCalculator::graphLabelSpacing() const {
    return adapter->propertyValueOf(CoreOptions::SPACING_LABEL_NODE).as<double>().value_or(0.0);
}

void NodeMarginCalculator::process() {
    // The spacing belongs to the graph, so one lookup serves all nodes.
    double spacing = graphLabelSpacing();
    for (const auto& node : adapter->nodes()) {
        cancellationPoint();
        process(*node, spacing);
    }
}

void NodeMarginCalculator::process(NodeAdapter& node) {
    process(node, graphLabelSpacing());
}

void NodeMarginCalculator::process(NodeAdapter& node, double spacing) {
    KVector position = node.position();
    KVector size = node.size();
    VazRectangle box(position.x, position.y, size.x, size.y);

    if (includeLabels) {
        for (const auto& label : node.labels()) {
            const KVector& p = label->position();
            const KVector& s = label->size();
            box.enlargeToInclude(VazRectangle(position.x + p.x, position.y + p.y, s.x, s.y));
        }
    }
    for (const auto& port : node.ports()) {
        double px = position.x + port->position().x;
        double py = position.y + port->position().y;
        if (includePorts) box.enlargeToInclude(VazRectangle(px, py, port->size().x, port->size().y));
        if (includePortLabels) {
            for (const auto& label : port->labels()) {
                const KVector& p = label->position();
                const KVector& s = label->size();
                // A port label is positioned relative to its port, so both offsets add up: with
                // the node at x 100, the port at 30 and the label at 5, the box starts at 135.
                box.enlargeToInclude(VazRectangle(px + p.x, py + p.y, s.x, s.y));
            }
        }
        if (includeEdgeHeadTailLabels) {
            // Starting at minus one spacing cancels the surplus gap, as each label adds its size
            // plus one spacing. Widths 20 and 30 with spacing 5 give -5 + 25 + 35 = 55, which is
            // 20 + 5 + 30.
            KVector portLabelSpace(-spacing, -spacing);
            auto placement = node.propertyOf<PortLabelPlacementSet>(CoreOptions::PORT_LABELS_PLACEMENT);
            if (placement && placement->contains(PortLabelPlacement::outside)) {
                for (const auto& label : port->labels()) {
                    portLabelSpace.x += label->size().x + spacing;
                    portLabelSpace.y += label->size().y + spacing;
                }
            }
            // When no outside label was added the sum is still minus the spacing; it must count as
            // no room at all.
            portLabelSpace.x = std::max(portLabelSpace.x, 0.0);
            portLabelSpace.y = std::max(portLabelSpace.y, 0.0);
            processEdgeHeadTailLabels(box, port->outgoingEdges(), port->incomingEdges(), node, port.get(),
                                      portLabelSpace, spacing);
        }
    }
    if (includeEdgeHeadTailLabels) {
        // The null port makes computeLabelBox place these labels beside the node itself, where no
        // port label room applies.
        processEdgeHeadTailLabels(box, node.outgoingEdges(), node.incomingEdges(), node, nullptr, std::nullopt,
                                  spacing);
    }

    // Starts from a copy of the current margin, but all four sides are overwritten. For a node at
    // x 100 with width 50 and a box from 90 to 170, left becomes 10 and right 20.
    VazMargin margin = node.margin();
    margin.top = std::max(0.0, position.y - box.y);
    margin.bottom = std::max(0.0, box.y + box.height - (position.y + size.y));
    margin.left = std::max(0.0, position.x - box.x);
    margin.right = std::max(0.0, box.x + box.width - (position.x + size.x));
    node.setMargin(margin);
}

void NodeMarginCalculator::processEdgeHeadTailLabels(VazRectangle& boundingBox,
                                                     const std::vector<std::shared_ptr<EdgeAdapter>>& outgoing,
                                                     const std::vector<std::shared_ptr<EdgeAdapter>>& incoming,
                                                     NodeAdapter& node, PortAdapter* port,
                                                     const std::optional<KVector>& portLabelSpace,
                                                     double labelSpacing) {
    auto include = [&](const std::vector<std::shared_ptr<EdgeAdapter>>& edges, EdgeLabelPlacement wanted,
                       bool incomingEdge) {
        for (const auto& edge : edges) {
            for (const auto& label : edge->labels()) {
                auto placement = label->propertyOf<EdgeLabelPlacement>(CoreOptions::EDGE_LABELS_PLACEMENT);
                // An absent placement compares unequal to the wanted one, so a label without a
                // placement is skipped.
                if (placement != wanted) continue;
                VazRectangle labelBox;
                computeLabelBox(labelBox, *label, incomingEdge, node, port, portLabelSpace, labelSpacing);
                boundingBox.enlargeToInclude(labelBox);
            }
        }
    };
    // Only the end of an edge that touches this node counts: the tail of an outgoing edge and the
    // head of an incoming one.
    include(outgoing, EdgeLabelPlacement::tail, false);
    include(incoming, EdgeLabelPlacement::head, true);
}

void NodeMarginCalculator::computeLabelBox(VazRectangle& labelBox, LabelAdapter& label, bool incomingEdge,
                                           NodeAdapter& node, PortAdapter* port,
                                           const std::optional<KVector>& portLabelSpace, double labelSpacing) {
    const KVector& nodePosition = node.position();
    const KVector& nodeSize = node.size();
    const KVector& labelSize = label.size();
    double s = labelSpacing;
    double sx = portLabelSpace ? portLabelSpace->x : 0;
    double sy = portLabelSpace ? portLabelSpace->y : 0;
    double x = nodePosition.x;
    double y = nodePosition.y;
    // With a port, its side alone decides the place and incomingEdge is ignored. The label keeps
    // one spacing to the port labels' room and that room one spacing to the port.
    if (port) {
        const KVector& portPosition = port->position();
        const KVector& portSize = port->size();
        x += portPosition.x;
        y += portPosition.y;
        switch (port->side()) {
            case PortSide::NORTH:
                x += portSize.x + s;
                // The box position is its top left corner, so the label's own height is subtracted
                // too. With room 15, spacing 5 and label height 12 the top lies 37 above the port
                // and the bottom 25 above it.
                y -= sy + 2 * s + labelSize.y;
                break;
            case PortSide::SOUTH:
                x += portSize.x + s;
                y += portSize.y + s + sy + s;
                break;
            case PortSide::WEST:
                x -= sx + 2 * s + labelSize.x;
                break;
            // Covers the east side and also a port without a side. As in the west, y stays at the
            // port's top.
            default:
                x += portSize.x + s + sx + s;
                break;
        }
    } else if (incomingEdge) {
        // Without a port, incoming labels go left of the node and outgoing ones right of it, both
        // level with its top.
        x -= labelSize.x + s;
    } else {
        x += nodeSize.x + s;
    }
    labelBox.setRect(x, y, labelSize.x, labelSize.y);
}

}  // namespace kavel::layered::nodespacing
