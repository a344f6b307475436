// The grid on which the layout routes all edges of one diagram: the node
// blocks as walls, and for every free cell what the edges routed so far left
// in it. A route may share cells only with the edges it is related to (the
// same source or the same target: a fan of such edges reads as one tree,
// and any set of pairwise related edges shares one end), with a labelled
// edge only at a cost (its label could read as the others' too), and
// crosses another line only straight through it. The lines that meet a box
// at one side meet it the same way, all without an arrow head or all in the
// same head; where a route meets a frame with a head, no other line runs
// through the cell before the frame: on another edge's line the head would
// read as that edge's end. A line read back from a head runs straight on
// into no other edge's line: not through a crossing, which reads as one
// line crossing another, and for a node's loop not along a fork's bar
// either, where the loop's way back and the other line read as one line
// with a head at each end. Labels then go where no other edge runs.
// Without those rules two unrelated lines merged into one and read as a
// connection that the source does not have.
#pragma once

#include "diagrams/textart/EdgeRouting.h"
#include "diagrams/textart/Pathfinder.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

namespace dravix::ascii::pathfinder {

class RoutingGrid {
public:
    // An edge by its position in the graph and its two nodes by theirs,
    // and whether an arrow head stands at either end.
    struct Ends {
        std::int64_t source = -1;
        std::int64_t target = -1;
        std::int64_t edge = -1;
        bool labelled = false;
        bool headAtSource = false;
        bool headAtTarget = false;
        bool loop = false;  // both ends are one node or one frame
    };

    explicit RoutingGrid(const Occupancy& occupancy);

    // How a route treats the rules: keeps them, breaks them at a cost of
    // three steps a cell (for an edge that no route could keep them for; its
    // heads still stand on no other line, nor its lines on other heads), or
    // sets them aside (a head on another line then costing 32 steps).
    enum class Rules { keep, weigh, ignore };

    // A shortest route in unit steps from `from` to `to` (both ends
    // included) under the rules as given, a crossing costing one step more;
    // of the shortest, one with the fewest bends. Absent when none exists.
    // A search that minds the rules gives up after a number of steps in
    // proportion to the distance (a route round far-off obstacles, or none
    // in a crowded drawing, is not worth searching the whole grid for), so
    // that routing costs about as much as the routes are long.
    std::optional<std::vector<GridCoord>> route(GridCoord from, GridCoord to, Ends ends, Rules rules);

    // An end of a route that may leave or enter on several cells: a node's
    // block (at the middle of any of its four sides), or the frame round a
    // block of cells (`min` to `max`, a subgraph's members), which a route
    // meets straight on through one of the cells just outside the block in
    // line with the middle of a node block or with a gap between two. `inward` makes the route meet the frame from
    // inside (the other end lies within it), else from outside.
    struct Area {
        GridCoord min;
        GridCoord max;
        bool frame = false;
        bool inward = false;
    };
    // A shortest route under the rules from any cell of `from` to any cell
    // of `to` (both ends included), with the same costs and bound as route;
    // absent when none exists.
    std::optional<std::vector<GridCoord>> route(const Area& from, const Area& to, Ends ends, Rules rules);
    // The same between any of the `from` cells and any of the `to` cells
    // (either may lie on a box's border), at least one step long: one search
    // where a route for each pair would cost as many.
    std::optional<std::vector<GridCoord>> route(const std::vector<GridCoord>& from, const std::vector<GridCoord>& to,
                                                Ends ends, Rules rules);

    // Makes the searches follow the way that has come furthest among ways
    // of one cost, where they would widen over all of them: for a drawing
    // whose long lines must bend round many boxes.
    void headForGoal() { headForGoal_ = true; }

    // Whether the last search stopped at its bound with ways still open:
    // a way round exists, but further off than the search may go. A search
    // that weighs the rules goes wider still for the same way and stops
    // at the same bound.
    bool gaveUp() const { return gaveUp_; }

    // Whether the searches that mind the rules have used up the work one
    // drawing may spend on them. A crowded drawing, where most of them fail,
    // then routes its remaining edges setting the rules aside: the rules cost
    // the searches far more than the routes are long only when they cannot
    // be kept.
    bool exhausted() const { return work_ > kWork; }
    // The states those searches have taken so far.
    std::int64_t work() const { return work_; }

    // The shortest route between any free side of the block at `from` and
    // any free side of the block at `to` (3 by 3 blocks, given by their
    // top-left cells), simplified to its corner cells; on equal length the
    // earlier pair in the order up, down, left, right wins. A side is free
    // when the cell outside it takes the edge. Absent when no pair has a
    // route.
    std::optional<routing::Route> routeBySides(GridCoord from, GridCoord to, Ends ends);
    // The cheapest route under the rules as given from any side of the
    // block at `from` to any side of the block at `to` (a loop to another
    // side than the one it leaves), simplified to its corner cells, for an
    // edge no route keeps the rules for: of the rules it must break, it
    // breaks the fewest. Absent when none exists.
    std::optional<routing::Route> routeAnySides(GridCoord from, GridCoord to, Ends ends, Rules rules);

    // How many cells the routes recorded so far share against the rules
    // (with an unrelated line, or with the turn of another fan), and how
    // many heads stand on other lines or lines on other heads, or read on
    // straight into another edge's line.
    std::int64_t brokenCells() const { return brokenCells_; }
    std::int64_t brokenHeads() const { return brokenHeads_; }

    // Records a routed edge: its path of corner cells, as the layout keeps
    // it. Cells of node blocks are left out.
    void addRoute(const std::vector<GridCoord>& path, Ends ends);
    // Makes a free cell dearer to pass, by `sixteenths` of a step (up to a
    // whole step): a line right along a box border reads as a second border.
    void addCost(GridCoord cell, std::int32_t sixteenths);
    // Whether the cell is free and inside the grid.
    bool free(GridCoord cell) const { return inside(cell) && !walls_[index(cell)]; }

    // Whether no other edge runs through or across the free cells from `a`
    // to `b` (a segment of the edge's path): a label there reads as the
    // edge's own.
    bool exclusive(GridCoord a, GridCoord b, std::int64_t edge) const;
    // Whether an edge other than `edge` runs through or across the free
    // cell.
    bool usedByOthers(GridCoord cell, std::int64_t edge) const { return !exclusive(cell, cell, edge); }

private:
    // What the edges through a cell along one axis have in common.
    struct Lane {
        enum Mode : std::uint8_t { empty, single, sameSource, sameTarget };
        Mode mode = empty;
        bool labelled = false;  // a labelled edge uses the lane
        std::int32_t source = -1;
        std::int32_t target = -1;
    };
    // How many edges use a lane, and the last of them.
    struct Use {
        std::int32_t edges = 0;
        std::int32_t lastEdge = -1;
    };
    static bool accepts(const Lane& lane, Ends ends) {
        switch (lane.mode) {
            case Lane::empty:
                return true;
            case Lane::single:
                return lane.source == ends.source || lane.target == ends.target;
            case Lane::sameSource:
                return lane.source == ends.source;
            case Lane::sameTarget:
                return lane.target == ends.target;
        }
        return false;
    }
    // How an end meets a node's box from the free cell beside it: with an
    // arrow head at the edge's target or at its source (the head stands
    // right by the border, where every line that meets the box there runs),
    // or without one.
    struct Meeting {
        enum Kind : std::uint8_t { none, plain, headAtTarget, headAtSource };
        Kind kind = none;
        std::int64_t key = 0;  // the end's key, as in Ends, for a head
    };
    static Meeting meetingOf(Ends ends, bool atTarget) {
        if (atTarget) return ends.headAtTarget ? Meeting{Meeting::headAtTarget, ends.target} : Meeting{Meeting::plain};
        return ends.headAtSource ? Meeting{Meeting::headAtSource, ends.source} : Meeting{Meeting::plain};
    }
    // Whether an end may meet the box beyond free cell `n` in step `step`
    // (an index into the step tables): no line meets it there yet, or all
    // of them the same way, without a head or in the same one.
    bool mayMeet(std::size_t n, int step, Meeting meeting) const {
        const Meeting& there = meetings_[n * 4 + static_cast<std::size_t>(step)];
        return there.kind == Meeting::none ||
               (there.kind == meeting.kind && (meeting.kind == Meeting::plain || there.key == meeting.key));
    }
    // The arrow head on the cell where a route meets a frame: the frame's
    // line runs through that cell, and the head right before it, so no other
    // line may pass there. Edges with the same head share the cell only as
    // the end they have it at: a route into a head at its target ends there
    // (see search), one from a head at its source only starts there.
    struct HeadMark {
        Meeting::Kind kind = Meeting::none;
        std::int64_t key = 0;
    };
    static bool sameHead(const HeadMark& mark, Ends ends) {
        return (mark.kind == Meeting::headAtTarget && ends.headAtTarget && ends.target == mark.key) ||
               (mark.kind == Meeting::headAtSource && ends.headAtSource && ends.source == mark.key);
    }
    // Which end of a route a free cell is, if any.
    enum class End : std::uint8_t { none, start, goal };
    // Whether a line of the edge through free cell `n`, at `where` on its
    // route, runs into the head on a frame's end cell.
    bool hitsHead(std::size_t n, Ends ends, End where) const {
        const HeadMark& mark = heads_[n];
        if (mark.kind == Meeting::none) return false;
        return !sameHead(mark, ends) || (mark.kind == Meeting::headAtSource && where != End::start);
    }
    // Whether the edges of both lanes and the edge itself all share their
    // source, or all their target: a turn joins a cell's two lanes, and two
    // lanes that only cross each other must not be joined.
    static bool oneFan(const Lane& a, const Lane& b, Ends ends) {
        auto source = [&](const Lane& l) {
            return l.mode == Lane::empty ||
                   ((l.mode == Lane::single || l.mode == Lane::sameSource) && l.source == ends.source);
        };
        auto target = [&](const Lane& l) {
            return l.mode == Lane::empty ||
                   ((l.mode == Lane::single || l.mode == Lane::sameTarget) && l.target == ends.target);
        };
        return (source(a) && source(b)) || (target(a) && target(b));
    }
    static void join(Lane& lane, Use& use, Ends ends);
    // Whether an edge can leave (or, `atTarget`, enter) the block at `block`
    // on `side`.
    bool sideFree(GridCoord block, Direction side, Ends ends, bool atTarget) const;

    // The grid reaches one cell left of and above the blocks: a node in the
    // first column or row can be left or entered on its outer side too.
    bool inside(GridCoord c) const { return c.x >= -1 && c.y >= -1 && c.x < width_ - 1 && c.y < height_ - 1; }
    std::size_t index(GridCoord c) const { return static_cast<std::size_t>((c.y + 1) * width_ + c.x + 1); }
    GridCoord cellAt(std::size_t i) const {
        return {static_cast<std::int64_t>(i) % width_ - 1, static_cast<std::int64_t>(i) / width_ - 1};
    }
    // The unit cells of a path of corner cells, in order.
    static std::vector<GridCoord> unitCells(const std::vector<GridCoord>& path);

    // Where a search may begin: a cell, and the one step it must take first
    // (-1: any step, at no bend cost).
    struct Start {
        GridCoord cell;
        int step = -1;
    };
    // The search behind both routes. `goal(x, y, step)` tells whether a
    // route that reached the cell with that step (an index into the step
    // tables, -1 at a start) ends there; `target(x, y)` whether a cell is an
    // end that may be entered although it is a wall, without the rules;
    // `estimate(x, y)` a lower bound of the steps left; `distance` sets the
    // bound of a search that minds the rules.
    template <typename Goal, typename Target, typename Estimate>
    std::optional<std::vector<GridCoord>> search(const std::vector<Start>& starts, Goal goal, Target target,
                                                 Estimate estimate, std::int64_t distance, Ends ends, Rules rules);
    // The extra cost of stepping into free cell `n` along `axis` under the
    // rules, -1 when the rules forbid it. On the `end` cell of a route no
    // other line may run, unless the rules are set aside.
    std::int32_t entryCost(std::size_t n, int axis, Ends ends, Rules rules, bool end = false) const;
    // The cost of entering free cell `n` as far as heads go: 0 when the line
    // runs into no head on a frame's end cell and, where the route meets a
    // frame with its own head (at `end`), no other line runs; else -1 while
    // the rules are minded.
    std::int32_t headCost(std::size_t n, Ends ends, Rules rules, End end) const;
    // The same for an end meeting the box beyond free cell `n` in `step`.
    std::int32_t meetingCost(std::size_t n, int step, Ends ends, Rules rules, bool atTarget) const;
    // Whether a line of the edge through free cell `n`, leaving it towards
    // its source by the side `back` and towards its target by `on` (indexes
    // into the step tables), makes a line read back from a head run straight
    // on into another edge's line there: its own head's, where it turns, or
    // the head of an edge that turns there before it.
    bool readsOn(std::size_t n, int back, int on, Ends ends, std::int32_t sourceCell, std::int32_t targetCell) const;
    // The cost of that under the rules: 0 when it does not; else -1 while
    // the rules are minded, as for a head on another line.
    std::int32_t readingCost(std::size_t n, int back, int on, Ends ends, Rules rules) const;
    // Records the sides a line of the edge leaves free cell `n` by (-1:
    // none that way), and its turn there.
    void addArms(std::size_t n, int back, int on, Ends ends, std::int32_t sourceCell, std::int32_t targetCell);

    std::int64_t width_;
    std::int64_t height_;
    std::vector<std::uint8_t> walls_;
    std::vector<std::uint8_t> costs_;  // extra cost of entering a cell, in sixteenths
    std::vector<Lane> lanes_;          // two per cell: horizontal, then vertical

    std::vector<Use> uses_;
    std::vector<std::uint8_t> joined_;  // an edge turns in the cell: its two lanes meet there
    std::vector<HeadMark> heads_;       // the head on a frame's end cell, if any
    std::vector<Meeting> meetings_;     // four per cell: how lines meet the box a step away
    // What the lines that leave a cell by one side (towards one neighbour)
    // have in common as far as heads go: the head all of them end in, and
    // the one all of them start from, by their ends' keys.
    static constexpr std::int32_t kNoLine = std::numeric_limits<std::int32_t>::min();
    static constexpr std::int32_t kMixed = kNoLine + 1;  // lines of several heads, or without one
    // A head: the key of its end and the free cell it stands on (-1 where a
    // search does not know it yet).
    struct Head {
        std::int32_t key = kNoLine;
        std::int32_t cell = kNoLine;
    };
    struct Arm {
        Head target;
        Head source;
    };
    std::vector<Arm> arms_;               // four per cell, by step
    std::vector<std::uint8_t> armMasks_;  // the sides some line leaves a cell by, one bit per step
    // An edge that turns in a cell: the sides towards its source and its
    // target, its heads and whether it is a loop.
    struct Turn {
        std::int8_t back = 0;
        std::int8_t on = 0;
        bool loop = false;
        bool headAtSource = false;
        bool headAtTarget = false;
        Head source;
        Head target;
    };
    // The cells the heads of the edge being routed stand on, where the
    // search knows them (one end cell each way): there a line shares the
    // edge's head only where it ends in that very head, not in another head
    // into the same box.
    std::int32_t sourceHeadCell_ = -1;
    std::int32_t targetHeadCell_ = -1;
    // The free cell where a head at `end` (an end cell of a route) stands,
    // -1 where that is not one cell.
    std::int32_t headCellAt(GridCoord end) const;
    std::unordered_map<std::size_t, std::vector<Turn>> turns_;  // by cell; looked up only
    std::int64_t brokenCells_ = 0;
    std::int64_t brokenHeads_ = 0;

    // Search records per state (cell and the axis it was entered along),
    // valid when their stamp is the current search's.
    struct Record {
        std::uint32_t stamp = 0;
        std::int32_t cost = 0;
        std::int32_t pred = -1;
    };
    std::vector<Record> records_;
    std::uint32_t search_ = 0;
    std::int32_t foundCost_ = 0;                      // the cost of the route the last search found
    static constexpr std::int64_t kWork = 8'000'000;  // states taken by searches that keep the rules
    std::int64_t work_ = 0;
    bool gaveUp_ = false;
    bool headForGoal_ = false;
    // An open state with its cell.
    struct Open {
        std::int32_t state;
        std::int32_t x;
        std::int32_t y;
    };
    std::vector<std::vector<Open>> buckets_;  // open states by priority
};

}  // namespace dravix::ascii::pathfinder
