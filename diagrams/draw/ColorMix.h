// The shares of foreground mixed into the background for the role colours of
// a diagram theme; the SVG output mixes by the same percentages, so drawn
// and SVG diagrams agree.
#pragma once

#include "diagrams/model/Theme.h"

namespace dravix::ColorMix {

inline constexpr double text = static_cast<double>(theme::mixPercentages.text) / 100;
inline constexpr double textSec = static_cast<double>(theme::mixPercentages.textSec) / 100;
inline constexpr double textMuted = static_cast<double>(theme::mixPercentages.textMuted) / 100;
inline constexpr double textFaint = static_cast<double>(theme::mixPercentages.textFaint) / 100;
inline constexpr double line = static_cast<double>(theme::mixPercentages.line) / 100;
inline constexpr double arrow = static_cast<double>(theme::mixPercentages.arrow) / 100;
inline constexpr double nodeFill = static_cast<double>(theme::mixPercentages.nodeFill) / 100;
inline constexpr double nodeStroke = static_cast<double>(theme::mixPercentages.nodeStroke) / 100;
inline constexpr double groupHeader = static_cast<double>(theme::mixPercentages.groupHeader) / 100;
inline constexpr double innerStroke = static_cast<double>(theme::mixPercentages.innerStroke) / 100;
inline constexpr double keyBadge = static_cast<double>(theme::mixPercentages.keyBadge) / 100;

}  // namespace dravix::ColorMix
