// The processors of comments, label dummies, end labels, label sides and
// node sizes and margins.
#include "layout/layered/driver/PhaseFactories.h"
#include "layout/layered/driver/Placeholders.h"
#include "layout/layered/intermediate/InactiveProcessors.h"
#include "layout/layered/labels/InnermostNodeMarginCalculator.h"
#include "layout/layered/labels/LabelAndNodeSizeProcessor.h"

namespace kavel::layered {

using S = intermediate::IntermediateProcessorStrategy;

Ref<ILayoutProcessor> createLabelProcessor(S strategy) {
    switch (strategy) {
        case S::COMMENT_PREPROCESSOR:
            return placeholderProcessor("CommentPreprocessor");
        case S::LABEL_DUMMY_INSERTER:
            return placeholderProcessor("LabelDummyInserter");
        case S::END_NODE_PORT_LABEL_MANAGEMENT_PROCESSOR:
            return makeRef<intermediate::LabelManagementProcessor>(false);
        case S::LABEL_AND_NODE_SIZE_PROCESSOR:
            return makeRef<intermediate::LabelAndNodeSizeProcessor>();
        case S::INNERMOST_NODE_MARGIN_CALCULATOR:
            return makeRef<intermediate::InnermostNodeMarginCalculator>();
        case S::COMMENT_NODE_MARGIN_CALCULATOR:
            return placeholderProcessor("CommentNodeMarginCalculator");
        case S::END_LABEL_PREPROCESSOR:
            return placeholderProcessor("EndLabelPreprocessor");
        case S::LABEL_DUMMY_SWITCHER:
            return placeholderProcessor("LabelDummySwitcher");
        case S::CENTER_LABEL_MANAGEMENT_PROCESSOR:
            return makeRef<intermediate::LabelManagementProcessor>(true);
        case S::LABEL_SIDE_SELECTOR:
            return placeholderProcessor("LabelSideSelector");
        case S::COMMENT_POSTPROCESSOR:
            return placeholderProcessor("CommentPostprocessor");
        case S::LABEL_DUMMY_REMOVER:
            return placeholderProcessor("LabelDummyRemover");
        case S::END_LABEL_SORTER:
            return placeholderProcessor("EndLabelSorter");
        case S::END_LABEL_POSTPROCESSOR:
            return placeholderProcessor("EndLabelPostprocessor");
        default:
            return {};
    }
}

}  // namespace kavel::layered
