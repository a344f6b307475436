// Edge labels placed on a drawn canvas: each label goes where its letters
// cover nothing that must stay readable (a box, a frame, a title, another
// label, a crossing, an arrow head or a corner) and stand by its own line,
// either on a straight stretch of that line or beside it.
#pragma once

#include "diagrams/textart/Types.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace dravix::ascii {

class LabelPlacer {
public:
    // What a canvas cell holds, as far as labels care.
    enum class Cell : std::uint8_t { free, box, frame, title, mark, label };

    // A placer for a canvas of `columns` by `rows` cells, on which labels
    // may also stand up to `left` columns left of it and `top` rows above
    // it: the drawing then moves right and down to take them in.
    LabelPlacer(std::int64_t columns, std::int64_t rows, std::int64_t left = 0, std::int64_t top = 0);

    // A cell the labels keep off. Cells outside the canvas are ignored.
    void block(std::int64_t x, std::int64_t y, Cell what);
    void blockRect(DrawingCoord min, DrawingCoord max, Cell what);
    // Records that an edge drew a line through the cell; `sameLabel(other)`
    // tells whether the edge already there carries the same label, whose
    // one label then serves both.
    template <typename SameLabel>
    void addLine(std::int64_t x, std::int64_t y, std::int32_t edge, SameLabel sameLabel) {
        if (!inside(x, y)) return;
        std::int32_t& owner = lines_[index(x, y)];
        if (owner == -1) {
            owner = edge;
        } else if (owner >= 0 && owner != edge) {
            // A line of the same label keeps the cell the first one's, and
            // the label's own as much for each of them.
            if (!sameLabel(owner)) {
                owner = -2;
                return;
            }
            std::vector<std::int32_t>& sharers = sharers_[index(x, y)];
            if (std::find(sharers.begin(), sharers.end(), edge) == sharers.end()) sharers.push_back(edge);
        }
    }

    // A straight stretch of an edge's drawn line, from `a` to `b` (both in
    // one row or one column), whose inner cells the line covers.
    struct Stretch {
        DrawingCoord a;
        DrawingCoord b;
    };
    // Where a label's lines start, one cell per line, top to bottom.
    using Origins = std::vector<DrawingCoord>;

    // Where along a straight stretch a label's centre may stand: its inner
    // cells `lo`..`hi`, or its middle when it has none. None for a stretch
    // that is neither a row nor a column.
    struct Span {
        bool row = true;
        std::int64_t lo = 0;
        std::int64_t hi = 0;
        bool inner = true;
    };
    static std::optional<Span> spanOf(const Stretch& stretch);
    // Where the lines of a label `widths` wide start with its centre at `at`
    // along the stretch, in one of three places (`kind`): along a row on the
    // line (its middle line on it), above it or below it; down a column
    // across the line, right of it or left of it. None where the label's
    // rows would run past a column stretch's inner cells.
    static std::optional<Origins> originsAt(const Stretch& stretch, const Span& span, std::int64_t at, int kind,
                                            const std::vector<std::int64_t>& widths);

    // Chooses where the label of `edge` goes: first `preferred` when it
    // fits, then along and beside its stretches, the first stretch first.
    // The result is clear of everything above; when no place is, the one
    // that covers the least is returned with `clear` unset.
    struct Placement {
        Origins origins;
        bool clear = true;
        bool close = false;  // clear, but runs on into something
    };
    Placement place(std::int32_t edge, const std::vector<std::vector<std::string>>& lines,
                    const std::optional<Origins>& preferred, DrawingCoord preferredCentre,
                    const std::vector<Stretch>& stretches);
    // The parts of the stretches whose line is the edge's alone (or that of
    // edges of its label), in order: where a fan's lines part, each branch's
    // own stretch, on which a label reads as that branch's.
    std::vector<Stretch> ownRuns(std::int32_t edge, const std::vector<Stretch>& stretches) const;
    // Whether a line of the edge's own runs beside the label at `origins`,
    // as near as a label stands by its line.
    bool besideOwn(std::int32_t edge, const std::vector<std::vector<std::string>>& lines, const Origins& origins) const;
    // Marks the placed label's cells (and keeps the next label from
    // touching them).
    void claim(const std::vector<std::vector<std::string>>& lines, const Origins& origins);

private:
    struct Cost {
        std::int64_t damage = 0;  // cells covered that must stay readable
        bool close = false;       // runs on into a box, a frame, a head, a corner or another label
        // Runs on into another edge's line, where it could read as that
        // edge's label or as part of its line: taken where no place keeps
        // a blank from every line, before any that runs into more.
        bool againstLine = false;
    };
    Cost cost(std::int32_t edge, const std::vector<std::vector<std::string>>& lines, const Origins& origins) const;
    bool inside(std::int64_t x, std::int64_t y) const { return x >= -left_ && y >= -top_ && x < columns_ && y < rows_; }
    std::size_t index(std::int64_t x, std::int64_t y) const {
        return static_cast<std::size_t>((y + top_) * (columns_ + left_) + x + left_);
    }
    Cell at(std::int64_t x, std::int64_t y) const { return inside(x, y) ? cells_[index(x, y)] : Cell::free; }
    // Whether the edge's line runs through the cell with no line but its
    // own and those of its label.
    bool owns(std::int32_t edge, std::int64_t x, std::int64_t y) const {
        if (!inside(x, y)) return false;
        const std::int32_t owner = lines_[index(x, y)];
        if (owner == edge) return true;
        if (owner < 0) return false;
        auto found = sharers_.find(index(x, y));
        return found != sharers_.end() &&
               std::find(found->second.begin(), found->second.end(), edge) != found->second.end();
    }

    std::int64_t columns_;
    std::int64_t rows_;
    std::int64_t left_;
    std::int64_t top_;
    std::vector<Cell> cells_;
    // The edge whose line runs through a cell: -1 none, -2 several that do
    // not share one label.
    std::vector<std::int32_t> lines_;
    // The other edges of the owner's label through a cell the owner keeps.
    std::unordered_map<std::size_t, std::vector<std::int32_t>> sharers_;  // looked up only
};

}  // namespace dravix::ascii
