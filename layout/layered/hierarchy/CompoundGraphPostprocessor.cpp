/*
 * Puts edges that were cut into pieces at hierarchy borders back together after layout. For each
 * original edge the pieces are sorted from source to target, and their bend points, junction
 * points and labels are moved into one reference graph and gathered on the original. The original
 * is then connected to its real ports, and the pieces are detached once all originals are done.
 * VazGraphLayoutTransferrer finds edges through the ports, so from then on it meets the originals
 * instead of the pieces.
 */
#include "layout/layered/hierarchy/CompoundGraphPostprocessor.h"

#include <cmath>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LGraphUtil.h"
#include "layout/layered/graph/LLabel.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/hierarchy/CrossHierarchyEdgeComparator.h"
#include "layout/layered/hierarchy/CrossHierarchyMap.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel {

using layered::options::InternalProperties;
using layered::options::LayeredOptions;

namespace {

constexpr double kJointTolerance = 0.001;

// Strictly greater; a difference that is not a number is not greater.
bool exceeds(double difference) {
    return difference > kJointTolerance;
}

// Converts the zero point, which yields the translation for any point from one graph to the other.
KVector offsetBetween(const LGraph* from, const LGraph* to) {
    KVector offset;
    LGraphUtil::changeCoordSystem(offset, from, to);
    return offset;
}

}  // namespace

void CompoundGraphPostprocessor::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("Compound graph postprocessor", 1);
    const bool addUnnecessaryBendpoints =
        graph.storedValue<bool>(LayeredOptions::UNNECESSARY_BENDPOINTS).value_or(false);
    CrossHierarchyMap* map = CrossHierarchyMap::storedOn(graph);
    if (!map) {
        monitor.finishTask();
        return;
    }

    CrossHierarchyEdgeComparator comparator(graph);
    // A piece can be listed under more than one original. The set lets it be detached once, and
    // the vector keeps the order in which pieces were met.
    ElementSet<LEdge> toDetach;
    std::vector<LEdge*> detachOrder;
    for (const auto& [original, pieces] : map->entries()) {
        if (pieces.empty()) continue;
        const std::vector<CrossHierarchyEdge> sorted = comparator.sorted(pieces);
        LPort* sourcePort = sorted.front().actualSource();
        LPort* targetPort = sorted.back().actualTarget();
        // Without a source node there is no reference graph, so the original and its pieces stay
        // as they are.
        if (!sourcePort->getNode()) continue;
        LGraph* reference = referenceGraph(*sourcePort, *targetPort);
        if (!reference) continue;

        KVectorChain* junctionPoints = prepareJunctionPoints(*original, sorted);
        KVectorChain& bendPoints = original->bendPoints();
        bendPoints.clear();
        std::optional<KVector> lastPoint;

        for (const CrossHierarchyEdge& piece : sorted) {
            KVector offset = offsetBetween(piece.graph, reference);
            LEdge* segment = piece.newEdge;
            // A copy, because the piece's own points must stay unshifted for another original that
            // shares it.
            KVectorChain points = segment->bendPoints();
            points.shiftAllByVector(offset);
            if (!segment->getSource() || !segment->getTarget()) continue;

            KVector sourcePoint = segment->getSource()->getAbsoluteAnchor().add(offset);
            KVector targetPoint = segment->getTarget()->getAbsoluteAnchor().add(offset);
            // Decides whether the joint between two pieces needs a bend. From (10, 20) to (40, 20)
            // the line runs straight through and the joint is left out; from (10, 20) to (40, 50)
            // it would be slanted, so the joint is added. With unnecessary bend points wanted, a
            // difference on one axis is enough.
            if (lastPoint) {
                const KVector& next = points.empty() ? targetPoint : points[0];
                bool dx = exceeds(std::fabs(lastPoint->x - next.x));
                bool dy = exceeds(std::fabs(lastPoint->y - next.y));
                if (addUnnecessaryBendpoints ? (dx || dy) : (dx && dy)) bendPoints.add(sourcePoint);
            }
            bendPoints.addAll(points);
            // A piece without bends passes on its start, so the next joint is compared with the
            // place where this straight piece began.
            lastPoint = points.empty() ? sourcePoint : points[points.size() - 1];

            if (junctionPoints) addSegmentJunctionPoints(*segment, *junctionPoints, offset);

            if (piece.actualTarget() == targetPort) {
                LNode* targetNode = targetPort->getNode();
                LGraph* targetGraph = targetNode ? targetNode->graphField() : nullptr;
                // The target may sit in another graph than the last piece, and then needs its own
                // translation. The write-back adds this value to the target's absolute anchor,
                // which is relative to the target's graph.
                KVector targetOffset =
                    targetGraph && targetGraph != piece.graph ? offsetBetween(targetGraph, reference) : offset;
                original->setProperty(InternalProperties::TARGET_OFFSET, targetOffset);
            }

            transferSegmentLabels(*segment, *original, *reference);
            if (toDetach.insert(segment).second) detachOrder.push_back(segment);
        }

        original->setSource(sourcePort);
        original->setTarget(targetPort);
    }

    // Detaching waits until all originals are joined: a shared piece that lost its ends earlier
    // would be skipped for the next original, and its bends would be missing there.
    for (LEdge* segment : detachOrder) {
        segment->setSource(nullptr);
        segment->setTarget(nullptr);
    }
    monitor.finishTask();
}

// An edge into the source's own content is measured in the nested graph, any other edge in the
// graph that holds the source.
LGraph* CompoundGraphPostprocessor::referenceGraph(const LPort& sourcePort, const LPort& targetPort) {
    LNode* source = sourcePort.getNode();
    LNode* target = targetPort.getNode();
    if (!source) return nullptr;
    if (target && source->getNestedGraph() && LGraphUtil::isDescendant(target, source)) {
        return source->getNestedGraph();
    }
    return source->getGraph();
}

// Returns an empty chain on the original if at least one piece has junction points. Otherwise it
// removes the entry and returns null, so that no old junctions remain.
KVectorChain* CompoundGraphPostprocessor::prepareJunctionPoints(LEdge& original,
                                                                const std::vector<CrossHierarchyEdge>& pieces) {
    const auto& key = LayeredOptions::JUNCTION_POINTS;
    for (const CrossHierarchyEdge& piece : pieces) {
        const auto* own = piece.newEdge->typedObjectValue<KVectorChain>(key);
        if (!own || own->empty()) continue;
        if (auto* existing = original.typedObjectValue<KVectorChain>(key)) {
            existing->clear();
            return existing;
        }
        Ref<KVectorChain> chain = makeRef<KVectorChain>();
        original.setProperty(key, chain);
        // The pointer stays valid because the original's property holds the chain after the local
        // reference is gone.
        return chain.get();
    }
    original.setProperty(key, std::nullopt);
    return nullptr;
}

void CompoundGraphPostprocessor::addSegmentJunctionPoints(const LEdge& segment, KVectorChain& junctionPoints,
                                                          const KVector& offset) {
    const auto* own = segment.typedObjectValue<KVectorChain>(LayeredOptions::JUNCTION_POINTS);
    if (!own) return;
    // Copied before shifting, so the piece keeps its own junctions in its own coordinates.
    KVectorChain copies = *own;
    copies.shiftAllByVector(offset);
    junctionPoints.addAll(copies);
}

void CompoundGraphPostprocessor::transferSegmentLabels(LEdge& segment, LEdge& original, const LGraph& referenceGraph) {
    std::vector<LLabel*> kept;
    std::vector<LLabel*> moved;
    for (LLabel* label : segment.labels()) {
        // A shared piece can carry labels of several originals; those of the others stay on it
        // until their edge is handled.
        bool ours = label->getProperty(InternalProperties::ORIGINAL_LABEL_EDGE) == &original;
        (ours ? moved : kept).push_back(label);
    }
    if (moved.empty()) return;
    LNode* sourceNode = segment.sourceNode();
    const LGraph* sourceGraph = sourceNode ? sourceNode->graphField() : nullptr;
    for (LLabel* label : moved) {
        // The label itself is moved, not a copy, so its position must be converted exactly once.
        // Taking it off the piece below ensures that.
        if (sourceGraph) LGraphUtil::changeCoordSystem(label->position(), sourceGraph, &referenceGraph);
        original.labels().push_back(label);
    }
    segment.labels() = std::move(kept);
}

}  // namespace kavel
