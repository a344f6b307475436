// A* over the layout grid.
#include "diagrams/textart/Pathfinder.h"

#include "base/NumberText.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

namespace dravix::ascii::pathfinder {

namespace {

// Turns a layout grid into a set of blocked cells and finds unit-step routes through it. A search
// takes the cell of lowest priority from a binary heap, offers its four neighbours a cost one
// higher, and records for each improved cell the cell it was reached from; on reaching the goal it
// follows those records back to the start. The records live either in a caller's arena, which
// successive searches can share, or in a hash table. Which of several equal routes comes out
// depends on the neighbour order and the heap's tie handling together, so changing either can
// change drawings.
struct PQItem {
    GridCoord coord;
    std::int64_t priority = 0;
    std::uint64_t serial = 0;  // insertion order, used only for stable ties
};

// A binary min-heap in an array whose exact sift rules decide which of
// several equal routes comes out.
class OpenList {
public:
    explicit OpenList(bool stable) : stable_(stable) {}
    bool empty() const { return items_.empty(); }

    // Sifts up only past a strictly greater parent, so without stable ties a new item stays below
    // an equal parent.
    void push(GridCoord coord, std::int64_t priority) {
        items_.push_back({coord, priority, serial_++});
        std::size_t i = items_.size() - 1;
        while (i > 0) {
            std::size_t parent = (i - 1) / 2;
            if (!less(items_[i], items_[parent])) break;
            std::swap(items_[i], items_[parent]);
            i = parent;
        }
    }

    // The list must not be empty. The last item moves to the root and sinks; the right child is
    // taken only when strictly less than the left, so the left one wins ties.
    PQItem pop() {
        PQItem top = items_.front();
        PQItem last = items_.back();
        items_.pop_back();
        // With a single item the array is now empty and has no front to overwrite.
        if (items_.empty()) return top;
        items_.front() = last;
        std::size_t i = 0;
        const std::size_t n = items_.size();
        while (true) {
            std::size_t smallest = i;
            std::size_t left = 2 * i + 1;
            std::size_t right = 2 * i + 2;
            if (left < n && less(items_[left], items_[smallest])) smallest = left;
            if (right < n && less(items_[right], items_[smallest])) smallest = right;
            if (smallest == i) break;
            std::swap(items_[i], items_[smallest]);
            i = smallest;
        }
        return top;
    }

private:
    bool less(const PQItem& a, const PQItem& b) const {
        if (a.priority != b.priority) return a.priority < b.priority;
        return stable_ && a.serial < b.serial;
    }

    bool stable_;
    std::vector<PQItem> items_;
    std::uint64_t serial_ = 0;
};

// Costs and predecessors of the cells of the bounded area: in the arena's
// dense arrays while the area is modest, in a hash table for far-flung
// coordinates.
class Records {
public:
    // Preparing the arena makes its earlier records stale, so two live Records must not share one
    // arena.
    Records(SearchArena& arena, std::int64_t originX, std::int64_t originY, std::int64_t width, std::int64_t height)
        : arena_(arena), originX_(originX), originY_(originY), width_(width) {
        // Dividing the limit instead of multiplying the sides avoids overflow: 4096 by 1024 is
        // exactly the limit and still dense.
        if (width > 0 && height > 0 && width <= kDenseLimit / height) {
            dense_ = true;
            arena.prepare(static_cast<std::size_t>(width * height));
        }
    }

    // Both markers are negative because 0 is a valid packed cell; kNone also equals what the arena
    // returns for a stale entry.
    static constexpr std::int64_t kNone = -1;
    static constexpr std::int64_t kStart = -2;

    std::int64_t cost(GridCoord c) const {
        if (dense_) return arena_.cost(index(c));
        auto it = sparse_.find(key(c));
        return it == sparse_.end() ? kNone : it->second.first;
    }
    // The predecessor's packed cell, kStart for the start, kNone when absent.
    std::int64_t pred(GridCoord c) const {
        if (dense_) return arena_.pred(index(c));
        auto it = sparse_.find(key(c));
        return it == sparse_.end() ? kNone : it->second.second;
    }
    void set(GridCoord c, std::int64_t cost, std::int64_t pred) {
        if (dense_)
            arena_.set(index(c), static_cast<std::int32_t>(cost), static_cast<std::int32_t>(pred));
        else
            sparse_[key(c)] = {cost, pred};
    }
    std::int64_t pack(GridCoord c) const { return dense_ ? static_cast<std::int64_t>(index(c)) : key(c); }
    // Undoes pack. With origin 0,0 and width 10, cell 3,2 packs to 23, and 23 % 10 and 23 / 10
    // give back 3 and 2.
    GridCoord unpack(std::int64_t packed) const {
        if (dense_) return {originX_ + packed % width_, originY_ + packed / width_};
        return {originX_ + (packed >> 32), originY_ + (packed & 0xFFFFFFFF)};
    }

private:
    // Costs fit 32 bits below this many cells.
    static constexpr std::int64_t kDenseLimit = std::int64_t{1} << 22;

    std::size_t index(GridCoord c) const {
        return static_cast<std::size_t>((c.y - originY_) * width_ + (c.x - originX_));
    }
    // Column offset in the high half, row offset in the low half; both must be non-negative and
    // the row must fit 32 bits for unpack to recover them.
    std::int64_t key(GridCoord c) const { return ((c.x - originX_) << 32) | (c.y - originY_); }

    SearchArena& arena_;
    std::int64_t originX_;
    std::int64_t originY_;
    std::int64_t width_;
    bool dense_ = false;
    std::unordered_map<std::int64_t, std::pair<std::int64_t, std::int64_t>> sparse_;  // looked up only
};

}  // namespace

void Occupancy::add(GridCoord cell) {
    if (cell.x < 0 || cell.y < 0) return;
    const auto x = static_cast<std::size_t>(cell.x);
    const auto y = static_cast<std::size_t>(cell.y);
    // Columns grow separately and may differ in length, so a reader has to check the row against
    // its own column.
    if (columns_.size() <= x) columns_.resize(x + 1);
    if (columns_[x].size() <= y) columns_[x].resize(y + 1, false);
    columns_[x][y] = true;
    maxX_ = std::max(maxX_, cell.x);
    maxY_ = std::max(maxY_, cell.y);
}

// The key "3,5" marks column 3, row 5. A key without a comma, or with a part that does not parse,
// is skipped.
void Occupancy::addKey(const std::string& key) {
    auto comma = key.find(',');
    if (comma == std::string::npos) return;
    auto x = base::parseInteger(std::string_view(key).substr(0, comma));
    auto y = base::parseInteger(std::string_view(key).substr(comma + 1));
    if (x && y) add({*x, *y});
}

bool Occupancy::occupied(GridCoord cell) const {
    if (cell.x < 0 || cell.y < 0) return false;
    const auto x = static_cast<std::size_t>(cell.x);
    const auto y = static_cast<std::size_t>(cell.y);
    return x < columns_.size() && y < columns_[x].size() && columns_[x][y];
}

// From 0,0 to 3,2 this gives 6 although 5 steps suffice. Overshooting by one still yields shortest
// routes: all routes between two cells have lengths of the same parity, so a longer one would be
// at least two steps worse.
std::int64_t heuristic(GridCoord a, GridCoord b) {
    const std::int64_t dx = std::llabs(a.x - b.x);
    const std::int64_t dy = std::llabs(a.y - b.y);
    return dx + dy + (dx != 0 && dy != 0 ? 1 : 0);
}

void SearchArena::prepare(std::size_t cells) {
    // The arrays only grow; new stamps are 0, which is never a current generation.
    if (stamps_.size() < cells) {
        stamps_.resize(cells, 0);
        costs_.resize(cells);
        preds_.resize(cells);
    }
    // A new generation makes every earlier record stale without clearing.
    if (++generation_ == 0) {
        std::fill(stamps_.begin(), stamps_.end(), 0);
        generation_ = 1;
    }
}

std::optional<std::vector<GridCoord>> search(const Occupancy& occupancy, GridCoord from, GridCoord to, bool stableOrder,
                                             SearchArena* arena) {
    SearchArena local;
    SearchArena& space = arena ? *arena : local;
    // Without a bound a goal that cannot be reached keeps the search going
    // for ever in the open area past the drawing.
    const std::int64_t minX = std::min({std::int64_t{0}, from.x, to.x});
    const std::int64_t minY = std::min({std::int64_t{0}, from.y, to.y});
    const std::int64_t maxX = std::max({occupancy.maxX(), from.x, to.x}) + kSearchMargin;
    const std::int64_t maxY = std::max({occupancy.maxY(), from.y, to.y}) + kSearchMargin;
    Records records(space, minX, minY, maxX - minX + 1, maxY - minY + 1);
    OpenList open(stableOrder);

    // The start needs no estimate, being the only item; its own occupancy is never checked.
    open.push(from, 0);
    records.set(from, 0, Records::kStart);
    while (!open.empty()) {
        const GridCoord current = open.pop().coord;
        // Tested when taken from the heap, not when first reached, since a cheaper way to the goal
        // may still turn up. Equal ends give a route of one cell.
        if (current == to) {
            std::vector<GridCoord> route{current};
            GridCoord walk = current;
            for (std::int64_t pred = records.pred(walk); pred >= 0; pred = records.pred(walk)) {
                walk = records.unpack(pred);
                route.push_back(walk);
            }
            std::reverse(route.begin(), route.end());
            return route;
        }
        // The cost comes from the records because a cell can be queued more than once; a leftover
        // entry sees the improved cost and its neighbours then reject the offer.
        const std::int64_t known = records.cost(current);
        const std::int64_t newCost = (known < 0 ? 0 : known) + 1;
        const GridCoord neighbours[] = {{current.x + 1, current.y},
                                        {current.x - 1, current.y},
                                        {current.x, current.y + 1},
                                        {current.x, current.y - 1}};
        for (const GridCoord& n : neighbours) {
            // The goal skips these checks, so a route can end on an occupied or negative cell.
            if (!(n == to)) {
                if (n.x < 0 || n.y < 0 || n.x > maxX || n.y > maxY || occupancy.occupied(n)) continue;
            }
            const std::int64_t old = records.cost(n);
            // Equal offers are refused, so the first predecessor found at a given cost stays.
            if (old >= 0 && newCost >= old) continue;
            records.set(n, newCost, records.pack(current));
            open.push(n, newCost + heuristic(n, to));
        }
    }
    return std::nullopt;
}

std::optional<std::vector<GridCoord>> getPath(const Occupancy& occupancy, GridCoord from, GridCoord to,
                                              SearchArena* arena) {
    return search(occupancy, from, to, false, arena);
}

// Reads the whole grid on each call and uses a temporary arena; for many searches, the overload
// taking an Occupancy avoids both.
std::optional<std::vector<GridCoord>> getPath(const std::map<std::string, converter::NodeRef>& grid, GridCoord from,
                                              GridCoord to) {
    return search(Occupancy::fromGrid(grid), from, to, false);
}

// Expects unit steps, as search returns them: 0,0 1,0 2,0 2,1 becomes 0,0 2,0 2,1. Straight steps
// of unequal length would count as a corner.
std::vector<GridCoord> mergePath(const std::vector<GridCoord>& path) {
    if (path.size() < 3) return path;
    std::vector<GridCoord> out{path.front()};
    for (std::size_t i = 1; i + 1 < path.size(); ++i) {
        const bool straight = path[i].x - path[i - 1].x == path[i + 1].x - path[i].x &&
                              path[i].y - path[i - 1].y == path[i + 1].y - path[i].y;
        if (!straight) out.push_back(path[i]);
    }
    out.push_back(path.back());
    return out;
}

}  // namespace dravix::ascii::pathfinder
