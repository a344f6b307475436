/*
 * Connects VAZ graphs to the layered driver: the input is imported into a separate layered graph,
 * the driver works on that one, and the result is transferred back at the end.
 */
#include "layout/layered/driver/LayeredLayoutProvider.h"

#include "layout/engine/VazGraph.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/VazGraphImporter.h"
#include "layout/layered/graph/VazGraphLayoutTransferrer.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel {

using layered::options::LayeredOptions;

void LayeredLayoutProvider::layout(VazNode& graph, IVazProgressMonitor& monitor) {
    std::shared_ptr<LGraph> layered = VazGraphImporter().importGraph(graph);
    if (graph.storedValue<HierarchyHandling>(LayeredOptions::HIERARCHY_HANDLING) ==
        HierarchyHandling::includeChildren) {
        vazLayered.runCompoundLayout(*layered, &monitor);
    } else {
        vazLayered.runLayout(*layered, &monitor);
    }
    // A cancelled layout leaves the input graph as the import found it.
    if (!monitor.isCanceled()) VazGraphLayoutTransferrer().apply(*layered);
}

VazLayered::TestExecutionState LayeredLayoutProvider::beginSteppedRun(VazNode& graph) {
    std::shared_ptr<LGraph> layered = VazGraphTransformer().importGraph(&graph);
    // The reference passed on below needs an object, so an import that gives nothing is replaced
    // by an empty graph.
    if (!layered) layered = LGraph::create();
    // Without this the layered graph could be released on return, while the stepped run still
    // works on it.
    steppedGraphs_.push_back(layered);
    return vazLayered.beginSteppedRun(*layered);
}

}  // namespace kavel
