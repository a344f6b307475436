/*
 * Finds a path of horizontal and vertical runs around boxes to the cheapest of several goals,
 * where the cost is the length plus a price for each bend. find() tries windows of growing size,
 * and search() lays a grid of uneven lines through one window, marks what the boxes block and runs
 * Dijkstra's algorithm over pairs of grid point and heading. The chain of states is then followed
 * back from the goal and thinned to its corners.
 */
#include "layout/layered/graph/OrthogonalPathFinder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <queue>
#include <utility>

#include "layout/core/Cancellation.h"

namespace kavel {

namespace {

constexpr double kSame = 1e-9;

// Headings: 0 east, 1 south, 2 west, 3 north.
int headingOf(const KVector& d) {
    // The x part decides first, so a slanted vector counts as east or west; a zero vector gives 3.
    // Positive y is south.
    if (d.x > 0) return 0;
    if (d.y > 0) return 1;
    if (d.x < 0) return 2;
    return 3;
}

// Counts over the cells of a grid, filled by rectangles and read after
// one pass of prefix sums.
class Coverage {
public:
    // The extra column and row take the closing marks that cover() sets one past a rectangle's
    // end.
    Coverage(std::size_t columns, std::size_t rows)
        : columns_(columns), rows_(rows), counts_((columns + 1) * (rows + 1)) {}

    // Covers columns i0...i1 and rows j0...j1 (signed, clipped to the grid).
    void cover(std::ptrdiff_t i0, std::ptrdiff_t i1, std::ptrdiff_t j0, std::ptrdiff_t j1) {
        i0 = std::max<std::ptrdiff_t>(i0, 0);
        j0 = std::max<std::ptrdiff_t>(j0, 0);
        i1 = std::min<std::ptrdiff_t>(i1, static_cast<std::ptrdiff_t>(columns_) - 1);
        j1 = std::min<std::ptrdiff_t>(j1, static_cast<std::ptrdiff_t>(rows_) - 1);
        if (i0 > i1 || j0 > j1) return;
        // Four corner marks stand for the whole rectangle, whatever its size. Columns 1 to 2 of
        // row 0 put +1 at (1,0), -1 at (3,0), -1 at (1,1) and +1 at (3,1); after settle() row 0
        // reads 0 1 1 0 and row 1 only zeros.
        add(i0, j0, 1);
        add(i1 + 1, j0, -1);
        add(i0, j1 + 1, -1);
        add(i1 + 1, j1 + 1, 1);
    }
    // Runs once, after the last cover() and before the first covered(): it sums in place, so a
    // second run would add up the totals again.
    void settle() {
        const std::size_t w = columns_ + 1;
        for (std::size_t j = 0; j <= rows_; ++j) {
            for (std::size_t i = 0; i <= columns_; ++i) {
                int& c = counts_[j * w + i];
                if (i > 0) c += counts_[j * w + i - 1];
                if (j > 0) c += counts_[(j - 1) * w + i];
                // The cells to the left and above are totals already, and both contain the
                // diagonal one, which is taken off once.
                if (i > 0 && j > 0) c -= counts_[(j - 1) * w + i - 1];
            }
        }
    }
    bool covered(std::size_t i, std::size_t j) const { return counts_[j * (columns_ + 1) + i] != 0; }

private:
    void add(std::ptrdiff_t i, std::ptrdiff_t j, int value) {
        counts_[static_cast<std::size_t>(j) * (columns_ + 1) + static_cast<std::size_t>(i)] += value;
    }

    std::size_t columns_, rows_;
    std::vector<int> counts_;
};

}  // namespace

OrthogonalPathFinder::OrthogonalPathFinder(const Box& area, std::vector<Box> obstacles, const Box& target,
                                           double clearance)
    : area_(area), obstacles_(std::move(obstacles)), target_(target), clearance_(std::max(0.0, clearance)) {}

std::optional<std::vector<KVector>> OrthogonalPathFinder::find(const KVector& start, const KVector& heading,
                                                               const std::vector<Goal>& goals) const {
    if (goals.empty()) return std::nullopt;
    Box near{start.x, start.y, start.x, start.y};
    for (const Goal& g : goals) {
        near.left = std::min(near.left, g.point.x);
        near.top = std::min(near.top, g.point.y);
        near.right = std::max(near.right, g.point.x);
        near.bottom = std::max(near.bottom, g.point.y);
    }
    // A window around the start and the goals, widened until a path runs
    // inside it or it holds the whole area.
    for (double reach = 4 * clearance_ + 40;; reach *= 2) {
        // With a clearance of 10 the reach goes 80, 160, 320 and so on, always cut to the area.
        const Box window{std::max(area_.left, near.left - reach), std::max(area_.top, near.top - reach),
                         std::min(area_.right, near.right + reach), std::min(area_.bottom, near.bottom + reach)};
        bool tooLarge = false;
        // A path that touches the boxes in this window is preferred to one that keeps the
        // clearance in a wider window.
        for (double margin : {clearance_, 0.0}) {
            if (auto path = search(window, margin, start, heading, goals, tooLarge)) return path;
            // An oversized grid ends the whole search, with no try at margin 0 or in a wider
            // window.
            if (tooLarge) return std::nullopt;
            // With no clearance the first round was already the one at margin 0.
            if (margin == 0.0) break;
        }
        const bool whole = window.left <= area_.left && window.top <= area_.top && window.right >= area_.right &&
                           window.bottom >= area_.bottom;
        if (whole || !std::isfinite(reach)) return std::nullopt;
    }
}

std::optional<std::vector<KVector>> OrthogonalPathFinder::search(const Box& window, double margin, const KVector& start,
                                                                 const KVector& heading, const std::vector<Goal>& goals,
                                                                 bool& tooLarge) const {
    // The boxes in the window: the obstacles grown by the margin and the
    // target as it is (the path ends on its border).
    std::vector<Box> blocked;
    auto keep = [&](const Box& b) {
        // Boxes that only touch the window, or have no inside, block nothing and would only add
        // lines.
        if (b.left < window.right && b.right > window.left && b.top < window.bottom && b.bottom > window.top &&
            b.left < b.right && b.top < b.bottom) {
            blocked.push_back(b);
        }
    };
    for (const Box& b : obstacles_) keep({b.left - margin, b.top - margin, b.right + margin, b.bottom + margin});
    keep(target_);

    // The grid's lines: the window's borders, the borders of the boxes
    // inside it, the start and the goals.
    auto inX = [&](double x) { return x >= window.left && x <= window.right; };
    auto inY = [&](double y) { return y >= window.top && y <= window.bottom; };
    // The start's lines go in unchecked, so line() finds them later with an index inside the grid.
    std::vector<double> xs{window.left, window.right, start.x};
    std::vector<double> ys{window.top, window.bottom, start.y};
    for (const Goal& g : goals) {
        if (inX(g.point.x)) xs.push_back(g.point.x);
        if (inY(g.point.y)) ys.push_back(g.point.y);
    }
    for (const Box& b : blocked) {
        for (double x : {b.left, b.right}) {
            if (inX(x)) xs.push_back(x);
        }
        for (double y : {b.top, b.bottom}) {
            if (inY(y)) ys.push_back(y);
        }
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    const std::size_t nx = xs.size();
    const std::size_t ny = ys.size();
    // Checked before the tables are allocated. A grid point has four states, numbered in 32 bits
    // with the top value kept for kNone, so kLargestGrid must stay below 2^30.
    if (nx * ny > kLargestGrid) {
        tooLarge = true;
        return std::nullopt;
    }
    // The index of a line, -1 left of the first and n right of the last.
    auto line = [](const std::vector<double>& lines, double v) -> std::ptrdiff_t {
        // The two outside values let a box that sticks out of the grid cover the outermost line
        // too: with l = -1 and r = 3, points 0 to 2 are inside.
        if (v < lines.front()) return -1;
        if (v > lines.back()) return static_cast<std::ptrdiff_t>(lines.size());
        return std::lower_bound(lines.begin(), lines.end(), v) - lines.begin();
    };

    // A grid point strictly inside a box, a step along a row or down a
    // column through a box's inside: blocked. Borders stay free.
    Coverage points(nx, ny);
    Coverage rowSteps(nx, ny);
    Coverage columnSteps(nx, ny);
    for (const Box& b : blocked) {
        const std::ptrdiff_t l = line(xs, b.left), r = line(xs, b.right);
        const std::ptrdiff_t t = line(ys, b.top), u = line(ys, b.bottom);
        // A step is stored under its left or upper end. A box on columns 2 to 5 and rows 1 to 3
        // blocks points 3 to 4 of row 2, row steps 2 to 4 of row 2, and column steps 1 to 2 of
        // columns 3 and 4. Steps need their own tables: a box between neighbouring columns has no
        // grid point inside, yet a row must not cross it.
        points.cover(l + 1, r - 1, t + 1, u - 1);
        rowSteps.cover(l, r - 1, t + 1, u - 1);
        columnSteps.cover(l + 1, r - 1, t, u - 1);
    }
    points.settle();
    rowSteps.settle();
    columnSteps.settle();

    const auto si = static_cast<std::size_t>(line(xs, start.x));
    const auto sj = static_cast<std::size_t>(line(ys, start.y));
    // A start inside an obstacle's margin fails here, but can pass when find() tries margin 0.
    if (points.covered(si, sj)) return std::nullopt;

    // With nx = 5, column 2, row 1 and heading 3 give 7 * 4 + 3 = 31; dividing by 4 and then by nx
    // takes it apart again.
    auto state = [nx](std::size_t i, std::size_t j, int h) { return (j * nx + i) * 4 + static_cast<std::size_t>(h); };
    std::vector<std::size_t> goalStates;
    for (const Goal& g : goals) {
        const std::ptrdiff_t gi = line(xs, g.point.x), gj = line(ys, g.point.y);
        if (gi < 0 || gj < 0 || gi >= static_cast<std::ptrdiff_t>(nx) || gj >= static_cast<std::ptrdiff_t>(ny))
            continue;
        // A state's heading is that of the step that led to it, so the last step must run in the
        // arrival direction; meeting the point from another side does not end the search.
        goalStates.push_back(state(static_cast<std::size_t>(gi), static_cast<std::size_t>(gj), headingOf(g.arrival)));
    }
    if (goalStates.empty()) return std::nullopt;

    const std::size_t states = nx * ny * 4;
    constexpr auto kNone = std::numeric_limits<std::uint32_t>::max();
    std::vector<double> cost(states, std::numeric_limits<double>::infinity());
    std::vector<std::uint32_t> previous(states, kNone);
    using Entry = std::pair<double, std::uint32_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
    // The given heading makes a first step to the side cost a bend and rules out a first step
    // backwards.
    const std::size_t first = state(si, sj, headingOf(heading));
    cost[first] = 0;
    queue.emplace(0.0, static_cast<std::uint32_t>(first));

    const int di[4] = {1, 0, -1, 0};
    const int dj[4] = {0, 1, 0, -1};
    std::optional<std::size_t> reached;
    while (!queue.empty()) {
        cancellationPoint();
        const auto [c, packed] = queue.top();
        queue.pop();
        const std::size_t s = packed;
        // Improved states are queued again and their old entries stay, so an entry dearer than the
        // known cost is stale.
        if (c > cost[s]) continue;
        // Entries leave the queue in rising cost as long as kBendPrice is not negative, so the
        // first goal state met is the cheapest.
        if (std::find(goalStates.begin(), goalStates.end(), s) != goalStates.end()) {
            reached = s;
            break;
        }
        const std::size_t cell = s / 4;
        const std::size_t i = cell % nx;
        const std::size_t j = cell / nx;
        const int h = static_cast<int>(s % 4);
        for (int next = 0; next < 4; ++next) {
            // Turning straight back is not allowed; heading 3 may not be followed by 1.
            if (next == (h + 2) % 4) continue;
            const std::ptrdiff_t ni = static_cast<std::ptrdiff_t>(i) + di[next];
            const std::ptrdiff_t nj = static_cast<std::ptrdiff_t>(j) + dj[next];
            if (ni < 0 || nj < 0 || ni >= static_cast<std::ptrdiff_t>(nx) || nj >= static_cast<std::ptrdiff_t>(ny)) {
                continue;
            }
            const auto ui = static_cast<std::size_t>(ni);
            const auto uj = static_cast<std::size_t>(nj);
            if (points.covered(ui, uj)) continue;
            const bool alongRow = next == 0 || next == 2;
            // The smaller index names the step in both directions: going west from 3 to 2 reads
            // step 2, as going east from 2 does.
            const bool stepBlocked =
                alongRow ? rowSteps.covered(std::min(i, ui), j) : columnSteps.covered(i, std::min(j, uj));
            if (stepBlocked) continue;
            const double length = alongRow ? std::fabs(xs[ui] - xs[i]) : std::fabs(ys[uj] - ys[j]);
            const double total = c + length + (next == h ? 0.0 : kBendPrice);
            const std::size_t t = state(ui, uj, next);
            if (total < cost[t]) {
                cost[t] = total;
                previous[t] = static_cast<std::uint32_t>(s);
                queue.emplace(total, static_cast<std::uint32_t>(t));
            }
        }
    }
    if (!reached) return std::nullopt;

    std::vector<KVector> path;
    for (std::size_t s = *reached;; s = previous[s]) {
        const std::size_t cell = s / 4;
        // Adds each grid point passed, also those in the middle of a straight run, which
        // dropRedundantPoints() removes.
        path.emplace_back(xs[cell % nx], ys[cell / nx]);
        if (s == first || previous[s] == kNone) break;
    }
    std::reverse(path.begin(), path.end());
    path.front() = start;
    dropRedundantPoints(path);
    return path;
}

// Drops repeated points and the middle one of three points on one line.
void dropRedundantPoints(std::vector<KVector>& points) {
    std::vector<KVector> result;
    for (const KVector& point : points) {
        // Compares with the last point kept, not the last one read.
        if (!result.empty() && std::fabs(result.back().x - point.x) < kSame &&
            std::fabs(result.back().y - point.y) < kSame) {
            continue;
        }
        if (result.size() >= 2) {
            const KVector& a = result[result.size() - 2];
            const KVector& b = result.back();
            const bool sameX = std::fabs(a.x - b.x) < kSame && std::fabs(b.x - point.x) < kSame;
            const bool sameY = std::fabs(a.y - b.y) < kSame && std::fabs(b.y - point.y) < kSame;
            // The new point replaces the middle one, so a run at x = 0, 3, 5, 9 on one row shrinks
            // to 0 and 9. Only lines along an axis count.
            if (sameX || sameY) result.pop_back();
        }
        result.push_back(point);
    }
    points = std::move(result);
}

}  // namespace kavel
