/*
 * Decides which of two nodes in a layer goes first: -1 for a, 1 for b, 0 for no decision. compare
 * asks the memory of earlier decisions, then tries model order, the source ports in the previous
 * layer and the rules around long-edge dummies, and falls back to edge or model order. Decisions
 * go into the memory so that later answers agree with them. Sources and positions are cached on
 * first use, so the graph must stay unchanged while a comparator is in use.
 * sortBySourcesWhenDecisive sorts a whole layer by keys where the source rule alone settles it.
 */
#include "layout/layered/intermediate/preserveorder/ModelOrderNodeComparator.h"

#include <algorithm>
#include <limits>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/intermediate/preserveorder/CMGroupModelOrderCalculator.h"
#include "layout/layered/intermediate/preserveorder/ModelOrderPortComparator.h"
#include "layout/layered/options/InternalProperties.h"

namespace kavel::layered::intermediate::preserveorder {

using options::InternalProperties;
using options::LongEdgeOrderingStrategy;
using options::OrderingStrategy;

namespace {

// Limits how deeply compare may call itself through the reference nodes of long-edge dummies; at
// the limit it answers 0 and the calling rule falls back.
constexpr int maxDepth = 64;

bool hasModelOrder(const LNode* node) {
    return node->containsProperty(InternalProperties::MODEL_ORDER);
}

std::int64_t layerId(const LNode* node) {
    return node->getLayer() ? node->getLayer()->id : -1;
}

// A node without a layer is in no layer, even when id is the -1 that layerId gives for such a
// node.
bool inLayerOf(const LNode* node, std::int64_t id) {
    return node->getLayer() && node->getLayer()->id == id;
}

// Which of the two ports comes first in the node's port list: -1 for a,
// 1 for b, 0 for neither.
int firstMet(const LNode* node, const LPort* a, const LPort* b) {
    // When a and b are the same port the answer is -1, so of two nodes fed by one port the node
    // asked about first stays in front.
    for (const LPort* port : node->ports()) {
        if (port == a) return -1;
        if (port == b) return 1;
    }
    return 0;
}

}  // namespace

// Takes the long-edge strategy before the group strategy, the reverse of NodeComparator's
// parameter order. The previous layer is held as a copy, so reordering that layer later does not
// reach this comparator.
ModelOrderNodeComparator::ModelOrderNodeComparator(LGraph* graph, std::vector<LNode*> previousLayer,
                                                   OrderingStrategy orderingStrategy,
                                                   LongEdgeOrderingStrategy longEdgeNodeOrder,
                                                   options::GroupOrderStrategy groupOrderStrategy, bool beforePorts)
    : graph_(graph),
      previousLayer_(std::move(previousLayer)),
      orderingStrategy_(orderingStrategy),
      groupOrderStrategy_(groupOrderStrategy),
      longEdgeNodeOrder_(longEdgeNodeOrder),
      beforePorts_(beforePorts) {}

// Goes by the current port list, so the answer can change once the node's ports are sorted.
LPort* ModelOrderNodeComparator::firstPortWithIncomingEdges(LNode* node) {
    for (LPort* port : node->ports()) {
        if (!port->incomingEdges().empty()) return port;
    }
    return nullptr;
}

LPort* ModelOrderNodeComparator::firstIncomingSourcePort(LNode* node) {
    LPort* port = firstPortWithIncomingEdges(node);
    return port ? port->incomingEdges().front()->getSource() : nullptr;
}

LPort* ModelOrderNodeComparator::firstPortWithOutgoingEdges(LNode* node) {
    for (LPort* port : node->ports()) {
        if (!port->outgoingEdges().empty()) return port;
    }
    return nullptr;
}

LPort* ModelOrderNodeComparator::firstOutgoingTargetPort(LNode* node) {
    LPort* port = firstPortWithOutgoingEdges(node);
    return port ? port->outgoingEdges().front()->getTarget() : nullptr;
}

// Callers copy the entry or take one field from it before asking about another node, since the
// reference points into the growing sources_.
const ModelOrderNodeComparator::SourceInLayer& ModelOrderNodeComparator::sourceInPreviousLayer(LNode* node) {
    // The graph does not change while one comparator is asked, and a sort
    // asks for each node many times: walking the ports and the previous
    // layer for each question made a layer's sort cubic.
    if (const std::size_t known = sourceIndex_.find(node); known != ElementIndex<LNode>::absent) {
        return sources_[known];
    }
    if (previousPositions_.empty() && !previousLayer_.empty()) {
        previousPositions_.reserve(previousLayer_.size());
        for (std::size_t i = 0; i < previousLayer_.size(); ++i) {
            // A node listed twice keeps its first position, and insert requires an element not yet
            // held.
            if (previousPositions_.find(previousLayer_[i]) == ElementIndex<LNode>::absent) {
                previousPositions_.insert(previousLayer_[i], i);
            }
        }
    }
    SourceInLayer entry;
    entry.port = previousLayerSourcePort(node);
    // An owner the previous layer does not list gets the largest position,
    // which is what the index answers for it.
    if (LNode* owner = entry.port ? entry.port->getNode() : nullptr)
        entry.ownerPosition = previousPositions_.find(owner);
    sourceIndex_.insert(node, sources_.size());
    sources_.push_back(entry);
    return sources_.back();
}

bool ModelOrderNodeComparator::sortBySourcesWhenDecisive(std::vector<LNode*>& nodes) {
    // Recorded decisions take precedence in compare, and a sort by keys would ignore them.
    if (!memory_.empty()) return false;
    struct Keyed {
        std::size_t ownerPosition;
        std::size_t portIndex;
        LNode* node;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(nodes.size());
    std::size_t modelOrdered = 0;
    for (LNode* node : nodes) {
        // Two nodes with a model order would be compared by it, not by their sources, unless edges
        // are preferred. A single such node has no partner for that rule and does not prevent the
        // key sort.
        if (hasModelOrder(node) && ++modelOrdered > 1 && orderingStrategy_ != OrderingStrategy::PREFER_EDGES) {
            return false;
        }
        const SourceInLayer source = sourceInPreviousLayer(node);
        LNode* owner = source.port ? source.port->getNode() : nullptr;
        // Without a listed source owner compare would turn to other rules for this node, so the
        // keys could not stand in for it.
        if (!owner || source.ownerPosition == ElementIndex<LNode>::absent) return false;
        const auto& ports = owner->ports();
        const auto found = std::find(ports.begin(), ports.end(), source.port);
        if (found == ports.end()) return false;
        keyed.push_back({source.ownerPosition, static_cast<std::size_t>(found - ports.begin()), node});
    }
    // Ties (one source port) keep their order, as the insertion sort does:
    // the rule puts the node asked about first in front.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& x, const Keyed& y) {
        return x.ownerPosition != y.ownerPosition ? x.ownerPosition < y.ownerPosition : x.portIndex < y.portIndex;
    });
    // The list is written only here, after every node has its key, so a false answer leaves it
    // untouched.
    for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i] = keyed[i].node;
    return true;
}

LPort* ModelOrderNodeComparator::previousLayerSourcePort(LNode* node) const {
    if (!node->getLayer()) return nullptr;
    // Relies on layer ids being consecutive positions: a node in layer 3 looks for a source in
    // layer 2. Just the first incoming edge of each port is looked at.
    const std::int64_t wanted = node->getLayer()->id - 1;
    for (LPort* port : node->ports()) {
        if (port->incomingEdges().empty()) continue;
        LPort* source = port->incomingEdges().front()->getSource();
        const LNode* owner = source ? source->getNode() : nullptr;
        if (owner && owner->getLayer() && owner->getLayer()->id == wanted) return source;
    }
    return nullptr;
}

std::int64_t ModelOrderNodeComparator::incomingEdgeModelOrder(LNode* node) const {
    if (LPort* port = firstPortWithIncomingEdges(node)) {
        const Value value = port->incomingEdges().front()->propertyValue(InternalProperties::MODEL_ORDER);
        if (value.kind() == ValueKind::Int) return value.intValue();
    }
    // Stands in for nodes without incoming edges and for a first edge without an integer order.
    return longEdgeNodeOrderValue();
}

// The smaller value goes first in incomingEdgeRule. Against an edge order of 5, DUMMY_NODE_OVER
// puts the node without an order behind, while DUMMY_NODE_UNDER puts it in front; EQUAL makes it
// count as 0.
std::int64_t ModelOrderNodeComparator::longEdgeNodeOrderValue() const {
    switch (longEdgeNodeOrder_) {
        case LongEdgeOrderingStrategy::DUMMY_NODE_OVER:
            return std::numeric_limits<std::int32_t>::max();
        case LongEdgeOrderingStrategy::DUMMY_NODE_UNDER:
            return std::numeric_limits<std::int32_t>::min();
        case LongEdgeOrderingStrategy::EQUAL:
            return 0;
    }
    return 0;
}

// On a tie a goes first. The reverse question would also favour its own first node, so the
// decision is recorded, with the node that goes behind as the first argument of rememberOrder.
int ModelOrderNodeComparator::incomingEdgeRule(LNode* a, LNode* b) {
    if (incomingEdgeModelOrder(b) < incomingEdgeModelOrder(a)) {
        rememberOrder(a, b);
        return 1;
    }
    rememberOrder(b, a);
    return -1;
}

int ModelOrderNodeComparator::byModelOrder(LNode* a, LNode* b) {
    // If either node lacks a model order, a stays in front, whichever of them it is.
    if (!hasModelOrder(a) || !hasModelOrder(b)) {
        rememberOrder(b, a);
        return -1;
    }
    std::int64_t offset = 0;
    if (graph_) {
        const Value maximum = graph_->propertyValue(InternalProperties::MAX_MODEL_ORDER_NODES);
        // Handed on as the distance between enforced groups; without an integer maximum it stays 0
        // and the groups shift nothing.
        if (maximum.kind() == ValueKind::Int) offset = maximum.intValue();
    }
    const std::int64_t va = CMGroupModelOrderCalculator::effectiveModelOrder(*a, *b, graph_, offset);
    const std::int64_t vb = CMGroupModelOrderCalculator::effectiveModelOrder(*b, *a, graph_, offset);
    if (vb < va) {
        rememberOrder(a, b);
        return 1;
    }
    rememberOrder(b, a);
    return -1;
}

int ModelOrderNodeComparator::compare(LNode* a, LNode* b) {
    // Reached only through the long-edge rules, when two dummies share their
    // reference node: nothing orders a node against itself.
    if (a == b) return 0;
    if (const int recorded = memory_.recorded(a, b); recorded != 0) return recorded;
    // From here on every path ends in -1 or 1, because the fallback rules break ties in favour of
    // a.
    if (depth_ >= maxDepth) return 0;
    struct DepthGuard {
        int& depth;
        explicit DepthGuard(int& d) : depth(d) { ++depth; }
        ~DepthGuard() { --depth; }
    } guard(depth_);

    const bool ma = hasModelOrder(a);
    const bool mb = hasModelOrder(b);
    if (orderingStrategy_ != OrderingStrategy::PREFER_EDGES && ma && mb) return byModelOrder(a, b);
    LPort* sa = sourceInPreviousLayer(a).port;
    LPort* sb = sourceInPreviousLayer(b).port;
    if (sa && sb) {
        LNode* oa = sa->getNode();
        LNode* ob = sb->getNode();
        if (!oa || !ob) return byModelOrder(a, b);
        if (oa == ob) {
            const int met = firstMet(oa, sa, sb);
            if (met < 0) {
                rememberOrder(b, a);
                return -1;
            }
            if (met > 0) {
                rememberOrder(a, b);
                return 1;
            }
            // The owner's port list holds neither source port, so the order of the edges decides.
            return incomingEdgeRule(a, b);
        }
        // Whichever owner the previous layer lists first goes first.
        const std::size_t pa = sourceInPreviousLayer(a).ownerPosition;
        const std::size_t pb = sourceInPreviousLayer(b).ownerPosition;
        if (pa < pb) {
            rememberOrder(b, a);
            return -1;
        }
        if (pb < pa) {
            rememberOrder(a, b);
            return 1;
        }
        // Two different owners share a position only when the previous layer lists neither of
        // them.
        return byModelOrder(a, b);
    }
    const int r = compareAroundLongEdgeDummies(a, b);
    if (r > 0) {
        rememberOrder(a, b);
        return 1;
    }
    if (r < 0) {
        rememberOrder(b, a);
        return r;
    }
    // Both nodes can have a model order here only under PREFER_EDGES, since the other strategies
    // have already decided such a pair; then model order wins over the one-sided source.
    if ((sa || sb) && !(ma && mb)) return incomingEdgeRule(a, b);
    return byModelOrder(a, b);
}

// Handles pairs with a long-edge dummy that has an end in the same layer. A dummy goes behind the
// normal node it is attached to, whichever way round the pair is asked. An answer of 0 means that
// no rule here applies and compare has to fall back.
int ModelOrderNodeComparator::compareAroundLongEdgeDummies(LNode* a, LNode* b) {
    auto sourceOwner = [](LNode* dummy) -> LNode* {
        LPort* port = firstIncomingSourcePort(dummy);
        return port ? port->getNode() : nullptr;
    };
    auto targetOwner = [](LNode* dummy) -> LNode* {
        LPort* port = firstOutgoingTargetPort(dummy);
        return port ? port->getNode() : nullptr;
    };
    const NodeType ta = a->getType();
    const NodeType tb = b->getType();
    if (ta == NodeType::normal && tb == NodeType::longEdge) {
        LNode* s = sourceOwner(b);
        LNode* t = targetOwner(b);
        if (!s || !t || !a->getLayer()) return 0;
        if (!inLayerOf(s, layerId(a)) && !inLayerOf(t, layerId(a))) return 0;
        if (s == a || t == a) {
            rememberOrder(b, a);
            return -1;
        }
        return compare(a, s);
    }
    if (ta == NodeType::longEdge && tb == NodeType::normal) {
        LNode* s = sourceOwner(a);
        LNode* t = targetOwner(a);
        if (!s || !t || !b->getLayer()) return 0;
        if (!inLayerOf(s, layerId(b)) && !inLayerOf(t, layerId(b))) return 0;
        if (s == b || t == b) {
            rememberOrder(a, b);
            return 1;
        }
        return compare(s, b);
    }
    if (ta != NodeType::longEdge || tb != NodeType::longEdge) return 0;
    return compareTwoLongEdgeDummies(a, b);
}

int ModelOrderNodeComparator::compareTwoLongEdgeDummies(LNode* a, LNode* b) {
    LPort* sourceA = firstIncomingSourcePort(a);
    LPort* targetA = firstOutgoingTargetPort(a);
    LPort* sourceB = firstIncomingSourcePort(b);
    LPort* targetB = firstOutgoingTargetPort(b);
    if (!sourceA || !targetA || !sourceB || !targetB || !a->getLayer() || !b->getLayer()) return 0;
    LNode* sa = sourceA->getNode();
    LNode* tA = targetA->getNode();
    LNode* sb = sourceB->getNode();
    LNode* tB = targetB->getNode();
    if (!sa || !tA || !sb || !tB) return 0;
    // 1: attached by its source, 2: by its target, 0: by neither.
    auto reference = [&](LNode* dummy, LNode* source, LNode* target, int& attached) -> LNode* {
        // The source end is tried first, so a dummy with both ends in its layer counts as attached
        // by its source.
        if (inLayerOf(source, layerId(dummy))) {
            attached = 1;
            return source;
        }
        if (inLayerOf(target, layerId(dummy))) {
            attached = 2;
            return target;
        }
        attached = 0;
        return dummy;
    };
    int attachedA = 0, attachedB = 0;
    LNode* ra = reference(a, sa, tA, attachedA);
    LNode* rb = reference(b, sb, tB, attachedB);
    if (ra != rb) {
        // Two dummies attached by neither end would only compare themselves again.
        if (ra == a && rb == b) return 0;
        return compare(ra, rb);
    }
    // Both dummies hang on the same node. Its port order is not settled yet, so two source ports
    // are compared directly, and otherwise the dummy attached by its target goes in front of the
    // one attached by its source.
    if (beforePorts_) {
        if (attachedA == 1 && attachedB == 1) {
            if (ModelOrderPortComparator::compare(sourceA, sourceB) > 0) {
                rememberOrder(a, b);
                return 1;
            }
            rememberOrder(b, a);
            return -1;
        }
        if (attachedA == 1 && attachedB == 2) {
            rememberOrder(a, b);
            return 1;
        }
        if (attachedA == 2 && attachedB == 1) {
            rememberOrder(b, a);
            return -1;
        }
        if (attachedA == 2 && attachedB == 2) return 0;
        // Left for the case where one dummy is itself the other's reference; compare then gets the
        // same node twice and answers 0.
        return compare(ra, rb);
    }
    // With the ports sorted, the shared node's port list decides: a dummy fed by its first port
    // goes before one fed by its second. If both are attached by their targets, neither source
    // port is in that list, and comparing the node with itself gives 0.
    const int met = firstMet(ra, sourceA, sourceB);
    if (met < 0) {
        rememberOrder(b, a);
        return -1;
    }
    if (met > 0) {
        rememberOrder(a, b);
        return 1;
    }
    return compare(ra, rb);
}

}  // namespace kavel::layered::intermediate::preserveorder
