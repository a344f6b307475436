/*
 * Assigns layers by longest path, in either direction. process numbers the listed nodes by id, has
 * heightOf fill nodeHeights, makes as many layers as the greatest height and places each node by
 * its height. heightOf needs those ids, listed_ and nodeHeights in place, so it gives meaningful
 * heights only during process, which clears the lists at its end. towardsSinks_ chooses both the
 * edges followed and the end from which layers are counted.
 */
#include "layout/layered/p1p2/LongestPathSourceLayerer.h"

#include <algorithm>

#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/p1p2/PhaseSupport.h"

namespace kavel::layered::p2layers {

namespace {

// Heights under computation; an edge back to such a node closes a cycle,
// which the graph should not have, and is not followed.
constexpr std::int64_t kInProgress = -2;

}  // namespace

std::optional<LayoutProcessorConfiguration> LongestPathSourceLayerer::getLayoutProcessorConfiguration(const LGraph&) {
    return layerConstraintConfiguration();
}

void LongestPathSourceLayerer::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask(taskName_, 1);
    layeredGraph = &graph;
    listed_ = graph.layerlessNodes();
    nodeHeights.assign(listed_.size(), -1);
    for (std::size_t i = 0; i < listed_.size(); ++i) listed_[i]->id = static_cast<std::int64_t>(i);
    for (LNode* node : listed_) heightOf(*node);

    // An empty graph has no maximum to read and gets no layers.
    const std::int64_t highest = nodeHeights.empty() ? 0 : *std::max_element(nodeHeights.begin(), nodeHeights.end());
    std::vector<Layer*> layers;
    for (std::int64_t i = 0; i < highest; ++i) layers.push_back(graph.addLayer());
    for (LNode* node : listed_) {
        const std::int64_t height = nodeHeights[static_cast<std::size_t>(node->id)];
        if (height < 1) continue;
        // For a -> b -> c and a lone d, heights from the sources are 1, 2, 3, 1 and d lands in
        // layer 0; towards the sinks they are 3, 2, 1, 1 and d lands in layer 2.
        node->setLayer(layers[static_cast<std::size_t>(towardsSinks_ ? highest - height : height - 1)]);
    }
    graph.layerlessNodes().clear();

    layeredGraph = nullptr;
    nodeHeights.clear();
    listed_.clear();
    monitor.finishTask();
}

std::int64_t LongestPathSourceLayerer::heightOf(LNode& start) {
    // Depth first on an explicit stack: paths can be as long as the graph.
    struct Frame {
        LNode* node;
        PortEdgeCursor edges;
        std::int64_t height;
        LNode* child;
    };
    auto slot = [&](const LNode* node) -> std::int64_t* {
        const std::int64_t id = node->id;
        if (id < 0 || id >= static_cast<std::int64_t>(nodeHeights.size()) ||
            listed_[static_cast<std::size_t>(id)] != node) {
            return nullptr;
        }
        return &nodeHeights[static_cast<std::size_t>(id)];
    };
    std::int64_t* own = slot(&start);
    // A node outside the list counts as height 1.
    if (!own) return 1;
    if (*own >= 0) return *own;

    std::vector<Frame> frames;
    *own = kInProgress;
    frames.push_back({&start, {}, 1, nullptr});
    std::int64_t result = 1;
    while (!frames.empty()) {
        Frame& frame = frames.back();
        if (frame.child) {
            // The child was finished and popped before this frame came back on top, so its slot
            // holds its final height.
            frame.height = std::max(frame.height, *slot(frame.child) + 1);
            frame.child = nullptr;
        }
        LEdge* edge = frame.edges.next(*frame.node, towardsSinks_);
        if (!edge) {
            // The start's frame is the last to finish, so its height is what remains in result.
            result = frame.height;
            *slot(frame.node) = result;
            frames.pop_back();
            continue;
        }
        LNode* far = towardsSinks_ ? edge->targetNode() : edge->sourceNode();
        if (!far || far == frame.node) continue;
        std::int64_t* farHeight = slot(far);
        if (!farHeight || *farHeight == kInProgress) continue;
        if (*farHeight >= 0) {
            frame.height = std::max(frame.height, *farHeight + 1);
            continue;
        }
        *farHeight = kInProgress;
        frame.child = far;
        frames.push_back({far, {}, 1, nullptr});  // frame is not used past this point
    }
    return result;
}

}  // namespace kavel::layered::p2layers
