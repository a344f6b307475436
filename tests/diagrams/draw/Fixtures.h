// Positioned diagrams of every kind for the drawing tests: flowcharts, state,
// class and ER diagrams placed by hand (their layouts come later), sequence
// diagrams and XY charts laid out from Mermaid source.
#pragma once

#include "diagrams/model/PositionedGraph.h"

#include <string_view>

namespace dravix::testing {

PositionedGraph sampleFlowchart();
PositionedGraph sampleStateDiagram();
PositionedGraph sampleClassDiagram();
PositionedGraph sampleErDiagram();
PositionedGraph sequenceFromSource(std::string_view source);
PositionedGraph xyChartFromSource(std::string_view source);

// A graph of the kind with the content given.
PositionedGraph graphOf(DiagramType type, double width, double height, PositionedContent content);

}  // namespace dravix::testing
