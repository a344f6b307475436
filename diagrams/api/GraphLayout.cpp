// The layout dispatcher: one branch per diagram kind.
#include "diagrams/api/GraphLayout.h"

#include "diagrams/class_er/ClassLayout.h"
#include "diagrams/class_er/ErLayout.h"
#include "diagrams/flowchart/FlowchartLayout.h"
#include "diagrams/sequence_xy/SequenceLayout.h"
#include "diagrams/sequence_xy/XYChartLayout.h"

namespace dravix {

// Picks a layout by the graph's type and packs the result, with its size, into a PositionedGraph.
// Flowcharts and state diagrams share one layout, which takes the whole graph and returns the
// finished answer. The other kinds first fetch their own payload, lay it out, and move the parts
// into the content. A branch that finds nothing to lay out breaks to the shared return at the end.
PositionedGraph GraphLayout::layout(const MermaidGraph& graph) const {
    switch (graph.type) {
        case DiagramType::flowchart:
        case DiagramType::stateDiagram:
            return dravix::layout::layoutFlowchartWithConfig(graph, config);
        case DiagramType::sequenceDiagram:
            // The type and the payload are separate fields and may disagree; get_if then gives
            // null and the branch falls through to the empty result.
            if (const auto* diagram = std::get_if<SequenceDiagram>(&graph.payload)) {
                PositionedSequenceDiagram laidOut = sequence::layout::layoutSequenceDiagram(*diagram);
                const double width = laidOut.width, height = laidOut.height;
                // The index chooses the content's alternative by position, so here and in the
                // branches below it must follow the order in which PositionedContent declares
                // them.
                return PositionedGraph(
                    graph, width, height,
                    PositionedContent(std::in_place_index<2>,
                                      SequenceContent{std::move(laidOut.actors), std::move(laidOut.messages),
                                                      std::move(laidOut.blocks), std::move(laidOut.lifelines),
                                                      std::move(laidOut.activations), std::move(laidOut.notes)}));
            }
            break;
        case DiagramType::classDiagram:
            if (const auto* diagram = std::get_if<ClassDiagram>(&graph.payload)) {
                PositionedClassDiagram laidOut =
                    class_::layout::layoutClassDiagram(diagram->classes, diagram->relationships);
                return PositionedGraph(
                    graph, laidOut.width, laidOut.height,
                    PositionedContent(std::in_place_index<3>,
                                      ClassContent{std::move(laidOut.classes), std::move(laidOut.relationships)}));
            }
            break;
        case DiagramType::erDiagram:
            if (const auto* diagram = std::get_if<ErDiagram>(&graph.payload)) {
                // Leaves before the layout is called, so that never sees an empty entity list.
                if (diagram->entities.empty()) break;
                PositionedErDiagram laidOut = er::layout::layoutErDiagram(diagram->entities, diagram->relationships);
                return PositionedGraph(
                    graph, laidOut.width, laidOut.height,
                    PositionedContent(std::in_place_index<4>,
                                      ErContent{std::move(laidOut.entities), std::move(laidOut.relationships)}));
            }
            break;
        case DiagramType::xyChart:
            if (const auto* chart = std::get_if<XYChart>(&graph.payload)) {
                PositionedXYChart laidOut = layoutXYChart(*chart);
                // Read before the whole chart is moved into the content, because the order in
                // which call arguments are evaluated is not fixed.
                const double width = laidOut.width, height = laidOut.height;
                return PositionedGraph(graph, width, height,
                                       PositionedContent(std::in_place_index<5>, std::move(laidOut)));
            }
            break;
    }
    // Reached through the breaks above, or with a type that has no case.
    return PositionedGraph(graph, 0, 0);
}

}  // namespace dravix
