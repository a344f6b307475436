// The XY chart's own style element: the look of its classes, one pair of
// colour variables per colour index in use, the "xychart-color-" rules, and
// for interactive documents the rules that show a tooltip only on hover.
#pragma once

#include "diagrams/model/Positioned.h"

#include <optional>
#include <string>

namespace dravix {

std::string xyChartStyleBlock(const PositionedXYChart& chart, bool interactive,
                              const std::optional<std::string>& accent, const std::string& background);

}  // namespace dravix
