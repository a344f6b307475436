// Label sides are chosen here; LabelDummyRemover and EndLabelPostprocessor
// place the labels by them.
#include "layout/layered/labels/LabelSideSelector.h"

#include <cmath>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LLabel.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/labels/EndLabelPreprocessor.h"
#include "layout/layered/labels/LabelProcessorSupport.h"
#include "layout/layered/options/InternalProperties.h"

namespace kavel::layered::intermediate {

using options::EdgeLabelSideSelection;
using options::InternalProperties;
using options::LayeredOptions;

namespace {

// Picks a side for edge labels and writes it as a property on labels and on label dummies, in one
// pass over the layers. Two of the strategy families apply a fixed side, either to everything or
// turned over for reversed edges; the smart family looks at neighbours within a layer, collecting
// consecutive dummies into runs and ports into groups by side. Whatever the strategy, the side of
// a label dummy goes through applyLabelDummySide, which also moves its ports. The end-label cells
// are placed last, since that step reads the sides stored before it.
bool isReversed(const LEdge& edge) {
    return edge.storedValue<bool>(InternalProperties::REVERSED) == true;
}

// Takes the first edge of the first port, in list order, that has one in the wanted direction;
// null when no port has.
LEdge* firstEdge(const LNode& node, bool incoming) {
    for (const LPort* port : node.ports()) {
        const auto& edges = incoming ? port->incomingEdges() : port->outgoingEdges();
        if (!edges.empty()) return edges.front();
    }
    return nullptr;
}

template <class F>
void forEachOutgoingEdge(const LNode& node, F f) {
    for (const LPort* port : node.ports()) {
        for (LEdge* edge : port->outgoingEdges()) f(*edge);
    }
}

void setSide(LEdge& edge, LabelSide side) {
    for (LLabel* label : edge.labels()) label->setProperty(InternalProperties::LABEL_SIDE, side);
}

// The node that owns the port stored under the key, or null.
const LNode* endNode(const LNode& dummy, const Property<LPort*>& key) {
    auto port = dummy.typedValue(key);
    return port && *port ? (*port)->getNode() : nullptr;
}

}  // namespace

void LabelSideSelector::process(LGraph& graph, IVazProgressMonitor& monitor) {
    auto strategy = graph.storedValue<EdgeLabelSideSelection>(LayeredOptions::EDGE_LABELS_SIDE_SELECTION);
    monitor.startTask("Label side selection", 1);
    // A graph with no stored strategy is treated as ALWAYS_DOWN.
    switch (strategy.value_or(EdgeLabelSideSelection::ALWAYS_DOWN)) {
        case EdgeLabelSideSelection::ALWAYS_UP:
            assignSameSide(graph, LabelSide::ABOVE);
            break;
        case EdgeLabelSideSelection::ALWAYS_DOWN:
            assignSameSide(graph, LabelSide::BELOW);
            break;
        case EdgeLabelSideSelection::DIRECTION_UP:
            assignByEdgeDirection(graph, LabelSide::ABOVE);
            break;
        case EdgeLabelSideSelection::DIRECTION_DOWN:
            assignByEdgeDirection(graph, LabelSide::BELOW);
            break;
        case EdgeLabelSideSelection::SMART_UP:
            assignSmart(graph, LabelSide::ABOVE);
            break;
        case EdgeLabelSideSelection::SMART_DOWN:
            assignSmart(graph, LabelSide::BELOW);
            break;
    }
    // End-label cells were placed before any label had a side; they follow
    // the sides chosen now, and node margins hold them where they end up.
    const double edgeLabelSpacing = numberOrZero(graph, LayeredOptions::SPACING_EDGE_LABEL);
    for (Layer* layer : graph.layers()) {
        for (LNode* node : layer->nodes()) EndLabelPreprocessor::placeLabelsBySide(*node, edgeLabelSpacing);
    }
    monitor.finishTask();
}

// Call this once per label dummy: the inline case shrinks the node's height, so a second call
// would shrink it again. The side is stored first and therefore stays set even when a later check
// returns without moving the ports.
void LabelSideSelector::applyLabelDummySide(LNode& labelDummy, LabelSide side) {
    if (labelDummy.getType() != NodeType::label) return;
    const LabelSide effective = labelDummy.isInlineEdgeLabel() ? LabelSide::INLINE : side;
    labelDummy.setProperty(InternalProperties::LABEL_SIDE, effective);
    // For labels below, the ports and the size stay as they are.
    if (effective == LabelSide::BELOW) return;

    auto origin = labelDummy.typedValue(InternalProperties::ORIGIN);
    const LEdge* edge = origin ? dynamic_cast<const LEdge*>(*origin) : nullptr;
    if (!edge) return;
    const double thickness = numberOrZero(*edge, LayeredOptions::EDGE_THICKNESS);

    double y = 0;
    KVector& size = labelDummy.size();
    if (effective == LabelSide::ABOVE) {
        // With a height of 20 and a thickness of 3, half the thickness rounds up to 2 and the
        // ports go to y = 18.
        y = size.y - std::ceil(thickness * 0.5);
    } else if (effective == LabelSide::INLINE) {
        const LGraph* graph = labelDummy.getGraph();
        if (!graph) return;
        const double spacing = numberOrZero(*graph, LayeredOptions::SPACING_EDGE_LABEL);
        // The port position needs the old height, so it is computed before the height is reduced.
        // With a height of 20, a spacing of 2 and a thickness of 3, y becomes 7.5 and the height
        // 15, which puts the ports at its middle.
        y = std::ceil(size.y - spacing - thickness) * 0.5;
        size.y -= spacing + thickness;
    }
    for (LPort* port : labelDummy.ports()) port->position().y = y;
}

void LabelSideSelector::assignSameSide(LGraph& graph, LabelSide side) {
    for (Layer* layer : graph.layers()) {
        for (LNode* node : layer->nodes()) {
            if (node->getType() == NodeType::label) applyLabelDummySide(*node, side);
            // Walking outgoing edges only reaches an edge from its source port, so its labels are
            // not set a second time from the target.
            forEachOutgoingEdge(*node, [side](LEdge& edge) { setSide(edge, side); });
        }
    }
}

void LabelSideSelector::assignByEdgeDirection(LGraph& graph, LabelSide side) {
    for (Layer* layer : graph.layers()) {
        for (LNode* node : layer->nodes()) {
            if (node->getType() == NodeType::label) {
                applyLabelDummySide(*node, labelDummyPointsForward(*node) ? side : opposite(side));
            }
            forEachOutgoingEdge(*node,
                                [side](LEdge& edge) { setSide(edge, isReversed(edge) ? opposite(side) : side); });
        }
    }
}

// One edge that is not reversed, on either side of the dummy, is enough. A dummy without edges
// counts as pointing backward and gets the opposite side.
bool LabelSideSelector::labelDummyPointsForward(const LNode& labelDummy) {
    const LEdge* incoming = firstEdge(labelDummy, true);
    const LEdge* outgoing = firstEdge(labelDummy, false);
    return (incoming && !isReversed(*incoming)) || (outgoing && !isReversed(*outgoing));
}

// Cuts each layer into runs of consecutive label and long-edge dummies, ended by another kind of
// node or by the end of the layer. Long-edge dummies take part in the counting and pairing, but
// applyLabelDummySide ignores them, so passing one in is harmless.
void LabelSideSelector::assignSmart(LGraph& graph, LabelSide defaultSide) {
    std::vector<LNode*> run;
    for (Layer* layer : graph.layers()) {
        run.clear();
        int labelDummies = 0;
        bool top = true;
        auto isLabelDummy = [](const LNode* n) { return n->getType() == NodeType::label; };
        // A run closed by a node other than a dummy.
        auto closeInMiddle = [&] {
            if (run.empty()) return;
            // Holds only for the run before the layer's first other node: its single label dummy,
            // if it comes first, has no neighbour above and takes the upper side.
            if (top && labelDummies == 1 && isLabelDummy(run.front())) {
                applyLabelDummySide(*run.front(), LabelSide::ABOVE);
            } else if (run.size() == 2) {
                applyLabelDummySide(*run[0], LabelSide::ABOVE);
                applyLabelDummySide(*run[1], LabelSide::BELOW);
            } else {
                assignDummyRunByEdgeEnds(run, defaultSide);
            }
        };
        for (LNode* node : layer->nodes()) {
            switch (node->getType()) {
                case NodeType::longEdge:
                    run.push_back(node);
                    // This continues the loop over the nodes, keeping the run open; the cases that
                    // break out of the switch reach the closing code below it.
                    continue;
                case NodeType::label:
                    ++labelDummies;
                    run.push_back(node);
                    continue;
                case NodeType::normal:
                    assignEndLabelSides(*node, defaultSide);
                    break;
                default:
                    break;
            }
            closeInMiddle();
            top = false;
            labelDummies = 0;
            run.clear();
        }
        // The run that ends the layer.
        if (run.empty()) continue;
        const std::size_t n = run.size();
        // The size check leaves out a label dummy that is alone in its layer; it falls through to
        // the last branch and gets the default side. A label dummy that ends the layer after a
        // normal node goes below instead.
        if (top && n >= 2 && labelDummies == 1 && isLabelDummy(run.front())) {
            applyLabelDummySide(*run.front(), LabelSide::ABOVE);
        } else if (labelDummies == 1 && (!top || n >= 2) && isLabelDummy(run.back())) {
            applyLabelDummySide(*run.back(), LabelSide::BELOW);
        } else if (n == 2) {
            applyLabelDummySide(*run[0], LabelSide::ABOVE);
            applyLabelDummySide(*run[1], LabelSide::BELOW);
        } else {
            assignDummyRunByEdgeEnds(run, defaultSide);
        }
    }
}

// Groups neighbouring ports of equal side, so the ports of one side must be adjacent in the list
// to be judged together. The flag starts the first group even if its side is UNDEFINED.
void LabelSideSelector::assignEndLabelSides(LNode& node, LabelSide defaultSide) {
    std::vector<std::vector<LLabel*>> lists;
    PortSide groupSide = PortSide::UNDEFINED;
    bool first = true;
    for (LPort* port : node.ports()) {
        if (first || port->getSide() != groupSide) {
            if (!first) assignEndLabelGroup(lists, groupSide, defaultSide);
            lists.clear();
            groupSide = port->getSide();
            first = false;
        }
        // Ports without end labels add no list, so the group's size counts labelled ports only.
        if (auto labels = EndLabelPreprocessor::gatherLabels(*port)) lists.push_back(std::move(*labels));
    }
    assignEndLabelGroup(lists, groupSide, defaultSide);
}

void LabelSideSelector::assignLabelListSide(const std::vector<LLabel*>& labels, LabelSide side) {
    for (LLabel* label : labels) label->setProperty(InternalProperties::LABEL_SIDE, side);
}

void LabelSideSelector::assignEndLabelGroup(const std::vector<std::vector<LLabel*>>& labelLists, PortSide portSide,
                                            LabelSide defaultSide) {
    if (labelLists.empty()) return;
    if (labelLists.size() == 2) {
        // East ports are listed from top to bottom and west ports from bottom to top, so the upper
        // port's labels go above and the lower one's below, away from each other.
        const bool firstAbove = portSide == PortSide::NORTH || portSide == PortSide::EAST;
        assignLabelListSide(labelLists[0], firstAbove ? LabelSide::ABOVE : LabelSide::BELOW);
        assignLabelListSide(labelLists[1], firstAbove ? LabelSide::BELOW : LabelSide::ABOVE);
        return;
    }
    for (const auto& labels : labelLists) assignLabelListSide(labels, defaultSide);
}

void LabelSideSelector::assignDummyGroup(const std::vector<LNode*>& group, LabelSide defaultSide) {
    if (group.size() == 2) {
        applyLabelDummySide(*group[0], LabelSide::ABOVE);
        applyLabelDummySide(*group[1], LabelSide::BELOW);
        return;
    }
    for (LNode* dummy : group) applyLabelDummySide(*dummy, defaultSide);
}

// Splits the run wherever the source or target node changes, comparing nodes rather than ports, so
// parallel edges through different ports stay together. For neighbours with ends A, A, B, the
// first two go above and below and the third takes the default side; for A, B, A, all three take
// the default. Dummies with no stored ends compare equal and share a group.
void LabelSideSelector::assignDummyRunByEdgeEnds(const std::vector<LNode*>& run, LabelSide defaultSide) {
    std::vector<LNode*> group;
    const LNode* source = nullptr;
    const LNode* target = nullptr;
    for (LNode* dummy : run) {
        const LNode* s = endNode(*dummy, InternalProperties::LONG_EDGE_SOURCE);
        const LNode* t = endNode(*dummy, InternalProperties::LONG_EDGE_TARGET);
        if (!group.empty() && (s != source || t != target)) {
            assignDummyGroup(group, defaultSide);
            group.clear();
        }
        if (group.empty()) {
            source = s;
            target = t;
        }
        group.push_back(dummy);
    }
    // The loop closes a group only when the ends change, so the last one is still open here.
    if (!group.empty()) assignDummyGroup(group, defaultSide);
}

}  // namespace kavel::layered::intermediate
