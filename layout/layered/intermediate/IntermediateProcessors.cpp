// The processors of constraints, long edges, ports, model order, partitions,
// wrapping, reversed edges and layer sizes.
#include "layout/layered/driver/PhaseFactories.h"
#include "layout/layered/driver/Placeholders.h"
#include "layout/layered/intermediate/InactiveProcessors.h"

namespace kavel::layered {

using S = intermediate::IntermediateProcessorStrategy;

Ref<ILayoutProcessor> createIntermediateProcessor(S strategy) {
    switch (strategy) {
        case S::EDGE_AND_LAYER_CONSTRAINT_EDGE_REVERSER:
            return placeholderProcessor("EdgeAndLayerConstraintEdgeReverser");
        case S::PARTITION_PREPROCESSOR:
            return makeRef<intermediate::PartitionPreprocessor>();
        case S::LAYER_CONSTRAINT_PREPROCESSOR:
            return placeholderProcessor("LayerConstraintPreprocessor");
        case S::PARTITION_MIDPROCESSOR:
            return makeRef<intermediate::PartitionMidprocessor>();
        case S::HIGH_DEGREE_NODE_LAYER_PROCESSOR:
            return placeholderProcessor("HighDegreeNodeLayeringProcessor");
        case S::NODE_PROMOTION:
            return makeRef<intermediate::NodePromotion>();
        case S::LAYER_CONSTRAINT_POSTPROCESSOR:
            return placeholderProcessor("LayerConstraintPostprocessor");
        case S::PARTITION_POSTPROCESSOR:
            return makeRef<intermediate::PartitionPostprocessor>();
        case S::SEMI_INTERACTIVE_CROSSMIN_PROCESSOR:
            return makeRef<intermediate::SemiInteractiveCrossMinProcessor>();
        case S::BREAKING_POINT_INSERTER:
            return makeRef<intermediate::wrapping::BreakingPointInserter>();
        case S::LONG_EDGE_SPLITTER:
            return placeholderProcessor("LongEdgeSplitter");
        case S::PORT_SIDE_PROCESSOR:
            return placeholderProcessor("PortSideProcessor");
        case S::PORT_LIST_SORTER:
            return placeholderProcessor("PortListSorter");
        case S::SORT_BY_INPUT_ORDER_OF_MODEL:
            return placeholderProcessor("SortByInputModelProcessor");
        case S::NORTH_SOUTH_PORT_PREPROCESSOR:
            return placeholderProcessor("NorthSouthPortPreprocessor");
        case S::BREAKING_POINT_PROCESSOR:
            return makeRef<intermediate::wrapping::BreakingPointProcessor>();
        case S::ALTERNATING_LAYER_UNZIPPER:
            return makeRef<intermediate::unzipping::AlternatingLayerUnzipper>();
        case S::SINGLE_EDGE_GRAPH_WRAPPER:
            return makeRef<intermediate::wrapping::SingleEdgeGraphWrapper>();
        case S::IN_LAYER_CONSTRAINT_PROCESSOR:
            return placeholderProcessor("InLayerConstraintProcessor");
        case S::LAYER_SIZE_AND_GRAPH_HEIGHT_CALCULATOR:
            return placeholderProcessor("LayerSizeAndGraphHeightCalculator");
        case S::CONSTRAINTS_POSTPROCESSOR:
            return placeholderProcessor("ConstraintsPostprocessor");
        case S::LONG_EDGE_JOINER:
            return placeholderProcessor("LongEdgeJoiner");
        case S::BREAKING_POINT_REMOVER:
            return makeRef<intermediate::wrapping::BreakingPointRemover>();
        case S::NORTH_SOUTH_PORT_POSTPROCESSOR:
            return placeholderProcessor("NorthSouthPortPostprocessor");
        case S::REVERSED_EDGE_RESTORER:
            return placeholderProcessor("ReversedEdgeRestorer");
        default:
            return {};
    }
}

}  // namespace kavel::layered
