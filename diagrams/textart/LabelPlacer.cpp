// Edge labels placed on a drawn canvas.
#include "diagrams/textart/LabelPlacer.h"

#include <algorithm>
#include <cstdlib>

namespace dravix::ascii {

namespace {

// Finds room for edge labels on a grid that records for each cell what blocks a label and whose
// line passes. The caller fills the grid with block, blockRect and addLine, then asks place for
// one label at a time; place builds candidate positions with spanOf and originsAt and scores them
// with cost. It marks nothing itself, so claim has to follow before the next label is placed, or
// the two may overlap. ownRuns and besideOwn read the line owners instead of the blocked cells.
constexpr std::int64_t kWork = 1 << 14;  // cells looked at for one label

std::int64_t widthOf(const std::vector<std::string>& line) {
    return static_cast<std::int64_t>(line.size());
}

}  // namespace

// The grids are sized from the clamped members, so columns_, rows_, left_ and top_ must stay
// declared ahead of cells_, and cells_ ahead of lines_. With left 2 and columns 10, x runs from -2
// to 9 and a row takes 12 cells.
LabelPlacer::LabelPlacer(std::int64_t columns, std::int64_t rows, std::int64_t left, std::int64_t top)
    : columns_(std::max<std::int64_t>(columns, 1)),
      rows_(std::max<std::int64_t>(rows, 1)),
      left_(std::max<std::int64_t>(left, 0)),
      top_(std::max<std::int64_t>(top, 0)),
      cells_(static_cast<std::size_t>((columns_ + left_) * (rows_ + top_)), Cell::free),
      lines_(cells_.size(), -1) {}

// Boxes, frames and titles overwrite whatever the cell holds; marks and labels land on free cells
// alone, so claiming a label over a mark leaves the mark in place.
void LabelPlacer::block(std::int64_t x, std::int64_t y, Cell what) {
    if (!inside(x, y)) return;
    Cell& cell = cells_[index(x, y)];
    // A box or frame stays one however it is drawn over.
    if (cell == Cell::free || what == Cell::box || what == Cell::frame || what == Cell::title) cell = what;
}

void LabelPlacer::blockRect(DrawingCoord min, DrawingCoord max, Cell what) {
    const std::int64_t x0 = std::max(min.x, -left_);
    const std::int64_t y0 = std::max(min.y, -top_);
    const std::int64_t x1 = std::min(max.x, columns_ - 1);
    const std::int64_t y1 = std::min(max.y, rows_ - 1);
    for (std::int64_t x = x0; x <= x1; ++x)
        for (std::int64_t y = y0; y <= y1; ++y) block(x, y, what);
}

LabelPlacer::Cost LabelPlacer::cost(std::int32_t edge, const std::vector<std::vector<std::string>>& lines,
                                    const Origins& origins) const {
    Cost out;
    auto holdsLabel = [&](std::int64_t x, std::int64_t y) { return at(x, y) == Cell::label; };
    for (std::size_t i = 0; i < lines.size() && i < origins.size(); ++i) {
        const auto [x0, y] = origins[i];
        const std::int64_t n = widthOf(lines[i]);
        if (n == 0) continue;
        for (std::int64_t k = 0; k < n; ++k) {
            const std::int64_t x = x0 + k;
            if (!inside(x, y)) {
                out.damage += 1000;  // beyond what the drawing can take in
                continue;
            }
            // A blocked cell and a foreign line count separately, so a marked cell on another
            // edge's line costs 2.
            if (at(x, y) != Cell::free) ++out.damage;
            if (inside(x, y)) {
                const std::int32_t owner = lines_[index(x, y)];
                if (owner != -1 && owner != edge) ++out.damage;
            }
            // Stacked on another label, the two read as one of two lines.
            if (holdsLabel(x, y - 1) || holdsLabel(x, y + 1)) out.close = true;
        }
        // The cells just past both ends: a label at 5 that is 3 wide looks at 4 and 8. Cells off
        // the grid read as free, so a label may stand flush with its border.
        for (const std::int64_t x : {x0 - 1, x0 + n}) {
            const Cell beside = at(x, y);
            if (beside != Cell::free) out.close = true;
            if (inside(x, y) && lines_[index(x, y)] != -1 && lines_[index(x, y)] != edge) out.againstLine = true;
        }
    }
    return out;
}

std::optional<LabelPlacer::Span> LabelPlacer::spanOf(const Stretch& stretch) {
    const auto [a, b] = stretch;
    const bool row = a.y == b.y;
    if (!row && a.x != b.x) return std::nullopt;
    const std::int64_t from = row ? a.x : a.y;
    const std::int64_t to = row ? b.x : b.y;
    const std::int64_t first = std::min(from, to), last = std::max(from, to);
    // The end cells are left out: 2 to 8 gives 3..7. Ends at 2 and 3 have nothing between them, so
    // the span becomes the single position 2 with `inner` unset.
    if (first + 1 <= last - 1) return Span{row, first + 1, last - 1, true};
    const std::int64_t middle = first + (last - first) / 2;
    return Span{row, middle, middle, false};
}

std::optional<LabelPlacer::Origins> LabelPlacer::originsAt(const Stretch& stretch, const Span& span, std::int64_t at,
                                                           int kind, const std::vector<std::int64_t>& widths) {
    const auto [a, b] = stretch;
    const auto n = static_cast<std::int64_t>(widths.size());
    Origins origins;
    if (span.row) {
        // For three lines and a stretch on row 10, the first line goes to row 9, 7 or 11. Of two
        // lines on the stretch, the upper one takes row 10.
        const std::int64_t firsts[] = {a.y - (n - 1) / 2, a.y - n, a.y + 1};
        for (std::int64_t i = 0; i < n; ++i)
            origins.push_back({at - widths[static_cast<std::size_t>(i)] / 2, firsts[kind] + i});
    } else {
        const std::int64_t first = at - (n - 1) / 2;
        if (span.inner && (first < span.lo || first + n - 1 > span.hi)) return std::nullopt;
        for (std::int64_t i = 0; i < n; ++i) {
            const std::int64_t w = widths[static_cast<std::size_t>(i)];
            // With the column at 20 and a width of 5, the line starts at 18, 22 or 14; the last
            // two leave one blank cell, 21 or 19, before the column.
            const std::int64_t starts[] = {a.x - w / 2, a.x + 2, a.x - 1 - w};
            origins.push_back({starts[kind], first + i});
        }
    }
    return origins;
}

LabelPlacer::Placement LabelPlacer::place(std::int32_t edge, const std::vector<std::vector<std::string>>& lines,
                                          const std::optional<Origins>& preferred, DrawingCoord preferredCentre,
                                          const std::vector<Stretch>& stretches) {
    std::int64_t cells = 0;
    for (const auto& line : lines) cells += widthOf(line) + 2;
    std::optional<Origins> againstLine;  // clear, but right against another edge's line
    std::optional<Origins> touching;     // clear, but against something
    std::optional<std::pair<std::int64_t, Origins>> least;
    // The cells looked at are bounded, so that a label costs about as much
    // as a few hundred places tried whatever its line's length; most labels
    // fit at the first few.
    std::int64_t work = 0;
    // Returns true for a flawless spot alone. Lesser ones are kept as fallbacks, the first of each
    // sort winning, and on equal damage the earlier candidate stays.
    auto consider = [&](const Origins& origins) {
        work += cells;
        const Cost c = cost(edge, lines, origins);
        if (c.damage == 0 && !c.close && !c.againstLine) return true;
        if (c.damage == 0 && !c.close && !againstLine) againstLine = origins;
        if (c.damage == 0 && !touching) touching = origins;
        if (!least || c.damage < least->first) least = std::make_pair(c.damage, origins);
        return false;
    };
    if (preferred && consider(*preferred)) return {*preferred, true};

    std::vector<std::int64_t> widths;
    for (const auto& line : lines) widths.push_back(widthOf(line));
    for (std::size_t s = 0; s < stretches.size() && work < kWork; ++s) {
        const auto span = spanOf(stretches[s]);
        if (!span) continue;
        // Positions nearest the centre first, and at each distance on the
        // line before beside it.
        const auto [row, lo, hi, inner] = *span;
        const std::int64_t middle = lo + (hi - lo) / 2;
        const std::int64_t centre = std::clamp(s == 0 ? (row ? preferredCentre.x : preferredCentre.y) : middle, lo, hi);
        // With lo 3, hi 7 and centre 6 the order is 6, 5, 7, 4, 3. The budget is checked once per
        // distance, so the last round may overrun it.
        for (std::int64_t d = 0; (centre - d >= lo || centre + d <= hi) && work < kWork; ++d) {
            for (int kind = 0; kind < 3; ++kind) {
                for (int side = 0; side < (d == 0 ? 1 : 2); ++side) {
                    const std::int64_t at = side == 0 ? centre - d : centre + d;
                    if (at < lo || at > hi) continue;
                    const auto origins = originsAt(stretches[s], *span, at, kind, widths);
                    if (origins && consider(*origins)) return {*origins, true};
                }
            }
        }
    }
    if (againstLine) return {*againstLine, true};
    // A spot whose only shortcoming was a foreign line beside it has been returned above, so this
    // one runs on into a blocked cell or another label.
    if (touching) return {*touching, true, true};
    if (least) return {least->second, false};
    // Reached when nothing could be tried, with no preferred place and no usable stretch; the
    // origins are then empty.
    return {preferred.value_or(Origins{}), false};
}

std::vector<LabelPlacer::Stretch> LabelPlacer::ownRuns(std::int32_t edge, const std::vector<Stretch>& stretches) const {
    std::vector<Stretch> out;
    for (const auto& [a, b] : stretches) {
        if (a.x != b.x && a.y != b.y) continue;
        const std::int64_t dx = a.x == b.x ? 0 : (a.x < b.x ? 1 : -1);
        const std::int64_t dy = a.y == b.y ? 0 : (a.y < b.y ? 1 : -1);
        const std::int64_t cells = std::abs(b.x - a.x) + std::abs(b.y - a.y) - 1;
        std::int64_t start = -1;  // the first cell of the run being walked
        // The extra step at i == cells closes a run that reaches the end. From (0, 0) to (6, 0)
        // with x 2 to 4 owned, the result is (1, 0) to (5, 0), from which spanOf gets 2..4 again.
        for (std::int64_t i = 0; i <= cells; ++i) {
            const bool own = i < cells && owns(edge, a.x + dx * (i + 1), a.y + dy * (i + 1));
            if (own && start < 0) start = i;
            if (own || start < 0) continue;
            // The run's inner cells are its own: from the cell before it to
            // the one after.
            out.push_back({{a.x + dx * start, a.y + dy * start}, {a.x + dx * (i + 1), a.y + dy * (i + 1)}});
            start = -1;
        }
    }
    return out;
}

bool LabelPlacer::besideOwn(std::int32_t edge, const std::vector<std::vector<std::string>>& lines,
                            const Origins& origins) const {
    // On its row up to two cells either side (a column beside it, or the
    // line it stands on), or right above or below it (a row).
    for (std::size_t i = 0; i < lines.size() && i < origins.size(); ++i) {
        const auto [x0, y] = origins[i];
        const std::int64_t n = widthOf(lines[i]);
        // Two cells are just enough to reach the column from the places originsAt gives beside it:
        // a label starting at 22, or one 5 wide starting at 14, both find a line at 20.
        for (std::int64_t x = x0 - 2; x <= x0 + n + 1; ++x)
            if (owns(edge, x, y)) return true;
        for (std::int64_t x = x0; x < x0 + n; ++x)
            if (owns(edge, x, y - 1) || owns(edge, x, y + 1)) return true;
    }
    return false;
}

void LabelPlacer::claim(const std::vector<std::vector<std::string>>& lines, const Origins& origins) {
    for (std::size_t i = 0; i < lines.size() && i < origins.size(); ++i)
        for (std::int64_t k = 0; k < widthOf(lines[i]); ++k) block(origins[i].x + k, origins[i].y, Cell::label);
}

}  // namespace dravix::ascii
