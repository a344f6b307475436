// A rigid block of compaction nodes: they move together, keeping their
// offsets to the group's reference node.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "layout/layered/components/compaction/CNode.h"
#include "layout/layered/components/compaction/CNodeSet.h"

namespace kavel::layered::components::compaction {

class CGroup {
public:
    // A group of the nodes: the first becomes the reference; each node
    // without a group joins this one.
    explicit CGroup(const std::vector<CNode*>& nodes = {});
    CGroup(const CGroup&) = delete;
    CGroup& operator=(const CGroup&) = delete;

    // The working-frame x at which the reference is placed by a run.
    double startPos = -std::numeric_limits<double>::infinity();
    // Distance moved towards smaller x in the working frame, over all runs.
    double delta = 0.0;
    // The same with the sign of the graph's own frame.
    double deltaNormalized = 0.0;
    CNodeSet cNodes;
    // Nodes of other groups that a member's constraint list names.
    CNodeSet incomingConstraints;
    // Constraint edges that end at a member and start in another group.
    std::int64_t outDegree = 0;
    CNode* reference = nullptr;
    // Free for the caller.
    int id = 0;
    // False when the members may not move towards smaller x.
    bool reposition = true;

    // Adds the node; it joins the group when it has none yet.
    void addCNode(CNode* node);
    // Removes a member and clears its group; false for a non-member.
    bool removeCNode(CNode* node);
    // Whether any member is locked towards the direction.
    bool isLocked(Direction direction) const;
};

}  // namespace kavel::layered::components::compaction
