/*
 * Answers queries about one component directly from its layered graph and its extension list, with
 * the presence of a normal node worked out once at construction.
 */
#include "layout/layered/components/InternalComponent.h"

#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/options/InternalProperties.h"

namespace kavel::layered::components {

using options::InternalProperties;

// The graph is referenced, not owned, and must outlive this object; nodes added later do not
// update the flag.
InternalComponent::InternalComponent(LGraph& graph) : graph(&graph) {
    for (const LNode* node : graph.layerlessNodes()) {
        if (node->getType() == NodeType::normal) {
            containsRegularNodes = true;
            break;
        }
    }
}

PortSideSet InternalComponent::externalExtensionSides() const {
    return graph->typedValue(InternalProperties::EXT_PORT_CONNECTIONS).value_or(PortSideSet{});
}

const std::vector<LNode*>& InternalComponent::nodes() const {
    return graph->layerlessNodes();
}

// Edges are copied without removing duplicates, so an edge held by two extensions appears twice.
std::vector<LEdge*> InternalComponent::externalEdges() const {
    std::vector<LEdge*> edges;
    for (const InternalUnionExternalExtension& extension : externalExtensions) {
        edges.insert(edges.end(), extension.edges.begin(), extension.edges.end());
    }
    return edges;
}

}  // namespace kavel::layered::components
