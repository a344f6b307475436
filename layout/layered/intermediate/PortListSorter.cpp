#include "layout/layered/intermediate/PortListSorter.h"

#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel::layered::intermediate {

using options::LayeredOptions;

namespace {

int ascending(double a, double b) {
    if (a < b) return -1;
    if (a > b) return 1;
    return 0;
}

}  // namespace

std::int64_t PortListSorter::comparePorts(const LPort* a, const LPort* b) {
    if (a->getSide() != b->getSide()) return 0;
    const LNode* owner = a->getNode();
    const PortConstraints constraints =
        owner ? owner->typedValue(LayeredOptions::PORT_CONSTRAINTS).value_or(PortConstraints::undefined)
              : PortConstraints::undefined;
    switch (constraints) {
        case PortConstraints::fixedOrder: {
            const auto ia = a->typedValue(LayeredOptions::PORT_INDEX);
            const auto ib = b->typedValue(LayeredOptions::PORT_INDEX);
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

}  // namespace kavel::layered::intermediate
