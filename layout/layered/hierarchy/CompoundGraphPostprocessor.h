// Joins the pieces of the edges that the compound graph preprocessor cut at
// hierarchy borders, after every level was laid out: each original edge gets
// the bend points, junction points and labels of its pieces, expressed in
// one reference graph, and its real ports back; the pieces leave their
// ports.
#pragma once

#include <vector>

#include "layout/core/KVector.h"
#include "layout/core/KVectorChain.h"
#include "layout/layered/driver/LayoutProcessor.h"
#include "layout/layered/hierarchy/CrossHierarchyEdge.h"

namespace kavel {

class CompoundGraphPostprocessor final : public ILayoutProcessor {
public:
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;

    // The graph in whose coordinates the edge's points end up: the source
    // node's nested graph when the target lies inside the source node, else
    // the source node's graph; null when there is none.
    static LGraph* referenceGraph(const LPort& sourcePort, const LPort& targetPort);
    // The chain the junction points of the pieces are collected into (the
    // edge's own one, emptied, or a new one stored on it), or null when no
    // piece has junction points; then the edge loses its own.
    static KVectorChain* prepareJunctionPoints(LEdge& original, const std::vector<CrossHierarchyEdge>& pieces);
    static void addSegmentJunctionPoints(const LEdge& segment, KVectorChain& junctionPoints, const KVector& offset);
    // Moves the labels that came from the original edge back to it.
    static void transferSegmentLabels(LEdge& segment, LEdge& original, const LGraph& referenceGraph);
};

}  // namespace kavel
