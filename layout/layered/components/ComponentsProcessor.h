// Splits a layered graph into its connected components before the phases
// run, so that each is laid out by itself, and has the laid-out components
// packed back into the graph by a graph placer afterwards: in rows whose
// width follows the aspect ratio, or, for the content of a node with
// ports, in groups by the sides the components connect to.
//
// Serves one layout at a time: split chooses the placer that combine uses.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "layout/engine/CoreEnums.h"
#include "layout/layered/components/ComponentGroupGraphPlacer.h"
#include "layout/layered/components/ComponentGroupModelOrderGraphPlacer.h"
#include "layout/layered/components/ModelOrderRowGraphPlacer.h"
#include "layout/layered/components/SimpleRowGraphPlacer.h"
#include "layout/layered/graph/LGraphFwd.h"

namespace kavel::layered::components {

class ComponentsProcessor {
public:
    // The sides on which a component touches external ports, and its nodes
    // in the order the search reached them.
    using Component = std::pair<PortSideSet, std::vector<LNode*>>;

    // The graphs to lay out one by one: the graph itself when it is not
    // split; otherwise one new graph per component, with the graph's
    // properties (but no minimum size), its padding and the component's
    // external sides, whose nodes now name it as their graph. The graph's
    // own node list is left as it was.
    std::vector<LGraph*> split(LGraph& graph);
    // Packs the laid-out components into the target with the placer the
    // latest split chose.
    void combine(std::vector<LGraph*>& components, LGraph& target);

    AbstractGraphPlacer& graphPlacer();
    void setGraphPlacer(AbstractGraphPlacer& placer) { graphPlacer_ = &placer; }

    // The component of an unreached node: every node reachable over edges
    // in either direction, in depth-first preorder; none when the node was
    // reached before. Nodes reached get id 1. The walk keeps its own stack,
    // so long chains cannot exhaust the call stack.
    static std::optional<Component> dfs(LNode& node);

private:
    // The components of the whole list, in the order and with the contents
    // dfs gives them, by a search over a table made in one pass along the
    // list; false, with the nodes' ids used up, when an edge leads to a node
    // outside the list.
    static bool splitByTable(const std::vector<LNode*>& nodes, std::vector<Component>& components);

    ComponentGroupGraphPlacer componentGroupGraphPlacer_;
    ComponentGroupModelOrderGraphPlacer componentGroupModelOrderGraphPlacer_;
    ModelOrderRowGraphPlacer modelOrderRowGraphPlacer_;
    SimpleRowGraphPlacer simpleRowGraphPlacer_;
    AbstractGraphPlacer* graphPlacer_ = nullptr;
};

}  // namespace kavel::layered::components
