// The port comparison of the sort by input model order.
#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/intermediate/SortByInputModelProcessor.h"
#include "layout/layered/intermediate/preserveorder/CMGroupModelOrderCalculator.h"
#include "layout/layered/options/InternalProperties.h"

namespace kavel::layered::intermediate {

using options::InternalProperties;
using options::OrderingStrategy;
using preserveorder::CMGroupModelOrderCalculator;

namespace {

bool hasModelOrder(const LGraphElement& element) {
    return element.containsProperty(InternalProperties::MODEL_ORDER);
}

// Yields 0 without a graph or when the property holds no integer, so the result can be used
// directly as an offset.
std::int64_t maximumModelOrder(const LGraph* graph) {
    if (!graph) return 0;
    const Value value = graph->propertyValue(InternalProperties::MAX_MODEL_ORDER_NODES);
    return value.kind() == ValueKind::Int ? value.intValue() : 0;
}

// Null when the port leads to no recorded long-edge target; callers test for that.
LNode* longEdgeTargetNode(const LPort* port) {
    return port->typedValue(InternalProperties::LONG_EDGE_TARGET_NODE).value_or(nullptr);
}

std::int64_t portCount(const LPort* port) {
    const LNode* owner = port->getNode();
    return owner ? static_cast<std::int64_t>(owner->ports().size()) : 0;
}

}  // namespace

// The graph and the target order map are kept as pointers, so they must outlive the comparator.
// Without a map, the outgoing edges' own orders are used.
SortByInputModelProcessor::PortComparator::PortComparator(LGraph* graph, std::vector<LNode*> previousLayer,
                                                          OrderingStrategy strategy,
                                                          const TargetNodeModelOrder* targetNodeModelOrder,
                                                          bool portModelOrder)
    : graph_(graph),
      previousLayer_(std::move(previousLayer)),
      strategy_(strategy),
      targetNodeModelOrder_(targetNodeModelOrder),
      portModelOrder_(portModelOrder) {}

// The memory holds pairs as "first argument comes after the second", so a negative sign is stored
// by swapping the ports.
void SortByInputModelProcessor::PortComparator::record(LPort* x, LPort* y, int sign) {
    if (sign >= 0) {
        memory_.record(x, y);
    } else {
        memory_.record(y, x);
    }
}

// Callers that want a first write -decide(b, a, sign): the swapped ports and the negated result
// cancel out, so memory and answer agree. With sign 1 this stores b after a and returns -1.
int SortByInputModelProcessor::PortComparator::decide(LPort* x, LPort* y, int sign) {
    record(x, y, sign);
    return sign;
}

// Positive when a has the larger effective order. A tie, or a port without a model order, gives 0
// and leaves the choice to the caller's next rule.
int SortByInputModelProcessor::PortComparator::compareByPortModelOrder(LPort* a, LPort* b) const {
    if (!hasModelOrder(*a) || !hasModelOrder(*b)) return 0;
    const std::int64_t n = portCount(a);
    const std::int64_t c = CMGroupModelOrderCalculator::effectiveModelOrder(*a, *b, graph_, n);
    const std::int64_t d = CMGroupModelOrderCalculator::effectiveModelOrder(*b, *a, graph_, n);
    if (c == d) return 0;
    return c > d ? 1 : -1;
}

// Rules are tried from strongest to weakest: a remembered answer, the side, incoming edges,
// outgoing edges, mixed directions, then model order. No path returns 0, so even ports that tie on
// every rule get an order, and that order is remembered.
int SortByInputModelProcessor::PortComparator::compare(LPort* a, LPort* b) {
    if (const int recorded = memory_.recorded(a, b); recorded != 0) return recorded;
    const int sideA = static_cast<int>(a->getSide());
    const int sideB = static_cast<int>(b->getSide());
    if (sideA != sideB) {
        const int d = sideA - sideB;
        if (d > 0) {
            memory_.record(a, b);
        } else {
            memory_.record(b, a);
        }
        // This is the raw distance between the sides, which may exceed 1, so callers may rely only
        // on the sign.
        return d;
    }
    const PortSide side = a->getSide();
    // Passed by reference to the two edge rules, which may flip it. A flip made by the incoming
    // rule stays in force for the later rules even when that rule returns 0.
    int sign = 1;
    const bool inA = !a->incomingEdges().empty();
    const bool inB = !b->incomingEdges().empty();
    const bool outA = !a->outgoingEdges().empty();
    const bool outB = !b->outgoingEdges().empty();
    if (inA && inB) {
        if (const int r = byIncomingEdges(a, b, side, sign); r != 0) return r;
    }
    if (outA && outB) {
        if (const int r = byOutgoingEdges(a, b, side, sign); r != 0) return r;
    }
    // One port only receives, the other only sends: the sending one first.
    // The answer is fixed while the memory follows the sign.
    if (inA && outB) {
        record(a, b, sign);
        return 1;
    }
    if (outA && inB) {
        record(b, a, sign);
        return -1;
    }
    if (hasModelOrder(*a) && hasModelOrder(*b)) {
        const std::int64_t n = portCount(a);
        const std::int64_t va = CMGroupModelOrderCalculator::effectiveModelOrder(*a, *b, graph_, n);
        const std::int64_t vb = CMGroupModelOrderCalculator::effectiveModelOrder(*b, *a, graph_, n);
        if (side == PortSide::SOUTH || side == PortSide::WEST) sign = -sign;
        return vb < va ? decide(a, b, sign) : -decide(b, a, sign);
    }
    // Nothing told the ports apart: with sign 1, a stays in front.
    return -decide(b, a, sign);
}

// Orders two receiving ports by where their first incoming edges start, or returns 0 if that does
// not settle it. On north, south and west the sign is turned, so the port whose source comes first
// goes last: on a west side, a source met earlier for a gives -decide(b, a, -1) = 1, and a follows
// b.
int SortByInputModelProcessor::PortComparator::byIncomingEdges(LPort* a, LPort* b, PortSide side, int& sign) {
    if (side == PortSide::NORTH || side == PortSide::SOUTH || side == PortSide::WEST) sign = -1;
    LPort* sa = a->incomingEdges().front()->getSource();
    LPort* sb = b->incomingEdges().front()->getSource();
    LNode* oa = sa ? sa->getNode() : nullptr;
    LNode* ob = sb ? sb->getNode() : nullptr;
    if (oa && ob) {
        if (oa == ob) {
            // With a common source node, its port list decides, by whichever of the two source
            // ports is met first.
            for (const LPort* port : oa->ports()) {
                if (port == sa) return -decide(b, a, sign);
                if (port == sb) return decide(a, b, sign);
            }
        }
        // Both fed by long-edge dummies of this port's own layer (an edge
        // that turns back within the layer).
        const Layer* la = oa->getLayer();
        const Layer* lb = ob->getLayer();
        const LNode* owner = a->getNode();
        const bool dummies = oa->getType() == NodeType::longEdge && ob->getType() == NodeType::longEdge;
        const bool sameLayers = (!la && !lb) || (la && lb && la->id == lb->id);
        bool ownLayer = false;
        if (la) {
            ownLayer = owner && owner->getLayer() && owner->getLayer()->id == la->id;
        } else {
            ownLayer = !owner || !owner->getLayer();
        }
        if (dummies && sameLayers && ownLayer) {
            // The sign is 1 on the east side and -1 on the other real sides, so t is -1 on all
            // four. If the dummy feeding b is met first in the layer, the result is -1 and a goes
            // first: the order of the ports is the reverse of that of their dummies.
            const int t = side == PortSide::EAST ? -sign : sign;
            if (la) {
                for (const LNode* node : la->nodes()) {
                    if (node == ob) return decide(a, b, t);
                    if (node == oa) return -decide(b, a, t);
                }
            }
        }
        // Otherwise the source node standing earlier in the previous layer decides; if neither is
        // in it, the next rule is tried.
        for (const LNode* node : previousLayer_) {
            if (node == oa) return -decide(b, a, sign);
            if (node == ob) return decide(a, b, sign);
        }
    }
    if (portModelOrder_) {
        const int r = compareByPortModelOrder(a, b);
        if (r > 0) return decide(a, b, sign);
        if (r < 0) return -decide(b, a, sign);
    }
    return 0;
}

// Orders two sending ports by their targets or edges. Unlike the incoming rule it reaches a
// decision for each pair, so compare() goes no further once both ports have outgoing edges.
int SortByInputModelProcessor::PortComparator::byOutgoingEdges(LPort* a, LPort* b, PortSide side, int& sign) {
    if (side == PortSide::SOUTH || side == PortSide::WEST) sign = -sign;
    LNode* ta = longEdgeTargetNode(a);
    LNode* tb = longEdgeTargetNode(b);
    // Both targets need a model order here; if one lacks it, the pair falls through to the port
    // and edge orders.
    if (strategy_ == OrderingStrategy::PREFER_NODES && ta && tb && hasModelOrder(*ta) && hasModelOrder(*tb)) {
        const std::int64_t offset = maximumModelOrder(graph_);
        const std::int64_t va = CMGroupModelOrderCalculator::effectiveModelOrder(*ta, *tb, graph_, offset);
        const std::int64_t vb = CMGroupModelOrderCalculator::effectiveModelOrder(*tb, *ta, graph_, offset);
        // A tie takes the second branch, like a smaller va.
        return vb < va ? decide(a, b, sign) : -decide(b, a, sign);
    }
    if (portModelOrder_) {
        const int r = compareByPortModelOrder(a, b);
        if (r > 0) return decide(a, b, sign);
        if (r < 0) return -decide(b, a, sign);
    }
    const LEdge* ea = a->outgoingEdges().front();
    const LEdge* eb = b->outgoingEdges().front();
    // Each edge is offset by the degree of its own port, and an edge without a model order counts
    // as 0.
    std::int64_t va =
        hasModelOrder(*ea) ? CMGroupModelOrderCalculator::effectiveModelOrder(*ea, *eb, graph_, a->getDegree()) : 0;
    std::int64_t vb =
        hasModelOrder(*eb) ? CMGroupModelOrderCalculator::effectiveModelOrder(*eb, *ea, graph_, b->getDegree()) : 0;
    if (ta) {
        // With a shared target the map would give both ports the same value, so the edge orders
        // decide instead.
        if (tb == ta) return vb < va ? decide(a, b, sign) : -decide(b, a, sign);
        if (targetNodeModelOrder_) {
            // The target's entry replaces the edge order for this port only. If the map gives 7
            // for a and has nothing for b, whose edge order is 3, then 3 < 7 and on an east side a
            // comes after b.
            if (auto it = targetNodeModelOrder_->find(ta); it != targetNodeModelOrder_->end()) va = it->second;
        }
    }
    if (tb && targetNodeModelOrder_) {
        if (auto it = targetNodeModelOrder_->find(tb); it != targetNodeModelOrder_->end()) vb = it->second;
    }
    return vb < va ? decide(a, b, sign) : -decide(b, a, sign);
}

}  // namespace kavel::layered::intermediate
