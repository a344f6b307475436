#include "diagrams/flowchart/LayoutGraphParts.h"

#include "base/NumberText.h"
#include "diagrams/flowchart/NodeSizes.h"

#include <charconv>
#include <cstdint>

namespace dravix::layout {

namespace {

std::string wholeNumberText(double value) {
    char buffer[512];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 0);
    return std::string(buffer, result.ptr);
}

// Cycles are broken by a depth-first walk that follows the author's order
// (sources first, then the nodes as declared, each node's successors as
// declared): only edges that close a cycle on that walk are turned, so a
// machine starts at its start state and an edge written forward is drawn
// forward.
constexpr const char* cycleBreaking = "DFS_NODE_ORDER";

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
    options["vaz.padding"] = paddingText(44, 16, 16, 16);
    options["vaz.edgeRouting"] = "ORTHOGONAL";
    options["vaz.contentAlignment"] = "H_CENTER V_CENTER";
    options["vaz.spacing.edgeEdge"] = 12.0;
    options["vaz.layered.spacing.edgeEdgeBetweenLayers"] = 12.0;
    options["vaz.layered.spacing.edgeNodeBetweenLayers"] = 12.0;
    options["vaz.layered.nodePlacement.bk.fixedAlignment"] = "BALANCED";
    options["vaz.layered.spacing.nodeNodeBetweenLayers"] = 48.0;
    options["vaz.spacing.nodeNode"] = 28.0;
    options["vaz.layered.cycleBreaking.strategy"] = cycleBreaking;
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
