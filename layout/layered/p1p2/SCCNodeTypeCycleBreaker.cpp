/*
 * Chooses the edges to reverse in each strongly connected component by comparing group ids.
 * selectEdgesToReverse reads the two preferred ids from the graph once, then hands each component
 * to chooseEdges with functions that give a node's order value and group id, and gathers the
 * results in revEdges for the base class to turn. Node and graph ids both pass through groupId, so
 * they are compared in the same form.
 */
#include "layout/layered/p1p2/SCCNodeTypeCycleBreaker.h"

#include "layout/layered/graph/LGraph.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel::layered::p1cycles {

using options::LayeredOptions;

Value SCCNodeTypeCycleBreaker::groupId(const IPropertyHolder& holder, const Property<int>& key) {
    if (!holder.containsProperty(key)) return {};
    // The integer reading comes first; the raw value is used when there is none and its kind is
    // listed below.
    if (std::optional<int> id = holder.typedValue(key)) return Value::integer(*id);
    Value raw = holder.propertyValue(key);
    switch (raw.kind()) {
        case ValueKind::Bool:
        case ValueKind::Int:
        case ValueKind::Double:
        case ValueKind::Enum:
        case ValueKind::EnumSet:
        case ValueKind::Text:
            return raw;
        default:
            return {};
    }
}

void SCCNodeTypeCycleBreaker::selectEdgesToReverse(std::int64_t offset, std::int64_t) {
    // process sets the graph; without it there are no preferred ids to read, and revEdges stays as
    // it is.
    if (!graph) return;
    const Value preferredSource =
        groupId(*graph, LayeredOptions::CONSIDER_MODEL_ORDER_GROUP_MODEL_ORDER_CB_PREFERRED_SOURCE_ID);
    const Value preferredTarget =
        groupId(*graph, LayeredOptions::CONSIDER_MODEL_ORDER_GROUP_MODEL_ORDER_CB_PREFERRED_TARGET_ID);
    for (const std::vector<LNode*>& component : stronglyConnectedComponents) {
        if (component.size() < 2) continue;
        GroupModelOrderCalculator calculator;
        std::vector<LEdge*> chosen = chooseEdges(
            component, [&](const LNode& node) { return calculator.constraintKey(node, offset); },
            [](const LNode& node) {
                return groupId(node, LayeredOptions::CONSIDER_MODEL_ORDER_GROUP_MODEL_ORDER_CYCLE_BREAKING_ID);
            },
            preferredSource, preferredTarget);
        // Appended, because the choices for earlier components of this pass are already in the
        // list.
        revEdges.insert(revEdges.end(), chosen.begin(), chosen.end());
    }
}

std::vector<LEdge*> SCCNodeTypeCycleBreaker::chooseEdges(const std::vector<LNode*>& component,
                                                         const std::function<std::int64_t(const LNode&)>& valueOf,
                                                         const std::function<Value(const LNode&)>& groupIdOf,
                                                         const Value& preferredSourceId,
                                                         const Value& preferredTargetId) {
    if (component.size() < 2) return {};
    // On equal values the first node in the component's order wins at either end, so if all values
    // are equal, smallest and largest are the same node.
    const Extremes ends = extremes(component, valueOf);
    const ElementSet<LNode> members(component.begin(), component.end());
    // Two absent ids match, so without any ids the smallest node becomes a
    // source of its component.
    if (groupIdOf(*ends.smallest) == preferredSourceId) return innerIncomingEdges(*ends.smallest, members);
    // Reached when the smallest node did not match. With preferred source 3 and target 7, a
    // smallest node of id 5 and a largest of id 7 are decided here; had the smallest id 3, the
    // largest would not be looked at.
    if (groupIdOf(*ends.largest) == preferredTargetId) return innerOutgoingEdges(*ends.largest, members);
    return connectivityRule(ends, members);
}

}  // namespace kavel::layered::p1cycles
