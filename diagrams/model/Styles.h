// Style constants shared by the diagram layouts and renderers, and the width
// estimates they size text with.
#pragma once

#include "diagrams/model/TextMetrics.h"

#include <string_view>

namespace dravix::styles {

struct FontSizes {
    double nodeLabel, edgeLabel, groupHeader;
};
struct FontWeights {
    int nodeLabel, edgeLabel, groupHeader;
};
struct NodePadding {
    double horizontal, vertical, diamondExtra;
};
struct StrokeWidths {
    double outerBox, innerBox, connector;
};
struct ArrowHead {
    double width, height;
};

// Values are assigned by position: node labels 13, edge labels 11, group headers 12. Reordering
// the members of the struct would silently swap them.
inline constexpr FontSizes fontSizes{13, 11, 12};
// Each of the three lands on a different weight factor in text_metrics: 500 gives 0.57, 400 gives
// 0.54 and 600 gives 0.6.
inline constexpr FontWeights fontWeights{500, 400, 600};
inline constexpr double spareLength = 12;
inline constexpr NodePadding nodePadding{20, 10, 24};
inline constexpr StrokeWidths strokeWidths{1, 0.75, 1};
// Relative to the font size, so at size 13 the shift is 4.55.
inline constexpr std::string_view textBaselineShift = "0.35em";
inline constexpr ArrowHead arrowHead{8, 5};
inline constexpr std::string_view monoFont = "'JetBrains Mono'";
inline constexpr std::string_view monoFontStack = "'JetBrains Mono', 'SF Mono', 'Fira Code', ui-monospace, monospace";

// Takes the text as a single line and counts formatting tags as characters; estimateMultilineText
// splits and strips them.
inline double estimateTextWidth(std::string_view text, double fontSize, int fontWeight) {
    return text_metrics::measureTextWidth(text, fontSize, fontWeight);
}
inline text_metrics::MultilineMetrics estimateMultilineText(std::string_view text, double fontSize, int fontWeight) {
    return text_metrics::measureMultilineText(text, fontSize, fontWeight);
}
// Characters x size x 0.6, with no constant term.
double estimateMonoTextWidth(std::string_view text, double fontSize);

}  // namespace dravix::styles
