// Label dummies move along their edges here, between crossing minimisation
// and node placement.
#include "layout/layered/labels/LabelDummySwitcher.h"

#include <algorithm>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LLabel.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/labels/LabelProcessorSupport.h"
#include "layout/layered/options/InternalProperties.h"

namespace kavel::layered::intermediate {

using options::InternalProperties;
using options::LayeredOptions;
using Strategy = options::CenterEdgeLabelPlacementStrategy;

namespace {

// Every strategy needs an entry here: the list is used to create the info lists and to find out
// whether layer widths are needed.
constexpr Strategy allStrategies[] = {Strategy::MEDIAN_LAYER,          Strategy::TAIL_LAYER,   Strategy::HEAD_LAYER,
                                      Strategy::SPACE_EFFICIENT_LAYER, Strategy::WIDEST_LAYER, Strategy::CENTER_LAYER};

// A node without a layer reads as layer 0, so callers for which that matters test getLayer()
// themselves.
int layerIdOf(const LNode& node) {
    return node.getLayer() ? static_cast<int>(node.getLayer()->id) : 0;
}

// The first edge of the node in the direction asked for: ports in list
// order, each port's edges in order.
LEdge* firstEdge(const LNode& node, bool incoming) {
    for (const LPort* port : node.ports()) {
        const auto& edges = incoming ? port->incomingEdges() : port->outgoingEdges();
        if (!edges.empty()) return edges.front();
    }
    return nullptr;
}

// Swapping nodes needs the port that really carries the edges, so ports without edges in that
// direction are passed over.
LPort* firstPortWithEdges(const LNode& node, bool incoming) {
    for (LPort* port : node.ports()) {
        if (!(incoming ? port->incomingEdges() : port->outgoingEdges()).empty()) return port;
    }
    return nullptr;
}

}  // namespace

// One label dummy with the long-edge dummies of its edge before and after it:
// a chain holding one node in each of consecutive layers.
class LabelDummySwitcher::LabelDummyInfo {
public:
    // Gathers the chain first, because the outermost layers are read from its ends. The info is a
    // snapshot: a later swap does not update it, which works because each label dummy is moved at
    // most once per run.
    LabelDummyInfo(LNode& dummy, Strategy defaultStrategy, std::size_t layerCount)
        : labelDummy(&dummy), placementStrategy(defaultStrategy) {
        gatherLeftLongEdgeDummies(layerCount);
        gatherRightLongEdgeDummies(layerCount);
        const int own = layerIdOf(dummy);
        // With no dummies on a side, the chain ends at the label dummy's own layer.
        leftmostLayerId = leftLongEdgeDummies.empty() ? own : layerOrOwn(*leftLongEdgeDummies.front(), own);
        rightmostLayerId = rightLongEdgeDummies.empty() ? own : layerOrOwn(*rightLongEdgeDummies.back(), own);
        if (auto labels = dummy.typedValue(InternalProperties::REPRESENTED_LABELS)) {
            for (const LLabel* label : *labels) {
                if (!label) continue;
                auto strategy =
                    label->storedValue<Strategy>(LayeredOptions::EDGE_LABELS_CENTER_LABEL_PLACEMENT_STRATEGY);
                if (strategy) {
                    // The first represented label with a strategy of its own overrides the graph's
                    // default, and later labels are not asked.
                    placementStrategy = *strategy;
                    break;
                }
            }
        }
    }

    // The chain's node at position k: left dummies, the label dummy, right
    // dummies; null outside the chain.
    LNode* dummyNodeAt(int k) const {
        // Position k stands for layer leftmostLayerId + k. With two left dummies and one right, 0
        // and 1 are the left ones, 2 the label dummy, 3 the right one, and 4 gives null.
        const int left = static_cast<int>(leftLongEdgeDummies.size());
        if (k < 0) return nullptr;
        if (k < left) return leftLongEdgeDummies[static_cast<std::size_t>(k)];
        if (k == left) return labelDummy;
        const auto right = static_cast<std::size_t>(k - left - 1);
        return right < rightLongEdgeDummies.size() ? rightLongEdgeDummies[right] : nullptr;
    }
    // Derived from the chain and not from the node: leftmost layer 2 with two left dummies gives
    // 4. After a swap this is still the layer the dummy started in.
    int currentLayerId() const { return leftmostLayerId + static_cast<int>(leftLongEdgeDummies.size()); }
    bool spans(int layerId) const { return layerId >= leftmostLayerId && layerId <= rightmostLayerId; }
    template <class F>
    void forEachChainNode(F f) const {
        for (LNode* n : leftLongEdgeDummies) f(*n);
        f(*labelDummy);
        for (LNode* n : rightLongEdgeDummies) f(*n);
    }

    LNode* labelDummy;
    Strategy placementStrategy;
    // Both lists run in layer order, from left to right, so front() of this one and back() of the
    // next are the chain's ends.
    std::vector<LNode*> leftLongEdgeDummies;
    std::vector<LNode*> rightLongEdgeDummies;
    int leftmostLayerId = 0;
    int rightmostLayerId = 0;

private:
    static int layerOrOwn(const LNode& node, int own) { return node.getLayer() ? layerIdOf(node) : own; }

    // A chain holds at most one node per layer: the walk stops after that
    // many steps even on a malformed graph.
    void gatherLeftLongEdgeDummies(std::size_t layerCount) {
        walk(leftLongEdgeDummies, true, layerCount);
        // The walk collects outwards from the label dummy, nearest first; reversing puts the
        // leftmost node at the front.
        std::reverse(leftLongEdgeDummies.begin(), leftLongEdgeDummies.end());
    }
    void gatherRightLongEdgeDummies(std::size_t layerCount) { walk(rightLongEdgeDummies, false, layerCount); }
    // Follows the first edge from node to node and stops at the first neighbour that is not a
    // long-edge dummy. Another label dummy on the way therefore ends the chain too.
    void walk(std::vector<LNode*>& into, bool incoming, std::size_t layerCount) {
        const LNode* node = labelDummy;
        while (into.size() < layerCount) {
            LEdge* edge = firstEdge(*node, incoming);
            LPort* port = edge ? (incoming ? edge->getSource() : edge->getTarget()) : nullptr;
            LNode* next = port ? port->getNode() : nullptr;
            if (!next || next->getType() != NodeType::longEdge) break;
            into.push_back(next);
            node = next;
        }
    }
};

// Numbers the layers, collects every label dummy with its chain, then moves the dummies strategy
// by strategy. layerWidths is shared by these steps and lives for one run only.
void LabelDummySwitcher::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("Label dummy switching", 1);
    const Strategy defaultStrategy =
        graph.storedValue<Strategy>(LayeredOptions::EDGE_LABELS_CENTER_LABEL_PLACEMENT_STRATEGY)
            .value_or(Strategy::MEDIAN_LAYER);
    // Ids equal to list positions let a layer id index layerWidths and let chain positions be
    // turned into layers by adding.
    for (std::size_t i = 0; i < graph.layers().size(); ++i) graph.layers()[i]->id = static_cast<std::int64_t>(i);

    // All chains are gathered before the first swap, since swaps change the layers' node lists
    // that the gathering walks through.
    InfoLists infos = gatherLabelDummyInfos(graph, defaultStrategy);
    // Sized even when no strategy reads widths, because raiseLayerWidth drops any id beyond the
    // vector's end.
    layerWidths.assign(graph.layers().size(), 0.0);
    for (Strategy strategy : allStrategies) {
        // Normal nodes are measured only if some dummy uses a strategy that depends on widths.
        if (options::usesLayerWidths(strategy) && !infos[strategy].empty()) {
            computeLayerWidths(graph);
            break;
        }
    }
    // Strategies that ignore widths go first, so that their dummies have
    // widened their layers before any strategy reads widths.
    for (Strategy strategy : {Strategy::MEDIAN_LAYER, Strategy::TAIL_LAYER, Strategy::HEAD_LAYER,
                              Strategy::SPACE_EFFICIENT_LAYER, Strategy::WIDEST_LAYER, Strategy::CENTER_LAYER}) {
        processStrategy(infos[strategy]);
    }
    layerWidths.clear();
    monitor.finishTask();
}

LabelDummySwitcher::InfoLists LabelDummySwitcher::gatherLabelDummyInfos(LGraph& graph, Strategy defaultStrategy) const {
    InfoLists infos;
    for (Strategy strategy : allStrategies) infos[strategy];
    for (Layer* layer : graph.layers()) {
        for (LNode* node : layer->nodes()) {
            if (node->getType() != NodeType::label) continue;
            LabelDummyInfo info(*node, defaultStrategy, graph.layers().size());
            infos[info.placementStrategy].push_back(std::move(info));
        }
    }
    return infos;
}

void LabelDummySwitcher::computeLayerWidths(const LGraph& graph) {
    for (const Layer* layer : graph.layers()) {
        double width = 0;
        // When the layout is not vertical the normal nodes count as 0, so only label dummies
        // placed during the run give a layer width.
        if (!isVerticalLayout(layer->owner())) {
            for (const LNode* node : layer->nodes()) {
                // Dummies are left out here; label dummies add their width when they are placed,
                // in the layer they end up in.
                if (node->getType() == NodeType::normal) width = std::max(width, node->size().x);
            }
        }
        raiseLayerWidth(static_cast<int>(layer->id), width);
    }
}

// Ids come from this run's numbering; a stray one reads as 0 and is not kept.
double LabelDummySwitcher::layerWidth(int layerId) const {
    if (layerId < 0 || static_cast<std::size_t>(layerId) >= layerWidths.size()) return 0.0;
    return layerWidths[static_cast<std::size_t>(layerId)];
}

void LabelDummySwitcher::raiseLayerWidth(int layerId, double width) {
    if (layerId < 0 || static_cast<std::size_t>(layerId) >= layerWidths.size()) return;
    double& entry = layerWidths[static_cast<std::size_t>(layerId)];
    // Taking the maximum means a layer's width can only grow during a run, so a layer found wide
    // enough stays so.
    entry = std::max(entry, width);
}

// The infos of one list share a strategy, so the first one decides for all. The space-efficient
// strategy weighs the dummies against each other and takes the list as a whole; the others pick a
// target for each dummy by itself.
void LabelDummySwitcher::processStrategy(std::vector<LabelDummyInfo>& infos) {
    if (infos.empty()) return;
    if (infos.front().placementStrategy == Strategy::SPACE_EFFICIENT_LAYER) {
        processSpaceEfficientStrategy(infos);
        return;
    }
    for (LabelDummyInfo& info : infos) {
        int target = info.currentLayerId();
        switch (info.placementStrategy) {
            case Strategy::MEDIAN_LAYER:
                // Integer division picks the left one of two middle layers: a span from 2 to 5
                // gives 2 + 3 / 2 = 3.
                target = info.leftmostLayerId + (info.rightmostLayerId - info.leftmostLayerId) / 2;
                break;
            case Strategy::TAIL_LAYER: {
                // A reversed edge runs against the layer order, so its tail lies at the right end
                // of the chain. Alignment and target layer must flip together.
                const bool reversed = isEdgeReversed(info);
                info.labelDummy->setProperty(LayeredOptions::ALIGNMENT, reversed ? Alignment::right : Alignment::left);
                target = reversed ? info.rightmostLayerId : info.leftmostLayerId;
                break;
            }
            case Strategy::HEAD_LAYER: {
                // Mirror image of the tail case: the head is at the right end unless the edge is
                // reversed.
                const bool reversed = isEdgeReversed(info);
                info.labelDummy->setProperty(LayeredOptions::ALIGNMENT, reversed ? Alignment::left : Alignment::right);
                target = reversed ? info.leftmostLayerId : info.rightmostLayerId;
                break;
            }
            case Strategy::WIDEST_LAYER:
                target = widestLayer(info);
                break;
            case Strategy::CENTER_LAYER:
                target = centerLayer(info);
                break;
            case Strategy::SPACE_EFFICIENT_LAYER:
                break;
        }
        moveLabelDummyToLayer(info, target);
    }
}

// Looks at the first incoming and then the first outgoing edge; one reversed edge is enough, and a
// dummy without edges counts as not reversed.
bool LabelDummySwitcher::isEdgeReversed(const LabelDummyInfo& info) {
    for (bool incoming : {true, false}) {
        const LEdge* edge = firstEdge(*info.labelDummy, incoming);
        if (edge && edge->typedValue(InternalProperties::REVERSED) == true) return true;
    }
    return false;
}

void LabelDummySwitcher::moveLabelDummyToLayer(LabelDummyInfo& info, int targetLayerId) {
    if (targetLayerId != info.currentLayerId()) {
        // The dummy trades places with the chain node in the target layer. A target outside the
        // chain finds no node, and the dummy stays where it is.
        if (LNode* other = info.dummyNodeAt(targetLayerId - info.leftmostLayerId)) swapNodes(*info.labelDummy, *other);
    }
    // Done for dummies that stay put as well, so that later strategies see the room they take. The
    // layer is read from the node, since the info still holds the old one.
    if (info.labelDummy->getLayer()) raiseLayerWidth(layerIdOf(*info.labelDummy), info.labelDummy->size().x);
}

// Exchanges the layers, the places within them and the edges of two nodes of one chain, so that
// the edge still passes through both in layer order.
void LabelDummySwitcher::swapNodes(LNode& labelDummy, LNode& longEdgeDummy) {
    Layer* layerA = labelDummy.getLayer();
    Layer* layerB = longEdgeDummy.getLayer();
    if (!layerA || !layerB || &labelDummy == &longEdgeDummy) return;
    // Both places are read before either node moves; a negative index is raised to 0.
    const int iA = std::max(0, labelDummy.getIndex());
    const int iB = std::max(0, longEdgeDummy.getIndex());

    LPort* inA = firstPortWithEdges(labelDummy, true);
    LPort* outA = firstPortWithEdges(labelDummy, false);
    LPort* inB = firstPortWithEdges(longEdgeDummy, true);
    LPort* outB = firstPortWithEdges(longEdgeDummy, false);
    // Everything the swap needs is checked before the first change, so giving up here leaves the
    // graph as it was.
    if (!inA || !outA || !inB || !outB) return;

    // These are copies, because moving an edge's end changes the port lists they come from.
    // Without them the edges just received would mix with those still to be handed over.
    const std::vector<LEdge*> inEdgesA = inA->incomingEdges();
    const std::vector<LEdge*> outEdgesA = outA->outgoingEdges();
    const std::vector<LEdge*> inEdgesB = inB->incomingEdges();
    const std::vector<LEdge*> outEdgesB = outB->outgoingEdges();

    labelDummy.setLayer(iB, *layerB);
    // For neighbours P, A, B, Q joined by e1, e2, e3, the first two loops turn e2 into A to A and
    // e3 into A to Q. The last two turn e1 into P to B and e2 into B to A, giving P, B, A, Q.
    for (LEdge* edge : inEdgesB) edge->setTarget(inA);
    for (LEdge* edge : outEdgesB) edge->setSource(outA);
    longEdgeDummy.setLayer(iA, *layerA);
    for (LEdge* edge : inEdgesA) edge->setTarget(inB);
    for (LEdge* edge : outEdgesA) edge->setSource(outB);
}

int LabelDummySwitcher::widestLayer(const LabelDummyInfo& info) const {
    int best = info.leftmostLayerId;
    for (int l = info.leftmostLayerId + 1; l <= info.rightmostLayerId; ++l) {
        // The strict comparison keeps the leftmost of equally wide layers: widths 40, 60, 60
        // choose the second.
        if (layerWidth(l) > layerWidth(best)) best = l;
    }
    return best;
}

// Gives the distance from the chain's left end to the right edge of each spanned layer, or an
// empty list when the dummy has no graph.
std::vector<double> LabelDummySwitcher::cumulativeLayerWidths(const LabelDummyInfo& info) const {
    const LGraph* graph = info.labelDummy->getGraph();
    if (!graph) return {};
    // The assumed gap between two layers is the larger of the node gap and twice the edge-node
    // gap: 15 and 2 * 10 give 20.
    const double spacing = std::max(2 * numberOrZero(*graph, LayeredOptions::SPACING_EDGE_NODE_BETWEEN_LAYERS),
                                    numberOrZero(*graph, LayeredOptions::SPACING_NODE_NODE_BETWEEN_LAYERS));
    std::vector<double> result(static_cast<std::size_t>(std::max(0, info.rightmostLayerId - info.leftmostLayerId + 1)),
                               0.0);
    // Starts one gap below zero because each step adds a gap, including the first. Widths 40, 60,
    // 20 with gap 20 give 40, 120, 160.
    double accumulated = -spacing;
    std::size_t i = 0;
    info.forEachChainNode([&](const LNode& node) {
        if (!node.getLayer() || i >= result.size()) return;
        accumulated += layerWidth(layerIdOf(node)) + spacing;
        result[i++] = accumulated;
    });
    return result;
}

int LabelDummySwitcher::centerLayer(const LabelDummyInfo& info) const {
    const std::vector<double> widths = cumulativeLayerWidths(info);
    if (widths.empty()) return info.currentLayerId();
    const double half = widths.back() * 0.5;
    for (std::size_t k = 0; k < widths.size(); ++k) {
        // Takes the first layer whose right edge reaches the middle of the chain: for 40, 120, 160
        // the middle is 80, so the second layer is chosen.
        if (widths[k] >= half) return info.leftmostLayerId + static_cast<int>(k);
    }
    return info.currentLayerId();
}

// Tries to widen as few layers as possible. Dummies with no choice, or with a layer that is
// already wide enough, are placed first; the rest follow from widest to narrowest, each settling
// where later ones can profit from the width.
void LabelDummySwitcher::processSpaceEfficientStrategy(std::vector<LabelDummyInfo>& infos) {
    std::vector<LabelDummyInfo*> remaining;
    for (LabelDummyInfo& info : infos) {
        if (info.leftmostLayerId == info.rightmostLayerId) {
            // The dummy cannot move, but the call records its width, which may make room for infos
            // handled after it.
            moveLabelDummyToLayer(info, info.leftmostLayerId);
        } else if (!placeInWideEnoughLayer(info)) {
            remaining.push_back(&info);
        }
    }
    if (remaining.empty()) return;
    // Widest first, so that a layer widened for one dummy can take the narrower ones after it. The
    // index lists below rely on this order.
    sortByDecreasingLabelWidth(remaining);

    // Per layer, the indices into `remaining` of the infos whose span holds
    // it, ascending, and a cursor past those already placed: the first later
    // info over a layer is found without rescanning the list.
    std::vector<std::vector<std::size_t>> coveringInfos(layerWidths.size());
    for (std::size_t i = 0; i < remaining.size(); ++i) {
        for (int l = std::max(0, remaining[i]->leftmostLayerId); l <= remaining[i]->rightmostLayerId; ++l) {
            if (static_cast<std::size_t>(l) < coveringInfos.size())
                coveringInfos[static_cast<std::size_t>(l)].push_back(i);
        }
    }
    std::vector<std::size_t> cursor(layerWidths.size(), 0);

    for (std::size_t i = 0; i < remaining.size(); ++i) {
        LabelDummyInfo& info = *remaining[i];
        const double width = info.labelDummy->size().x;
        int bestLayer = info.leftmostLayerId;
        double best = 0.0;
        // Stays -1 until a layer is found that holds the dummy without growing.
        int target = -1;
        for (int j = info.leftmostLayerId; j <= info.rightmostLayerId; ++j) {
            const double layerWidthNow = layerWidth(j);
            // Widths are read anew for each dummy, so this also finds layers widened by the
            // dummies placed earlier in this loop.
            if (layerWidthNow >= width) {
                target = j;
                break;
            }
            // How wide the layer may have to become anyway: its present width or that of the
            // widest later dummy that could go there. For a dummy of 50 over layers of 20 and 30,
            // with a later one of 45 over the first, the values are 45 and 30. The first layer is
            // chosen, and the 45 then fits there.
            double prospective = layerWidthNow;
            if (j >= 0 && static_cast<std::size_t>(j) < coveringInfos.size()) {
                const auto& covering = coveringInfos[static_cast<std::size_t>(j)];
                // The cursor never goes back, since i only rises. By the sort order, the first
                // index beyond i is the widest dummy still to be placed over this layer.
                std::size_t& c = cursor[static_cast<std::size_t>(j)];
                while (c < covering.size() && covering[c] <= i) ++c;
                if (c < covering.size())
                    prospective = std::max(prospective, remaining[covering[c]]->labelDummy->size().x);
            }
            // Must come before best is raised. Being strict, it keeps the leftmost layer on ties,
            // and the chain's first layer when all values are 0.
            if (prospective > best) bestLayer = j;
            best = std::max(best, prospective);
        }
        moveLabelDummyToLayer(info, target >= 0 ? target : bestLayer);
    }
}

bool LabelDummySwitcher::placeInWideEnoughLayer(LabelDummyInfo& info) {
    // Wide enough means the layer's width as measured for this run: its
    // widest normal node, raised by the label dummies placed there so far.
    const LGraph* graph = info.labelDummy->getGraph();
    // Without a graph there is no layer list to search, and the dummy is left to the second pass.
    if (!graph) return false;
    const double width = info.labelDummy->size().x;
    const auto& layers = graph->layers();
    for (int l = std::max(0, info.leftmostLayerId); l <= info.rightmostLayerId; ++l) {
        if (static_cast<std::size_t>(l) >= layers.size()) break;
        const int id = static_cast<int>(layers[static_cast<std::size_t>(l)]->id);
        // The first layer from the left that fits is taken, even if a later one would fit more
        // tightly; its width does not change.
        if (layerWidth(id) >= width) {
            moveLabelDummyToLayer(info, id);
            return true;
        }
    }
    return false;
}

void LabelDummySwitcher::sortByDecreasingLabelWidth(std::vector<LabelDummyInfo*>& infos) {
    // The stable sort keeps dummies of equal width in the order they were gathered, layer by
    // layer, so the result does not vary between runs.
    std::stable_sort(infos.begin(), infos.end(), [](const LabelDummyInfo* a, const LabelDummyInfo* b) {
        return a->labelDummy->size().x > b->labelDummy->size().x;
    });
}

}  // namespace kavel::layered::intermediate
