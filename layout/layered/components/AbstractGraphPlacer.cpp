/*
 * Shifts laid-out components through LGraphUtil and lists their layerless nodes in the graph they
 * are combined into; combine is empty here, so a subclass has to supply the arrangement.
 */
#include "layout/layered/components/AbstractGraphPlacer.h"

#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LGraphUtil.h"
#include "layout/layered/graph/LNode.h"

namespace kavel::layered::components {

void AbstractGraphPlacer::combine(std::vector<LGraph*>&, LGraph&) {}

void AbstractGraphPlacer::moveGraphs(LGraph& target, const std::vector<LGraph*>& sources, double offsetX,
                                     double offsetY) {
    for (LGraph* source : sources) moveGraph(target, *source, offsetX, offsetY);
}

void AbstractGraphPlacer::moveGraph(LGraph& target, LGraph& source, double offsetX, double offsetY) {
    // An offset of (10, 0) on a source whose own offset is (5, 3) shifts its contents by (15, 3).
    LGraphUtil::offsetGraph(source, offsetX + source.offset().x, offsetY + source.offset().y);
    for (LNode* node : source.layerlessNodes()) {
        // Source and target must differ, as this list grows while the source's is walked.
        target.layerlessNodes().push_back(node);
        node->setGraph(&target);
    }
}

void AbstractGraphPlacer::offsetGraphs(const std::vector<LGraph*>& graphs, double offsetX, double offsetY) {
    LGraphUtil::offsetGraphs(graphs, offsetX, offsetY);
}

void AbstractGraphPlacer::offsetGraph(LGraph& graph, double offsetX, double offsetY) {
    LGraphUtil::offsetGraph(graph, offsetX, offsetY);
}

}  // namespace kavel::layered::components
