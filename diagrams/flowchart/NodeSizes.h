// The box sizes a flowchart or state diagram hands the layout engine (node
// boxes from label and shape, edge-label boxes from label text) and the small
// id maps the builders, the result conversion and its clean-up passes share.
#pragma once

#include "diagrams/model/Positioned.h"
#include "diagrams/model/Types.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace dravix::layout {

struct BoxSize {
    double width = 0;
    double height = 0;
    bool operator==(const BoxSize&) const = default;
};

// The node box rule: the label measured at 13/500, 40 and 20 of padding,
// widened by shape, at least 60 by 36; start and end states are 28 by 28.
BoxSize nodeSizeForLabel(std::string_view label, types::NodeShape shape);

// The edge-label box rule: the pill a flowchart or state-diagram edge label
// is drawn on, on every road (bitmap and SVG), and the room the layout keeps
// for it: the label measured at 11/400, with the padding either side and
// half of it above and below (8 and 4 by default, the drawing's default
// edgeLabelPadding). A room smaller than the pill let labels packed side by
// side cover each other's ends.
constexpr double edgeLabelPillPadding = 8;
BoxSize edgeLabelSize(std::string_view label, double padding = edgeLabelPillPadding);
// The width the pill's text may take when drawn: the pill less half the
// padding a side, so a drawing font wider than the measuring table keeps
// inside the pill.
double edgeLabelTextRoom(const BoxSize& pill, double padding = edgeLabelPillPadding);

// The room a class or ER relationship label takes in its layout: the label
// measured at 11/400, plus 8 and 6. (Those labels are drawn as they always
// were, not on the flowchart's pill.)
BoxSize relationLabelSize(std::string_view label);

// The width a subgraph's title may take when drawn: measured at 12/600, the
// size the drawing sets titles in, and a fifth wider for a drawing font
// wider than the measuring table.
double titleTextWidth(std::string_view title);
// The smallest frame that shows its title whole: the title 8 in from the
// left and 28 clear of the right side, room for a line into the frame past
// the title, over the 28-high title band and a body of 16 below it. An empty
// title needs no width.
BoxSize frameSizeForTitle(std::string_view title);

// The width a label of lines `textHeight` high may take, centred in a node
// of the shape (its name as drawn, "diamond", "stadium"...) and size: the
// narrowest chord of the shape across the label's band, less 4 a side.
double nodeLabelRoom(std::string_view shape, double w, double h, double textHeight);

// Id maps; a later entry with the same id replaces an earlier one. The
// pointer maps point into their argument, which must outlive them.
std::unordered_map<std::string, const types::MermaidNode*> indexNodesById(
    const std::vector<std::pair<std::string, types::MermaidNode>>& nodesInOrder);
std::unordered_map<std::string, std::size_t> indexNodePositions(
    const std::vector<std::pair<std::string, std::size_t>>& positions);
std::unordered_map<std::string, const PositionedNodePayload*> indexPositionedNodes(
    const std::vector<PositionedNodePayload>& nodes);

}  // namespace dravix::layout
