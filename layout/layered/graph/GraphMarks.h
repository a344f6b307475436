// Which graphs a walk over a nesting has met. A walk over a deep nesting
// meets every graph once, and a hash set paid an allocation and a scattered
// bucket per graph; graphs of the walk's arena are marked by their serial in
// one flag array instead. A graph of another arena, or one made after the
// marks, goes to a set.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LGraphArena.h"
#include "layout/layered/graph/LGraphElement.h"

namespace kavel {

class GraphMarks {
public:
    // Marks the first graph; the flags cover every element of its arena so far.
    explicit GraphMarks(const LGraph& first) : arena_(&first.arena()), flags_(first.arena().elementCount(), false) {
        mark(first);
    }

    // True when the graph was not marked before; marks it.
    bool mark(const LGraph& graph) {
        const std::uint64_t serial = graph.serial();
        if (&graph.arena() == arena_ && serial < flags_.size()) {
            if (flags_[static_cast<std::size_t>(serial)]) return false;
            flags_[static_cast<std::size_t>(serial)] = true;
            return true;
        }
        return others_.insert(&graph).second;
    }

private:
    const LGraphArena* arena_;
    std::vector<bool> flags_;
    std::unordered_set<const LGraph*, ElementHash> others_;
};

}  // namespace kavel
