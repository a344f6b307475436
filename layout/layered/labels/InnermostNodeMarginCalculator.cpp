// Node margins before node placement, read straight from the layered
// elements: the same box the adapter-based margin calculator grows (node
// labels, ports, port labels; no end labels), without an adapter for every
// node and port of the graph.
#include "layout/layered/labels/InnermostNodeMarginCalculator.h"

#include <algorithm>
#include <vector>

#include "layout/core/Cancellation.h"
#include "layout/core/VazRectangle.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LLabel.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/graph/LayeredNodeWalk.h"

namespace kavel::layered::intermediate {

namespace {

void includeLabels(VazRectangle& box, const std::vector<LLabel*>& labels, double x, double y) {
    for (const LLabel* label : labels) {
        const KVector& p = label->position();
        const KVector& s = label->size();
        box.enlargeToInclude(VazRectangle(x + p.x, y + p.y, s.x, s.y));
    }
}

}  // namespace

void InnermostNodeMarginCalculator::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("Node margin calculation", 1);
    // Nodes in layers only, as the graph's adapter lists them.
    forEachLayeredNode(graph, [](LNode* node) {
        cancellationPoint();
        const KVector position = node->position();
        const KVector size = node->size();
        VazRectangle box(position.x, position.y, size.x, size.y);
        includeLabels(box, node->labels(), position.x, position.y);
        for (const LPort* port : node->ports()) {
            const double px = position.x + port->position().x;
            const double py = position.y + port->position().y;
            box.enlargeToInclude(VazRectangle(px, py, port->size().x, port->size().y));
            includeLabels(box, port->labels(), px, py);
        }
        LMargin& margin = node->margin();
        margin.top = std::max(0.0, position.y - box.y);
        margin.bottom = std::max(0.0, box.y + box.height - (position.y + size.y));
        margin.left = std::max(0.0, position.x - box.x);
        margin.right = std::max(0.0, box.x + box.width - (position.x + size.x));
    });
    monitor.finishTask();
}

}  // namespace kavel::layered::intermediate
