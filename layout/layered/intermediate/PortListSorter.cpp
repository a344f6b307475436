/*
 * Sorts the port list of each node in a layered graph in place, choosing the comparison by the
 * node's port constraints. Nodes with fixed order, ratio or position get one sort by side and then
 * by index or position. Side-fixed nodes are grouped by side, have their south and west runs
 * reversed, and may then be sorted by edge count. The steps build on each other: the reversal and
 * the degree sort both expect a list already grouped by side, and the side cache is rebuilt last.
 * Nodes with other constraints keep their list order.
 */
#include "layout/layered/intermediate/PortListSorter.h"

#include <utility>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/graph/LayeredNodeWalk.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/p3order/StableSort.h"

namespace kavel::layered::intermediate {

using options::InternalProperties;
using options::LayeredOptions;
using options::PortSortingStrategy;

namespace {

// Reduces the comparison to a sign, because a plain difference would lose its fraction when
// converted to an integer: 10.2 against 10.6 gives -1, not 0.
int ascending(double a, double b) {
    if (a < b) return -1;
    if (a > b) return 1;
    return 0;
}

// The grouping rests on the numeric order of the PortSide enumerators, so renumbering them would
// reorder the sorted lists.
int sideOrdinal(const LPort* port) {
    return static_cast<int>(port->getSide());
}

std::int64_t unreversedCount(const std::vector<LEdge*>& edges) {
    std::int64_t count = 0;
    for (const LEdge* edge : edges) {
        // An edge on which the property is unset counts as not reversed, since an empty value also
        // differs from true.
        if (edge->typedValue(InternalProperties::REVERSED) != true) ++count;
    }
    return count;
}

// The side-grouped list's block of side S is reversed in place; both walks
// stop at the last index, so the last port never takes part.
void reverseSideBlock(std::vector<LPort*>& ports, PortSide side) {
    // The subtraction would wrap around on an empty list, so callers must pass at least one port;
    // process() asks for two.
    const std::size_t last = ports.size() - 1;
    const int ordinal = static_cast<int>(side);
    std::size_t low = 0;
    while (low < last && sideOrdinal(ports[low]) < ordinal) ++low;
    // With sides north, south, south, south, west, the south call finds low 1 and high 4, and
    // entries 1 and 3 change places.
    std::size_t high = low;
    while (high < last && sideOrdinal(ports[high]) <= ordinal) ++high;
    PortListSorter::reverseRange(ports, low, high);
}

template <class Compare>
void sortPorts(std::vector<LPort*>& ports, std::vector<LPort*>& buffer, Compare compare) {
    // A tie is not "less", so the stable sort leaves tied ports in their list order.
    p3order::stableSort(ports, buffer, [&compare](const LPort* a, const LPort* b) { return compare(a, b) < 0; });
}

}  // namespace

void PortListSorter::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("Port order processing", 1);
    const bool byDegree = graph.typedValue(LayeredOptions::PORT_SORTING_STRATEGY) == PortSortingStrategy::PORT_DEGREE;
    std::vector<LPort*> buffer;
    forEachLayeredNode(graph, [&](LNode* node) {
        std::vector<LPort*>& ports = node->ports();
        const auto constraints = node->typedValue(LayeredOptions::PORT_CONSTRAINTS);
        if (constraints == PortConstraints::fixedOrder || constraints == PortConstraints::fixedRatio ||
            constraints == PortConstraints::fixedPos) {
            sortPorts(ports, buffer, compareBySideThenPorts);
        } else if (constraints == PortConstraints::fixedSide) {
            // Ports of one side tie here and keep their relative order, which the reversals then
            // turn round for south and west.
            sortPorts(ports, buffer, compareBySide);
            if (ports.size() >= 2) {
                reverseSideBlock(ports, PortSide::SOUTH);
                reverseSideBlock(ports, PortSide::WEST);
            }
            // This comparison ties ports of different sides, so it cannot group them itself and
            // relies on the grouping made above.
            if (byDegree) sortPorts(ports, buffer, compareByDegree);
        }
        // Has to follow the last reordering, or the cached sides would no longer match the list.
        node->cachePortSides();
    });
    monitor.finishTask();
}

std::int64_t PortListSorter::compareBySide(const LPort* a, const LPort* b) {
    return sideOrdinal(a) - sideOrdinal(b);
}

std::int64_t PortListSorter::comparePorts(const LPort* a, const LPort* b) {
    if (a->getSide() != b->getSide()) return 0;
    // Only the owner of a is asked, so both ports must belong to the same node. A port without an
    // owner ties.
    const LNode* owner = a->getNode();
    const PortConstraints constraints =
        owner ? owner->typedValue(LayeredOptions::PORT_CONSTRAINTS).value_or(PortConstraints::undefined)
              : PortConstraints::undefined;
    switch (constraints) {
        case PortConstraints::fixedOrder: {
            const auto ia = a->typedValue(LayeredOptions::PORT_INDEX);
            const auto ib = b->typedValue(LayeredOptions::PORT_INDEX);
            // A missing index on either port, or two equal ones, leaves the decision to the
            // positions.
            if (ia && ib && *ia != *ib) return static_cast<std::int64_t>(*ia) - static_cast<std::int64_t>(*ib);
            [[fallthrough]];
        }
        case PortConstraints::fixedRatio:
        case PortConstraints::fixedPos:
            switch (a->getSide()) {
                case PortSide::NORTH:
                    return ascending(a->position().x, b->position().x);
                case PortSide::EAST:
                    return ascending(a->position().y, b->position().y);
                case PortSide::SOUTH:
                    // Clockwise, south runs right to left and west bottom to top, hence the
                    // swapped arguments: for x 10 against 30 the result is 1, so the port at 30
                    // comes first.
                    return ascending(b->position().x, a->position().x);
                case PortSide::WEST:
                    return ascending(b->position().y, a->position().y);
                case PortSide::UNDEFINED:
                    return 0;
            }
            return 0;
        default:
            return 0;
    }
}

std::int64_t PortListSorter::compareBySideThenPorts(const LPort* a, const LPort* b) {
    const std::int64_t bySide = compareBySide(a, b);
    return bySide != 0 ? bySide : comparePorts(a, b);
}

std::int64_t PortListSorter::compareByDegree(const LPort* a, const LPort* b) {
    if (a->getSide() != b->getSide()) return 0;
    switch (a->getSide()) {
        case PortSide::WEST:
            return unreversedCount(a->incomingEdges()) - unreversedCount(b->incomingEdges());
        case PortSide::EAST:
            // With three counted edges on a and one on b this gives 1 - 3 = -2, so a goes first.
            return unreversedCount(b->outgoingEdges()) - unreversedCount(a->outgoingEdges());
        default:
            return 0;
    }
}

void PortListSorter::reverseRange(std::vector<LPort*>& ports, std::size_t low, std::size_t high) {
    if (low + 2 >= high) return;
    // The range excludes high, so the last port swapped is at high - 1; with an odd count the
    // middle one stays put.
    for (std::size_t i = 0; i < (high - low) / 2; ++i) std::swap(ports[low + i], ports[high - 1 - i]);
}

}  // namespace kavel::layered::intermediate
