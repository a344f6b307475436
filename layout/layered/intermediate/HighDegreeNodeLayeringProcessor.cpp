#include "layout/layered/intermediate/HighDegreeNodeLayeringProcessor.h"

#include <algorithm>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel::layered::intermediate {

using options::LayeredOptions;
using EdgeDirection = HighDegreeNodeLayeringProcessor::EdgeDirection;

namespace {

constexpr int kDefaultDegreeThreshold = 16;

EdgeDirection opposite(EdgeDirection direction) {
    return direction == EdgeDirection::INCOMING ? EdgeDirection::OUTGOING : EdgeDirection::INCOMING;
}

std::vector<LEdge*> edgesOf(const LNode& node, EdgeDirection direction) {
    return direction == EdgeDirection::INCOMING ? node.getIncomingEdges() : node.getOutgoingEdges();
}

// The node at the other end of the edge seen from the node; null when the
// edge has no source port or the end has no owner.
LNode* otherEnd(const LEdge* edge, const LNode* node) {
    const LPort* source = edge->getSource();
    if (!source) return nullptr;
    if (source->getNode() == node) return edge->targetNode();
    return source->getNode();
}

// The nodes in the order of their last places in the list, each once.
std::vector<LNode*> lastOccurrences(const std::vector<LNode*>& nodes) {
    ElementMap<LNode, std::size_t> last;
    for (std::size_t i = 0; i < nodes.size(); ++i) last[nodes[i]] = i;
    std::vector<LNode*> result;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (last[nodes[i]] == i) result.push_back(nodes[i]);
    }
    return result;
}

}  // namespace

std::int64_t HighDegreeNodeLayeringProcessor::degree(const LNode& node) {
    std::int64_t total = 0;
    for (const LPort* port : node.ports()) total += port->getDegree();
    return total;
}

void HighDegreeNodeLayeringProcessor::process(LGraph& graph, IVazProgressMonitor& monitor) {
    (void)monitor;
    degreeThreshold = graph.typedValue(LayeredOptions::HIGH_DEGREE_NODES_THRESHOLD).value_or(kDefaultDegreeThreshold);
    const int height = graph.typedValue(LayeredOptions::HIGH_DEGREE_NODES_TREE_HEIGHT).value_or(0);
    treeHeightThreshold = height == 0 ? std::numeric_limits<int>::max() : height;
    heights_[0].clear();
    heights_[1].clear();

    auto& layers = graph.layers();
    std::vector<LNode*> nodes;
    std::vector<std::pair<LNode*, HighDegreeNodeInformation>> highDegreeNodes;
    for (std::size_t i = 0; i < layers.size();) {
        nodes.assign(layers[i]->nodes().begin(), layers[i]->nodes().end());
        highDegreeNodes.clear();
        int incMax = -1;
        int outMax = -1;
        for (LNode* node : nodes) {
            if (degree(*node) < degreeThreshold) continue;
            highDegreeNodes.emplace_back(node, collectTreeInformation(*node));
            incMax = std::max(incMax, highDegreeNodes.back().second.incTreesMaxHeight);
            outMax = std::max(outMax, highDegreeNodes.back().second.outTreesMaxHeight);
        }

        // Before-layers, the one next to the node's layer first.
        std::vector<Layer*> before;
        for (int k = 0; k < incMax; ++k) {
            Layer* layer = Layer::create(graph);
            layers.insert(layers.begin() + static_cast<std::ptrdiff_t>(i) + k, layer);
            before.insert(before.begin(), layer);
        }
        i += before.size();
        // A root listed twice (joined by parallel edges) is moved twice, and
        // only its last move shows: moving it once, at its last place in
        // the list, gives the same layers.
        auto relayerAll = [&](bool incoming, const std::vector<Layer*>& into) {
            std::vector<LNode*> roots;
            for (const auto& [node, information] : highDegreeNodes) {
                const auto& list = incoming ? information.incTreeRoots : information.outTreeRoots;
                if (list) roots.insert(roots.end(), list->begin(), list->end());
            }
            for (LNode* root : lastOccurrences(roots)) {
                relayerTree(*root, into, incoming ? EdgeDirection::INCOMING : EdgeDirection::OUTGOING);
            }
        };
        relayerAll(true, before);

        std::vector<Layer*> after;
        for (int k = 0; k < outMax; ++k) {
            Layer* layer = Layer::create(graph);
            layers.insert(layers.begin() + static_cast<std::ptrdiff_t>(i) + 1 + k, layer);
            after.push_back(layer);
        }
        relayerAll(false, after);
        i += after.size() + 1;
    }
    std::erase_if(layers, [](const Layer* layer) { return layer->nodes().empty(); });
}

HighDegreeNodeLayeringProcessor::HighDegreeNodeInformation HighDegreeNodeLayeringProcessor::collectTreeInformation(
    LNode& node) {
    HighDegreeNodeInformation information;
    for (const LEdge* edge : node.getIncomingEdges()) {
        if (edge->isSelfLoop()) continue;
        LNode* root = edge->sourceNode();
        if (!root || !leadsToSingleNode(*root, EdgeDirection::OUTGOING)) continue;
        const int height = measureTreeHeight(*root, EdgeDirection::OUTGOING);
        if (height == -1) continue;
        information.incTreesMaxHeight = std::max(information.incTreesMaxHeight, height);
        if (!information.incTreeRoots) information.incTreeRoots.emplace();
        information.incTreeRoots->push_back(root);
    }
    for (const LEdge* edge : node.getOutgoingEdges()) {
        if (edge->isSelfLoop()) continue;
        LNode* root = edge->targetNode();
        if (!root || !leadsToSingleNode(*root, EdgeDirection::INCOMING)) continue;
        const int height = measureTreeHeight(*root, EdgeDirection::INCOMING);
        if (height == -1) continue;
        information.outTreesMaxHeight = std::max(information.outTreesMaxHeight, height);
        if (!information.outTreeRoots) information.outTreeRoots.emplace();
        information.outTreeRoots->push_back(root);
    }
    return information;
}

bool HighDegreeNodeLayeringProcessor::leadsToSingleNode(const LNode& node, EdgeDirection direction) {
    const LNode* single = nullptr;
    for (const LEdge* edge : edgesOf(node, direction)) {
        const LNode* other = otherEnd(edge, &node);
        if (!other) continue;
        if (!single) {
            single = other;
        } else if (other != single) {
            return false;
        }
    }
    return true;
}

int HighDegreeNodeLayeringProcessor::measureTreeHeight(LNode& root, EdgeDirection single) {
    // A walk with a stack of its own (trees can be as deep as the graph).
    // Heights are kept per node, so a subtree reached over parallel edges
    // is measured once; a node met again while its own subtree is being
    // measured closes a cycle and roots no tree.
    constexpr int kPending = -2;
    constexpr int kNoResult = std::numeric_limits<int>::min();
    ElementMap<LNode, int>& heights = heights_[single == EdgeDirection::INCOMING ? 1 : 0];
    const EdgeDirection child = opposite(single);
    struct Frame {
        LNode* node;
        std::vector<LEdge*> edges;
        std::size_t next = 0;
        int tallest = 0;
    };
    std::vector<Frame> stack;
    // Opens a node: answers its height when it is known without a walk,
    // else pushes its frame and answers kNoResult.
    auto open = [&](LNode* node) -> int {
        if (auto it = heights.find(node); it != heights.end()) return it->second == kPending ? -1 : it->second;
        if (degree(*node) >= degreeThreshold || !leadsToSingleNode(*node, single)) {
            heights[node] = -1;
            return -1;
        }
        std::vector<LEdge*> edges = edgesOf(*node, child);
        if (edges.empty()) {
            heights[node] = 1;
            return 1;
        }
        heights[node] = kPending;
        stack.push_back(Frame{node, std::move(edges)});
        return kNoResult;
    };
    int result = open(&root);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (result != kNoResult) {
            // The height of the child opened last.
            if (result == -1) {
                frame.tallest = -1;
            } else {
                frame.tallest = std::max(frame.tallest, result);
                if (frame.tallest > treeHeightThreshold - 1) frame.tallest = -1;
            }
            result = kNoResult;
        }
        if (frame.tallest == -1 || frame.next == frame.edges.size()) {
            const int height = frame.tallest == -1 ? -1 : frame.tallest + 1;
            heights[frame.node] = height;
            stack.pop_back();
            result = height;
            continue;
        }
        const LEdge* edge = frame.edges[frame.next++];
        LNode* other = otherEnd(edge, frame.node);
        if (!edge->getSource() || !other) {
            frame.tallest = -1;
            continue;
        }
        result = open(other);
    }
    return result == kNoResult ? -1 : result;
}

void HighDegreeNodeLayeringProcessor::relayerTree(LNode& root, const std::vector<Layer*>& layers,
                                                  EdgeDirection direction) {
    if (layers.empty()) return;
    // A depth-first walk in edge order. A child joined by parallel edges is
    // moved once per edge, each move appending it again, so only its last
    // edge decides its place: the walk visits each child at that edge.
    struct Step {
        LNode* node;
        std::size_t depth;
    };
    std::vector<Step> stack{{&root, 0}};
    while (!stack.empty()) {
        const Step step = stack.back();
        stack.pop_back();
        step.node->setLayer(layers[step.depth]);
        if (step.depth + 1 >= layers.size()) continue;
        std::vector<LNode*> children;
        for (const LEdge* edge : edgesOf(*step.node, direction)) {
            if (LNode* other = otherEnd(edge, step.node)) children.push_back(other);
        }
        children = lastOccurrences(children);
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back({*it, step.depth + 1});
    }
}

}  // namespace kavel::layered::intermediate
