// Puts a node's hidden self-loop ports back into its port list, each loop's
// ports together where its kind of route wants them: around the node's own
// ports of one side, at a corner, or spread over three or four sides.
#pragma once

#include <array>
#include <map>
#include <vector>

#include "layout/core/ProgressMonitor.h"
#include "layout/engine/CoreEnums.h"
#include "layout/layered/graph/LGraphFwd.h"
#include "layout/layered/options/LayeredEnums.h"
#include "layout/layered/selfloops/SelfLoopType.h"

namespace kavel::layered::intermediate::loops {
class SelfHyperLoop;
class SelfLoopHolder;
class SelfLoopPort;
}  // namespace kavel::layered::intermediate::loops

namespace kavel::layered::intermediate::loops::ordering {

class PortRestorer {
public:
    enum class PortSideArea { START, MIDDLE, END };

    // Rebuilds the node's port list with its hidden ports back in it. The
    // monitor is not used.
    void restoreLoopPorts(SelfLoopHolder& holder, IVazProgressMonitor& monitor);

    // The sides holding the loop's ports, ascending, except that WEST comes
    // before NORTH: two-sided corners come out clockwise.
    static std::vector<PortSide> orderedLoopSides(const SelfHyperLoop& loop);
    // The sides of the north/south dummy's ports that stand for the port and
    // carry edges.
    static PortSideSet connectedDummySides(const LPort& port);
    // The three sides of a three-sided loop, clockwise after the missing one.
    static std::array<PortSide, 3> threeSideOrder(const SelfHyperLoop& loop);
    static std::vector<SelfLoopPort*> sortPortsByNetFlow(std::vector<SelfLoopPort*> ports);

    // The lists of the last restored node, by side and area.
    const std::vector<SelfLoopPort*>& targetArea(PortSide side, PortSideArea area) const {
        return targetAreas_[static_cast<std::size_t>(side)][static_cast<std::size_t>(area)];
    }

private:
    void resetAreas();
    void groupLoopsByType(const SelfLoopHolder& holder);
    void collectOneSideLoopPorts(options::SelfLoopOrderingStrategy ordering);
    void collectTwoSideLoopPorts(SelfLoopType type);
    void collectThreeSideLoopPorts();
    void collectFourSideLoopPorts();
    void addToArea(const std::vector<SelfLoopPort*>& ports, PortSide side, PortSideArea area, bool append);
    void rebuildPortList(SelfLoopHolder& holder);
    void attachToNode(PortSide side, PortSideArea area, LNode& node);
    std::vector<SelfHyperLoop*> loopsOfType(SelfLoopType type) const;

    std::map<SelfLoopType, std::vector<SelfHyperLoop*>> slLoopsByType_;
    std::array<std::array<std::vector<SelfLoopPort*>, 3>, 5> targetAreas_;
};

}  // namespace kavel::layered::intermediate::loops::ordering
