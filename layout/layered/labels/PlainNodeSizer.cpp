// Port placement of plain nodes without the cell system. Every number here
// is the one the general sizing computes for such a node, by the same
// expressions in the same order: a plain node's cells hold no labels, so
// their minimum sizes across the sides are zero, the node keeps its size,
// and only the paddings, the port sizes and the spacings reach the ports.
#include "layout/layered/labels/PlainNodeSizer.h"

#include <algorithm>
#include <cstddef>

#include "layout/engine/CoreOptions.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/nodespacing/PortPlacementCalculator.h"

namespace kavel::layered::intermediate {

namespace {

using O = CoreOptions;

constexpr PortSide kSides[] = {PortSide::NORTH, PortSide::EAST, PortSide::SOUTH, PortSide::WEST};

bool alongX(PortSide side) {
    return side == PortSide::NORTH || side == PortSide::SOUTH;
}

// The ports of one side in the order the node's sizing walks them: north and
// east in list order, south and west against it.
template <class F>
void eachPortOf(const std::vector<LPort*>& ports, PortSide side, F&& f) {
    if (side == PortSide::NORTH || side == PortSide::EAST) {
        for (LPort* port : ports) {
            if (port->getSide() == side) f(*port);
        }
    } else {
        for (auto it = ports.rbegin(); it != ports.rend(); ++it) {
            if ((*it)->getSide() == side) f(**it);
        }
    }
}

PortAlignment alignmentOf(const LNode& node, PortSide side) {
    const IProperty* key = nodespacing::PortPlacementCalculator::portAlignmentKey(side);
    if (key && node.containsProperty(*key)) {
        if (auto alignment = node.propertyValue(*key).as<PortAlignment>()) return *alignment;
    }
    return node.propertyValue(O::PORT_ALIGNMENT_DEFAULT).as<PortAlignment>().value_or(PortAlignment::begin);
}

double borderOffsetOf(const LPort& port) {
    if (!port.containsProperty(O::PORT_BORDER_OFFSET)) return 0.0;
    return port.propertyValue(O::PORT_BORDER_OFFSET).as<double>().value_or(0.0);
}

double horizontalPortY(const LPort& port) {
    double b = borderOffsetOf(port);
    if (port.getSide() == PortSide::NORTH) return -port.size().y - b;
    return b;
}

double verticalPortX(const LPort& port, double nodeWidth) {
    double b = borderOffsetOf(port);
    if (port.getSide() == PortSide::WEST) return -port.size().x - b;
    return nodeWidth + b;
}

// The node's padding for ports drawn into it, grown side by side as the
// general sizing grows it.
struct Padding {
    double top = 0;
    double right = 0;
    double bottom = 0;
    double left = 0;
};

// One side's cell of port room: its paddings along the side, the room its
// ports ask for, its place along the side and the ports' alignment.
struct SideCell {
    std::size_t count = 0;
    double padBefore = 0;
    double padAfter = 0;
    double needed = 0;
    double start = 0;
    double length = 0;
    PortAlignment alignment = PortAlignment::begin;
};

}  // namespace

PlainNodeSizer::PlainNodeSizer(const LGraph& graph) : graph_(&graph), graphSpacings_(read(graph, nullptr)) {}

PlainNodeSizer::Spacings PlainNodeSizer::read(const LGraph& graph, const LNode* node) {
    // A node's individual spacing wins over the graph's value.
    auto value = [&](const IProperty& key) -> Value {
        if (node && node->containsProperty(O::SPACING_INDIVIDUAL)) {
            Value entry = node->propertyValue(O::SPACING_INDIVIDUAL);
            const auto* holder = dynamic_cast<const IPropertyHolder*>(entry.objectValue());
            if (holder && holder->containsProperty(key)) return holder->propertyValue(key);
        }
        return graph.propertyValue(key);
    };
    Spacings s;
    s.portPort = value(O::SPACING_PORT_PORT).as<double>().value_or(0.0);
    s.portLabelVertical = value(O::SPACING_LABEL_PORT_VERTICAL).as<double>().value_or(0.0);
    s.labelCell = 2 * value(O::SPACING_LABEL_LABEL).as<double>().value_or(0.0);
    s.surroundingPorts = value(O::SPACING_PORTS_SURROUNDING).as<VazMargin>().value_or(VazMargin());
    return s;
}

bool PlainNodeSizer::applies(const LNode& node) {
    if (!node.labels().empty()) return false;
    for (const LPort* port : node.ports()) {
        if (port->getSide() != PortSide::UNDEFINED && !port->labels().empty()) return false;
    }
    if (!node.propertyValue(O::NODE_SIZE_CONSTRAINTS).as<SizeConstraintSet>().value_or(SizeConstraintSet()).empty()) {
        return false;
    }
    return !node.propertyValue(O::NODE_SIZE_OPTIONS)
                .as<SizeOptionsSet>()
                .value_or(SizeOptionsSet())
                .contains(SizeOptions::computePadding);
}

void PlainNodeSizer::size(LNode& node) const {
    const std::vector<LPort*>& ports = node.ports();
    // Sided ports are numbered in list order; the rest keep their ids.
    int volatileId = 0;
    for (LPort* port : ports) {
        if (port->getSide() != PortSide::UNDEFINED) port->id = volatileId++;
    }
    if (volatileId == 0) return;
    const KVector nodeSize = node.size();
    PortConstraints constraints =
        node.propertyValue(O::PORT_CONSTRAINTS).as<PortConstraints>().value_or(PortConstraints::free);

    if (constraints == PortConstraints::fixedRatio || constraints == PortConstraints::fixedPos) {
        // Placed by the node's size alone; south ports are moved down by the
        // height after their first place.
        bool ratio = constraints == PortConstraints::fixedRatio;
        for (LPort* port : ports) {
            PortSide side = port->getSide();
            if (side == PortSide::UNDEFINED) continue;
            KVector& position = port->position();
            double r = ratio ? port->propertyValue(nodespacing::PortPlacementCalculator::PORT_RATIO_OR_POSITION)
                                   .as<double>()
                                   .value_or(0.0)
                             : 0.0;
            if (alongX(side)) {
                if (ratio) position.x = r * nodeSize.x;
                position.y = horizontalPortY(*port);
                if (side == PortSide::SOUTH) position.y += nodeSize.y;
            } else {
                position.x = verticalPortX(*port, nodeSize.x);
                if (ratio) position.y = r * nodeSize.y;
            }
        }
        return;
    }

    Spacings individual;
    bool ownSpacings = node.containsProperty(O::SPACING_INDIVIDUAL);
    if (ownSpacings) individual = read(*graph_, &node);
    const Spacings& s = ownSpacings ? individual : graphSpacings_;

    // The node's padding for ports with a negative border offset and, while
    // port labels have no placement, for ports that reach into the node.
    PortLabelPlacementSet placement =
        node.propertyValue(O::PORT_LABELS_PLACEMENT).as<PortLabelPlacementSet>().value_or(PortLabelPlacementSet());
    bool fixedLabels =
        !placement.contains(PortLabelPlacement::inside) && !placement.contains(PortLabelPlacement::outside);
    bool asymmetrical = false;
    if (node.containsProperty(O::NODE_SIZE_OPTIONS)) {
        auto own = node.propertyValue(O::NODE_SIZE_OPTIONS).as<SizeOptionsSet>();
        asymmetrical = own && own->contains(SizeOptions::asymmetrical);
    }
    Padding p;
    SideCell cells[5];
    for (PortSide side : kSides) {
        SideCell& cell = cells[static_cast<int>(side)];
        bool acrossY = alongX(side);
        eachPortOf(ports, side, [&](LPort& port) {
            ++cell.count;
            double o = borderOffsetOf(port);
            nodespacing::PortPlacementCalculator::padForSunkPort(p, side, o);
            if (!fixedLabels) return;
            double length = acrossY ? port.size().y : port.size().x;
            double e = 0;
            e = std::max(e, length + o);
            nodespacing::PortPlacementCalculator::padForFixedLabelPort(p, side, e, o, asymmetrical);
        });
    }

    // Each side's cell: its paddings along the side and the room its ports
    // ask for. The north and south cells keep the vertical port label
    // spacing inside, whether they hold ports or not.
    for (PortSide side : kSides) {
        SideCell& cell = cells[static_cast<int>(side)];
        if (cell.count == 0) continue;
        bool x = alongX(side);
        cell.padBefore = x ? s.surroundingPorts.left : s.surroundingPorts.top;
        cell.padAfter = x ? s.surroundingPorts.right : s.surroundingPorts.bottom;
        double sum = 0;
        eachPortOf(ports, side, [&](LPort& port) { sum += 0.0 + (x ? port.size().x : port.size().y) + 0.0; });
        if (cell.count > 1) sum += s.portPort * static_cast<double>(cell.count - 1);
        cell.alignment = alignmentOf(node, side);
        if (cell.alignment == PortAlignment::distributed) sum += 2 * s.portPort;
        cell.needed = sum;
    }
    double northTop = 0;
    double southBottom = 0;
    if (s.portLabelVertical >= 0) {
        northTop = s.portLabelVertical;
        southBottom = s.portLabelVertical;
    }

    // Across the width the north and south cells span the node less its
    // padding.
    for (PortSide side : {PortSide::NORTH, PortSide::SOUTH}) {
        SideCell& cell = cells[static_cast<int>(side)];
        cell.start = 0.0 + p.left;
        cell.length = nodeSize.x - p.left - p.right;
    }

    // The east and west cells give up the room of the north and south
    // cells and the gap between cells.
    SideCell& east = cells[static_cast<int>(PortSide::EAST)];
    SideCell& west = cells[static_cast<int>(PortSide::WEST)];
    double northHeight = 0.0 + northTop + 0.0;
    double southHeight = 0.0 + 0.0 + southBottom;
    double topInset = p.top + northHeight + s.labelCell;
    double bottomInset = p.bottom + southHeight + s.labelCell;
    double newTop = std::max({0.0, east.padBefore - topInset, west.padBefore - topInset});
    double newBottom = std::max({0.0, east.padAfter - bottomInset, west.padAfter - bottomInset});
    east.padBefore = west.padBefore = newTop;
    east.padAfter = west.padAfter = newBottom;

    // The middle row spans the height less the padding, centred over it
    // where that is negative.
    double free = nodeSize.y - p.top - p.bottom;
    double center = std::max(0.0, free);
    double freeStart = 0.0 + p.top + 0.0;
    double centerStart = freeStart - (center - free) / 2;
    for (SideCell* cell : {&east, &west}) {
        cell->start = centerStart + 0.0;
        cell->length = center - 0.0 - 0.0;
    }

    bool overhang = node.propertyValue(O::NODE_SIZE_OPTIONS)
                        .as<SizeOptionsSet>()
                        .value_or(SizeOptionsSet())
                        .contains(SizeOptions::portsOverhang);
    for (PortSide side : {PortSide::NORTH, PortSide::SOUTH, PortSide::EAST, PortSide::WEST}) {
        const SideCell& cell = cells[static_cast<int>(side)];
        if (cell.count == 0) continue;
        bool x = alongX(side);
        const auto run = nodespacing::PortPlacementCalculator::portRun(
            cell.alignment, cell.count, cell.start + cell.padBefore, cell.length - cell.padBefore - cell.padAfter,
            cell.needed, s.portPort, overhang);
        double position = run.position;
        const double spacing = run.spacing;

        eachPortOf(ports, side, [&](LPort& port) {
            double before = 0.0;
            KVector& at = port.position();
            if (x) {
                at.x = position + before;
                at.y = horizontalPortY(port);
                if (side == PortSide::SOUTH) at.y += nodeSize.y;
            } else {
                at.x = verticalPortX(port, nodeSize.x);
                at.y = position + before;
            }
            position += before + (x ? port.size().x : port.size().y) + 0.0 + spacing;
        });
    }
}

}  // namespace kavel::layered::intermediate
