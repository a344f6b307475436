// Prepares a compound graph for a layout of the whole hierarchy at once.
// Every edge whose ends lie in different graphs of the hierarchy is cut into
// segment edges, one inside each graph it passes through; where a segment
// reaches the border of a nested graph it ends at an external-port dummy
// that stands for a port on the border of the compound node. The original
// edges leave their ports, their labels go to segments, and the pieces of
// each edge are left on the top-level graph ("crossHierarchyMap") for the
// compound graph postprocessor, which joins them again after the layout.
//
// The driver owns one instance and runs it once per compound layout; the
// fields live for one run and are emptied at its end.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "layout/core/Object.h"
#include "layout/core/PropertyHolder.h"
#include "layout/engine/CoreEnums.h"
#include "layout/layered/driver/LayoutProcessor.h"
#include "layout/layered/graph/LGraphElement.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/hierarchy/CrossHierarchyMap.h"
#include "layout/layered/options/LayeredEnums.h"

namespace kavel {

class CompoundGraphPreprocessor final : public ILayoutProcessor {
public:
    using PortType = layered::options::PortType;

    // One crossing of a nested graph's border made while processing a level.
    struct ExternalPort {
        // The original edges that cross here: one, or several when merged.
        std::vector<LEdge*> origEdges;
        // The segment inside the graph, between the dummy and the inner end.
        LEdge* newEdge = nullptr;
        LNode* dummyNode = nullptr;
        // The port on the compound node's border that the dummy stands for;
        // the level above connects its segments here.
        LPort* dummyPort = nullptr;
        PortType type = PortType::UNDEFINED;
        // The edges go on beyond the compound node (false: they end at a
        // port of the compound node itself).
        bool exported = false;
    };

    void process(LGraph& graph, IVazProgressMonitor& monitor) override;

    // --- the steps, public for the tests ---
    // The external ports this level exports to the level above. The nested
    // graphs are handled first, bottom-up, with a stack of their own.
    std::vector<ExternalPort*> processLevel(LGraph& graph, LNode* parentNode);
    void connectInnerExternalPorts(LGraph& graph, LNode* parentNode, const std::vector<ExternalPort*>& containedPorts,
                                   std::vector<ExternalPort*>& exportedPorts);
    void connectSiblingExternalPorts(LGraph& graph, ExternalPort& port,
                                     const std::vector<ExternalPort*>& containedPorts, LEdge* edge);
    void exportOuterEdges(LGraph& graph, LNode& parentNode, std::vector<ExternalPort*>& exportedPorts);
    ExternalPort* addBorderSegment(LGraph& graph, LNode& parentNode, LEdge* edge, LPort* innerPort, PortType portType,
                                   ExternalPort* currentPort);
    void handOverLabelsAndDetachOriginals(LGraph& graph);

    // --- external-port dummies ---
    // Finds or makes the dummy for a segment that crosses the compound
    // node's border (and, for an edge going on beyond the node, a new port
    // on its border). The dummy is not listed in the graph yet.
    LNode* borderDummyForSegment(LGraph& graph, LNode& parentNode, PortType portType, PortSide side, LEdge* edge);
    // How a compound node's port faces its inside: outgoing minus incoming,
    // an edge into the node's own content counting as incoming.
    static int borderPortNetFlow(const LPort& port);
    // A holder of the border offset of new border ports: half the graph's
    // edge spacing.
    static MapPropertyHolder borderOffsetHolder(const LGraph& graph);
    static LPort* addParentBorderPort(const LNode& dummy, LNode& parentNode, PortType portType);
    void addPortDummiesOfCompoundNode(LNode& node, LGraph& nestedGraph);
    void routeInsideSelfLoops(LGraph& nestedGraph, LNode& node);
    void linkPortsAndDummies();
    void recordPortDummy(LPort* port, LNode* dummy);

    // --- state of the run in progress ---
    const CrossHierarchyMap& crossHierarchyMap() const { return *crossHierarchyMap_; }
    const ElementMap<LPort, LNode*>& dummyNodeMap() const { return dummyNodeMap_; }
    const std::vector<std::pair<LPort*, LNode*>>& portToNodeEntries() const { return portToNodeEntries_; }

private:
    ExternalPort* newExternalPort();
    LEdge* newSegmentEdge(LEdge* original) const;
    void registerSegment(LEdge* original, LEdge* segment, LGraph& graph, PortType type);
    // The dummy of a compound node's port inside its nested graph, made (and
    // listed there) when the port has none yet.
    LNode* portDummyInside(LPort& port, LGraph& nestedGraph, PortConstraints constraints, int netFlow);
    // Lists the dummies of the new crossings in the graph and exports those
    // that go on beyond it.
    static void listCreatedPorts(LGraph& graph, const std::vector<ExternalPort*>& createdPorts,
                                 std::vector<ExternalPort*>& exportedPorts);
    void reset();

    Ref<CrossHierarchyMap> crossHierarchyMap_ = makeRef<CrossHierarchyMap>();
    ElementMap<LPort, LNode*> dummyNodeMap_;
    std::vector<std::pair<LPort*, LNode*>> portToNodeEntries_;
    std::vector<std::unique_ptr<ExternalPort>> externalPorts_;
    // The crossings of a level's contained ports by original edge, and the
    // list they were read from.
    ElementMap<LEdge, std::vector<ExternalPort*>> portsByEdge_;
    const std::vector<ExternalPort*>* indexedPorts_ = nullptr;
    std::size_t indexedCount_ = 0;
};

}  // namespace kavel
