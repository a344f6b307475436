// Crossing minimisation, node placement and edge routing handle edges that
// leave a node eastwards and enter it from the west. Before crossing
// minimisation, each port on the north or south side of a side-fixed node
// is replaced by a dummy node in the node's layer, directly above (north)
// or below (south) it, which takes over the port's edges on ordinary west
// and east ports. The dummies are tied to their node so that crossing
// minimisation keeps them beside it; the postprocessor undoes all this
// after routing.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "layout/engine/CoreEnums.h"
#include "layout/layered/driver/LayoutProcessor.h"
#include "layout/layered/graph/LGraphFwd.h"

namespace kavel::layered::intermediate {

class NorthSouthPortPreprocessor final : public ILayoutProcessor {
public:
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;

    // Numbers the north and south ports by their edges and sorts the port
    // list: on the north side ports with incoming edges (or none) first,
    // then both, then outgoing only; on the south side the other way round.
    static void sortPortsByConnections(LNode& node);
    static bool portSortPrecedes(const LPort* a, const LPort* b);
    // The ports with incoming edges in reverse order, then the others.
    static std::vector<LPort*> reorderPortsForModelOrder(const std::vector<LPort*>& ports);

    static void makeNorthDummies(LGraph& graph, const std::vector<LPort*>& ports, std::vector<LNode*>& northList,
                                 std::vector<LNode*>& southList, std::vector<LNode*>& associates);
    static void makeSouthDummies(LGraph& graph, const std::vector<LPort*>& ports, std::vector<LNode*>& southList,
                                 std::vector<LNode*>& associates);
    static void makePortDummies(LGraph& graph, const std::vector<LPort*>& ports, std::vector<LNode*>& sideList,
                                std::vector<LNode*>& associates);
    static LNode* makePortDummy(LGraph& graph, LPort* inPort, LPort* outPort, std::vector<LNode*>& sideList);
    static void makeNorthSouthLoopDummies(LGraph& graph, LEdge& edge, std::vector<LNode*>& northList,
                                          std::vector<LNode*>& southList, PortSide portSide);
    static void makeSameSideLoopDummy(LGraph& graph, LEdge& edge, std::vector<LNode*>& sideList);

    // The index of the first element that is the object itself.
    template <class T>
    static std::optional<std::size_t> indexOfIdentical(const std::vector<T*>& list, const T* object) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i] == object) return i;
        }
        return std::nullopt;
    }
};

}  // namespace kavel::layered::intermediate
