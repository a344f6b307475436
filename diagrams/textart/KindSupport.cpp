// Source lines and box characters of the self-laid-out diagram kinds.
#include "diagrams/textart/KindSupport.h"

#include "base/Unicode.h"
#include "diagrams/model/DiagramLimits.h"
#include "diagrams/model/FlowchartParser.h"
#include "diagrams/model/MermaidParser.h"
#include "diagrams/model/MultilineUtils.h"
#include "diagrams/model/SourcePreamble.h"
#include "diagrams/textart/Canvas.h"
#include "diagrams/textart/MultilineUtils.h"

#include <algorithm>
#include <array>

namespace dravix::ascii::kinds {

// Splits the source into trimmed, non-empty statements. With everyNewline the whole job goes to
// prepareLines; the other modes drop the preamble, break at line feeds only, then split each line
// into statements, so "A; B" yields two entries. The modes below differ only in how each statement
// is trimmed.
std::vector<std::string> significantLines(std::string_view source, LineBreaks breaks) {
    if (breaks == LineBreaks::everyNewline) return MermaidParser::prepareLines(source);
    // Declared out here because the pieces are views: the text they point into, whether source or
    // this buffer, has to live until the loop is done.
    std::optional<std::string> blanked;
    std::vector<std::string_view> pieces = multiline_utils::splitAtLineFeeds(parser::withoutPreamble(source, blanked));
    // Only a piece that was followed by a line feed loses its "\r", as half of a CRLF pair; the
    // last piece had no line feed after it and is left as it is.
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i)
        if (pieces[i].ends_with('\r')) pieces[i].remove_suffix(1);
    std::vector<std::string> out;
    for (std::string_view line : pieces) {
        // A comment is the whole line, ";" and all; elsewhere ";" separates
        // statements as on every road.
        if (base::trimWhitespaceView(line).starts_with("%%")) continue;
        for (std::string_view piece : parser::splitStatements(line)) {
            std::string statement = breaks == LineBreaks::lineFeedSpacesOnly ? base::trimWhitespace(piece)
                                                                             : base::trimWhitespaceAndNewlines(piece);
            // Catches a comment that starts after a ";", which the whole-line test above does not
            // see.
            if (statement.empty() || statement.starts_with("%%")) continue;
            out.push_back(std::move(statement));
        }
    }
    return out;
}

// Adds one box's area to a total the caller carries from box to box. The height is two borders, a
// divider between neighbouring sections, and at least one row per section even when it is empty.
// Sections {"User"} and {"id", "name"} give 2 + 1 + 1 + 2 = 6 rows and 4 + 4 = 8 columns, so 48
// cells.
void addBoxCells(const std::vector<std::vector<std::string>>& sections, std::int64_t& total) {
    std::int64_t longest = 0;
    std::int64_t rows = 2 + std::max<std::int64_t>(0, static_cast<std::int64_t>(sections.size()) - 1);
    for (const auto& section : sections) {
        for (const auto& line : section) longest = std::max(longest, characterCount(line));
        rows += std::max<std::int64_t>(1, static_cast<std::int64_t>(section.size()));
    }
    // The single box is checked before its sides are multiplied into the total.
    limits::checkOutputCells(longest + 4, rows);
    total += (longest + 4) * rows;
    limits::checkOutputCellCount(total);
}

bool isBoxBorderChar(std::string_view character) {
    // The size must match the list: unfilled entries would be empty views, and an empty cell would
    // then count as border.
    static constexpr std::array<std::string_view, 18> chars{
        "┌", "┐", "└", "┘", "├", "┤", "┬", "┴", "┼", "│", "─", "╭", "╮", "╰", "╯", "+", "-", "|",
    };
    for (std::string_view c : chars)
        if (c == character) return true;
    return false;
}

void stampBox(types::Canvas& canvas, types::RoleCanvas& roles, const types::Canvas& box, std::int64_t x,
              std::int64_t y) {
    for (std::size_t c = 0; c < box.size(); ++c) {
        for (std::size_t r = 0; r < box[c].size(); ++r) {
            const std::string& character = box[c][r];
            // Spaces are skipped, so whatever the canvas already holds shows through the box's
            // blank cells.
            if (character == " ") continue;
            setCharWithRole(canvas, roles, x + static_cast<std::int64_t>(c), y + static_cast<std::int64_t>(r),
                            character, isBoxBorderChar(character) ? types::CharRole::border : types::CharRole::text);
        }
    }
}

// The unit step that leaves a box through the given side; y grows downwards, so top is -1.
DrawingCoord stepFrom(BoxRouter::Side side) {
    switch (side) {
        case BoxRouter::Side::top:
            return {0, -1};
        case BoxRouter::Side::bottom:
            return {0, 1};
        case BoxRouter::Side::left:
            return {-1, 0};
        case BoxRouter::Side::right:
            break;
    }
    return {1, 0};
}

// Entering is leaving reversed: going in through the top means moving down, {0, 1}.
DrawingCoord stepInto(BoxRouter::Side side) {
    const DrawingCoord out = stepFrom(side);
    return {-out.x, -out.y};
}

namespace {

// Picks the corner from the direction of travel into and out of a cell. Moving right then down
// joins the left and lower arms, "┐", and so does moving up then left.
std::string_view bendChar(DrawingCoord in, DrawingCoord out) {
    const bool right = in.x > 0, left = in.x<0, down = in.y> 0, up = in.y < 0;
    if ((right && out.y > 0) || (up && out.x < 0)) return "┐";
    if ((right && out.y < 0) || (down && out.x < 0)) return "┘";
    if ((left && out.y > 0) || (up && out.x > 0)) return "┌";
    if ((down && out.x > 0) || (left && out.y < 0)) return "└";
    return "┼";
}

// Writes a character over what is there with the canvas merge rule, growing
// the canvases to hold it.
void mergeAt(types::Canvas& canvas, types::RoleCanvas& roles, std::int64_t x, std::int64_t y, std::string_view c,
             types::CharRole role, bool useAscii) {
    if (x < 0 || y < 0) return;
    // The canvas is indexed by column first and needs at least one column for front(). Growing
    // must come before the unchecked indexing below.
    if (x >= static_cast<std::int64_t>(canvas.size()) || y >= static_cast<std::int64_t>(canvas.front().size()))
        increaseSize(canvas, x, y);
    mergeCell(canvas[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)], c, useAscii);
    setRole(roles, x, y, role);
}

// Cells past the right or lower edge count as blank because the canvas can grow there; negative
// ones can never be drawn, so they do not.
bool blankAt(const types::Canvas& canvas, std::int64_t x, std::int64_t y) {
    if (x < 0 || y < 0) return false;
    if (x >= static_cast<std::int64_t>(canvas.size()) || y >= static_cast<std::int64_t>(canvas.front().size()))
        return true;
    return canvas[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] == " ";
}

}  // namespace

// Draws each cell from the step that reaches it and the step that leaves it. Leaving a right side
// along (3,1), (4,1), (4,2) into a top side gives horizontal, "┐", vertical. Consecutive cells
// must be one step apart, since steps are compared whole.
void drawRouteLine(types::Canvas& canvas, types::RoleCanvas& roles, const BoxRouter::Route& route, DrawingCoord offset,
                   std::string_view horizontal, std::string_view vertical, bool useAscii) {
    const auto& cells = route.cells;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // The ends have no neighbour, so the box sides stand in for one; a route that turns in its
        // very first or last cell still gets a corner.
        const DrawingCoord in =
            i == 0 ? stepFrom(route.fromSide) : DrawingCoord{cells[i].x - cells[i - 1].x, cells[i].y - cells[i - 1].y};
        const DrawingCoord out = i + 1 == cells.size()
                                     ? stepInto(route.toSide)
                                     : DrawingCoord{cells[i + 1].x - cells[i].x, cells[i + 1].y - cells[i].y};
        const std::int64_t x = cells[i].x + offset.x;
        const std::int64_t y = cells[i].y + offset.y;
        if (in == out) {
            mergeAt(canvas, roles, x, y, in.y == 0 ? horizontal : vertical, types::CharRole::line, useAscii);
        } else if (useAscii) {
            mergeAt(canvas, roles, x, y, horizontal, types::CharRole::line, useAscii);
        } else {
            mergeAt(canvas, roles, x, y, bendChar(in, out), types::CharRole::corner, useAscii);
        }
    }
}

// Looks for free room beside the route, so boxes and lines the label should avoid must already be
// on the canvas. inBox is asked in canvas coordinates, with the offset already added.
void placeRouteLabel(types::Canvas& canvas, types::RoleCanvas& roles, const BoxRouter::Route& route,
                     DrawingCoord offset, const std::vector<std::string>& lines,
                     const std::function<bool(std::int64_t, std::int64_t)>& inBox) {
    if (lines.empty() || route.cells.empty()) return;
    std::vector<std::vector<std::string>> cells;
    std::int64_t width = 0;
    for (const auto& line : lines) {
        cells.push_back(lineCharacters(line));
        width = std::max(width, static_cast<std::int64_t>(cells.back().size()));
    }
    const auto height = static_cast<std::int64_t>(lines.size());

    // The straight runs of the route, longest first.
    struct Run {
        std::size_t first, last;
        bool horizontal;
    };
    std::vector<Run> runs;
    const auto& path = route.cells;
    // A corner cell belongs to the run that reaches it, and the next run starts one cell later. A
    // single cell left at the end takes its direction from the cell before it.
    for (std::size_t i = 0; i < path.size();) {
        std::size_t j = i;
        const bool horizontal =
            path.size() == 1 || (i + 1 < path.size() ? path[i + 1].y == path[i].y : path[i].y == path[i - 1].y);
        while (j + 1 < path.size() && ((path[j + 1].y == path[j].y) == horizontal)) ++j;
        runs.push_back({i, j, horizontal});
        i = j + 1;
    }
    // Stable, so runs of equal length stay in route order and the result is repeatable.
    std::stable_sort(runs.begin(), runs.end(),
                     [](const Run& a, const Run& b) { return a.last - a.first > b.last - b.first; });
    // Bounds the search: 4 runs, 4 distances, 17 shifts and 2 sides make at most 544 spots.
    if (runs.size() > 4) runs.resize(4);

    // A spot is the label's top-left cell.
    auto clearOfBoxes = [&](std::int64_t left, std::int64_t top) {
        // The weaker test: text here may cover a line, but not a box.
        if (left < 0 || top < 0) return false;
        for (std::int64_t r = 0; r < height; ++r)
            for (std::int64_t c = 0; c < static_cast<std::int64_t>(cells[static_cast<std::size_t>(r)].size()); ++c)
                if (inBox(left + c, top + r)) return false;
        return true;
    };
    auto blank = [&](std::int64_t left, std::int64_t top) {
        for (std::int64_t r = 0; r < height; ++r) {
            const auto count = static_cast<std::int64_t>(cells[static_cast<std::size_t>(r)].size());
            for (std::int64_t c = -1; c <= count; ++c) {
                const std::int64_t x = left + c;
                const std::int64_t y = top + r;
                // The cells either side may be a box's border or the edge of
                // the drawing, not another text or line.
                const bool margin = c == -1 || c == count;
                if (margin && (x < 0 || inBox(x, y))) continue;
                if (inBox(x, y) || !blankAt(canvas, x, y)) return false;
            }
        }
        return true;
    };
    // Spots along each run, nearest its middle first, below or right of the
    // line before above or left of it, and nearer the line before farther.
    std::optional<DrawingCoord> clear;
    auto search = [&]() -> std::optional<DrawingCoord> {
        constexpr std::int64_t kShifts = 16;
        constexpr std::int64_t kDistances = 4;
        for (const Run& run : runs) {
            const DrawingCoord a{path[run.first].x + offset.x, path[run.first].y + offset.y};
            const DrawingCoord b{path[run.last].x + offset.x, path[run.last].y + offset.y};
            const std::int64_t length = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
            for (std::int64_t d = 0; d < kDistances; ++d) {
                // Turns k = 0, 1, 2, 3, 4 into shifts 0, -1, 1, -2, 2, reaching as far as the
                // run's length but at most 8 either way.
                for (std::int64_t k = 0; k <= std::min(2 * length, kShifts); ++k) {
                    const std::int64_t shift = (k % 2 == 1 ? -1 : 1) * ((k + 1) / 2);
                    DrawingCoord spots[2];
                    if (run.horizontal) {
                        // Centres the label on the run: from x = 2 to 12 with width 4, left is 2 +
                        // 5 - 2 = 5.
                        const std::int64_t left = std::min(a.x, b.x) + std::abs(b.x - a.x) / 2 - width / 2 + shift;
                        spots[0] = {left, a.y + 1 + d};
                        spots[1] = {left, a.y - height - d};
                    } else {
                        const std::int64_t top =
                            std::min(a.y, b.y) + std::abs(b.y - a.y) / 2 - (height - 1) / 2 + shift;
                        // The column next to the line stays empty on both sides; otherwise the
                        // margin test in blank would meet the line itself.
                        spots[0] = {a.x + 2 + d, top};
                        spots[1] = {a.x - 1 - width - d, top};
                    }
                    for (const DrawingCoord& spot : spots) {
                        if (blank(spot.x, spot.y)) return spot;
                        // Only the first such spot is kept, which is the best one in search order.
                        if (!clear && clearOfBoxes(spot.x, spot.y)) clear = spot;
                    }
                }
            }
        }
        return std::nullopt;
    };
    // Below the whole drawing, under the line's start, is free of anything.
    const DrawingCoord below{std::max<std::int64_t>(0, path.front().x + offset.x - width / 2),
                             static_cast<std::int64_t>(canvas.front().size())};
    // search() runs before clear is read, which matters because it fills clear as it goes. A blank
    // spot wins, then one merely clear of boxes, then the row under the drawing.
    const DrawingCoord at = search().value_or(clear.value_or(below));
    for (std::int64_t r = 0; r < height; ++r) {
        const auto& line = cells[static_cast<std::size_t>(r)];
        for (std::size_t c = 0; c < line.size(); ++c)
            setCharWithRole(canvas, roles, at.x + static_cast<std::int64_t>(c), at.y + r, line[c],
                            types::CharRole::text);
    }
}

}  // namespace dravix::ascii::kinds
