// Room on a laid-out grid for what a reader must see whole: a frame's title
// off the lines that cross its row, an edge label off frame sides and other
// lines, and a line off the frames it passes. Room comes from widening the
// columns and rows that hold no box's text (the gaps between blocks and the
// last column or row of a block) and from widening frames beyond their
// members, never from stretching a box.
#pragma once

#include "diagrams/textart/Converter.h"

#include <cstdint>

namespace dravix::ascii::grid {

// Whether a grid column (or row) holds no box's text: a block's last column,
// on whose first character its box's right border stands, and the gap after
// it. Widening one moves boxes without stretching any.
bool holdsNoBoxText(std::int64_t cell);

// Looks at the graph as placed (boxes, frames and routes) and makes room
// where something lacks it; true when anything changed, and the boxes and
// frames must then be placed again before another look.
bool makeRoom(converter::AsciiGraph& graph);

}  // namespace dravix::ascii::grid
