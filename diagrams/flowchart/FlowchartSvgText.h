// The text piece the flowchart SVG writer repeats for groups, nodes and edge
// labels: the label text element of one or more lines. (Lines are joined with
// the SVG writers' shared joinLines.)
#pragma once

#include "diagrams/model/MultilineUtils.h"

#include <string>
#include <string_view>

namespace dravix::renderer::svg {

// A label cut at line feeds as one text element at (x, y): one line gets
// dy = shift; n lines become tspans, the first moved up by half the extra
// lines (((n - 1) x -0.5) x lineHeight + shift), the others by lineHeight.
// `attributes` goes in as written; each line's content is its formatted
// text.
// Each line is held to `room` (multiline_utils::textLengthAttributes).
std::string labelText(std::string_view label, double x, double y, std::string_view attributes, double shift,
                      double lineHeight, const multiline_utils::TextRoom& room = {});

}  // namespace dravix::renderer::svg
