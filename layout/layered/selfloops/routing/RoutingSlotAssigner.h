// Gives every self hyper-loop of a node a lane (routing slot) on each side
// it runs along: a loop that spans another loop's ports runs outside it,
// loops sharing ports of a side never share a lane there, and loops whose
// label blocks overlap get different lanes. The outside-of relation reuses
// the orthogonal router's cycle breaking, on dependencies weighed when it
// asks for them.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "layout/engine/CoreEnums.h"
#include "layout/layered/graph/LGraphFwd.h"
#include "layout/layered/p5edges/orthogonal/HyperEdgeSegmentPool.h"
#include "layout/layered/p5edges/orthogonal/direction/BaseRoutingDirectionStrategy.h"

namespace kavel {
class Random;
}

namespace kavel::layered::intermediate::loops {
class SelfHyperLoop;
class SelfLoopHolder;
}  // namespace kavel::layered::intermediate::loops

namespace kavel::layered::intermediate::loops::routing {

class RoutingSlotAssigner {
public:
    // Square, indexed by the label blocks' ids: whether two blocks overlap
    // along the same side.
    using LabelCrossingMatrix = std::vector<std::vector<bool>>;

    // Ties in the cycle breaking are drawn from the generator.
    void assignRoutingSlots(SelfLoopHolder& holder, Random& random);

    static LabelCrossingMatrix computeLabelCrossingMatrix(SelfLoopHolder& holder);
    static bool labelsOverlap(const SelfHyperLoop& a, const SelfHyperLoop& b);
    static bool labelsCross(const SelfHyperLoop& a, const SelfHyperLoop& b, const LabelCrossingMatrix& matrix);
    static std::vector<SelfHyperLoop*> sortLoopsBySlotOnSide(std::vector<SelfHyperLoop*> loops, PortSide side);

private:
    using Segment = p5edges::orthogonal::HyperEdgeSegment;

    // The dependencies between two loops: from the first to the second or
    // back, with a weight.
    struct PairDependencies {
        struct Item {
            bool fromFirst;
            std::int64_t weight;
        };
        Item items[2];
        int count = 0;
        void add(bool fromFirst, std::int64_t weight) { items[count++] = Item{fromFirst, weight}; }
    };
    class LoopDependencies;

    void createHyperEdgeSegments(const SelfLoopHolder& holder);
    void computeLoopActivity(const SelfLoopHolder& holder);
    // How many of a's ports lie in b's span (by the loops' indices).
    int countActivePorts(std::size_t a, std::size_t b) const;
    // The loops by their indices in the holder.
    PairDependencies pairDependencies(std::size_t first, std::size_t second, const SelfLoopHolder& holder,
                                      const LabelCrossingMatrix& matrix) const;
    void assignSlotsToLoops(SelfLoopHolder& holder, const LabelCrossingMatrix& matrix);
    void transferSlotsToLoops(SelfLoopHolder& holder);
    void assignSlotsOnSide(SelfLoopHolder& holder, PortSide side, std::vector<int>& nextFreeSlot,
                           const LabelCrossingMatrix& matrix);
    // The loop's index in the holder, which indexes the working arrays.
    std::size_t loopIndex(const SelfHyperLoop& loop) const;

    // Working state of one call, by the loop's index in the holder.
    std::vector<Segment*> hyperEdgeSegments_;
    // The ports a loop's route spans: the indices from `first` up to `last`,
    // round the end of the port list when first > last; none when first is
    // last + 1 (the walk stops before it starts). A span with an end outside
    // the list keeps the walked indices as a set instead.
    struct Activity {
        // Whether the loop has a span at all.
        bool present = false;
        bool walked = false;
        std::size_t first = 0;
        std::size_t last = 0;
        std::vector<bool> set;
        bool active(std::size_t k) const {
            if (!walked) return k < set.size() && set[k];
            if (first <= last) return first <= k && k <= last;
            return k >= first || k <= last;
        }
    };
    // Calls f(k) for every k from `from` to `to` the loop's span holds.
    template <class F>
    static void forEachActive(const Activity& activity, std::size_t from, std::size_t to, F&& f);

    // Per loop, the ports its route spans, and the indices of its ports.
    std::vector<Activity> slLoopActivityOverPorts_;
    std::vector<std::vector<std::size_t>> loopPortIndices_;
    std::size_t portCount_ = 0;
    // Loop to its index in the holder (lookups only, never walked).
    std::unordered_map<const SelfHyperLoop*, std::size_t> loopIndices_;

    p5edges::orthogonal::HyperEdgeSegmentPool pool_;
    p5edges::orthogonal::direction::BaseRoutingDirectionStrategy strategy_;
};

}  // namespace kavel::layered::intermediate::loops::routing
