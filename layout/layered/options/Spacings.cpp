/*
 * Answers how far apart two nodes must be in two steps: a table indexed by both node types gives
 * an option key, and the key is then read for its current value. Node lookups ask each node for an
 * override before its graph and take the larger result, while type lookups read only the graph
 * held by this object. The key tables are shared by all instances and filled once, so an option
 * changed later still takes effect without rebuilding them.
 */
#include "layout/layered/options/Spacings.h"

#include <algorithm>

#include "base/NumberText.h"
#include "layout/engine/CoreOptions.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel::layered::options {

Spacings::Spacings(LGraph& g)
    : graph(&g),
      nodeTypeSpacingOptionsHorizontal(sharedTables().horizontal),
      nodeTypeSpacingOptionsVertical(sharedTables().vertical) {}

Spacings::Spacings()
    : nodeTypeSpacingOptionsHorizontal(sharedTables().horizontal),
      nodeTypeSpacingOptionsVertical(sharedTables().vertical),
      ownGraph_(LGraph::create()) {
    // Set in the body because graph is declared before ownGraph_ and is therefore initialised
    // first, when there is no graph to point to yet.
    graph = ownGraph_.get();
}

const Spacings::Tables& Spacings::sharedTables() {
    // Built on first use (the initialisation is thread-safe) and read-only
    // afterwards.
    static const Tables tables = [] {
        // Every slot starts as null, and pairs the fill does not name stay null; the lookups turn
        // such a slot into a distance of 0.
        Tables filled;
        fillNodeTypeSpacings(filled.horizontal, filled.vertical);
        return filled;
    }();
    return tables;
}

Ref<Spacings> Spacings::storedOn(const LGraph& graph) {
    return graph.typedValue(InternalProperties::SPACINGS).value_or(Ref<Spacings>());
}

Ref<Spacings> Spacings::storedOrDefault(const LGraph& graph) {
    Ref<Spacings> spacings = storedOn(graph);
    // The fresh object is not stored on the graph, so each call without a stored one makes
    // another.
    return spacings ? spacings : makeRef<Spacings>();
}

void Spacings::set(Table& table, NodeType t1, NodeType t2, const IProperty& key) {
    // Both orders are written so that lookups need not sort their arguments. Types numbered 1 and
    // 2 fill slots 1 * 8 + 2 = 10 and 2 * 8 + 1 = 17. The table has 64 slots, so type numbers must
    // stay below 8.
    table[index(t1, t2)] = &key;
    table[index(t2, t1)] = &key;
}

void Spacings::fillNodeTypeSpacings(Table& h, Table& v) {
    using L = LayeredOptions;
    const NodeType normal = NodeType::normal, longEdge = NodeType::longEdge, ext = NodeType::externalPort,
                   ns = NodeType::northSouthPort, label = NodeType::label, bp = NodeType::breakingPoint;

    set(v, normal, normal, L::SPACING_NODE_NODE);
    set(h, normal, normal, L::SPACING_NODE_NODE_BETWEEN_LAYERS);
    set(v, normal, longEdge, L::SPACING_EDGE_NODE);
    set(h, normal, longEdge, L::SPACING_EDGE_NODE_BETWEEN_LAYERS);
    set(v, normal, ns, L::SPACING_EDGE_NODE);
    set(v, normal, ext, L::SPACING_EDGE_NODE);
    set(v, normal, label, L::SPACING_NODE_NODE);
    set(h, normal, label, L::SPACING_NODE_NODE_BETWEEN_LAYERS);

    set(v, longEdge, longEdge, L::SPACING_EDGE_EDGE);
    set(h, longEdge, longEdge, L::SPACING_EDGE_EDGE_BETWEEN_LAYERS);
    set(v, longEdge, ns, L::SPACING_EDGE_EDGE);
    set(v, longEdge, ext, L::SPACING_EDGE_EDGE);
    set(v, longEdge, label, L::SPACING_EDGE_NODE);
    set(h, longEdge, label, L::SPACING_EDGE_NODE_BETWEEN_LAYERS);

    set(v, ns, ns, L::SPACING_EDGE_EDGE);
    set(v, ns, ext, L::SPACING_EDGE_EDGE);
    set(v, ns, label, L::SPACING_LABEL_NODE);

    set(v, ext, ext, L::SPACING_PORT_PORT);
    set(v, ext, label, L::SPACING_LABEL_PORT_VERTICAL);
    set(h, ext, label, L::SPACING_LABEL_PORT_HORIZONTAL);

    // Label dummies keep the edge spacing in both directions.
    set(v, label, label, L::SPACING_EDGE_EDGE);
    set(h, label, label, L::SPACING_EDGE_EDGE);

    set(v, bp, bp, L::SPACING_EDGE_EDGE);
    set(h, bp, bp, L::SPACING_EDGE_EDGE_BETWEEN_LAYERS);
    set(v, bp, normal, L::SPACING_EDGE_NODE);
    set(h, bp, normal, L::SPACING_EDGE_NODE_BETWEEN_LAYERS);
    set(v, bp, longEdge, L::SPACING_EDGE_NODE);
    set(h, bp, longEdge, L::SPACING_EDGE_NODE_BETWEEN_LAYERS);
    set(v, bp, label, L::SPACING_EDGE_NODE);
    set(h, bp, label, L::SPACING_EDGE_NODE_BETWEEN_LAYERS);
}

double Spacings::horizontalSpacing(const LNode& n1, const LNode& n2) const {
    return localSpacing(n1, n2, nodeTypeSpacingOptionsHorizontal);
}

double Spacings::verticalSpacing(const LNode& n1, const LNode& n2) const {
    return localSpacing(n1, n2, nodeTypeSpacingOptionsVertical);
}

double Spacings::ofTypes(const Table& table, NodeType t1, NodeType t2) const {
    const IProperty* key = table[index(t1, t2)];
    // Checks the graph as well, since it is a public pointer that can be null.
    if (!key || !graph) return 0.0;
    return doubleValue(graph->propertyValue(*key));
}

double Spacings::horizontalSpacingOfTypes(NodeType t1, NodeType t2) const {
    return ofTypes(nodeTypeSpacingOptionsHorizontal, t1, t2);
}

double Spacings::verticalSpacingOfTypes(NodeType t1, NodeType t2) const {
    return ofTypes(nodeTypeSpacingOptionsVertical, t1, t2);
}

double Spacings::localSpacing(const LNode& n1, const LNode& n2, const Table& table) const {
    const IProperty* key = table[index(n1.getType(), n2.getType())];
    if (!key) return 0.0;
    // The larger demand wins, so an override can widen the gap but cannot push it below what the
    // other node asks for: 10 against 20 gives 20.
    return std::max(individualOrInherited(n1, *key), individualOrInherited(n2, *key));
}

double Spacings::individualOrInherited(const LNode& node, const IProperty& key) {
    auto* overrides = node.typedObjectValue<const IPropertyHolder>(CoreOptions::SPACING_INDIVIDUAL);
    // The override object is asked only for keys it contains; otherwise a default of the key could
    // hide the graph's value.
    if (overrides && overrides->containsProperty(key)) return doubleValue(overrides->propertyValue(key));
    const LGraph* graph = node.getGraph();
    if (!graph) return 0.0;
    return doubleValue(graph->propertyValue(key));
}

double Spacings::doubleValue(const Value& value) {
    switch (value.kind()) {
        case ValueKind::Double:
            return *value.as<double>();
        case ValueKind::Int:
            return static_cast<double>(*value.as<std::int64_t>());
        case ValueKind::Text:
            // The whole text has to be a number: "12.5" gives 12.5, while "12px" gives 0.
            return base::parseDouble(value.textValue()).value_or(0.0);
        default:
            return 0.0;
    }
}

}  // namespace kavel::layered::options
