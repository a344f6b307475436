#include "diagrams/flowchart/FlowchartLayout.h"

#include "diagrams/flowchart/DirectEdgeLayoutGraph.h"
#include "diagrams/flowchart/FallbackLayoutGraph.h"
#include "diagrams/flowchart/LayoutGraphBuilder.h"
#include "diagrams/flowchart/LayoutResultConversion.h"
#include "diagrams/flowchart/VazInstance.h"
#include "diagrams/model/DiagramLimits.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace dravix::layout {

namespace {

// The main builder unless the diagram has top-level subgraphs and none of
// them sets a direction of its own.
Json buildFirstGraph(const types::MermaidGraph& model) {
    if (model.subgraphs.empty()) return buildLayoutGraph(model);
    const bool anyDirection = std::any_of(model.subgraphs.begin(), model.subgraphs.end(),
                                          [](const types::SubgraphRef& s) { return s && s->direction; });
    return anyDirection ? buildLayoutGraph(model) : buildDirectEdgeLayoutGraph(model);
}

// The module's bounds on a diagram, checked before anything is laid out.
void checkBounds(const MermaidGraph& graph) {
    if (const auto* model = std::get_if<types::MermaidGraph>(&graph.payload)) limits::check(*model);
}

}  // namespace

PositionedGraph detail::layOut(const MermaidGraph& graph, const LayoutConfig* config, bool retryWithoutSubgraphs,
                               const std::function<Json(const Json&)>& run) {
    const auto* model = std::get_if<types::MermaidGraph>(&graph.payload);
    if (!model) return PositionedGraph(graph, 0, 0);
    auto attempt = [&](Json layoutGraph) {
        if (config) {
            applySpacingOptions(layoutGraph, config->padding, config->nodeSpacing, config->layerSpacing,
                                config->componentSpacing);
        }
        return convertLayoutResult(*model, run(layoutGraph), graph.type);
    };
    // Whatever the first run throws counts as a failed run; the error that
    // leaves is that of the last run made.
    std::exception_ptr firstError;
    try {
        return attempt(buildFirstGraph(*model));
    } catch (const LimitError&) {
        // A graph too large to lay out stays so without its groups.
        throw;
    } catch (...) {
        firstError = std::current_exception();
    }
    if (!retryWithoutSubgraphs && model->subgraphs.empty()) std::rethrow_exception(firstError);
    return attempt(buildFallbackLayoutGraph(*model));
}

PositionedGraph layoutFlowchartWithConfig(const MermaidGraph& graph, const LayoutConfig& config) {
    checkBounds(graph);
    return detail::layOut(graph, &config, true, vaz_instance::runVazLayout);
}

PositionedGraph layoutFlowchart(const MermaidGraph& graph) {
    checkBounds(graph);
    return detail::layOut(graph, nullptr, false, vaz_instance::runVazLayout);
}

void applySpacingOptions(Json& graph, double padding, double nodeSpacing, double layerSpacing,
                         double componentSpacing) {
    if (!graph.is_object()) return;
    Json options = Json::object();
    if (auto it = graph.find("layoutOptions"); it != graph.end() && it->is_object()) options = std::move(*it);
    // Sent as whole numbers without going through an integer type, so any
    // finite value is safe; a value that is not finite leaves the option
    // as the builder wrote it.
    auto whole = [](double value) { return std::trunc(value) + 0.0; };
    if (std::isfinite(nodeSpacing)) options["vaz.spacing.nodeNode"] = whole(nodeSpacing);
    if (std::isfinite(layerSpacing)) options["vaz.layered.spacing.nodeNodeBetweenLayers"] = whole(layerSpacing);
    if (std::isfinite(padding)) {
        const double p = whole(padding);
        options["vaz.padding"] = paddingText(p, p, p, p);
    }
    if (std::isfinite(componentSpacing)) options["vaz.spacing.componentComponent"] = whole(componentSpacing);
    graph["layoutOptions"] = std::move(options);
}

}  // namespace dravix::layout
