// The node comparison of the sort by input model order (its two steps that
// differ from crossing minimisation's).
#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/intermediate/SortByInputModelProcessor.h"
#include "layout/layered/options/InternalProperties.h"

namespace kavel::layered::intermediate {

using options::InternalProperties;

namespace {

// Layers are matched by id, so the ids must be distinct and current. Two nodes without a layer
// count as being in the same one; a node with a layer never matches one without.
bool sameLayer(const LNode* a, const LNode* b) {
    const Layer* la = a->getLayer();
    const Layer* lb = b->getLayer();
    if (!la || !lb) return !la && !lb;
    return la->id == lb->id;
}

}  // namespace

// The base class takes the long-edge strategy before the group strategy, the reverse of the order
// here.
SortByInputModelProcessor::NodeComparator::NodeComparator(LGraph* graph, std::vector<LNode*> previousLayer,
                                                          options::OrderingStrategy orderingStrategy,
                                                          options::GroupOrderStrategy groupOrderStrategy,
                                                          options::LongEdgeOrderingStrategy longEdgeNodeOrder,
                                                          bool beforePorts)
    : ModelOrderNodeComparator(graph, std::move(previousLayer), orderingStrategy, longEdgeNodeOrder, groupOrderStrategy,
                               beforePorts) {}

// Only the first incoming edge of each port is looked at. A port whose first edge has no integer
// order is passed over for the next port, and longEdgeNodeOrderValue() answers when none is left.
std::int64_t SortByInputModelProcessor::NodeComparator::incomingEdgeModelOrder(LNode* node) const {
    for (const LPort* port : node->ports()) {
        if (port->incomingEdges().empty()) continue;
        const Value value = port->incomingEdges().front()->propertyValue(InternalProperties::MODEL_ORDER);
        if (value.kind() == ValueKind::Int) return value.intValue();
    }
    return longEdgeNodeOrderValue();
}

// Before the ports are sorted, the incoming edges decide. Afterwards each dummy is judged by the
// node it connects to within its own layer, and the comparison is run again on those two nodes; if
// either dummy has no such node, the pair ties.
int SortByInputModelProcessor::NodeComparator::compareTwoLongEdgeDummies(LNode* a, LNode* b) {
    if (beforePorts()) return incomingEdgeRule(a, b);
    LNode* p = sameLayerNeighbour(a);
    LNode* q = sameLayerNeighbour(b);
    if (!p || !q) return 0;
    return compare(p, q);
}

// Sources are searched on all ports before any target, so a neighbour that feeds the node wins
// over one it feeds, whatever the port order. Returns null when the edges lead only to other
// layers.
LNode* SortByInputModelProcessor::NodeComparator::sameLayerNeighbour(LNode* node) {
    for (const LPort* port : node->ports()) {
        for (const LEdge* edge : port->incomingEdges()) {
            LNode* source = edge->sourceNode();
            if (source && sameLayer(source, node)) return source;
        }
    }
    for (const LPort* port : node->ports()) {
        for (const LEdge* edge : port->outgoingEdges()) {
            LNode* target = edge->targetNode();
            if (target && sameLayer(target, node)) return target;
        }
    }
    return nullptr;
}

}  // namespace kavel::layered::intermediate
