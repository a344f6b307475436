/*
 * Layers a graph so that its widest layer stays narrow, with the dummies of long edges counted in.
 * layering tries eight pairs of bound and factor; for each, run fills layers from the sinks
 * upwards by a running estimate of their width and then measures the finished layers, and the best
 * measured result wins. process hands the winner's layer numbers and placing order to
 * LayeringGraph::apply.
 */
#include "layout/layered/p1p2/MinWidthLayerer.h"

#include <algorithm>
#include <limits>
#include <queue>
#include <tuple>

#include "layout/core/Cancellation.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/p1p2/LayeringGraph.h"
#include "layout/layered/p1p2/PhaseSupport.h"

namespace kavel::layered::p2layers {

namespace {

struct Result {
    std::vector<std::int64_t> layerOf;
    std::vector<std::uint32_t> order;
    double widest = 0;
    std::int64_t dummies = 0;
    std::int64_t layers = 0;

    // Compared left to right: the smaller greatest width wins, then fewer dummies, then fewer
    // layers.
    auto rank() const { return std::make_tuple(widest, dummies, layers); }
};

// One run with bound and factor; layer numbers from the bottom (sinks) up.
Result run(const LayeringGraph& g, const MinWidthLayerer::Widths& widths, double bound, double factor) {
    const std::size_t n = g.size();
    Result result;
    result.layerOf.assign(n, -1);
    result.order.reserve(n);
    // Successors not yet in a closed layer; a node is a candidate at zero.
    std::vector<std::uint32_t> pending(n);
    // Most outgoing edges first, then list order.
    auto after = [&](std::uint32_t a, std::uint32_t b) {
        // A priority_queue keeps its greatest element on top, so this is true when a should be
        // taken after b.
        const std::size_t da = g.successors(a).size();
        const std::size_t db = g.successors(b).size();
        return da != db ? da < db : a > b;
    };
    std::priority_queue<std::uint32_t, std::vector<std::uint32_t>, decltype(after)> candidates(after);
    for (std::uint32_t v = 0; v < n; ++v) {
        pending[v] = static_cast<std::uint32_t>(g.successors(v).size());
        if (pending[v] == 0) candidates.push(v);
    }
    std::vector<std::uint32_t> layer;
    std::int64_t current = 0;
    double widthCurrent = 0;
    double widthUp = 0;
    std::size_t placed = 0;
    std::uint32_t firstLeft = 0;
    auto close = [&] {
        for (std::uint32_t w : layer) {
            for (std::uint32_t p : g.predecessors(w)) {
                // Both sides count once per edge, so a doubled edge is taken off twice.
                // Predecessors become candidates only at the closing, which keeps them out of
                // their successors' layer.
                if (result.layerOf[p] < 0 && --pending[p] == 0) candidates.push(p);
            }
        }
        layer.clear();
        ++current;
        // The next layer starts with the width of the edges that come up from this one.
        widthCurrent = widthUp;
        widthUp = 0;
    };
    while (placed < n) {
        cancellationPoint();
        while (!candidates.empty() && result.layerOf[candidates.top()] >= 0) candidates.pop();
        std::uint32_t v;
        if (!candidates.empty()) {
            v = candidates.top();
            candidates.pop();
        } else if (!layer.empty()) {
            close();
            continue;
        } else {
            // Only a cycle leaves nodes without a chance to join.
            while (result.layerOf[firstLeft] >= 0) ++firstLeft;
            // firstLeft only moves forward, since a placed node stays placed.
            v = firstLeft;
        }
        const double out = static_cast<double>(g.successors(v).size());
        result.layerOf[v] = current;
        result.order.push_back(v);
        layer.push_back(v);
        ++placed;
        // The edges to v's successors end at v instead of passing through as dummies, so their
        // width is taken off.
        widthCurrent += widths.node[v] - out * widths.dummy;
        widthUp += static_cast<double>(g.predecessors(v).size()) * widths.dummy;
        // Three lone nodes of width 1 under bound 2: the second brings the width to 2 and closes
        // the layer, and the third gets a layer of its own. After a node with outgoing edges, only
        // widthUp can close the layer.
        if ((widthCurrent >= bound && out < 1) || widthUp >= factor * bound) close();
    }
    // Read from the nodes, not from current, which close may already have moved past the last
    // filled layer.
    const std::int64_t top = n == 0 ? 0 : *std::max_element(result.layerOf.begin(), result.layerOf.end());
    for (std::int64_t& number : result.layerOf) number = top - number;
    result.layers = n == 0 ? 0 : top + 1;

    // The layers' widths: nodes, and the edges passing each layer.
    std::vector<double> width(static_cast<std::size_t>(result.layers) + 1, 0);
    std::vector<std::int64_t> passing(static_cast<std::size_t>(result.layers) + 1, 0);
    for (std::uint32_t v = 0; v < n; ++v) {
        const std::int64_t from = result.layerOf[v];
        width[static_cast<std::size_t>(from)] += widths.node[v];
        for (std::uint32_t s : g.successors(v)) {
            const std::int64_t to = result.layerOf[s];
            if (to <= from + 1) continue;
            // Marks where the passing starts and stops: an edge from layer 1 to 4 adds 1 at 2 and
            // takes it off at 4, so the running sum counts it in layers 2 and 3, its two dummies.
            passing[static_cast<std::size_t>(from + 1)] += 1;
            passing[static_cast<std::size_t>(to)] -= 1;
            result.dummies += to - from - 1;
        }
    }
    std::int64_t running = 0;
    for (std::size_t l = 0; l < static_cast<std::size_t>(result.layers); ++l) {
        running += passing[l];
        result.widest = std::max(result.widest, width[l] + static_cast<double>(running) * widths.dummy);
    }
    return result;
}

}  // namespace

std::vector<std::int64_t> MinWidthLayerer::layering(const LayeringGraph& graph, const Widths& widths,
                                                    std::vector<std::uint32_t>& order) {
    std::optional<Result> best;
    for (double bound : {1.0, 2.0, 3.0, 4.0}) {
        for (double factor : {1.0, 2.0}) {
            Result result = run(graph, widths, bound, factor);
            // Only a strictly better rank replaces the best, so a tie keeps the earlier pair.
            if (!best || result.rank() < best->rank()) best = std::move(result);
        }
    }
    order = std::move(best->order);
    return std::move(best->layerOf);
}

std::optional<LayoutProcessorConfiguration> MinWidthLayerer::getLayoutProcessorConfiguration(const LGraph&) {
    return layerConstraintConfiguration();
}

void MinWidthLayerer::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("MinWidth layering", 1);
    const LayeringGraph g(graph);
    Widths widths;
    // Every node counts as 1 wide, whatever its size.
    widths.node.assign(g.size(), 1.0);
    std::vector<std::uint32_t> order;
    const std::vector<std::int64_t> layerOf = layering(g, widths, order);
    g.apply(layerOf, order);
    monitor.finishTask();
}

}  // namespace kavel::layered::p2layers
