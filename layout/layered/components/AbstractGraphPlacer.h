// The base of the graph placers, which combine the laid-out connected
// components of a graph into the graph they were split from, and the two
// moves they are built of.
#pragma once

#include <vector>

#include "layout/layered/graph/LGraphFwd.h"

namespace kavel::layered::components {

class AbstractGraphPlacer {
public:
    AbstractGraphPlacer() = default;
    AbstractGraphPlacer(const AbstractGraphPlacer&) = delete;
    AbstractGraphPlacer& operator=(const AbstractGraphPlacer&) = delete;
    virtual ~AbstractGraphPlacer() = default;

    // Places the components and moves their contents into the target.
    virtual void combine(std::vector<LGraph*>& components, LGraph& target);

    // moveGraph for each source, in order.
    void moveGraphs(LGraph& target, const std::vector<LGraph*>& sources, double offsetX, double offsetY);
    // Moves the source's layerless nodes (with the routes and labels of
    // their outgoing edges) into the target, shifted by the offset plus the
    // source's own offset. The source keeps listing them and keeps its
    // offset; callers discard the source.
    void moveGraph(LGraph& target, LGraph& source, double offsetX, double offsetY);
    // offsetGraph for each graph, in order.
    void offsetGraphs(const std::vector<LGraph*>& graphs, double offsetX, double offsetY);
    // Shifts the graph's contents in place; the graph's offset is not read.
    void offsetGraph(LGraph& graph, double offsetX, double offsetY);
};

}  // namespace kavel::layered::components
