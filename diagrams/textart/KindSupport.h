// Small pieces shared by the renderers of the diagram kinds that lay
// themselves out (sequence, class, ER, XY chart): reading the significant
// lines of a source, floor division, the box-border character set and the
// stamping of drawn boxes.
#pragma once

#include "diagrams/textart/BoxRouter.h"
#include "diagrams/textart/Types.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dravix::ascii::kinds {

enum class LineBreaks : std::uint8_t {
    // Every newline character ends a line; a CR LF pair leaves an empty
    // line between its two characters. Lines are trimmed of white space and
    // newlines.
    everyNewline,
    // Line feeds end lines (a CR before one belongs to the break); lines are
    // trimmed of white space and newlines.
    lineFeed,
    // Line feeds end lines (a CR before one belongs to the break); lines are
    // trimmed of white space only.
    lineFeedSpacesOnly,
};

// The statements: lines cut as `breaks` says and at ";" outside brackets
// and quotes, trimmed, neither empty nor beginning with "%%"; the preamble
// (parser::blankPreamble) left out.
std::vector<std::string> significantLines(std::string_view source, LineBreaks breaks);

// Division rounding towards negative infinity.
constexpr std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// The characters of a drawn box that take the border role in class and ER
// boxes.
bool isBoxBorderChar(std::string_view character);

// Adds the cells of a box of stacked sections, as drawMultiBox draws it with
// padding 1, to `total`; throws the output bound's LimitError once the total
// passes it, before the box is drawn. Boxes never overlap, so the boxes of a
// drawing cannot hold more cells than the drawing.
void addBoxCells(const std::vector<std::vector<std::string>>& sections, std::int64_t& total);

// Writes a drawn class or ER box onto the canvas with its top-left corner at
// (x, y): border characters as borders, the rest as text, blank cells left
// as they are.
void stampBox(types::Canvas& canvas, types::RoleCanvas& roles, const types::Canvas& box, std::int64_t x,
              std::int64_t y);

// The step of a route into its first cell, away from the port on `side`.
DrawingCoord stepFrom(BoxRouter::Side side);
// The step of a route out of its last cell, into the port on `side`.
DrawingCoord stepInto(BoxRouter::Side side);

// Draws a routed line between two boxes (shifted by `offset`): the line
// characters along its cells, merged with what is there so that solid lines
// that cross or join meet in junctions, and at each bend a corner in
// Unicode, the horizontal character in ASCII.
void drawRouteLine(types::Canvas& canvas, types::RoleCanvas& roles, const BoxRouter::Route& route, DrawingCoord offset,
                   std::string_view horizontal, std::string_view vertical, bool useAscii);

// The cells of a drawing's boxes, each looked up at once: a label's search
// for a free spot asks for many cells, and a search through every box for
// each would grow with the square of the boxes.
class BoxCells {
public:
    BoxCells(std::int64_t width, std::int64_t height)
        : width_(std::max<std::int64_t>(width, 0)),
          height_(std::max<std::int64_t>(height, 0)),
          cells_(static_cast<std::size_t>(width_ * height_), 0) {}
    // Marks the box of `width` by `height` cells whose top-left cell is (x, y).
    void add(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height) {
        for (std::int64_t row = std::max<std::int64_t>(y, 0); row < std::min(y + height, height_); ++row)
            for (std::int64_t column = std::max<std::int64_t>(x, 0); column < std::min(x + width, width_); ++column)
                cells_[static_cast<std::size_t>(row * width_ + column)] = 1;
    }
    bool operator()(std::int64_t x, std::int64_t y) const {
        return x >= 0 && y >= 0 && x < width_ && y < height_ && cells_[static_cast<std::size_t>(y * width_ + x)];
    }

private:
    std::int64_t width_;
    std::int64_t height_;
    std::vector<std::uint8_t> cells_;
};

// Writes a label of one or more lines beside a routed line (shifted by
// `offset`): next to the middle of one of its longer straight runs, on the
// first spot where it covers only blank cells, outside every box (`inBox`
// tells), with a blank cell or a box on either side of each line; failing
// that, on the first spot outside the boxes, lines under it or not, and
// below the whole drawing when no spot near the line is outside them. The
// whole label is written; the canvases grow to hold it.
void placeRouteLabel(types::Canvas& canvas, types::RoleCanvas& roles, const BoxRouter::Route& route,
                     DrawingCoord offset, const std::vector<std::string>& lines,
                     const std::function<bool(std::int64_t, std::int64_t)>& inBox);

}  // namespace dravix::ascii::kinds
