// Where phase and processor objects come from. Each phase family has one
// create() over its strategy enumeration, defined in the family's folder; a
// new phase class is plugged in by adding its file and changing one line
// (its case) in that family's factory file. The driver only calls these.
//
// Every call makes a new object in its class's initial state.
#pragma once

#include "layout/core/Object.h"
#include "layout/layered/driver/LayoutProcessor.h"
#include "layout/layered/intermediate/IntermediateProcessorStrategy.h"
#include "layout/layered/options/LayeredEnums.h"
#include "layout/layered/p5edges/EdgeRouterFactory.h"

namespace kavel::layered {

// Phases (p1p2/CycleBreakerFactory.cpp, p1p2/LayererFactory.cpp,
// p3order/CrossingMinimizerFactory.cpp, p4nodes/NodePlacerFactory.cpp,
// p5edges/EdgeRouterFactory.cpp).
Ref<ILayoutPhase> create(options::CycleBreakingStrategy strategy);
Ref<ILayoutPhase> create(options::LayeringStrategy strategy);
Ref<ILayoutPhase> create(options::CrossingMinimizationStrategy strategy);
Ref<ILayoutPhase> create(options::NodePlacementStrategy strategy);
Ref<ILayoutPhase> create(p5edges::EdgeRouterFactory factory);

// Intermediate processors (intermediate/IntermediateProcessorStrategy.cpp
// dispatches each case to the family that owns it).
Ref<ILayoutProcessor> create(intermediate::IntermediateProcessorStrategy strategy);

// The families behind it. Each answers the cases its folder owns.
// intermediate/IntermediateProcessors.cpp: constraints, long edges, ports,
// model order, partitions, wrapping, reversed edges, layer sizes.
Ref<ILayoutProcessor> createIntermediateProcessor(intermediate::IntermediateProcessorStrategy strategy);
// labels/LabelProcessors.cpp: comments, label dummies, end labels, label
// sides, node sizes and margins.
Ref<ILayoutProcessor> createLabelProcessor(intermediate::IntermediateProcessorStrategy strategy);
// hierarchy/HierarchyProcessors.cpp: hierarchical ports and node resizing.
Ref<ILayoutProcessor> createHierarchyProcessor(intermediate::IntermediateProcessorStrategy strategy);
// selfloops/SelfLoopProcessors.cpp: self-loop handling.
Ref<ILayoutProcessor> createSelfLoopProcessor(intermediate::IntermediateProcessorStrategy strategy);
// p3order/CrossingMinimizerFactory.cpp: the greedy-switch forms of the
// layer-sweep minimiser.
Ref<ILayoutProcessor> createCrossingMinimizationProcessor(intermediate::IntermediateProcessorStrategy strategy);

}  // namespace kavel::layered
