// The end of a label dummy's life (LabelDummyInserter made it).
#include "layout/layered/labels/LabelDummyRemover.h"

#include <algorithm>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LLabel.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/intermediate/LongEdgeJoiner.h"
#include "layout/layered/labels/LabelProcessorSupport.h"
#include "layout/layered/options/InternalProperties.h"

namespace kavel::layered::intermediate {

using options::InternalProperties;
using options::LayeredOptions;

namespace {

// A label without the property counts as not inline.
bool isInline(const LLabel* label) {
    return label->typedValue(LayeredOptions::EDGE_LABELS_INLINE) == true;
}

}  // namespace

// Takes apart the dummy's box as LabelDummyInserter built it: a strip for the edge and its gap,
// and the room for the labels. It relies on the dummy's final position and on the spacings and
// thickness being those used for its size.
void LabelDummyRemover::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("Label dummy removal", 1);
    const double edgeLabelSpacing = numberOrZero(graph, LayeredOptions::SPACING_EDGE_LABEL);
    const double labelLabelSpacing = numberOrZero(graph, LayeredOptions::SPACING_LABEL_LABEL);
    const auto direction = graph.storedValue<Direction>(LayeredOptions::DIRECTION).value_or(Direction::UNDEFINED);
    const bool vertical = isVertical(direction);
    const bool polyline = graph.storedValue<EdgeRouting>(LayeredOptions::EDGE_ROUTING) == EdgeRouting::POLYLINE;

    for (Layer* layer : graph.layers()) {
        auto& nodes = layer->nodes();
        std::size_t i = 0;
        // The index moves on only past nodes that stay; erasing a dummy brings the next node to
        // the same index.
        while (i < nodes.size()) {
            LNode* node = nodes[i];
            if (node->getType() != NodeType::label) {
                ++i;
                continue;
            }
            auto origin = node->typedValue(InternalProperties::ORIGIN);
            LEdge* edge = origin ? dynamic_cast<LEdge*>(*origin) : nullptr;
            // A label dummy that does not stem from an edge stays in its layer.
            if (!edge) {
                ++i;
                continue;
            }
            const double thickness = numberOrZero(*edge, LayeredOptions::EDGE_THICKNESS);
            const bool below = node->typedValue(InternalProperties::LABEL_SIDE) == LabelSide::BELOW;

            KVector labelPosition = node->position();
            // Below the edge, the labels start after the edge strip: dummy y 100, gap 3 and
            // thickness 1 give 104. With any other side, or none, they start at the dummy's top.
            if (below) labelPosition.y += edgeLabelSpacing + thickness;
            // The room left for labels, without the edge strip: a dummy of height 28 with gap 3
            // and thickness 1 leaves 24. An inline label shares the space with the edge, so the
            // next line gives it the full box.
            KVector labelSpace(node->size().x, node->size().y - (edgeLabelSpacing + thickness));
            if (node->isInlineEdgeLabel()) labelSpace = node->size();

            const std::vector<LLabel*> labels =
                node->typedValue(InternalProperties::REPRESENTED_LABELS).value_or(std::vector<LLabel*>());
            if (vertical) {
                placeLabelsSideBySide(labels, labelPosition, labelSpace, below, direction, labelLabelSpacing);
            } else {
                for (LLabel* label : labels) {
                    // Each label is centred by its own width, so stacked labels of different
                    // widths share a middle line.
                    label->position().x = labelPosition.x + (labelSpace.x - label->size().x) / 2;
                    label->position().y = labelPosition.y;
                    labelPosition.y += label->size().y + labelLabelSpacing;
                }
            }
            // The inserter took these labels off the edge, so adding them brings no duplicates;
            // they now come after the labels that had stayed.
            edge->labels().insert(edge->labels().end(), labels.begin(), labels.end());

            // The edge is joined while the dummy is still in its layer, and only then does the
            // dummy leave the list.
            LongEdgeJoiner::mergeEdgesThroughDummy(node, polyline);
            nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    monitor.finishTask();
}

// The caller's labelPosition is changed: it ends one gap past the last label placed.
void LabelDummyRemover::placeLabelsSideBySide(const std::vector<LLabel*>& labels, KVector& labelPosition,
                                              const KVector& labelSpace, bool labelsBelowEdge, Direction direction,
                                              double labelLabelSpacing) {
    // One label that is not inline switches centring off for the whole row.
    const bool allInline = std::all_of(labels.begin(), labels.end(), isInline);
    auto place = [&](LLabel* label) {
        const KVector& size = label->size();
        label->position().x = labelPosition.x;
        if (allInline) {
            // Centred in the room: height 24 and a label of 10 leave 7 above it.
            label->position().y = labelPosition.y + (labelSpace.y - size.y) / 2;
        } else if (labelsBelowEdge) {
            label->position().y = labelPosition.y;
        } else {
            // Above the edge the bottoms line up instead of the tops, so short labels stay near
            // the edge: room 24 and a label of 10 give an offset of 14.
            label->position().y = labelPosition.y + labelSpace.y - size.y;
        }
        labelPosition.x += size.x + labelLabelSpacing;
    };
    // For UP the row is filled from the last label to the first. Widths 30 and 20 with gap 5 put
    // the second label at x and the first at x + 25.
    if (direction == Direction::UP) {
        std::for_each(labels.rbegin(), labels.rend(), place);
    } else {
        std::for_each(labels.begin(), labels.end(), place);
    }
}

}  // namespace kavel::layered::intermediate
