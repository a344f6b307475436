// An edge of a network-simplex problem: the solver keeps
// target.layer - source.layer >= delta and weighs the length by weight.
// Edges are made through the builder and owned by their graph.
#pragma once

#include <cstdint>
#include <string>

#include "layout/core/Object.h"

namespace kavel::layered::networksimplex {

class NNode;
class NGraph;

class NEdge {
public:
    class NEdgeBuilder;

    NEdge() = default;
    NEdge(const NEdge&) = delete;
    NEdge& operator=(const NEdge&) = delete;
    NEdge(NEdge&&) = default;
    NEdge& operator=(NEdge&&) = default;

    // The caller's number; shown in the description.
    std::int64_t id = 0;
    // Position in the solver's edge list; indexes the per-edge arrays.
    std::int64_t internalId = 0;
    // What the edge stands for (not owned); never read by the graph or the solver.
    Object* origin = nullptr;
    NNode* source = nullptr;
    NNode* target = nullptr;
    double weight = 0.0;
    std::int64_t delta = 1;
    bool treeEdge = false;

    NNode* getSource() const { return source; }
    NNode* getTarget() const { return target; }
    // The far end from the node; the node itself when it is no end or an end
    // is missing.
    NNode* otherEnd(NNode* node) const;
    // Swaps the ends and moves the edge between the end nodes' lists: out of
    // the old source's outgoing list into its incoming list, and the other
    // way round at the old target.
    NEdge& reverse();
    // "NEdge[id=3 w=2.0 d=1]".
    std::string description() const;
};

class NEdge::NEdgeBuilder {
public:
    NEdgeBuilder& id(std::int64_t value) {
        edge_.id = value;
        return *this;
    }
    NEdgeBuilder& origin(Object* value) {
        edge_.origin = value;
        return *this;
    }
    NEdgeBuilder& weight(double value) {
        edge_.weight = value;
        return *this;
    }
    NEdgeBuilder& delta(std::int64_t value) {
        edge_.delta = value;
        return *this;
    }
    NEdgeBuilder& source(NNode* value) {
        edge_.source = value;
        return *this;
    }
    NEdgeBuilder& target(NNode* value) {
        edge_.target = value;
        return *this;
    }
    // Answers the edge, owned by the graph. With two different ends it is
    // registered: appended to the source's outgoing and then to the target's
    // incoming edges. Otherwise it stands in no list and no solver sees it.
    NEdge* create(NGraph& graph);

private:
    NEdge edge_;
};

}  // namespace kavel::layered::networksimplex
