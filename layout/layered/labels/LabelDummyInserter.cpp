// Label dummies are made here and taken out again by LabelDummyRemover.
#include "layout/layered/labels/LabelDummyInserter.h"

#include <algorithm>
#include <cmath>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LLabel.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/intermediate/LongEdgeSplitter.h"
#include "layout/layered/labels/LabelProcessorSupport.h"
#include "layout/layered/options/InternalProperties.h"

namespace kavel::layered::intermediate {

using options::InternalProperties;
using options::LayeredOptions;

namespace {

// A label with no stored placement is not a centre label, because an empty optional never equals a
// value.
bool isCenterLabel(const LLabel& label) {
    return label.storedValue<EdgeLabelPlacement>(LayeredOptions::EDGE_LABELS_PLACEMENT) == EdgeLabelPlacement::center;
}

}  // namespace

// For each edge with centre labels, makes one dummy through insertLabelDummy, moves those labels
// from the edge to the dummy and adds up its size. LabelDummyRemover later undoes the same sums,
// so the two must change together.
void LabelDummyInserter::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("Label dummy insertions", 1);
    const double edgeLabelSpacing = numberOrZero(graph, LayeredOptions::SPACING_EDGE_LABEL);
    const double labelLabelSpacing = numberOrZero(graph, LayeredOptions::SPACING_LABEL_LABEL);
    const bool vertical = isVerticalLayout(graph);

    std::vector<LNode*> newDummies;
    // The outgoing edges of a node are copied here before any is split, so the loop below does not
    // depend on port lists that a split may change.
    std::vector<LEdge*> edges;
    for (LNode* node : graph.layerlessNodes()) {
        edges.clear();
        for (LPort* port : node->ports()) {
            edges.insert(edges.end(), port->outgoingEdges().begin(), port->outgoingEdges().end());
        }
        for (LEdge* edge : edges) {
            // Self-loops get no dummy; their centre labels stay on the edge.
            if (edge->sourceNode() == edge->targetNode()) continue;
            auto& labels = edge->labels();
            if (std::none_of(labels.begin(), labels.end(), [](const LLabel* l) { return isCenterLabel(*l); })) {
                continue;
            }
            const double thickness = nonNegativeEdgeThickness(*edge);
            LNode* dummy = insertLabelDummy(graph, *edge, {}, thickness);
            // New dummies are held back until the walk is over, since growing the node list inside
            // the loop over it could invalidate the iteration.
            newDummies.push_back(dummy);

            KVector& size = dummy->size();
            std::vector<LLabel*> represented;
            std::size_t i = 0;
            // The index advances only past labels that stay. Erasing a label brings the next one
            // to the same index.
            while (i < labels.size()) {
                LLabel* label = labels[i];
                if (!isCenterLabel(*label)) {
                    ++i;
                    continue;
                }
                const KVector& labelSize = label->size();
                if (vertical) {
                    // In a vertical layout the labels stand side by side, so widths add up and the
                    // tallest sets the height; otherwise they are stacked and the roles swap.
                    size.x += labelSize.x + labelLabelSpacing;
                    size.y = std::max(size.y, labelSize.y);
                } else {
                    size.x = std::max(size.x, labelSize.x);
                    size.y += labelSize.y + labelLabelSpacing;
                }
                represented.push_back(label);
                labels.erase(labels.begin() + static_cast<std::ptrdiff_t>(i));
            }
            // Replaces the empty list that insertLabelDummy stored.
            dummy->setProperty(InternalProperties::REPRESENTED_LABELS, represented);

            if (vertical) {
                // Takes off the gap added after the last label: widths 30 and 20 with gap 5 add 60
                // and leave 55.
                size.x -= labelLabelSpacing;
                size.y += edgeLabelSpacing + thickness;
            } else {
                // Heights 10 and 12 with label gap 2 have added 26; edge gap 3 and thickness 1
                // make it 26 + 3 - 2 + 1 = 28.
                size.y += edgeLabelSpacing - labelLabelSpacing + thickness;
            }
        }
    }
    graph.layerlessNodes().insert(graph.layerlessNodes().end(), newDummies.begin(), newDummies.end());
    monitor.finishTask();
}

// Writing the 0 back matters because LabelDummyRemover reads the thickness from the edge again and
// subtracts it from the dummy's height; both must use the same number.
double LabelDummyInserter::nonNegativeEdgeThickness(LEdge& edge) {
    double thickness = numberOrZero(edge, LayeredOptions::EDGE_THICKNESS);
    if (thickness < 0) {
        edge.setProperty(LayeredOptions::EDGE_THICKNESS, 0.0);
        return 0;
    }
    return thickness;
}

LNode* LabelDummyInserter::insertLabelDummy(LGraph& graph, LEdge& edge, const std::vector<LLabel*>& representedLabels,
                                            double thickness) {
    LNode* dummy = LNode::create(graph);
    dummy->setType(NodeType::label);
    // LabelDummyRemover finds the edge through this property and leaves a label dummy without an
    // edge as its origin in the layer.
    dummy->setProperty(InternalProperties::ORIGIN, static_cast<Object*>(&edge));
    dummy->setProperty(InternalProperties::REPRESENTED_LABELS, representedLabels);
    dummy->setProperty(LayeredOptions::PORT_CONSTRAINTS, PortConstraints::fixedPos);
    if (edge.getSource() && edge.getTarget()) {
        // The ends are recorded before the split, while the edge still runs between them.
        dummy->setProperty(InternalProperties::LONG_EDGE_SOURCE, edge.getSource());
        dummy->setProperty(InternalProperties::LONG_EDGE_TARGET, edge.getTarget());
        LongEdgeSplitter::splitAtDummy(&edge, dummy);
    }
    // Rounded down to a whole number: thickness 3 puts the ports at y 1, thickness 1 at y 0.
    const double portY = std::floor(thickness / 2);
    for (LPort* port : dummy->ports()) port->position().y = portY;
    return dummy;
}

}  // namespace kavel::layered::intermediate
