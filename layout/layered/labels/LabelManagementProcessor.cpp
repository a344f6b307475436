// Sizes of label groups for self-loop label placement.
#include "layout/layered/labels/LabelManagementProcessor.h"

#include <algorithm>

#include "layout/layered/graph/LLabel.h"

namespace kavel::layered::intermediate {

// Folds the label sizes into one box, adding the spacing only from the second label on. With
// labels of 30 by 10 and 20 by 14 and a spacing of 5, the result is 55 by 14 side by side and 30
// by 29 stacked.
KVector LabelManagementProcessor::doManageLabels(const std::optional<Value>&, const std::vector<LLabel*>& labels,
                                                 double, double spacing, bool sideBySide) {
    if (labels.empty()) return {};
    const KVector& first = labels.front()->size();
    KVector result = sideBySide ? KVector(first.x, std::max(0.0, first.y)) : KVector(std::max(0.0, first.x), first.y);
    for (std::size_t i = 1; i < labels.size(); ++i) {
        const KVector& size = labels[i]->size();
        if (sideBySide) {
            result.x += size.x + spacing;
            result.y = std::max(result.y, size.y);
        } else {
            result.x = std::max(result.x, size.x);
            result.y += size.y + spacing;
        }
    }
    return result;
}

}  // namespace kavel::layered::intermediate
