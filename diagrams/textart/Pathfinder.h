// Shortest orthogonal routes over the layout grid (A* with a fixed
// neighbour order and a hand-written binary heap, so that one input always
// gives the same route), and the reduction of a route to its corner cells.
#pragma once

#include "diagrams/textart/Converter.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dravix::ascii::pathfinder {

using converter::GridCoord;

// The occupied cells of a layout grid, read once from its cell keys so that
// many searches can share it. Cells with a negative coordinate are never
// entered, so only the others are kept.
class Occupancy {
public:
    Occupancy() = default;
    template <typename Grid>
    static Occupancy fromGrid(const Grid& grid) {
        Occupancy out;
        for (const auto& entry : grid) out.addKey(entry.first);
        return out;
    }
    void add(GridCoord cell);
    void addKey(const std::string& key);
    bool occupied(GridCoord cell) const;
    // The largest occupied column and row, -1 when there is none.
    std::int64_t maxX() const { return maxX_; }
    std::int64_t maxY() const { return maxY_; }

private:
    std::vector<std::vector<bool>> columns_;  // columns_[x][y]
    std::int64_t maxX_ = -1;
    std::int64_t maxY_ = -1;
};

// Working memory of searches, reused from one search to the next so that
// routing many edges does not allocate and clear a whole area per search.
// One arena serves one thread.
class SearchArena {
public:
    void prepare(std::size_t cells);
    std::int32_t cost(std::size_t i) const { return stamps_[i] == generation_ ? costs_[i] : -1; }
    std::int32_t pred(std::size_t i) const { return stamps_[i] == generation_ ? preds_[i] : -1; }
    void set(std::size_t i, std::int32_t cost, std::int32_t pred) {
        stamps_[i] = generation_;
        costs_[i] = cost;
        preds_[i] = pred;
    }

private:
    std::vector<std::uint32_t> stamps_;
    std::vector<std::int32_t> costs_;
    std::vector<std::int32_t> preds_;
    std::uint32_t generation_ = 0;
};

// How far beyond every occupied cell, the start and the goal a route may
// wander. Shortest routes never need more than one cell of it; the bound is
// what ends a search for a goal that cannot be reached.
inline constexpr std::int64_t kSearchMargin = 8;

// A shortest route from `from` to `to` in unit steps, both ends included;
// absent when none exists within the bounded area. The goal may be
// occupied; no other occupied or negative cell is entered.
std::optional<std::vector<GridCoord>> getPath(const std::map<std::string, converter::NodeRef>& grid, GridCoord from,
                                              GridCoord to);
std::optional<std::vector<GridCoord>> getPath(const Occupancy& occupancy, GridCoord from, GridCoord to,
                                              SearchArena* arena = nullptr);

// The start, every cell where the step changes, and the end.
std::vector<GridCoord> mergePath(const std::vector<GridCoord>& path);

// Manhattan distance, plus one when both axes differ.
std::int64_t heuristic(GridCoord a, GridCoord b);

// The search behind both path finders; `stableOrder` breaks priority ties
// by insertion order (the drawing graph's copy) instead of by heap position.
std::optional<std::vector<GridCoord>> search(const Occupancy& occupancy, GridCoord from, GridCoord to, bool stableOrder,
                                             SearchArena* arena = nullptr);

}  // namespace dravix::ascii::pathfinder
