#include "layout/layered/p4nodes/bk/BKNodePlacer.h"
#include "layout/core/Cancellation.h"

#include <algorithm>
#include <limits>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/p4nodes/PlacementSupport.h"
#include "layout/layered/p4nodes/bk/BKAligner.h"
#include "layout/layered/p4nodes/bk/BKCompactor.h"

namespace kavel::layered::p4nodes::bk {

using options::FixedAlignment;
using options::LayeredOptions;
using VDirection = BKAlignedLayout::VDirection;
using HDirection = BKAlignedLayout::HDirection;

void BKNodePlacer::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.begin("Brandes & Koepf node placement", 1);
    lGraph = &graph;
    const FixedAlignment alignment = getFixedAlignment(graph);
    const bool favorStraightEdges = getFavorStraightEdges(graph);
    produceBalancedLayout =
        (alignment == FixedAlignment::NONE && !favorStraightEdges) || alignment == FixedAlignment::BALANCED;
    if (placeLoneNode(graph)) {
        monitor.done();
        return;
    }
    ni.build(graph);
    spacings_ = options::Spacings::storedOrDefault(graph);

    markConflicts(graph);
    // The marks by entry: the alignment asks about entries, and a look in
    // the set of edges reads the edge. Each edge is the entry of one left
    // list at most, which the marking knew; the right lists ask the set
    // once per entry.
    if (!markedEdges.empty()) {
        // A set that held edges before this run's marking is asked for every
        // entry of both directions.
        const auto flagged = static_cast<std::size_t>(std::count(markedLeft_.begin(), markedLeft_.end(), 1));
        for (const bool left : {true, false}) {
            std::vector<char>& marks = left ? markedLeft_ : markedRight_;
            if (left && flagged == markedEdges.size()) continue;
            marks.assign(ni.entryCount(left), 0);
            for (int id = 0; id < ni.nodeCount; ++id) {
                for (const Neighbor& entry : left ? ni.leftNeighbors(id) : ni.rightNeighbors(id)) {
                    if (markedEdges.contains(entry.edge)) marks[ni.entryIndex(entry, left)] = 1;
                }
            }
        }
    }

    struct Directions {
        VDirection v;
        HDirection h;
    };
    static constexpr std::array<Directions, 4> all = {{{VDirection::DOWN, HDirection::RIGHT},
                                                       {VDirection::UP, HDirection::RIGHT},
                                                       {VDirection::DOWN, HDirection::LEFT},
                                                       {VDirection::UP, HDirection::LEFT}}};
    std::span<const Directions> wanted = all;
    switch (alignment) {
        case FixedAlignment::LEFTUP:
            wanted = wanted.subspan(3, 1);
            break;
        case FixedAlignment::RIGHTUP:
            wanted = wanted.subspan(1, 1);
            break;
        case FixedAlignment::LEFTDOWN:
            wanted = wanted.subspan(2, 1);
            break;
        case FixedAlignment::RIGHTDOWN:
            wanted = wanted.subspan(0, 1);
            break;
        default:
            break;
    }
    std::array<std::optional<BKAlignedLayout>, 4> candidates;
    std::array<BKAlignedLayout*, 4> kept{};
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        kept[i] = &candidates[i].emplace(graph, ni.nodeCount, wanted[i].v, wanted[i].h, spacings_);
    }
    const std::span<BKAlignedLayout* const> layouts(kept.data(), wanted.size());

    {
        // The aligner's tables go before the compaction and the balanced
        // layout make theirs: the placement's peak of memory lies there.
        BKAligner aligner(graph, ni);
        aligner.useMarkedEntries(markedLeft_, markedRight_);
        for (BKAlignedLayout* bal : layouts) {
            checkCancellation();
            aligner.verticalAlignment(*bal, markedEdges);
            aligner.insideBlockShift(*bal);
        }
    }
    BKCompactor compactor(graph, ni);
    for (BKAlignedLayout* bal : layouts) {
        checkCancellation();
        compactor.horizontalCompaction(*bal);
    }

    BKAlignedLayout* chosen = nullptr;
    if (produceBalancedLayout) {
        BKAlignedLayout& balanced = createBalancedLayout(layouts, ni.nodeCount);
        if (checkOrderConstraint(graph, balanced)) chosen = &balanced;
    }
    if (!chosen) {
        double chosenSize = 0.0;
        for (BKAlignedLayout* bal : layouts) {
            if (!checkOrderConstraint(graph, *bal)) continue;
            const double size = bal->layoutSize(ni);
            // Equal sizes keep the earlier layout; NaN never replaces.
            if (!chosen || size < chosenSize) {
                chosen = bal;
                chosenSize = size;
            }
        }
    }
    if (!chosen) chosen = layouts.front();

    for (std::size_t id = 0; id < ni.nodes.size(); ++id) {
        ni.fetchNode(static_cast<std::int64_t>(id), NeighborhoodInformation::kNodeLead);
        ni.nodes[id]->position().y = chosen->y[id] + chosen->innerShift[id];
    }

    // The layouts go with the run: a placer places one graph, and the list of
    // processors keeps it until the layout ends.
    balanced_.reset();
    ni.cleanup();
    markedEdges.clear();
    markedLeft_ = {};
    markedRight_ = {};
    spacings_ = nullptr;
    monitor.done();
}

bool BKNodePlacer::placeLoneNode(LGraph& graph) {
    // One node in one layer without edges (each level of a nesting) has no
    // neighbours, conflicts or thresholds: every candidate puts its block
    // at 0 and the node its top margin below, and the balancing works over
    // four equal candidates. The sums below are the full run's, in its
    // order, so even margins that overflow or are not numbers come out the
    // same; only the tables are not made.
    const auto& layers = graph.layers();
    if (layers.size() != 1 || layers.front()->nodes().size() != 1) return false;
    Layer* layer = layers.front();
    LNode* node = layer->nodes().front();
    for (const LPort* port : node->ports()) {
        if (!port->incomingEdges().empty() || !port->outgoingEdges().empty()) return false;
    }
    // The numbering the full run writes.
    layer->id = 0;
    node->id = 0;
    ni.nodeCount = 1;

    const double top = node->margin().top;
    const double height = node->size().y;
    const double bottom = node->margin().bottom;
    // The inside-block shift: 0, then the space above the block.
    double innerShift = 0.0;
    innerShift += top;
    const double place = 0.0 + innerShift;
    auto keepsOrder = [&](double at) {
        const double pos = -std::numeric_limits<double>::infinity();
        const double upper = at - top;
        const double lower = at + height + bottom;
        return pos < upper && pos < lower;
    };
    // Every candidate keeps the order or none does; the first is taken
    // either way.
    double y = place;
    if (produceBalancedLayout) {
        const double min = std::min(std::numeric_limits<double>::max(), place);
        const double max = std::max(-std::numeric_limits<double>::max(), place + height);
        // The candidates go down, up, down, up.
        std::array<double, 4> c{};
        for (std::size_t i = 0; i < c.size(); ++i) c[i] = place + (i % 2 == 1 ? max - max : min - min);
        std::sort(c.begin(), c.end());
        const double balanced = (c[1] + c[2]) * 0.5;
        if (keepsOrder(balanced + 0.0)) y = balanced + 0.0;
    }
    node->position().y = y;
    return true;
}

std::optional<LayoutProcessorConfiguration> BKNodePlacer::getLayoutProcessorConfiguration(const LGraph& graph) {
    return externalPortProcessors(graph);
}

FixedAlignment BKNodePlacer::getFixedAlignment(const LGraph& graph) {
    return graph.storedValue<FixedAlignment>(LayeredOptions::NODE_PLACEMENT_BK_FIXED_ALIGNMENT)
        .value_or(FixedAlignment::NONE);
}

bool BKNodePlacer::getFavorStraightEdges(const LGraph& graph) {
    if (auto favor = graph.storedValue<bool>(LayeredOptions::NODE_PLACEMENT_FAVOR_STRAIGHT_EDGES)) return *favor;
    return graph.propertyValueById("nodePlacement.favorStraightEdges").as<bool>().value_or(false);
}

bool BKNodePlacer::incidentToInnerSegment(const LNode* node, int layerIndex1, int layerIndex2) const {
    if (node->getType() != NodeType::longEdge) return false;
    auto indexOf = [this](const Layer* layer) {
        if (!layer || layer->id < 0 || static_cast<std::size_t>(layer->id) >= ni.layerIndex.size()) return -1;
        return ni.layerIndex[layer->id];
    };
    if (indexOf(node->getLayer()) != layerIndex1) return false;
    for (const LPort* port : node->ports()) {
        for (const LEdge* edge : port->incomingEdges()) {
            const LNode* source = edge->sourceNode();
            if (source && source->getType() == NodeType::longEdge && indexOf(source->getLayer()) == layerIndex2) {
                return true;
            }
        }
    }
    return false;
}

void BKNodePlacer::markConflicts(LGraph& graph) {
    markedLeft_.clear();
    const auto& layers = graph.layers();
    const int layerCount = static_cast<int>(layers.size());
    if (layerCount < MIN_LAYERS_FOR_CONFLICTS) return;

    // The pair (L0, L1) is never examined. Only a long-edge dummy can meet
    // an inner segment: other nodes are not looked at.
    auto inner = [&](int id, int layer) {
        return ni.longEdge[id] && incidentToInnerSegment(ni.nodes[id], layer + 1, layer);
    };
    for (int i = 1; i <= layerCount - 2; ++i) {
        const int first = ni.layerStart[i + 1];
        const int previousSize = ni.layerStart[i + 1] - ni.layerStart[i];
        const int currentSize = ni.layerStart[i + 2] - first;
        int k0 = 0;
        int l = 0;
        for (int l1 = 0; l1 < currentSize; ++l1) {
            cancellationPoint();
            const bool vInner = inner(first + l1, i);
            if (l1 != currentSize - 1 && !vInner) continue;
            int k1 = previousSize - 1;
            if (vInner) {
                auto neighbors = ni.leftNeighbors(first + l1);
                if (!neighbors.empty() && neighbors.front().node) {
                    k1 = ni.nodeIndex[ni.leftNeighborIds(first + l1).front()];
                }
            }
            // The nodes before v in this stretch were passed over above,
            // so none of them meets an inner segment.
            for (; l <= l1; ++l) {
                if (l == l1 && vInner) continue;
                const auto neighbors = ni.leftNeighbors(first + l);
                const auto ids = ni.leftNeighborIds(first + l);
                for (std::size_t e = 0; e < neighbors.size(); ++e) {
                    const int k = ni.nodeIndex[ids[e]];
                    if (k < k0 || k > k1) {
                        markedEdges.insert(neighbors[e].edge);
                        if (markedLeft_.empty()) markedLeft_.assign(ni.entryCount(true), 0);
                        markedLeft_[ni.entryIndex(neighbors[e], true)] = 1;
                    }
                }
            }
            k0 = k1;
        }
    }
}

BKAlignedLayout& BKNodePlacer::createBalancedLayout(std::span<BKAlignedLayout* const> layouts, int nodeCount) {
    if (!lGraph) {
        balanced_ = std::make_unique<BKAlignedLayout>();
        return *balanced_;
    }
    // The balance holds places only: it is checked for the layer order and
    // read for the nodes' places, never compacted or measured.
    Ref<options::Spacings> spacings = options::Spacings::storedOrDefault(*lGraph);
    if (!balanced_) {
        balanced_ = std::make_unique<BKAlignedLayout>(*lGraph, 0, VDirection::DOWN, HDirection::RIGHT, spacings);
    }
    BKAlignedLayout& balanced = *balanced_;
    balanced.resetPlaces(*lGraph, nodeCount, std::move(spacings));
    const std::size_t m = layouts.size();
    if (m == 0) return balanced;

    // Five numbers per layout; the placer's four fit on the stack.
    std::array<double, 20> local{};
    std::vector<double> more;
    double* table = local.data();
    if (m > 4) {
        more.assign(5 * m, 0.0);
        table = more.data();
    }
    double* width = table;
    double* min = table + m;
    double* max = table + 2 * m;
    double* shift = table + 3 * m;
    double* c = table + 4 * m;
    std::size_t minWidth = 0;
    for (std::size_t i = 0; i < m; ++i) {
        width[i] = layouts[i]->layoutSize(ni);
        if (width[minWidth] > width[i]) minWidth = i;
    }
    for (std::size_t i = 0; i < m; ++i) {
        min[i] = std::numeric_limits<double>::max();
        max[i] = -std::numeric_limits<double>::max();
    }
    // One walk over the nodes for all layouts: each layout's extremes still
    // see the nodes in layer order.
    for (std::size_t id = 0; id < ni.nodes.size(); ++id) {
        cancellationPoint();
        ni.fetchNode(static_cast<std::int64_t>(id), NeighborhoodInformation::kNodeLead);
        const double height = ni.nodes[id]->size().y;
        for (std::size_t i = 0; i < m; ++i) {
            const double p = layouts[i]->y[id] + layouts[i]->innerShift[id];
            min[i] = std::min(min[i], p);
            max[i] = std::max(max[i], p + height);
        }
    }
    for (std::size_t i = 0; i < m; ++i) {
        shift[i] = layouts[i]->vdir == VDirection::UP ? max[minWidth] - max[i] : min[minWidth] - min[i];
    }

    for (std::size_t id = 0; id < ni.nodes.size(); ++id) {
        cancellationPoint();
        for (std::size_t i = 0; i < m; ++i) c[i] = layouts[i]->y[id] + layouts[i]->innerShift[id] + shift[i];
        std::sort(c, c + m);
        balanced.y[id] = m >= 4 ? (c[1] + c[2]) * 0.5 : c[m / 2];
        balanced.innerShift[id] = 0.0;
    }
    return balanced;
}

bool BKNodePlacer::checkOrderConstraint(const LGraph&, const BKAlignedLayout& bal) const {
    for (std::size_t layer = 0; layer + 1 < ni.layerStart.size(); ++layer) {
        double pos = -std::numeric_limits<double>::infinity();
        for (int id = ni.layerStart[layer]; id < ni.layerStart[layer + 1]; ++id) {
            cancellationPoint();
            ni.fetchNode(id, NeighborhoodInformation::kNodeLead);
            const LNode* node = ni.nodes[id];
            const double place = bal.y[id] + bal.innerShift[id];
            const double top = place - node->margin().top;
            const double bottom = place + node->size().y + node->margin().bottom;
            if (!(pos < top && pos < bottom)) return false;
            pos = bottom;
        }
    }
    return true;
}

}  // namespace kavel::layered::p4nodes::bk
