// Node placement by linear segments: a node, or a chain of long-edge and
// north/south dummies, is one segment sharing one y. Segments are ordered so
// that every layer's order holds, stacked top-down, then balanced: each
// moves by the mean offset to its connected ports (alternately towards
// predecessors and successors, then towards both), segments that would
// overlap merging into regions that move together. A last pass moves a
// segment straight to one neighbouring port where there is room.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "layout/core/Property.h"
#include "layout/layered/driver/LayoutProcessor.h"
#include "layout/layered/graph/LGraphFwd.h"
#include "layout/layered/graph/NodeType.h"
#include "layout/layered/options/Spacings.h"

namespace kavel::layered::p4nodes {

class LinearSegmentsNodePlacer final : public ILayoutPhase {
public:
    static constexpr std::string_view INPUT_PRIO = "linearSegments.inputPrio";
    static constexpr std::string_view OUTPUT_PRIO = "linearSegments.outputPrio";
    static constexpr double THRESHOLD_FACTOR = 20.0;
    static constexpr int PENDULUM_ITERS = 4;
    static constexpr int FINAL_ITERS = 3;
    static constexpr double OVERLAP_DETECT = 0.0001;
    // Balancing ends after this many iterations whatever the thoroughness
    // and the deflections (a huge thoroughness or NaN coordinates would keep
    // it going for ever).
    static constexpr int MAX_BALANCING_ITERATIONS = 10'000;

    // The integer node properties holding a node's highest straightness
    // priority over its incoming and its outgoing edges.
    static const Property<std::int64_t>& inputPrioKey();
    static const Property<std::int64_t>& outputPrioKey();

    enum class Mode { FORW_PENDULUM, BACKW_PENDULUM, RUBBER };

    class LinearSegment {
    public:
        std::vector<LNode*> nodes;
        std::int64_t id = -1;
        std::int64_t indexInLastLayer = -1;
        std::int64_t lastLayer = -1;
        double deflection = 0.0;
        std::int64_t weight = 0;
        LinearSegment* refSegment = nullptr;
        NodeType nodeType = NodeType::normal;

        // The root of the region the segment belongs to.
        LinearSegment* region();
        // A new segment with the id, taking the node and every node after it;
        // an empty one (and no change) when the node is not in this segment.
        std::unique_ptr<LinearSegment> split(LNode* node, std::int64_t newId);
        // "ls[...]" with the nodes' texts.
        std::string description() const;

        friend bool operator==(const LinearSegment& a, const LinearSegment& b) { return a.id == b.id; }
        friend auto operator<=>(const LinearSegment& a, const LinearSegment& b) { return a.id <=> b.id; }
    };

    void process(LGraph& graph, IVazProgressMonitor& monitor) override;
    std::optional<LayoutProcessorConfiguration> getLayoutProcessorConfiguration(const LGraph& graph) override;

    // Builds the segments, orders them and numbers them in that order.
    std::vector<LinearSegment*> sortLinearSegments(LGraph& graph);
    bool fillSegment(LNode* node, LinearSegment& segment);
    void createUnbalancedPlacement(LGraph& graph);
    void calcDeflection(LinearSegment& segment, bool incoming, bool outgoing, double dampening);
    bool mergeRegions(LGraph& graph);
    void balancePlacement(LGraph& graph);
    void postProcess();

    LinearSegment* segmentForNode(const LNode* node) const;
    double verticalSpacing(const LNode& a, const LNode& b) const;

    // The segments of the current run in placement order; empty outside a run.
    std::vector<LinearSegment*> linearSegments;
    Ref<options::Spacings> spacings;

private:
    void createDependencyGraphEdges(LGraph& graph, std::vector<LinearSegment*>& segments,
                                    std::vector<std::vector<LinearSegment*>>& outgoing,
                                    std::vector<std::int64_t>& incomingCount);
    void runBalancing(LGraph& graph, double dampening, std::int64_t thoroughness);

    std::vector<std::unique_ptr<LinearSegment>> owned_;
};

}  // namespace kavel::layered::p4nodes
