// Comment boxes come back into the graph here (CommentPreprocessor took
// them out).
#include "layout/layered/labels/CommentPostprocessor.h"

#include <algorithm>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/labels/LabelProcessorSupport.h"
#include "layout/layered/options/InternalProperties.h"

namespace kavel::layered::intermediate {

using options::InternalProperties;
using options::LayeredOptions;

namespace {

// Places one side's boxes in a row; `above` picks the side.
void placeRow(LNode& realNode, const std::vector<LNode*>& boxes, bool above, double spacing) {
    // An empty list has to stop here, since boxes.size() - 1 is unsigned and would wrap around
    // below.
    if (boxes.empty()) return;
    const KVector position = realNode.position();
    const KVector size = realNode.size();
    const LMargin& margin = realNode.margin();
    double rowWidth = static_cast<double>(boxes.size() - 1) * spacing;
    double rowHeight = 0;
    for (const LNode* box : boxes) {
        rowWidth += box->size().x;
        rowHeight = std::max(rowHeight, box->size().y);
    }
    // The boxes of a row line up on their edge nearest the node: the baseline is their bottom when
    // above and their top when below. The row lies at the outer end of the margin, so with the
    // node at y 100, margin.top 30 and rowHeight 20 the bottoms are at 90, 10 away from the node.
    const double baseline =
        above ? position.y - margin.top + rowHeight : position.y + size.y + margin.bottom - rowHeight;
    // Spreads the ports evenly over the node's width: two boxes on a node 90 wide get their
    // anchors at 30 and 60.
    const double step = size.x / static_cast<double>(boxes.size() + 1);
    double x = position.x - (rowWidth - size.x) * 0.5;
    double anchor = step;
    for (LNode* box : boxes) {
        const KVector boxSize = box->size();
        box->position().set(x, above ? baseline - boxSize.y : baseline);
        x += boxSize.x + spacing;

        // Must come before the degree test below, because getBoxPort also hooks the box's edge
        // back onto the recorded port, which has no edge until then.
        LPort* boxPort = CommentPostprocessor::getBoxPort(*box);
        // Subtracting the anchor puts the anchor itself, not the port's corner, at the middle of
        // the box edge that faces the node.
        boxPort->position().set(boxSize.x * 0.5 - boxPort->anchor().x, above ? boxSize.y : 0);

        auto connected = box->typedValue(InternalProperties::COMMENT_CONN_PORT);
        if (connected && *connected && (*connected)->getDegree() == 1) {
            LPort* port = *connected;
            port->position().set(anchor - port->anchor().x, above ? 0 : size.y);
            // The port was taken off the node together with its edge, so it has to be given back
            // for its position to count relative to the node.
            port->setNode(&realNode);
        }
        anchor += step;
    }
}

}  // namespace

void CommentPostprocessor::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("Comment post-processing", 1);
    std::vector<LNode*> nodes;
    std::vector<LNode*> boxes;
    for (Layer* layer : graph.layers()) {
        // Works on a copy of the layer's node list; the boxes join the layer only after the loop,
        // so they are not visited as nodes themselves.
        nodes = layer->nodes();
        boxes.clear();
        for (LNode* node : nodes) {
            auto top = node->typedValue(InternalProperties::TOP_COMMENTS);
            auto bottom = node->typedValue(InternalProperties::BOTTOM_COMMENTS);
            if (!top && !bottom) continue;
            process(*node, top ? &*top : nullptr, bottom ? &*bottom : nullptr);
            if (top) boxes.insert(boxes.end(), top->begin(), top->end());
            if (bottom) boxes.insert(boxes.end(), bottom->begin(), bottom->end());
        }
        for (LNode* box : boxes) box->setLayer(layer);
    }
    monitor.finishTask();
}

void CommentPostprocessor::process(LNode& realNode, const std::vector<LNode*>* topBoxes,
                                   const std::vector<LNode*>* bottomBoxes) {
    const double spacing = numberOrZero(realNode, LayeredOptions::SPACING_COMMENT_COMMENT);
    if (topBoxes) placeRow(realNode, *topBoxes, true, spacing);
    if (bottomBoxes) placeRow(realNode, *bottomBoxes, false, spacing);
}

LPort* CommentPostprocessor::getBoxPort(LNode& box) {
    auto connected = box.typedValue(InternalProperties::COMMENT_CONN_PORT);
    if (connected && *connected) {
        for (LPort* port : box.ports()) {
            if (port->getDegree() == 0) continue;
            if (!port->outgoingEdges().empty()) {
                // The box is the source of an outgoing edge, so the loose end is the target; for
                // an incoming edge it is the source.
                port->outgoingEdges().front()->setTarget(*connected);
            } else {
                port->incomingEdges().front()->setSource(*connected);
            }
            return port;
        }
    }
    if (!box.ports().empty()) return box.ports().front();
    // A box without ports still yields a port, so placeRow can set a position without a null test.
    return LPort::create(box.arena());
}

}  // namespace kavel::layered::intermediate
