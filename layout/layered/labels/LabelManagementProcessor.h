// The processor of the label-management hook. Label managers are not
// supported: both forms keep the labels as they are. Its size helper
// measures a group of labels laid out side by side or stacked.
#pragma once

#include <optional>
#include <vector>

#include "layout/core/KVector.h"
#include "layout/core/Value.h"
#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel::layered::intermediate {

class LabelManagementProcessor final : public ILayoutProcessor {
public:
    LabelManagementProcessor() = default;
    explicit LabelManagementProcessor(bool placeAtCenter) : placeAtCenter(placeAtCenter) {}
    void process(LGraph&, IVazProgressMonitor&) override {}

    // The size of the labels side by side (widths summed with the spacing
    // between neighbours, the tallest height) or stacked (the widest width,
    // heights summed with the spacing); (0, 0) for none. The label manager
    // and the target width are not consulted.
    static KVector doManageLabels(const std::optional<Value>& labelManager, const std::vector<LLabel*>& labels,
                                  double targetWidth, double spacing, bool sideBySide);

    bool placeAtCenter = false;
};

}  // namespace kavel::layered::intermediate
