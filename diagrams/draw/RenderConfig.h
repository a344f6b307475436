// Every size, padding, stroke width, font size and font weight the diagram
// drawing uses, as one plain value. Renderers keep copies; every caller uses
// the defaults. Sizes are in points before the whole diagram is scaled;
// weights are CSS numeric weights.
#pragma once

#include "diagrams/draw/DiagramFont.h"

#include <cstdint>
#include <optional>
#include <string>

namespace dravix {

struct RenderConfig {
    double nodePaddingHorizontal = 20;
    double nodePaddingVertical = 10;
    double nodePaddingDiamondExtra = 24;
    double fontSizeNodeLabel = 13;
    double fontSizeEdgeLabel = 11;
    double fontSizeGroupHeader = 12;
    std::int64_t fontWeightNodeLabel = 500;
    std::int64_t fontWeightEdgeLabel = 400;
    std::int64_t fontWeightGroupHeader = 600;
    double strokeWidthOuterBox = 1;
    double strokeWidthInnerBox = 0.75;
    double strokeWidthConnector = 1;
    double arrowHeadWidth = 8;   // along the edge
    double arrowHeadHeight = 5;  // across the edge
    double groupHeaderContentPad = 12;
    double subgraphPadding = 24;
    double nodeSpacing = 28;
    double layerSpacing = 48;
    double graphPadding = 40;
    double textBaselineShiftEm = 0.35;
    double minimumNodeWidth = 60;
    double minimumNodeHeight = 36;
    double statePseudostateSize = 28;
    double cylinderEllipseRadius = 7;
    double subroutineInset = 8;
    double asymmetricIndent = 12;
    double doubleCircleGap = 5;
    // Flowchart and state-diagram pills: the label's text with this much
    // either side and half of it above and below. The layout keeps room for
    // the default's pill (layout::edgeLabelSize): a larger padding draws
    // pills larger than that room.
    double edgeLabelPadding = 8;
    double edgeLabelCornerRadius = 2;
    double edgeLabelBorderWidth = 1;
    double sequenceLoopH = 20;
    double sequenceTabHeight = 18;
    double sequenceFoldSize = 6;
    double classPadding = 40;
    double classBoxPadX = 8;
    double classHeaderBaseHeight = 32;
    double classAnnotationHeight = 16;
    double classMemberRowHeight = 20;
    double classSectionPadY = 8;
    double classEmptySectionHeight = 8;
    double classMinWidth = 120;
    double classMemberFontSize = 11;
    std::int64_t classMemberFontWeight = 400;
    double classNodeSpacing = 40;
    double classLayerSpacing = 60;
    double erPadding = 40;
    double erBoxPadX = 14;
    double erHeaderHeight = 34;
    double erRowHeight = 22;
    double erMinWidth = 140;
    double erAttrFontSize = 11;

    // The font weight of a CSS numeric weight: exact matches of 100 ... 900,
    // every other value (400 included) regular.
    static FontWeight fontWeight(std::int64_t css);

    // The label fonts: the named family at the configured size when it is
    // installed, else the system font at the configured size and weight.
    DiagramFont nodeLabelFont(const std::optional<std::string>& family = std::nullopt) const;
    DiagramFont edgeLabelFont(const std::optional<std::string>& family = std::nullopt) const;
    DiagramFont groupHeaderFont(const std::optional<std::string>& family = std::nullopt) const;

    bool operator==(const RenderConfig&) const = default;
};

}  // namespace dravix
