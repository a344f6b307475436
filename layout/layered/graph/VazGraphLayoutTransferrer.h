// Writes a laid-out layered graph back into the VAZ graph it was imported
// from, following the "origin" links: node positions and sizes, ports,
// labels, one section per edge, junction points, and the size and padding
// of the graph's own node; nested graphs level by level. The transfer uses
// up the layered edges' point chains, so a layered graph is written once.
#pragma once

#include <memory>
#include <optional>
#include <unordered_map>

#include "layout/core/KVector.h"
#include "layout/engine/CoreEnums.h"

namespace kavel {

class LGraph;
class LNode;
class LEdge;
class Object;
class VazNode;

class VazGraphLayoutTransferrer {
public:
    // The offset of edges that name no coordinate-system origin.
    static constexpr KVector ZERO_OFFSET{};

    void apply(LGraph& graph);
    void applyNodeLayout(LNode& node, const KVector& offset);
    void applyEdgeLayout(LEdge& edge, EdgeRouting routing, const KVector& offset);
    // From the coordinates of the edge's source graph to those of its
    // coordinate-system origin graph.
    KVector calculateHierarchicalOffset(const LEdge& edge) const;
    void applyParentNodeLayout(LGraph& graph);

    static bool representsNode(const LNode& node);
    static bool representsExternalPort(const LNode& node);

private:
    void applyLevel(LGraph& graph);
    // The node's layout onto its origin, already looked up.
    void applyNodeLayout(LNode& node, VazNode& vazNode, const KVector& offset);
    // Where the edge's points, given in the coordinates of the level being
    // written, land in the frame of the VAZ node that lists the edge; absent
    // when that node is not part of this layout.
    std::optional<KVector> containerShift(const LEdge& edge);
    // The graphs, or the nodes, of the layout by their VAZ nodes.
    void indexOrigins(bool nodes);

    // The layered graph and the layered node made for each VAZ node of the
    // layout, and the level being written.
    std::unordered_map<const VazNode*, const LGraph*> graphsByOrigin_;
    std::unordered_map<const VazNode*, const LNode*> nodesByOrigin_;
    const LGraph* level_ = nullptr;
    LGraph* root_ = nullptr;
    bool graphsIndexed_ = false;
    bool nodesIndexed_ = false;
};

// The import and the write-back as one pair.
class VazGraphTransformer {
public:
    // The layered graph of a VAZ node; no graph for anything else. Import
    // errors pass through.
    std::shared_ptr<LGraph> importGraph(Object* graph);
    void applyLayout(LGraph& graph);
};

}  // namespace kavel
