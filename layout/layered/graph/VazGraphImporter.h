// Builds the layered graph of one VAZ node that is to be laid out: one
// layered node per child, ports, external-port dummies for the node's own
// ports, edges and labels, each remembering its VAZ counterpart under
// "origin". With hierarchy handling includeChildren the nested nodes that
// take part in the same run get nested layered graphs.
#pragma once

#include <memory>
#include <unordered_map>

#include "layout/engine/CoreEnums.h"
#include "layout/engine/VazGraph.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/options/LayeredEnums.h"

namespace kavel {

class LNode;
class LPort;
class LEdge;
class LLabel;

class VazGraphImporter {
public:
    using GraphProperties = EnumSet<layered::options::GraphProperties>;

    // The layered graph of the VAZ node; fails with VAZ::Error (runtime
    // error) on edges the layered algorithm cannot handle. Values written
    // onto the VAZ graph before a failure stay.
    std::shared_ptr<LGraph> importGraph(VazNode& vazGraph);

    // The layered element made for a VAZ node or port, or null.
    LGraphElement* layeredElement(const VazGraphElement* element) const;

    // --- steps, public for the tests and for callers that import in parts ---
    LGraph* createLGraph(VazNode& node);
    bool shouldCalculateMinimumGraphSize(const VazNode& node) const;
    void calculateMinimumGraphSize(VazNode& node, LGraph& graph);
    void importFlatGraph(VazNode& vazGraph, LGraph& graph);
    void importHierarchicalGraph(VazNode& vazGraph, LGraph& graph);
    bool needsModelOrder(const VazNode& node) const;
    bool needsModelOrderBasedOnParent(const VazNode& node) const;
    bool hasInsideSelfLoops(const VazNode& node) const;
    LNode* transformNode(VazNode& node, LGraph& graph);
    LLabel* transformLabel(VazLabel& label);

    LPort* transformPort(VazPort& port, LNode& node, GraphProperties& graphProperties, Direction direction,
                         PortConstraints portConstraints);
    void ensureDefinedPortSide(LGraph& graph, VazPort& port);
    int calculateNetFlow(VazPort& port);
    void checkExternalPorts(VazNode& vazGraph, GraphProperties& graphProperties);
    void transformExternalPort(VazNode& vazGraph, LGraph& graph, VazPort& port);
    bool isConnectedToExternalNodes(VazPort& port);

    void checkEdgeValidity(const VazEdge& edge) const;
    LEdge* transformEdge(VazEdge& edge, VazNode* vazParent, LGraph& graph);
    LGraph* findCoordinateSystemOrigin(const VazEdge& edge, const VazNode& topVazGraph, LGraph& topGraph) const;

private:
    LGraph* newGraph();
    void numberNode(VazNode& node);
    void storeModelOrderCounts(LGraph& graph);
    void importFlatEdges(VazNode& vazGraph, LGraph& graph);
    void importHierarchicalEdges(VazNode& vazGraph, LGraph& graph);
    LNode* nestedGraphOwner(const VazNode* node) const;
    // A port on the border of the laid-out node, for an edge that ends on
    // the node itself: the port of an external-port dummy made for that
    // edge alone, on the side where such an edge leaves (net flow above 0)
    // or enters; null when the graph is not the node's own.
    LPort* borderPort(VazNode& vazGraph, LGraph& graph, int netFlow);
    // The layered node made for the node or, when it has none, for its
    // nearest ancestor that has one.
    LNode* representative(const VazNode* node) const;

    std::shared_ptr<LGraph> root_;
    std::unordered_map<const VazGraphElement*, LGraphElement*> nodeAndPortMap_;
    // Numbering of the node pass in progress.
    int nodeCounter_ = 0;
    std::vector<int> groupIds_;
    // Whether the graph is imported one level only, its children's insides
    // laid out before and their port positions fixed.
    bool flat_ = false;
};

// Walks of the VAZ nesting tree.
class VazObjectUtil {
public:
    VazObjectUtil() = delete;
    // The topmost ancestor of a node; anything else is its own root.
    static const Object* getRootContainer(const Object* object);
    // Whether the ancestor is the object itself or met on the object's parent
    // chain; false unless both are nodes.
    static bool isAncestor(const Object* ancestor, const Object* object);
};

}  // namespace kavel
