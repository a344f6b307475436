/*
 * Answers whether one segment, or a whole route, of a flowchart edge comes too near things it
 * could be misread against, and counts crossings with other edges. The constructor flattens the
 * group tree into frames and files nodes and straight edge pieces into hash maps keyed by
 * coordinate bands; each test gathers candidate indices from the bands it needs, then measures the
 * real geometry. Nodes, groups and edges are held by reference or pointer, so they must outlive
 * the object and stay in place. After an edge's points are replaced, routeChanged has to run
 * before the next test, or the line bands still describe the old route.
 */
#include "diagrams/flowchart/RouteClearance.h"

#include "diagrams/flowchart/NodeSizes.h"

#include <algorithm>
#include <cmath>

namespace dravix::layout {

namespace {

using Point = PositionedPointPayload;

constexpr double titleInset = 8;
// A line nearer than this to a frame's line reads as doubling it.
constexpr double frameLineGap = 6;

// Level within 0.01 and longer than 0.01 across. A segment of no length is therefore neither flat
// nor upright.
bool flat(Point a, Point b) {
    return std::abs(a.y - b.y) < 0.01 && std::abs(a.x - b.x) > 0.01;
}

bool upright(Point a, Point b) {
    return std::abs(a.x - b.x) < 0.01 && std::abs(a.y - b.y) > 0.01;
}

// How far the intervals [u0, u1] and [v0, v1] (either way round) share.
double shared(double u0, double u1, double v0, double v1) {
    // Negative when the intervals are apart: [0, 10] and [14, 20] give 10 - 14 = -4, so callers
    // compare the result with a small positive length.
    return std::min(std::max(u0, u1), std::max(v0, v1)) - std::max(std::min(u0, u1), std::min(v0, v1));
}

// The half point of slack lets a box that touches its frame's side, or pokes out by rounding,
// still count as held.
bool inside(const ClearanceBox& inner, const ClearanceBox& outer) {
    return inner.x >= outer.x - 0.5 && inner.x + inner.width <= outer.x + outer.width + 0.5 &&
           inner.y >= outer.y - 0.5 && inner.y + inner.height <= outer.y + outer.height + 0.5;
}

ClearanceBox boxOfGroup(const PositionedGroupPayload& g) {
    return {g.x, g.y, g.width, g.height};
}

}  // namespace

std::optional<ClearanceBox> titleBox(const PositionedGroupPayload& group) {
    if (group.label.empty()) return std::nullopt;
    // The box leaves 2 spare on both sides of the text: at group.x 100 with a text width of 50,
    // the text covers 108 to 158 and the box 106 to 160.
    const double width = titleTextWidth(group.label);
    // The whole height of the band: a line along it beside the text would
    // read as underlining it.
    return ClearanceBox{group.x + titleInset - 2, group.y, width + 4, group.headerHeight};
}

// Treats the segment as a + t(b - a) and narrows [t0, t1] side by side. From (0, 5) to (20, 5)
// with left 5 and right 15, the left side raises t0 to 5/20 = 0.25 and the right side lowers t1 to
// 15/20 = 0.75, so the length inside is 0.5 * 20 = 10.
double lengthInsideBox(Point a, Point b, double left, double top, double right, double bottom, bool sidesInside) {
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - left, right - a.x, a.y - top, bottom - a.y};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this side, so dividing by p would be a division by zero.
        // Either it lies beyond the side and nothing is inside, or the side puts no limit on t.
        if (p[i] == 0) {
            if (q[i] < 0 || (q[i] == 0 && !sidesInside)) return 0;
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p means the segment heads inward across this side, so t is where it enters; a
        // positive p means it leaves there.
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    // When the segment misses the box, the last entry comes after the first exit, t0 is not below
    // t1, and the result is 0 and not a negative length.
    return t1 > t0 ? (t1 - t0) * std::hypot(dx, dy) : 0;
}

bool segmentEntersBox(Point a, Point b, const ClearanceBox& box) {
    const double left = box.x + 1, right = box.x + box.width - 1, top = box.y + 1, bottom = box.y + box.height - 1;
    // A box 2 or less across has nothing left once 1 is taken off both sides, so no segment enters
    // it.
    if (right <= left || bottom <= top) return false;
    return lengthInsideBox(a, b, left, top, right, bottom, false) > 0.5;
}

namespace {

// Bands of boxes are this wide; line pieces within 3 of each other are
// always in neighbouring bands of lineBand.
constexpr double boxBand = 64;
constexpr double lineBand = 8;

// Rounds down, not towards zero, so that bands keep one width on both sides of 0: with width 8, -1
// falls in band -1 and 1 in band 0. The value must be finite and of moderate size, since the cast
// has no defined result otherwise; callers check for finiteness first.
std::int64_t band(double v, double width) {
    return static_cast<std::int64_t>(std::floor(v / width));
}

// Sorted and without repeats.
void settle(std::vector<std::size_t>& indices) {
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
}

// Appends without removing repeats, so several bands can be collected before one call to settle.
void gather(const std::unordered_map<std::int64_t, std::vector<std::size_t>>& index, std::int64_t key,
            std::vector<std::size_t>& out) {
    if (auto it = index.find(key); it != index.end()) out.insert(out.end(), it->second.begin(), it->second.end());
}

}  // namespace

RouteClearance::RouteClearance(const std::vector<PositionedNodePayload>& nodes,
                               const std::vector<PositionedGroupPayload>& groups,
                               const std::vector<PositionedEdgePayload>& edges)
    : nodes_(nodes), edges_(edges) {
    // An explicit stack walks the group tree with parents before children. Pushing in reverse
    // order makes siblings come off in their given order.
    std::vector<const PositionedGroupPayload*> stack;
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) stack.push_back(&*it);
    while (!stack.empty()) {
        const PositionedGroupPayload* g = stack.back();
        stack.pop_back();
        frames_.push_back({g, titleBox(*g)});
        // The first group with an id keeps its box, while a node with the same id replaces it
        // below, so boxOf prefers nodes.
        boxes_.try_emplace(g->id, boxOfGroup(*g));
        for (auto it = g->children.rbegin(); it != g->children.rend(); ++it) stack.push_back(&*it);
    }
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const PositionedNodePayload& n = nodes[i];
        boxes_.insert_or_assign(n.id, ClearanceBox{n.x, n.y, n.width, n.height});
        // Written as !(width < 1e6) so that NaN is refused too. Without this check a huge or
        // non-finite box would make the loops below fill an enormous number of bands. The node is
        // still in boxes_, and nodesNear still returns it for slanted segments.
        if (!std::isfinite(n.x) || !std::isfinite(n.y) || !(n.width < 1e6) || !(n.height < 1e6)) continue;
        // Indexed with the gap around them, which counts as theirs.
        for (std::int64_t r = band(n.y - nodeLineGap, boxBand); r <= band(n.y + n.height + nodeLineGap, boxBand); ++r)
            nodeRows_[r].push_back(i);
        for (std::int64_t c = band(n.x - nodeLineGap, boxBand); c <= band(n.x + n.width + nodeLineGap, boxBand); ++c)
            nodeColumns_[c].push_back(i);
    }
    for (std::size_t i = 0; i < edges.size(); ++i) indexRoute(i, edges[i].points, true);
}

// An edge's index goes into a bucket once for each of its pieces there, and removal takes out one
// entry per piece, so the two balance only if removal gets exactly the points that were added.
// Slanted pieces go into no bucket.
void RouteClearance::indexRoute(std::size_t index, const std::vector<Point>& points, bool add) {
    for (std::size_t k = 1; k < points.size(); ++k) {
        const Point a = points[k - 1], b = points[k];
        std::vector<std::size_t>* bucket = nullptr;
        if (flat(a, b) && std::isfinite(a.y)) {
            bucket = &lineRows_[band(a.y, lineBand)];
        } else if (upright(a, b) && std::isfinite(a.x)) {
            bucket = &lineColumns_[band(a.x, lineBand)];
        }
        if (!bucket) continue;
        if (add) {
            bucket->push_back(index);
        } else if (auto it = std::find(bucket->begin(), bucket->end(), index); it != bucket->end()) {
            bucket->erase(it);
        }
    }
}

// Expects edges_[index].points to hold the new route already, and `before` the points that were
// indexed until now.
void RouteClearance::routeChanged(std::size_t index, const std::vector<Point>& before) {
    indexRoute(index, before, false);
    indexRoute(index, edges_[index].points, true);
}

std::vector<std::size_t> RouteClearance::nodesNear(Point a, Point b) const {
    std::vector<std::size_t> near;
    if (flat(a, b) && std::isfinite(a.y)) {
        // One band is enough because nodes were filed with nodeLineGap around them. A node from y
        // 130 to 170 covers 126 to 174, bands 1 and 2, so a line at y 127 finds it in band 1
        // although the node itself starts in band 2.
        gather(nodeRows_, band(a.y, boxBand), near);
    } else if (upright(a, b) && std::isfinite(a.x)) {
        gather(nodeColumns_, band(a.x, boxBand), near);
    } else {
        near.resize(nodes_.size());
        for (std::size_t i = 0; i < near.size(); ++i) near[i] = i;
        return near;
    }
    settle(near);
    return near;
}

std::optional<ClearanceBox> RouteClearance::boxOf(const std::string& id) const {
    auto it = boxes_.find(id);
    if (it == boxes_.end()) return std::nullopt;
    return it->second;
}

// An id with no known box counts as not held.
bool RouteClearance::holds(const PositionedGroupPayload& frame, const std::string& end) const {
    if (frame.id == end) return true;
    const std::optional<ClearanceBox> box = boxOf(end);
    return box && inside(*box, boxOfGroup(frame));
}

std::vector<ClearanceBox> RouteClearance::foreignNodesNear(Point a, Point b, std::size_t index) const {
    const PositionedEdgePayload& edge = edges_[index];
    std::vector<ClearanceBox> near;
    const std::vector<std::size_t> candidates = nodesNear(a, b);
    examined_ += candidates.size();
    for (std::size_t i : candidates) {
        const PositionedNodePayload& n = nodes_[i];
        // A line has to touch the nodes it joins, so those two are exempt.
        if (n.id == edge.source || n.id == edge.target) continue;
        // segmentEntersBox keeps 1 in from the sides it is given.
        const double out = nodeLineGap + 1;
        if (segmentEntersBox(a, b, {n.x - out, n.y - out, n.width + 2 * out, n.height + 2 * out}))
            near.push_back({n.x, n.y, n.width, n.height});
    }
    return near;
}

// Tries the nodes first and the frames only if none is near. A frame holding either end may be
// entered, since the line has to get in or out of it.
bool RouteClearance::entersForeignBox(Point a, Point b, std::size_t index) const {
    const PositionedEdgePayload& edge = edges_[index];
    if (!foreignNodesNear(a, b, index).empty()) return true;
    examined_ += frames_.size();
    for (const Frame& f : frames_) {
        if (!segmentEntersBox(a, b, boxOfGroup(*f.group))) continue;
        if (!holds(*f.group, edge.source) && !holds(*f.group, edge.target)) return true;
    }
    return false;
}

// Applies to every frame, also those that hold an end of the edge: their lines may be crossed but
// not followed. For flat segments the lower edge of the title band counts as a third line.
bool RouteClearance::runsAlongFrame(Point a, Point b) const {
    examined_ += frames_.size();
    for (const Frame& f : frames_) {
        const PositionedGroupPayload& g = *f.group;
        const double right = g.x + g.width, bottom = g.y + g.height;
        if (flat(a, b)) {
            for (double side : {g.y, g.y + g.headerHeight, bottom}) {
                if (std::abs(a.y - side) < frameLineGap && shared(a.x, b.x, g.x, right) > 0.5) return true;
            }
        } else if (upright(a, b)) {
            for (double side : {g.x, right}) {
                if (std::abs(a.x - side) < frameLineGap && shared(a.y, b.y, g.y, bottom) > 0.5) return true;
            }
        }
    }
    return false;
}

bool RouteClearance::crossesTitle(Point a, Point b) const {
    examined_ += frames_.size();
    return std::any_of(frames_.begin(), frames_.end(),
                       [&](const Frame& f) { return f.title && segmentEntersBox(a, b, *f.title); });
}

bool RouteClearance::runsAlongOtherLine(Point a, Point b, std::size_t index) const {
    std::vector<std::size_t> near;
    if (flat(a, b) && std::isfinite(a.y)) {
        for (std::int64_t r = band(a.y - 3, lineBand); r <= band(a.y + 3, lineBand); ++r) gather(lineRows_, r, near);
    } else if (upright(a, b) && std::isfinite(a.x)) {
        for (std::int64_t c = band(a.x - 3, lineBand); c <= band(a.x + 3, lineBand); ++c) gather(lineColumns_, c, near);
    } else {
        return false;
    }
    examined_ += near.size();
    settle(near);
    const PositionedEdgePayload& edge = edges_[index];
    for (std::size_t j : near) {
        const PositionedEdgePayload& other = edges_[j];
        // Edges that share an end may run together near it, so they are left out.
        if (j == index || other.source == edge.source || other.source == edge.target || other.target == edge.source ||
            other.target == edge.target)
            continue;
        // The bands name only the edge and not the piece, so all its pieces are measured again.
        for (std::size_t m = 1; m < other.points.size(); ++m) {
            const Point c = other.points[m - 1], d = other.points[m];
            if (flat(a, b) && flat(c, d) && std::abs(a.y - c.y) < 3 && shared(a.x, b.x, c.x, d.x) > 0.5) return true;
            if (upright(a, b) && upright(c, d) && std::abs(a.x - c.x) < 3 && shared(a.y, b.y, c.y, d.y) > 0.5)
                return true;
        }
    }
    return false;
}

std::size_t RouteClearance::crossings(const std::vector<Point>& route, std::size_t index,
                                      const std::vector<std::size_t>& ignored) const {
    // Strictly inside both: a line that ends on another or meets it at a
    // bend is a join, not a crossing.
    auto between = [](double v, double u0, double u1) {
        return std::min(u0, u1) + 0.5 < v && v < std::max(u0, u1) - 0.5;
    };
    std::size_t count = 0;
    std::vector<std::size_t> near;
    for (std::size_t k = 1; k < route.size(); ++k) {
        const Point a = route[k - 1], b = route[k];
        const bool across = flat(a, b) && std::isfinite(a.y) && std::isfinite(a.x) && std::isfinite(b.x);
        const bool along = !across && upright(a, b) && std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.y);
        if (!across && !along) continue;
        // A flat piece crosses upright pieces standing in the columns it
        // spans, and an upright piece flat pieces in the rows it spans.
        const double from = across ? std::min(a.x, b.x) : std::min(a.y, b.y);
        const double to = across ? std::max(a.x, b.x) : std::max(a.y, b.y);
        const auto& pieces = across ? lineColumns_ : lineRows_;
        const std::int64_t first = band(from, lineBand), last = band(to, lineBand);
        near.clear();
        // Visits whichever is fewer, the bands spanned or the buckets in the map. A piece from 0
        // to 4000 spans bands 0 to 500; with 60 buckets it is cheaper to walk those 60.
        if (static_cast<std::uint64_t>(last - first) < pieces.size()) {
            for (std::int64_t v = first; v <= last; ++v) gather(pieces, v, near);
        } else {
            // A piece longer than there are bands in use looks at those.
            for (const auto& [v, list] : pieces)
                if (first <= v && v <= last) near.insert(near.end(), list.begin(), list.end());
        }
        examined_ += near.size();
        settle(near);
        for (std::size_t j : near) {
            // The binary search needs `ignored` in ascending order.
            if (j == index || std::binary_search(ignored.begin(), ignored.end(), j)) continue;
            const std::vector<Point>& other = edges_[j].points;
            for (std::size_t m = 1; m < other.size(); ++m) {
                const Point c = other[m - 1], d = other[m];
                // Each crossing piece counts, so one edge can add several. A flat piece from (0,
                // 10) to (100, 10) is crossed by an upright one at x 40 from y 0 to 20, but not by
                // one that starts at y 10.
                if (across && upright(c, d) && between(c.x, a.x, b.x) && between(a.y, c.y, d.y)) ++count;
                if (along && flat(c, d) && between(c.y, a.y, b.y) && between(a.x, c.x, d.x)) ++count;
            }
        }
    }
    return count;
}

// Stops at the first segment that fails a test, so examined_ grows only by the tests that ran. A
// route of fewer than two points has no segment and passes.
bool RouteClearance::keepsClear(const std::vector<Point>& route, std::size_t index) const {
    for (std::size_t k = 1; k < route.size(); ++k) {
        const Point a = route[k - 1], b = route[k];
        if (entersForeignBox(a, b, index) || runsAlongFrame(a, b) || crossesTitle(a, b) ||
            runsAlongOtherLine(a, b, index))
            return false;
    }
    return true;
}

}  // namespace dravix::layout
