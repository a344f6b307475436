// Routing of a diagram's edges with the rules of shared cells.
#include "diagrams/textart/RoutingGrid.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

namespace dravix::ascii::pathfinder {

namespace {

// Costs in sixteenths of a step: a bend costs a sixteenth, so that of the
// routes of one length the one with the fewest bends wins, without a longer
// route ever winning for its bends alone (up to fifteen of them).
constexpr std::int32_t kStep = 16;
constexpr std::int32_t kBend = 1;
constexpr std::int32_t kCrossing = 16;     // a crossing costs one step more
constexpr std::int32_t kBroken = 48;       // a broken rule, where rules are weighed
constexpr std::int32_t kSharedLabel = 32;  // a cell shared with or by a labelled edge
// A head on another line, where rules are set aside: as dear as a detour of
// 32 steps, so that a route round a node to a side of its own wins over one
// whose head stands on another line, or that leaves a node where another
// line's head comes in.
constexpr std::int32_t kHeadBroken = 512;
// More than the largest change of priority in one step (a step, a bend with
// both lanes broken, a line's lane broken or shared with a label, a crossing
// and a dear cell, or where the rules are set aside a line read on from a
// head and a head passed or met) plus the largest fall of the estimate.
constexpr std::int64_t kBuckets = 2048;
// The states a search that keeps the rules may take: this many per cell of
// distance, plus the slack times it.
constexpr std::int64_t kSearchBudget = 8;
constexpr std::int64_t kSearchSlack = 32;

// Step to the neighbour in the search's neighbour order: right, left, down,
// up; and the axis of each step (0 horizontal, 1 vertical).
constexpr std::int64_t kStepX[] = {1, -1, 0, 0};
constexpr std::int64_t kStepY[] = {0, 0, 1, -1};
constexpr int kAxis[] = {0, 0, 1, 1};

}  // namespace

RoutingGrid::RoutingGrid(const Occupancy& occupancy)
    : width_(std::max<std::int64_t>(occupancy.maxX(), 0) + 2 + kSearchMargin),
      height_(std::max<std::int64_t>(occupancy.maxY(), 0) + 2 + kSearchMargin),
      walls_(static_cast<std::size_t>(width_ * height_), 0),
      costs_(walls_.size(), 0),
      lanes_(static_cast<std::size_t>(width_ * height_) * 2),
      uses_(lanes_.size()),
      joined_(walls_.size(), 0),
      heads_(walls_.size()),
      meetings_(walls_.size() * 4),
      arms_(walls_.size() * 4),
      armMasks_(walls_.size(), 0) {
    for (std::int64_t y = 0; y <= occupancy.maxY(); ++y)
        for (std::int64_t x = 0; x <= occupancy.maxX(); ++x)
            if (occupancy.occupied({x, y})) walls_[index({x, y})] = 1;
}

void RoutingGrid::join(Lane& lane, Use& use, Ends ends) {
    if (use.lastEdge != ends.edge) {
        ++use.edges;
        use.lastEdge = static_cast<std::int32_t>(ends.edge);
    }
    lane.labelled = lane.labelled || ends.labelled;
    switch (lane.mode) {
        case Lane::empty:
            lane.mode = Lane::single;
            lane.source = static_cast<std::int32_t>(ends.source);
            lane.target = static_cast<std::int32_t>(ends.target);
            return;
        case Lane::single:
            if (lane.source == ends.source && lane.target == ends.target) return;
            if (lane.source == ends.source)
                lane.mode = Lane::sameSource;
            else if (lane.target == ends.target)
                lane.mode = Lane::sameTarget;
            return;
        default:
            return;
    }
}

std::vector<GridCoord> RoutingGrid::unitCells(const std::vector<GridCoord>& path) {
    std::vector<GridCoord> out;
    if (path.empty()) return out;
    out.push_back(path.front());
    for (std::size_t i = 1; i < path.size(); ++i) {
        GridCoord at = out.back();
        const GridCoord to = path[i];
        // A segment that is not straight (the fallback between two ends) is
        // drawn horizontally first.
        while (at.x != to.x) {
            at.x += at.x < to.x ? 1 : -1;
            out.push_back(at);
        }
        while (at.y != to.y) {
            at.y += at.y < to.y ? 1 : -1;
            out.push_back(at);
        }
    }
    return out;
}

void RoutingGrid::addCost(GridCoord cell, std::int32_t sixteenths) {
    if (!free(cell)) return;
    std::uint8_t& cost = costs_[index(cell)];
    cost = static_cast<std::uint8_t>(std::clamp<std::int32_t>(cost + sixteenths, 0, kStep));
}

namespace {

// The index of the step from one cell to the next in the step tables.
int stepBetween(GridCoord from, GridCoord to) {
    if (to.x > from.x) return 0;
    if (to.x < from.x) return 1;
    return to.y > from.y ? 2 : 3;
}

}  // namespace

bool RoutingGrid::sideFree(GridCoord block, Direction side, Ends ends, bool atTarget) const {
    const GridCoord cell = gridCoordDirection(block, side);
    const GridCoord outside{cell.x + (side.x - 1), cell.y + (side.y - 1)};
    if (!inside(outside)) return false;
    const std::size_t n = index(outside);
    if (walls_[n] || hitsHead(n, ends, End::none)) return false;
    if (!mayMeet(n, stepBetween(outside, cell), meetingOf(ends, atTarget))) return false;
    const int axis = side.y == 1 ? 0 : 1;
    return accepts(lanes_[n * 2 + static_cast<std::size_t>(axis)], ends);
}

std::int32_t RoutingGrid::headCost(std::size_t n, Ends ends, Rules rules, End end) const {
    bool clear = !hitsHead(n, ends, end);
    if (clear && ((end == End::goal && ends.headAtTarget) || (end == End::start && ends.headAtSource))) {
        // The route meets a frame here with a head of its own.
        const HeadMark& mark = heads_[n];
        const bool shared =
            mark.kind == (end == End::goal ? Meeting::headAtTarget : Meeting::headAtSource) && sameHead(mark, ends);
        clear = shared || (lanes_[n * 2].mode == Lane::empty && lanes_[n * 2 + 1].mode == Lane::empty);
    }
    if (clear) return 0;
    return rules == Rules::ignore ? kHeadBroken : -1;
}

std::int32_t RoutingGrid::meetingCost(std::size_t n, int step, Ends ends, Rules rules, bool atTarget) const {
    if (mayMeet(n, step, meetingOf(ends, atTarget))) return 0;
    return rules == Rules::ignore ? kHeadBroken : -1;
}

bool RoutingGrid::readsOn(std::size_t n, int back, int on, Ends ends, std::int32_t sourceCell,
                          std::int32_t targetCell) const {
    const unsigned before = armMasks_[n];
    if (before == 0) return false;
    const unsigned mine = (1u << back) | (1u << on);
    const unsigned after = before | mine;
    auto has = [](unsigned mask, int side) { return ((mask >> side) & 1u) != 0; };
    // Whether the lines of a head share it: the same end, and the same cell
    // where both are known.
    auto same = [](const Head& a, const Head& b) {
        return a.key == b.key && a.key != kMixed && a.key != kNoLine &&
               (a.cell == -1 || b.cell == -1 || a.cell == b.cell);
    };
    const Head sourceHead{ends.headAtSource ? static_cast<std::int32_t>(ends.source) : kMixed, sourceCell};
    const Head targetHead{ends.headAtTarget ? static_cast<std::int32_t>(ends.target) : kMixed, targetCell};
    // Whether a line recorded before leaves by `side` without ending in (or
    // starting from) the head `head`.
    auto foreign = [&](int side, bool atTarget, const Head& head) {
        if (!has(before, side)) return false;
        const Arm& arm = arms_[n * 4 + static_cast<std::size_t>(side)];
        return !same(atTarget ? arm.target : arm.source, head);
    };
    // A head read back comes into the cell by the side towards it and goes
    // on straight by the opposite side. That side taken by another edge's
    // line reads as one line: always where the edge turns there as a loop,
    // and where the other two sides are taken as well (a crossing) for any
    // edge. A fork's bar joining the branches of a fan reads as the fan it
    // is.
    if (kAxis[back] != kAxis[on]) {
        if (ends.headAtTarget && foreign(on ^ 1, true, targetHead) && (ends.loop || has(after, back ^ 1))) return true;
        if (ends.headAtSource && foreign(back ^ 1, false, sourceHead) && (ends.loop || has(after, on ^ 1))) return true;
    }
    if (!joined_[n]) return false;
    const auto found = turns_.find(n);
    if (found == turns_.end()) return false;
    for (const Turn& turn : found->second) {
        // The same for the edges that turn here, with this edge's line added.
        auto readsInto = [&](bool head, int from, int towardsHead, bool atTarget, const Head& theirs) {
            if (!head) return false;
            const int straight = towardsHead ^ 1;
            const bool sharer = same(atTarget ? targetHead : sourceHead, theirs);
            // This edge's line goes on straight from the turning one's head.
            if (has(mine, straight) && !sharer && (turn.loop || has(after, from ^ 1))) return true;
            // This edge's line makes the crossing on a line that went on
            // straight already.
            return !turn.loop && has(mine, from ^ 1) && !has(before, from ^ 1) && foreign(straight, atTarget, theirs);
        };
        if (readsInto(turn.headAtTarget, turn.back, turn.on, true, turn.target) ||
            readsInto(turn.headAtSource, turn.on, turn.back, false, turn.source))
            return true;
    }
    return false;
}

std::int32_t RoutingGrid::readingCost(std::size_t n, int back, int on, Ends ends, Rules rules) const {
    if (!readsOn(n, back, on, ends, sourceHeadCell_, targetHeadCell_)) return 0;
    return rules == Rules::ignore ? kHeadBroken : -1;
}

std::optional<routing::Route> RoutingGrid::routeBySides(GridCoord from, GridCoord to, Ends ends) {
    std::optional<routing::Route> best;
    for (Direction start : {types::Up, types::Down, types::Left, types::Right}) {
        if (!sideFree(from, start, ends, false)) continue;
        for (Direction end : {types::Up, types::Down, types::Left, types::Right}) {
            // A loop that left and entered on one side would be the one cell
            // there, and draw nothing at all.
            if (from == to && start == end) continue;
            if (!sideFree(to, end, ends, true)) continue;
            auto found = route(gridCoordDirection(from, start), gridCoordDirection(to, end), ends, Rules::keep);
            if (!found) continue;
            std::vector<GridCoord> path = mergePath(*found);
            if (!best || path.size() < best->path.size()) best = routing::Route{std::move(path), start, end};
        }
    }
    return best;
}

std::optional<routing::Route> RoutingGrid::routeAnySides(GridCoord from, GridCoord to, Ends ends, Rules rules) {
    static constexpr Direction kSides[] = {types::Up, types::Down, types::Left, types::Right};
    auto cells = [](GridCoord block) {
        std::vector<GridCoord> out;
        for (Direction side : kSides) out.push_back(gridCoordDirection(block, side));
        return out;
    };
    auto sideAt = [](GridCoord block, GridCoord cell) {
        for (Direction side : kSides)
            if (gridCoordDirection(block, side) == cell) return side;
        return types::Middle;
    };
    // A loop searches once per side it leaves, towards the other three.
    std::vector<std::vector<GridCoord>> starts;
    if (from == to)
        for (const GridCoord& cell : cells(from)) starts.push_back({cell});
    else
        starts.push_back(cells(from));
    std::optional<routing::Route> best;
    std::int32_t bestCost = 0;
    for (const auto& start : starts) {
        std::vector<GridCoord> goals;
        for (const GridCoord& cell : cells(to))
            if (from != to || cell != start.front()) goals.push_back(cell);
        auto found = route(start, goals, ends, rules);
        if (!found || (best && foundCost_ >= bestCost)) continue;
        bestCost = foundCost_;
        best = routing::Route{mergePath(*found), sideAt(from, found->front()), sideAt(to, found->back())};
    }
    return best;
}

void RoutingGrid::addRoute(const std::vector<GridCoord>& path, Ends ends) {
    const std::vector<GridCoord> cells = unitCells(path);
    auto freeCell = [&](const GridCoord& c) { return inside(c) && !walls_[index(c)]; };
    auto wall = [&](const GridCoord& c) { return inside(c) && walls_[index(c)]; };
    // How the route meets its ends: a node's box from the free cell beside
    // it, or a frame on its end cell.
    struct Meets {
        std::size_t cell;
        int step = -1;  // towards the box; -1 on a frame's end cell
        Meeting meeting;
    };
    std::vector<Meets> meets;
    if (cells.size() >= 2 && wall(cells.front()) && freeCell(cells[1]))
        meets.push_back({index(cells[1]), stepBetween(cells[1], cells.front()), meetingOf(ends, false)});
    else if (!cells.empty() && freeCell(cells.front()) && ends.headAtSource)
        meets.push_back({index(cells.front()), -1, meetingOf(ends, false)});
    if (cells.size() >= 2 && wall(cells.back()) && freeCell(cells[cells.size() - 2]))
        meets.push_back({index(cells[cells.size() - 2]), stepBetween(cells[cells.size() - 2], cells.back()),
                         meetingOf(ends, true)});
    else if (!cells.empty() && freeCell(cells.back()) && ends.headAtTarget)
        meets.push_back({index(cells.back()), -1, meetingOf(ends, true)});
    // A head on another line, or another line through a head: the rules
    // broken where they matter most.
    for (const Meets& m : meets) {
        const bool atTarget = m.meeting.kind == Meeting::headAtTarget;
        if (m.step >= 0 ? !mayMeet(m.cell, m.step, m.meeting)
                        : headCost(m.cell, ends, Rules::keep, atTarget ? End::goal : End::start) < 0)
            ++brokenHeads_;
    }

    const auto firstFree = std::find_if(cells.begin(), cells.end(), freeCell) - cells.begin();
    const auto lastFree = static_cast<std::ptrdiff_t>(cells.size()) - 1 -
                          (std::find_if(cells.rbegin(), cells.rend(), freeCell) - cells.rbegin());
    // The cells its heads stand on: the first and the last free one.
    const std::int32_t sourceCell = firstFree < static_cast<std::ptrdiff_t>(cells.size())
                                        ? static_cast<std::int32_t>(index(cells[static_cast<std::size_t>(firstFree)]))
                                        : -1;
    const std::int32_t targetCell =
        lastFree >= 0 ? static_cast<std::int32_t>(index(cells[static_cast<std::size_t>(lastFree)])) : -1;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const GridCoord c = cells[i];
        if (!freeCell(c)) continue;
        auto lane = [&](GridCoord a, GridCoord b) { return index(c) * 2 + (a.y == b.y ? 0 : 1); };
        std::size_t used[2];
        std::size_t count = 0;
        if (i > 0) used[count++] = lane(cells[i - 1], c);
        if (i + 1 < cells.size()) used[count++] = lane(c, cells[i + 1]);
        const bool turns = count == 2 && used[0] != used[1];
        // A cell where the route shares a line with an unrelated edge or
        // joins two lines that only cross breaks the rules.
        bool broke = false;
        for (std::size_t u = 0; u < count; ++u) broke = broke || !accepts(lanes_[used[u]], ends);
        if ((turns || joined_[index(c)]) && !oneFan(lanes_[index(c) * 2], lanes_[index(c) * 2 + 1], ends)) broke = true;
        brokenCells_ += broke ? 1 : 0;
        const auto at = static_cast<std::ptrdiff_t>(i);
        if (hitsHead(index(c), ends, at == firstFree ? End::start : at == lastFree ? End::goal : End::none))
            ++brokenHeads_;
        const int back = i > 0 ? stepBetween(c, cells[i - 1]) : -1;
        const int on = i + 1 < cells.size() ? stepBetween(c, cells[i + 1]) : -1;
        if (back >= 0 && on >= 0 && readsOn(index(c), back, on, ends, sourceCell, targetCell)) ++brokenHeads_;
        for (std::size_t u = 0; u < count; ++u) join(lanes_[used[u]], uses_[used[u]], ends);
        if (turns) joined_[index(c)] = 1;
        addArms(index(c), back, on, ends, sourceCell, targetCell);
    }
    for (const Meets& m : meets) {
        if (m.step < 0) {
            if (heads_[m.cell].kind == Meeting::none) heads_[m.cell] = {m.meeting.kind, m.meeting.key};
            continue;
        }
        Meeting& there = meetings_[m.cell * 4 + static_cast<std::size_t>(m.step)];
        if (there.kind == Meeting::none) there = m.meeting;
    }
}

void RoutingGrid::addArms(std::size_t n, int back, int on, Ends ends, std::int32_t sourceCell,
                          std::int32_t targetCell) {
    auto mix = [](std::int32_t& into, std::int32_t value) { into = into == kNoLine || into == value ? value : kMixed; };
    const Head source{ends.headAtSource ? static_cast<std::int32_t>(ends.source) : kMixed,
                      ends.headAtSource ? sourceCell : kMixed};
    const Head target{ends.headAtTarget ? static_cast<std::int32_t>(ends.target) : kMixed,
                      ends.headAtTarget ? targetCell : kMixed};
    for (const int side : {back, on}) {
        if (side < 0) continue;
        Arm& arm = arms_[n * 4 + static_cast<std::size_t>(side)];
        mix(arm.target.key, target.key);
        mix(arm.target.cell, target.cell);
        mix(arm.source.key, source.key);
        mix(arm.source.cell, source.cell);
        armMasks_[n] = static_cast<std::uint8_t>(armMasks_[n] | (1u << side));
    }
    if (back < 0 || on < 0 || kAxis[back] == kAxis[on]) return;
    // Edges that turn alike are kept as one, whose heads are theirs in
    // common: a cell keeps a few turns however many edges of a fan turn in
    // it, and the checks against them cost as little.
    std::vector<Turn>& turns = turns_[n];
    for (Turn& turn : turns) {
        if (turn.back != back || turn.on != on || turn.loop != ends.loop || turn.headAtSource != ends.headAtSource ||
            turn.headAtTarget != ends.headAtTarget)
            continue;
        mix(turn.source.key, source.key);
        mix(turn.source.cell, source.cell);
        mix(turn.target.key, target.key);
        mix(turn.target.cell, target.cell);
        return;
    }
    turns.push_back({static_cast<std::int8_t>(back), static_cast<std::int8_t>(on), ends.loop, ends.headAtSource,
                     ends.headAtTarget, source, target});
}

bool RoutingGrid::exclusive(GridCoord a, GridCoord b, std::int64_t edge) const {
    for (const GridCoord& c : unitCells({a, b})) {
        if (!inside(c) || walls_[index(c)]) continue;
        for (std::size_t axis = 0; axis < 2; ++axis) {
            const Use& use = uses_[index(c) * 2 + axis];
            if (use.edges > 1 || (use.edges == 1 && use.lastEdge != edge)) return false;
        }
    }
    return true;
}

std::int32_t RoutingGrid::entryCost(std::size_t n, int axis, Ends ends, Rules rules, bool end) const {
    if (rules == Rules::ignore) return 0;
    if (end) {
        // An arrow head or an exit tee on the cell would hide any other line
        // there.
        const Lane& along = lanes_[n * 2 + static_cast<std::size_t>(axis)];
        const Lane& across = lanes_[n * 2 + static_cast<std::size_t>(1 - axis)];
        if (!accepts(along, ends) || !accepts(across, ends) || (joined_[n] && !oneFan(along, across, ends))) return -1;
    }
    std::int32_t cost = 0;
    const Lane& along = lanes_[n * 2 + static_cast<std::size_t>(axis)];
    if (!accepts(along, ends)) {
        if (rules == Rules::keep) return -1;
        cost += kBroken;
    } else if (along.mode != Lane::empty && (along.labelled || ends.labelled)) {
        cost += kSharedLabel;
    }
    const Lane& across = lanes_[n * 2 + static_cast<std::size_t>(1 - axis)];
    if (joined_[n] && !oneFan(along, across, ends)) {
        // A line through a corner joins the edges that turn there: only the
        // one fan may pass.
        if (rules == Rules::keep) return -1;
        cost += kBroken;
    } else if (!accepts(across, ends)) {
        cost += kCrossing;
    }
    return cost;
}

template <typename Goal, typename Target, typename Estimate>
std::optional<std::vector<GridCoord>> RoutingGrid::search(const std::vector<Start>& starts, Goal goal, Target target,
                                                          Estimate estimate, std::int64_t distance, Ends ends,
                                                          Rules rules) {
    const std::size_t states = static_cast<std::size_t>(width_ * height_) * 2;
    if (records_.size() < states) records_.assign(states, Record{});
    if (++search_ == 0) {
        for (Record& r : records_) r.stamp = 0;
        search_ = 1;
    }
    // The open list: buckets by priority, taken from the lowest, and within
    // one priority the state pushed last first, so that among many routes of
    // one length the search follows one instead of widening over all of
    // them. A step changes the priority by less than the buckets span, so a
    // ring of them holds every open priority.
    if (buckets_.empty()) buckets_.resize(kBuckets);
    // A search that heads for its goal counts each step still to go a
    // thirty-second of a step more: of two ways that cost the same, the one
    // further on is followed first, and the search no longer widens over
    // every way of one cost between the ends (all of the rectangle between
    // them, for a line that must bend). A bend still outweighs the lead of
    // one step. Its priorities fall along a route by more than the ring of
    // buckets spans, so it keeps its open states in a heap, in the same
    // order: lowest first, and the one pushed last of equals.
    const bool ring = !headForGoal_ || rules != Rules::ignore;
    auto priorityOf = [&](std::int64_t cost, std::int64_t left) {
        return ring ? cost + left * kStep : 2 * cost + left * (2 * kStep + 1);
    };
    struct Queued {
        std::int64_t priority;
        std::uint64_t serial;
        Open entry;
    };
    auto later = [](const Queued& a, const Queued& b) {
        return a.priority != b.priority ? a.priority > b.priority : a.serial < b.serial;
    };
    std::vector<Queued> heap;
    std::uint64_t serial = 0;
    std::int64_t open = 0;
    std::int64_t lowest = 0;
    auto push = [&](std::int64_t priority, Open entry) {
        ++open;
        if (!ring) {
            heap.push_back({priority, serial++, entry});
            std::push_heap(heap.begin(), heap.end(), later);
            return;
        }
        buckets_[static_cast<std::size_t>(priority & (kBuckets - 1))].push_back(entry);
        if (open == 1 || priority < lowest) lowest = priority;
    };
    // The open state of lowest priority, the one pushed last of equals;
    // `lowest` becomes its priority.
    auto pop = [&]() {
        --open;
        if (!ring) {
            std::pop_heap(heap.begin(), heap.end(), later);
            const Queued top = heap.back();
            heap.pop_back();
            lowest = top.priority;
            return top.entry;
        }
        std::vector<Open>* bucket = &buckets_[static_cast<std::size_t>(lowest & (kBuckets - 1))];
        while (bucket->empty()) bucket = &buckets_[static_cast<std::size_t>(++lowest & (kBuckets - 1))];
        const Open entry = bucket->back();
        bucket->pop_back();
        return entry;
    };
    const std::int64_t steps[] = {1, -1, width_, -width_};  // cell index of each neighbour

    // A start is kept as the state of the axis of its first step (the
    // horizontal one when any step may follow); its predecessor marks it as
    // a start and names that step.
    for (const Start& start : starts) {
        if (!inside(start.cell)) continue;
        const std::size_t cell = index(start.cell);
        const int axis = start.step < 0 ? 0 : kAxis[start.step];
        std::int32_t cost = 0;
        if (!walls_[cell]) {
            // A start on a free cell (beside a frame) takes its lanes as the
            // end of a route does.
            cost = entryCost(cell, axis, ends, rules, true);
            const std::int32_t head = headCost(cell, ends, rules, End::start);
            if (cost < 0 || head < 0) continue;
            cost += head + costs_[cell];
        }
        const auto state = static_cast<std::int32_t>(cell * 2 + static_cast<std::size_t>(axis));
        Record& record = records_[static_cast<std::size_t>(state)];
        if (record.stamp == search_ && record.cost <= cost) continue;
        record = {search_, cost, -2 - start.step};
        push(priorityOf(cost, estimate(start.cell.x, start.cell.y)),
             {state, static_cast<std::int32_t>(start.cell.x), static_cast<std::int32_t>(start.cell.y)});
    }
    std::optional<std::vector<GridCoord>> found;
    std::int64_t budget = rules == Rules::ignore ? -1 : kSearchBudget * (distance + kSearchSlack);
    while (open > 0) {
        if (budget >= 0 && budget-- == 0) break;
        if (rules != Rules::ignore) ++work_;
        const Open entry = pop();
        const std::int32_t state = entry.state;
        const Record& record = records_[static_cast<std::size_t>(state)];
        // An entry left from before the state's cost fell.
        if (priorityOf(record.cost, estimate(entry.x, entry.y)) != lowest) continue;
        const auto cellIndex = static_cast<std::size_t>(state / 2);
        const bool atStart = record.pred < 0;
        int arrival = -1;
        std::int64_t previous = -1;  // the cell it came from
        if (!atStart) {
            previous = static_cast<std::int64_t>(record.pred / 2);
            const std::int64_t moved = static_cast<std::int64_t>(cellIndex) - previous;
            arrival = moved == 1 ? 0 : moved == -1 ? 1 : moved == width_ ? 2 : 3;
        }
        // A start is reached with the step it must take: two frames that
        // face each other across one cell are joined by that cell alone.
        if (goal(entry.x, entry.y, atStart ? -2 - record.pred : arrival)) {
            std::vector<GridCoord> out;
            for (std::int32_t s = state; s >= 0; s = records_[static_cast<std::size_t>(s)].pred)
                out.push_back(cellAt(static_cast<std::size_t>(s / 2)));
            std::reverse(out.begin(), out.end());
            found = std::move(out);
            foundCost_ = record.cost;
            break;
        }
        const int inAxis = state % 2;
        const int firstStep = atStart ? -2 - record.pred : -1;
        const std::int32_t known = record.cost;
        // Turning here takes both lanes of the cell.
        std::int32_t turnCost = kBend;
        if (rules != Rules::ignore && !atStart && !oneFan(lanes_[cellIndex * 2], lanes_[cellIndex * 2 + 1], ends))
            turnCost = rules == Rules::keep ? -1 : kBend + 2 * kBroken;
        // On a frame's end cell with a head at its target, a route of the
        // same head ends.
        const bool mustEnd =
            rules != Rules::ignore && !atStart && !walls_[cellIndex] && heads_[cellIndex].kind == Meeting::headAtTarget;
        for (int k = 0; k < 4; ++k) {
            if (firstStep >= 0 && k != firstStep) continue;
            if (mustEnd && !target(entry.x + kStepX[k], entry.y + kStepY[k])) continue;
            const std::int64_t nx = entry.x + kStepX[k];
            const std::int64_t ny = entry.y + kStepY[k];
            const int axis = kAxis[k];
            std::int32_t step = kStep;
            if (!atStart && axis != inAxis) {
                if (turnCost < 0) continue;
                step += turnCost;
            }
            const auto n = static_cast<std::size_t>(static_cast<std::int64_t>(cellIndex) + steps[k]);
            // Never straight back: a line that doubles back on itself reads
            // as none, and would slip past a turn the rules forbid.
            if (static_cast<std::int64_t>(n) == previous) continue;
            // The line through this cell, now that both its sides are known.
            if (!atStart && !walls_[cellIndex]) {
                const std::int32_t reading = readingCost(cellIndex, arrival ^ 1, k, ends, rules);
                if (reading < 0) continue;
                step += reading;
            }
            if (!target(nx, ny)) {
                if (nx < -1 || ny < -1 || nx >= width_ - 1 || ny >= height_ - 1 || walls_[n]) continue;
                const bool isGoal = goal(nx, ny, k);
                const std::int32_t entering = entryCost(n, axis, ends, rules, isGoal);
                const std::int32_t head = headCost(n, ends, rules, isGoal ? End::goal : End::none);
                // Leaving a node's box: the line meets it the way the lines
                // there do, or a head there would stand on it.
                const std::int32_t meeting =
                    atStart && walls_[cellIndex] ? meetingCost(n, k ^ 1, ends, rules, false) : 0;
                if (entering < 0 || head < 0 || meeting < 0) continue;
                step += entering + head + meeting;
            } else if (!walls_[cellIndex]) {
                // Entering the box: likewise (a node's loop coming back
                // where other lines leave the node would put its head on
                // them).
                const std::int32_t meeting = meetingCost(cellIndex, k, ends, rules, true);
                if (meeting < 0) continue;
                step += meeting;
            }
            const auto next = static_cast<std::int32_t>(n * 2 + static_cast<std::size_t>(axis));
            const std::int32_t newCost = known + step + costs_[n];
            Record& next_record = records_[static_cast<std::size_t>(next)];
            if (next_record.stamp == search_ && newCost >= next_record.cost) continue;
            next_record = {search_, newCost, state};
            push(priorityOf(newCost, estimate(nx, ny)),
                 {next, static_cast<std::int32_t>(nx), static_cast<std::int32_t>(ny)});
        }
    }
    gaveUp_ = !found && open > 0;
    // Leave the ring empty for the next search.
    if (open > 0 && ring)
        for (auto& bucket : buckets_) bucket.clear();
    return found;
}

std::int32_t RoutingGrid::headCellAt(GridCoord end) const {
    if (!inside(end)) return -1;
    if (!walls_[index(end)]) return static_cast<std::int32_t>(index(end));
    // The middle of a block's side has one free neighbour, outside it.
    std::int32_t found = -1;
    for (int k = 0; k < 4; ++k) {
        const GridCoord n{end.x + kStepX[k], end.y + kStepY[k]};
        if (!free(n)) continue;
        if (found >= 0) return -1;
        found = static_cast<std::int32_t>(index(n));
    }
    return found;
}

std::optional<std::vector<GridCoord>> RoutingGrid::route(GridCoord from, GridCoord to, Ends ends, Rules rules) {
    if (!inside(from) || !inside(to)) return std::nullopt;
    sourceHeadCell_ = headCellAt(from);
    targetHeadCell_ = headCellAt(to);
    auto goal = [to](std::int64_t x, std::int64_t y, int) { return x == to.x && y == to.y; };
    auto estimate = [to](std::int64_t x, std::int64_t y) {
        const std::int64_t dx = std::llabs(x - to.x);
        const std::int64_t dy = std::llabs(y - to.y);
        return static_cast<std::int32_t>(dx + dy + (dx != 0 && dy != 0 ? 1 : 0));
    };
    const std::int64_t distance = std::llabs(from.x - to.x) + std::llabs(from.y - to.y);
    auto target = [to](std::int64_t x, std::int64_t y) { return x == to.x && y == to.y; };
    return search({Start{from, -1}}, goal, target, estimate, distance, ends, rules);
}

std::optional<std::vector<GridCoord>> RoutingGrid::route(const std::vector<GridCoord>& from,
                                                         const std::vector<GridCoord>& to, Ends ends, Rules rules) {
    std::vector<Start> starts;
    for (const GridCoord& cell : from)
        if (inside(cell)) starts.push_back({cell, -1});
    std::vector<GridCoord> goals;
    for (const GridCoord& cell : to)
        if (inside(cell)) goals.push_back(cell);
    if (starts.empty() || goals.empty()) return std::nullopt;
    sourceHeadCell_ = starts.size() == 1 ? headCellAt(starts.front().cell) : -1;
    targetHeadCell_ = goals.size() == 1 ? headCellAt(goals.front()) : -1;
    auto isGoal = [&goals](std::int64_t x, std::int64_t y) {
        return std::any_of(goals.begin(), goals.end(), [&](const GridCoord& g) { return g.x == x && g.y == y; });
    };
    auto goal = [&](std::int64_t x, std::int64_t y, int step) { return step >= 0 && isGoal(x, y); };
    auto estimate = [&goals](std::int64_t x, std::int64_t y) {
        std::int64_t best = std::numeric_limits<std::int64_t>::max();
        for (const GridCoord& g : goals) {
            const std::int64_t dx = std::llabs(x - g.x);
            const std::int64_t dy = std::llabs(y - g.y);
            best = std::min(best, dx + dy + (dx != 0 && dy != 0 ? 1 : 0));
        }
        return static_cast<std::int32_t>(best);
    };
    std::int64_t distance = std::numeric_limits<std::int64_t>::max();
    for (const Start& start : starts)
        for (const GridCoord& g : goals)
            distance =
                std::min<std::int64_t>(distance, std::llabs(start.cell.x - g.x) + std::llabs(start.cell.y - g.y));
    return search(starts, goal, isGoal, estimate, distance, ends, rules);
}

std::optional<std::vector<GridCoord>> RoutingGrid::route(const Area& from, const Area& to, Ends ends, Rules rules) {
    // Frames are met straight on: a route leaves a frame with a step away
    // from its block (towards it, from inside) and enters one the same way.
    // Node blocks are left and entered at the middles of their sides.
    // A frame's edge to itself leaves on the right and comes back from
    // below, where the grid always has room: a route that began where it
    // ends would be no route.
    const bool loop = from.frame && to.frame && from.min == to.min && from.max == to.max;
    // Blocks stand 4 cells apart: a frame is met in line with the middle of
    // a block or with a gap between blocks, never along a block's border
    // column or row, where a label would widen the boxes.
    auto meets = [](std::int64_t along) {
        const std::int64_t place = ((along % 4) + 4) % 4;
        return place == 1 || place == 3;
    };
    std::vector<Start> starts;
    if (from.frame) {
        // Leaving outward: left side steps left, right side right, top up,
        // bottom down; inward the other way.
        const bool out = !from.inward;
        for (std::int64_t y = from.min.y; y < from.max.y; ++y) {
            if (!meets(y)) continue;
            if (!loop) starts.push_back({{from.min.x - 1, y}, out ? 1 : 0});
            starts.push_back({{from.max.x + 1, y}, out ? 0 : 1});
        }
        for (std::int64_t x = from.min.x; x < from.max.x && !loop; ++x) {
            if (!meets(x)) continue;
            starts.push_back({{x, from.min.y - 1}, out ? 3 : 2});
            starts.push_back({{x, from.max.y + 1}, out ? 2 : 3});
        }
    } else {
        const GridCoord o = from.min;
        starts = {{{o.x + 1, o.y}, 3}, {{o.x + 1, o.y + 2}, 2}, {{o.x, o.y + 1}, 1}, {{o.x + 2, o.y + 1}, 0}};
    }
    auto goal = [&to, loop, meets](std::int64_t x, std::int64_t y, int step) {
        if (!to.frame) {
            const GridCoord o = to.min;
            return (x == o.x + 1 && (y == o.y || y == o.y + 2)) || (y == o.y + 1 && (x == o.x || x == o.x + 2));
        }
        // Entering from outside: the left side with a step right, and so on;
        // from inside the other way.
        const bool in = !to.inward;
        const bool besideRows = y >= to.min.y && y < to.max.y && meets(y);
        const bool besideColumns = x >= to.min.x && x < to.max.x && meets(x);
        if (besideColumns && y == to.max.y + 1) return step == (in ? 3 : 2);
        if (loop) return false;
        if (besideRows && x == to.min.x - 1) return step == (in ? 0 : 1);
        if (besideRows && x == to.max.x + 1) return step == (in ? 1 : 0);
        if (besideColumns && y == to.min.y - 1) return step == (in ? 2 : 3);
        return false;
    };
    auto target = [&to](std::int64_t x, std::int64_t y) {
        if (to.frame) return false;
        const GridCoord o = to.min;
        return (x == o.x + 1 && (y == o.y || y == o.y + 2)) || (y == o.y + 1 && (x == o.x || x == o.x + 2));
    };
    // Steps to the goal's block, or from inside a frame to its nearest side.
    auto estimate = [&to](std::int64_t x, std::int64_t y) {
        const std::int64_t lowX = to.frame ? to.min.x - 1 : to.min.x;
        const std::int64_t highX = to.frame ? to.max.x + 1 : to.max.x;
        const std::int64_t lowY = to.frame ? to.min.y - 1 : to.min.y;
        const std::int64_t highY = to.frame ? to.max.y + 1 : to.max.y;
        const std::int64_t dx = std::max<std::int64_t>({lowX - x, x - highX, 0});
        const std::int64_t dy = std::max<std::int64_t>({lowY - y, y - highY, 0});
        if (dx == 0 && dy == 0) {
            if (!to.inward) return std::int32_t{0};
            return static_cast<std::int32_t>(std::min<std::int64_t>({x - lowX, highX - x, y - lowY, highY - y}));
        }
        return static_cast<std::int32_t>(dx + dy + (dx != 0 && dy != 0 ? 1 : 0));
    };
    if (starts.empty()) return std::nullopt;
    sourceHeadCell_ = -1;
    targetHeadCell_ = -1;
    std::int64_t distance = std::numeric_limits<std::int64_t>::max();
    for (const Start& start : starts) distance = std::min<std::int64_t>(distance, estimate(start.cell.x, start.cell.y));
    // A frame's free sides may lie round the far side of its block, and the
    // lines near it all belong to other edges: the search may go as far as
    // the grid is wide and high to find a side.
    if (from.frame || to.frame) distance += width_ + height_;
    return search(starts, goal, target, estimate, distance, ends, rules);
}

}  // namespace dravix::ascii::pathfinder
