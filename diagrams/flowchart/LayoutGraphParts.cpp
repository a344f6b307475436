#include "diagrams/flowchart/LayoutGraphParts.h"

#include "base/NumberText.h"
#include "diagrams/flowchart/NodeSizes.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace dravix::layout {

namespace {

std::string wholeNumberText(double value) {
    char buffer[512];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 0);
    return std::string(buffer, result.ptr);
}

// Self-loops reach 20 out from their node, far enough to read beside an
// arrow head, and their labels keep 10 off the loops, room for a drawing
// font wider than the measuring table.
void addLoopSpacings(Json& options) {
    options["vaz.layered.spacing.nodeSelfLoop"] = 20.0;
    options["vaz.spacing.edgeLabel"] = 10.0;
}

// Cycles are broken by a depth-first walk that follows the author's order
// (sources first, then the nodes as declared, each node's successors as
// declared): only edges that close a cycle on that walk are turned, so a
// machine starts at its start state and an edge written forward is drawn
// forward.
constexpr const char* cycleBreaking = "DFS_NODE_ORDER";

// A layer the engine makes for edge labels keeps twice the gap between a
// line and a node off the nodes beside it, not a whole layer's gap on each
// side: the pill reads as the line's, and a labelled edge runs about as long
// as an unlabelled one.
constexpr double labelLayerGap = 24;

// After the balance of the four alignments, a node whose lines to its
// neighbours would still take a step moves into line with them where the
// room beside it allows: the line runs straight and short.
constexpr const char* edgeStraightening = "IMPROVE_STRAIGHTNESS";

void addLayerSpacings(Json& options) {
    options["vaz.layered.spacing.labelNodeBetweenLayers"] = labelLayerGap;
    options["vaz.layered.nodePlacement.bk.edgeStraightening"] = edgeStraightening;
}

// The options the root and the fallback graph share, in the order the
// fallback lists them.
void addCommonRootOptions(Json& options, types::Direction direction) {
    options["vaz.algorithm"] = "layered";
    options["vaz.direction"] = directionValue(direction);
    options["vaz.spacing.nodeNode"] = 28.0;
    options["vaz.spacing.edgeEdge"] = 12.0;
    options["vaz.layered.spacing.nodeNodeBetweenLayers"] = 48.0;
    options["vaz.layered.spacing.edgeEdgeBetweenLayers"] = 12.0;
    options["vaz.layered.spacing.edgeNodeBetweenLayers"] = 12.0;
    options["vaz.padding"] = paddingText(40, 40, 40, 40);
    options["vaz.edgeRouting"] = "ORTHOGONAL";
    options["vaz.contentAlignment"] = "H_CENTER V_CENTER";
    options["vaz.layered.nodePlacement.bk.fixedAlignment"] = "BALANCED";
    options["vaz.layered.considerModelOrder.strategy"] = "NODES_AND_EDGES";
    options["vaz.layered.cycleBreaking.strategy"] = cycleBreaking;
    options["vaz.layered.thoroughness"] = 3;
    options["vaz.layered.compaction.postCompaction.strategy"] = "LEFT_RIGHT_CONSTRAINT_LOCKING";
    options["vaz.layered.highDegreeNodes.treatment"] = true;
    options["vaz.layered.highDegreeNodes.threshold"] = 8;
    addLoopSpacings(options);
    addLayerSpacings(options);
}

}  // namespace

std::string directionValue(types::Direction direction) {
    switch (direction) {
        case types::Direction::LR:
            return "RIGHT";
        case types::Direction::BT:
            return "UP";
        case types::Direction::RL:
            return "LEFT";
        case types::Direction::TD:
        case types::Direction::TB:
            break;
    }
    return "DOWN";
}

std::string paddingText(double top, double left, double bottom, double right) {
    return "[top=" + wholeNumberText(top) + ",left=" + wholeNumberText(left) + ",bottom=" + wholeNumberText(bottom) +
           ",right=" + wholeNumberText(right) + "]";
}

Json rootLayoutOptions(types::Direction direction, bool separateChildren) {
    Json options = Json::object();
    addCommonRootOptions(options, direction);
    options["vaz.layered.wrapping.strategy"] = "OFF";
    options["vaz.hierarchyHandling"] = separateChildren ? "SEPARATE_CHILDREN" : "INCLUDE_CHILDREN";
    return options;
}

Json subgraphLayoutOptions(std::optional<types::Direction> direction, std::string_view title) {
    Json options = Json::object();
    options["vaz.algorithm"] = "layered";
    options["vaz.padding"] = paddingText(frameTopPadding, frameSidePadding, frameSidePadding, frameSidePadding);
    options["vaz.edgeRouting"] = "ORTHOGONAL";
    options["vaz.contentAlignment"] = "H_CENTER V_CENTER";
    options["vaz.spacing.edgeEdge"] = 12.0;
    options["vaz.layered.spacing.edgeEdgeBetweenLayers"] = 12.0;
    options["vaz.layered.spacing.edgeNodeBetweenLayers"] = 12.0;
    options["vaz.layered.nodePlacement.bk.fixedAlignment"] = "BALANCED";
    options["vaz.layered.spacing.nodeNodeBetweenLayers"] = 48.0;
    options["vaz.spacing.nodeNode"] = 28.0;
    options["vaz.layered.cycleBreaking.strategy"] = cycleBreaking;
    addLoopSpacings(options);
    addLayerSpacings(options);
    const BoxSize frame = frameSizeForTitle(title);
    options["vaz.nodeSize.constraints"] = "MINIMUM_SIZE";
    options["vaz.nodeSize.minimum"] =
        "(" + base::formatDouble(frame.width) + "," + base::formatDouble(frame.height) + ")";
    if (direction) options["vaz.direction"] = directionValue(*direction);
    return options;
}

Json fallbackLayoutOptions(types::Direction direction) {
    Json options = Json::object();
    addCommonRootOptions(options, direction);
    options["vaz.randomSeed"] = 1;
    return options;
}

Json nodeDictionary(const std::string& id, const types::MermaidNode& node, bool withLabel) {
    const BoxSize size = nodeSizeForLabel(node.label, node.shape);
    Json dict = {{"id", id}, {"width", size.width}, {"height", size.height}};
    if (withLabel) dict["labels"] = Json::array({Json{{"text", node.label}}});
    return dict;
}

Json edgeLabelDictionary(const std::string& label) {
    const BoxSize size = edgeLabelSize(label);
    return {{"text", label},
            {"width", size.width},
            {"height", size.height},
            {"layoutOptions", {{"vaz.edgeLabels.inline", true}, {"vaz.edgeLabels.placement", "CENTER"}}}};
}

void spreadSelfLoops(Json& tree, const types::MermaidGraph& graph) {
    // Per node with self-loops: how many, and the largest label extent
    // along the node's sides (height and width).
    struct Loops {
        int count = 0;
        BoxSize label;
    };
    std::unordered_map<std::string, Loops> looped;
    for (const types::MermaidEdge& edge : graph.edges) {
        if (edge.source != edge.target) continue;
        Loops& loops = looped[edge.source];
        ++loops.count;
        if (edge.label && !edge.label->empty()) {
            const BoxSize size = edgeLabelSize(*edge.label);
            loops.label.width = std::max(loops.label.width, size.width);
            loops.label.height = std::max(loops.label.height, size.height);
        }
    }
    if (looped.empty()) return;
    auto directionOf = [](const Json& node, const std::string& inherited) {
        auto options = node.find("layoutOptions");
        if (options == node.end() || !options->is_object()) return inherited;
        auto direction = options->find("vaz.direction");
        return direction != options->end() && direction->is_string() ? direction->get<std::string>() : inherited;
    };
    // Laid out as one hierarchy, the whole tree runs in the root's direction.
    const auto rootOptions = tree.find("layoutOptions");
    const bool separate = rootOptions != tree.end() && rootOptions->is_object() &&
                          rootOptions->value("vaz.hierarchyHandling", "") == "SEPARATE_CHILDREN";
    std::vector<std::pair<Json*, std::string>> stack{{&tree, directionOf(tree, "DOWN")}};
    while (!stack.empty()) {
        auto [node, direction] = stack.back();
        stack.pop_back();
        auto children = node->find("children");
        if (children == node->end() || !children->is_array()) continue;
        for (Json& child : *children) {
            if (!child.is_object()) continue;
            if (child.contains("children")) {
                stack.emplace_back(&child, separate ? directionOf(child, direction) : direction);
                continue;
            }
            auto id = child.find("id");
            if (id == child.end() || !id->is_string()) continue;
            auto it = looped.find(id->get<std::string>());
            if (it == looped.end()) continue;
            child["layoutOptions"]["vaz.layered.edgeRouting.selfLoopDistribution"] = "NORTH_SOUTH";
            // The loops split over the two sides along the flow and nest on
            // each, their ends spread evenly along the side: the side grows
            // until each inner loop is 10 long and every outer loop passes
            // 4 clear of the labels of the loops inside it.
            const int perSide = (it->second.count + 1) / 2;
            if (perSide < 2) continue;
            const bool across = direction == "RIGHT" || direction == "LEFT";
            const double label = across ? it->second.label.width : it->second.label.height;
            const double slots = 2.0 * perSide + 1;
            const double needed = std::max(10 * slots, (label / 2 + 4) * slots / 1.5);
            const char* side = across ? "width" : "height";
            if (child.value(side, 0.0) < needed) child[side] = needed;
        }
    }
}

void orderChildrenAsWritten(Json& tree, const types::MermaidGraph& graph) {
    std::unordered_map<std::string, std::size_t> written;
    for (std::size_t i = 0; i < graph.nodesInOrder.size(); ++i) written.try_emplace(graph.nodesInOrder[i].first, i);
    const std::size_t never = graph.nodesInOrder.size();
    // Post-order without recursion: a level is sorted once all its children
    // are, and then passes its own first place up to its parent.
    struct Frame {
        Json* node;
        std::size_t next = 0;
        std::vector<std::size_t> keys;
    };
    std::vector<Frame> stack{{&tree, 0, {}}};
    std::size_t finished = never;
    bool returning = false;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        Json* children = frame.node->contains("children") ? &(*frame.node)["children"] : nullptr;
        if (returning) {
            frame.keys.push_back(finished);
            returning = false;
        }
        if (children && children->is_array() && frame.next < children->size()) {
            Json& child = (*children)[frame.next++];
            if (child.is_object() && child.contains("children")) {
                stack.push_back({&child, 0, {}});
                continue;
            }
            const Json* id = child.is_object() ? &child["id"] : nullptr;
            auto it = id && id->is_string() ? written.find(id->get<std::string>()) : written.end();
            frame.keys.push_back(it == written.end() ? never : it->second);
            continue;
        }
        std::size_t first = never;
        if (children && children->is_array() && !children->empty()) {
            std::vector<std::size_t> order(children->size());
            for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
            std::stable_sort(order.begin(), order.end(),
                             [&](std::size_t a, std::size_t b) { return frame.keys[a] < frame.keys[b]; });
            Json sorted = Json::array();
            for (std::size_t i : order) sorted.push_back(std::move((*children)[i]));
            *children = std::move(sorted);
            first = *std::min_element(frame.keys.begin(), frame.keys.end());
        }
        stack.pop_back();
        finished = first;
        returning = true;
    }
}

std::string edgeId(std::size_t index) {
    return "e" + base::formatInteger(static_cast<std::int64_t>(index));
}

Json edgeDictionary(std::string id, std::string source, std::string target, const std::optional<std::string>& label) {
    Json dict = {{"id", std::move(id)},
                 {"sources", Json::array({std::move(source)})},
                 {"targets", Json::array({std::move(target)})}};
    if (label && !label->empty()) dict["labels"] = Json::array({edgeLabelDictionary(*label)});
    return dict;
}

}  // namespace dravix::layout
