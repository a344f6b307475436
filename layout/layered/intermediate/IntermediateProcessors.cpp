// The processors of constraints, long edges, ports, model order, partitions,
// wrapping, reversed edges and layer sizes.
#include "layout/layered/driver/PhaseFactories.h"
#include "layout/layered/intermediate/ConstraintsPostprocessor.h"
#include "layout/layered/intermediate/EdgeAndLayerConstraintEdgeReverser.h"
#include "layout/layered/intermediate/HighDegreeNodeLayeringProcessor.h"
#include "layout/layered/intermediate/InLayerConstraintProcessor.h"
#include "layout/layered/intermediate/InactiveProcessors.h"
#include "layout/layered/intermediate/LayerConstraintPostprocessor.h"
#include "layout/layered/intermediate/LayerConstraintPreprocessor.h"
#include "layout/layered/intermediate/LayerSizeAndGraphHeightCalculator.h"
#include "layout/layered/intermediate/LongEdgeJoiner.h"
#include "layout/layered/intermediate/LongEdgeSplitter.h"
#include "layout/layered/intermediate/NorthSouthPortPostprocessor.h"
#include "layout/layered/intermediate/NorthSouthPortPreprocessor.h"
#include "layout/layered/intermediate/PortListSorter.h"
#include "layout/layered/intermediate/PortSideProcessor.h"
#include "layout/layered/intermediate/ReversedEdgeRestorer.h"
#include "layout/layered/intermediate/SortByInputModelProcessor.h"

namespace kavel::layered {

using S = intermediate::IntermediateProcessorStrategy;

// Makes a new processor on each call, so state kept in one object is not shared with another
// request for the same strategy. A case belongs here only if familyOf in the strategy file does
// not list it under another family; a label added here for a case listed there would not be
// reached through create.
Ref<ILayoutProcessor> createIntermediateProcessor(S strategy) {
    switch (strategy) {
        case S::EDGE_AND_LAYER_CONSTRAINT_EDGE_REVERSER:
            return makeRef<intermediate::EdgeAndLayerConstraintEdgeReverser>();
        // The three partition cases map to classes with an empty process, so requesting them is
        // valid but has no effect on the graph.
        case S::PARTITION_PREPROCESSOR:
            return makeRef<intermediate::PartitionPreprocessor>();
        // Must be paired with LAYER_CONSTRAINT_POSTPROCESSOR in a run: this one takes separate
        // nodes out of the layerless nodes and cuts their edges, and the other puts both back.
        case S::LAYER_CONSTRAINT_PREPROCESSOR:
            return makeRef<intermediate::LayerConstraintPreprocessor>();
        case S::PARTITION_MIDPROCESSOR:
            return makeRef<intermediate::PartitionMidprocessor>();
        // This processor holds thresholds and measured tree heights as members, which belong to
        // one run over one graph.
        case S::HIGH_DEGREE_NODE_LAYER_PROCESSOR:
            return makeRef<intermediate::HighDegreeNodeLayeringProcessor>();
        case S::NODE_PROMOTION:
            return makeRef<intermediate::NodePromotion>();
        case S::LAYER_CONSTRAINT_POSTPROCESSOR:
            return makeRef<intermediate::LayerConstraintPostprocessor>();
        case S::PARTITION_POSTPROCESSOR:
            return makeRef<intermediate::PartitionPostprocessor>();
        case S::SEMI_INTERACTIVE_CROSSMIN_PROCESSOR:
            return makeRef<intermediate::SemiInteractiveCrossMinProcessor>();
        // The inserter, processor and remover of breaking points are all inactive classes, so none
        // of them depends on another having run.
        case S::BREAKING_POINT_INSERTER:
            return makeRef<intermediate::wrapping::BreakingPointInserter>();
        case S::LONG_EDGE_SPLITTER:
            return makeRef<intermediate::LongEdgeSplitter>();
        case S::PORT_SIDE_PROCESSOR:
            return makeRef<intermediate::PortSideProcessor>();
        case S::PORT_LIST_SORTER:
            return makeRef<intermediate::PortListSorter>();
        case S::SORT_BY_INPUT_ORDER_OF_MODEL:
            return makeRef<intermediate::SortByInputModelProcessor>();
        case S::NORTH_SOUTH_PORT_PREPROCESSOR:
            return makeRef<intermediate::NorthSouthPortPreprocessor>();
        case S::BREAKING_POINT_PROCESSOR:
            return makeRef<intermediate::wrapping::BreakingPointProcessor>();
        case S::ALTERNATING_LAYER_UNZIPPER:
            return makeRef<intermediate::unzipping::AlternatingLayerUnzipper>();
        case S::SINGLE_EDGE_GRAPH_WRAPPER:
            return makeRef<intermediate::wrapping::SingleEdgeGraphWrapper>();
        // For a layer a, T, B, c with T marked TOP and B marked BOTTOM, the first unmarked node
        // sets the insert position to 0, T moves there, and B is moved to the end afterwards,
        // giving T, a, c, B.
        case S::IN_LAYER_CONSTRAINT_PROCESSOR:
            return makeRef<intermediate::InLayerConstraintProcessor>();
        case S::LAYER_SIZE_AND_GRAPH_HEIGHT_CALCULATOR:
            return makeRef<intermediate::LayerSizeAndGraphHeightCalculator>();
        case S::CONSTRAINTS_POSTPROCESSOR:
            return makeRef<intermediate::ConstraintsPostprocessor>();
        case S::LONG_EDGE_JOINER:
            return makeRef<intermediate::LongEdgeJoiner>();
        case S::BREAKING_POINT_REMOVER:
            return makeRef<intermediate::wrapping::BreakingPointRemover>();
        case S::NORTH_SOUTH_PORT_POSTPROCESSOR:
            return makeRef<intermediate::NorthSouthPortPostprocessor>();
        case S::REVERSED_EDGE_RESTORER:
            return makeRef<intermediate::ReversedEdgeRestorer>();
        // Reached only by a case without a label above. The null is not an error for create, which
        // answers with a placeholder carrying the enumerator's name.
        default:
            return {};
    }
}

}  // namespace kavel::layered
