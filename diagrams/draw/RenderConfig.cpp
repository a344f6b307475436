/*
 * Chooses the fonts of the diagram's labels from the sizes and CSS weights held in the
 * configuration. The three public font methods differ only in the pair of fields they hand to
 * labelFont, which takes the named family when it is installed and otherwise the system font.
 */
#include "diagrams/draw/RenderConfig.h"

namespace dravix {

namespace {

DiagramFont labelFont(const std::optional<std::string>& family, double size, std::int64_t weight) {
    // An installed family is always taken in regular weight: the configured weight, such as 500
    // for node labels, reaches only the system font below.
    if (family && isInstalledFontFamily(*family)) return {*family, size, FontWeight::regular, false};
    return DiagramFont::system(size, RenderConfig::fontWeight(weight));
}

}  // namespace

// Intermediate weights are not rounded to a neighbour, so 650 gives regular, not semibold.
FontWeight RenderConfig::fontWeight(std::int64_t css) {
    switch (css) {
        case 100:
            return FontWeight::ultraLight;
        case 200:
            return FontWeight::thin;
        case 300:
            return FontWeight::light;
        case 500:
            return FontWeight::medium;
        case 600:
            return FontWeight::semibold;
        case 700:
            return FontWeight::bold;
        case 800:
            return FontWeight::heavy;
        case 900:
            return FontWeight::black;
        default:
            return FontWeight::regular;
    }
}

DiagramFont RenderConfig::nodeLabelFont(const std::optional<std::string>& family) const {
    return labelFont(family, fontSizeNodeLabel, fontWeightNodeLabel);
}

DiagramFont RenderConfig::edgeLabelFont(const std::optional<std::string>& family) const {
    return labelFont(family, fontSizeEdgeLabel, fontWeightEdgeLabel);
}

DiagramFont RenderConfig::groupHeaderFont(const std::optional<std::string>& family) const {
    return labelFont(family, fontSizeGroupHeader, fontWeightGroupHeader);
}

}  // namespace dravix
