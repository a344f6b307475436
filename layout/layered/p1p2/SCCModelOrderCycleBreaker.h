// The common loop of the component-based cycle breakers: find the strongly
// connected components, let the subclass choose in each one node and the
// edges between it and the rest of its component in one direction, reverse
// them, and search again until no component is left. Each pass takes at
// least one node of every component out of all cycles.
#pragma once

#include <cstdint>
#include <vector>

#include "layout/layered/driver/LayoutProcessor.h"
#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LNode.h"

namespace kavel::layered::p1cycles {

class SCCModelOrderCycleBreaker : public ILayoutPhase {
public:
    std::optional<LayoutProcessorConfiguration> getLayoutProcessorConfiguration(const LGraph& graph) override;
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;

    // Appends to revEdges the edges to reverse in the current components.
    virtual void selectEdgesToReverse(std::int64_t offset, std::int64_t groupOffset) = 0;

    std::vector<std::vector<LNode*>> stronglyConnectedComponents;
    ElementMap<LNode, int> nodeToSCCID;
    std::vector<LEdge*> revEdges;
    LGraph* graph = nullptr;

protected:
    struct Extremes {
        LNode* smallest = nullptr;
        LNode* largest = nullptr;
    };
    // The first node of least and the first of greatest value; the values
    // are read once per node, in the component's order.
    template <class ValueOf>
    static Extremes extremes(const std::vector<LNode*>& component, ValueOf valueOf) {
        Extremes result;
        std::int64_t least = 0, greatest = 0;
        for (LNode* node : component) {
            const std::int64_t value = valueOf(*node);
            if (!result.smallest || value < least) {
                result.smallest = node;
                least = value;
            }
            if (!result.largest || value > greatest) {
                result.largest = node;
                greatest = value;
            }
        }
        return result;
    }
    static std::size_t inDegree(const LNode& node);
    static std::size_t outDegree(const LNode& node);
    // The node's edges from (to) nodes of the component, port by port.
    static std::vector<LEdge*> innerIncomingEdges(const LNode& node, const ElementSet<LNode>& component);
    static std::vector<LEdge*> innerOutgoingEdges(const LNode& node, const ElementSet<LNode>& component);
    // The smallest node's inner incoming edges when the largest has fewer
    // outgoing edges than the smallest has incoming ones, else the largest
    // node's inner outgoing edges.
    static std::vector<LEdge*> connectivityRule(const Extremes& ends, const ElementSet<LNode>& component);
};

}  // namespace kavel::layered::p1cycles
