/*
 * Turns an element's integer model order into the number it is compared by, adding offset times
 * its group id when the graph enforces group order. Both elements must carry integer group ids
 * from the enforced list, so asking again with the two swapped passes or fails the same test and
 * the two numbers stay comparable.
 */
#include "layout/layered/intermediate/preserveorder/CMGroupModelOrderCalculator.h"

#include <algorithm>
#include <vector>

#include "layout/layered/graph/LGraph.h"
#include "layout/layered/options/IntegerListOption.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel::layered::intermediate::preserveorder {

using options::GroupOrderStrategy;
using options::InternalProperties;
using options::LayeredOptions;

namespace {

std::vector<std::int64_t> enforcedGroups(const LGraph& graph) {
    const Value value =
        graph.propertyValue(LayeredOptions::CONSIDER_MODEL_ORDER_GROUP_MODEL_ORDER_CM_ENFORCED_GROUP_ORDERS);
    // A value that cannot be read as an integer list counts as an empty one, so no group is
    // enforced.
    return options::integerListValue(value).value_or(std::vector<std::int64_t>{});
}

}  // namespace

std::int64_t CMGroupModelOrderCalculator::effectiveModelOrder(const LGraphElement& element, const LGraphElement& other,
                                                              const LGraph* graph, std::int64_t offset) {
    const Value stored = element.propertyValue(InternalProperties::MODEL_ORDER);
    if (stored.kind() != ValueKind::Int) return -1;
    const std::int64_t modelOrder = stored.intValue();
    if (!graph || graph->typedValue(LayeredOptions::CONSIDER_MODEL_ORDER_GROUP_MODEL_ORDER_CM_GROUP_ORDER_STRATEGY) !=
                      GroupOrderStrategy::ENFORCED) {
        return modelOrder;
    }
    const auto& key = LayeredOptions::CONSIDER_MODEL_ORDER_GROUP_MODEL_ORDER_CROSSING_MINIMIZATION_ID;
    const Value ga = element.propertyValue(key);
    const Value gb = other.propertyValue(key);
    if (ga.kind() != ValueKind::Int || gb.kind() != ValueKind::Int) return modelOrder;
    const std::vector<std::int64_t> groups = enforcedGroups(*graph);
    const bool bothEnforced = std::find(groups.begin(), groups.end(), ga.intValue()) != groups.end() &&
                              std::find(groups.begin(), groups.end(), gb.intValue()) != groups.end();
    // With offset 10, order 3 in group 2 gives 23 and order 9 in group 1 gives 19, so group 1 goes
    // first despite its larger order.
    return bothEnforced ? modelOrder + offset * ga.intValue() : modelOrder;
}

}  // namespace kavel::layered::intermediate::preserveorder
