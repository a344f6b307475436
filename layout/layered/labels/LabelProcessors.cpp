// The processors of comments, label dummies, end labels, label sides and
// node sizes and margins.
#include "layout/layered/driver/PhaseFactories.h"
#include "layout/layered/labels/CommentNodeMarginCalculator.h"
#include "layout/layered/labels/CommentPostprocessor.h"
#include "layout/layered/labels/CommentPreprocessor.h"
#include "layout/layered/labels/EndLabelPostprocessor.h"
#include "layout/layered/labels/EndLabelPreprocessor.h"
#include "layout/layered/labels/EndLabelSorter.h"
#include "layout/layered/labels/InnermostNodeMarginCalculator.h"
#include "layout/layered/labels/LabelAndNodeSizeProcessor.h"
#include "layout/layered/labels/LabelDummyInserter.h"
#include "layout/layered/labels/LabelDummyRemover.h"
#include "layout/layered/labels/LabelDummySwitcher.h"
#include "layout/layered/labels/LabelManagementProcessor.h"
#include "layout/layered/labels/LabelSideSelector.h"

namespace kavel::layered {

using S = intermediate::IntermediateProcessorStrategy;

// Maps a strategy value to a newly built processor for comments, labels, node sizes or margins,
// handed back through the common processor interface. Each call builds its own object, so state
// kept in a processor, such as the layer widths of the label dummy switcher, is not shared between
// two requests. The function holds nothing itself and does not decide the order in which the
// processors run.
Ref<ILayoutProcessor> createLabelProcessor(S strategy) {
    switch (strategy) {
        case S::COMMENT_PREPROCESSOR:
            return makeRef<intermediate::CommentPreprocessor>();
        case S::LABEL_DUMMY_INSERTER:
            return makeRef<intermediate::LabelDummyInserter>();
        // One class serves two strategies; the flag passed here tells the instance for end, node
        // and port labels (false) from the one for center labels (true).
        case S::END_NODE_PORT_LABEL_MANAGEMENT_PROCESSOR:
            return makeRef<intermediate::LabelManagementProcessor>(false);
        case S::LABEL_AND_NODE_SIZE_PROCESSOR:
            return makeRef<intermediate::LabelAndNodeSizeProcessor>();
        case S::INNERMOST_NODE_MARGIN_CALCULATOR:
            return makeRef<intermediate::InnermostNodeMarginCalculator>();
        case S::COMMENT_NODE_MARGIN_CALCULATOR:
            return makeRef<intermediate::CommentNodeMarginCalculator>();
        case S::END_LABEL_PREPROCESSOR:
            return makeRef<intermediate::EndLabelPreprocessor>();
        case S::LABEL_DUMMY_SWITCHER:
            return makeRef<intermediate::LabelDummySwitcher>();
        case S::CENTER_LABEL_MANAGEMENT_PROCESSOR:
            return makeRef<intermediate::LabelManagementProcessor>(true);
        case S::LABEL_SIDE_SELECTOR:
            return makeRef<intermediate::LabelSideSelector>();
        case S::COMMENT_POSTPROCESSOR:
            return makeRef<intermediate::CommentPostprocessor>();
        case S::LABEL_DUMMY_REMOVER:
            return makeRef<intermediate::LabelDummyRemover>();
        case S::END_LABEL_SORTER:
            return makeRef<intermediate::EndLabelSorter>();
        case S::END_LABEL_POSTPROCESSOR:
            return makeRef<intermediate::EndLabelPostprocessor>();
        // A strategy without a case above yields an empty reference, so the caller has to test the
        // result before using it. Because of this default, compilers do not usually warn about an
        // enumerator that is not handled, and a new label step needs its own case here.
        default:
            return {};
    }
}

}  // namespace kavel::layered
