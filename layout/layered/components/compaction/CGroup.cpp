/*
 * Keeps a group's member set and its members' back pointers. A node that already has a group is
 * added to the set but keeps pointing to its earlier group.
 */
#include "layout/layered/components/compaction/CGroup.h"

namespace kavel::layered::components::compaction {

CGroup::CGroup(const std::vector<CNode*>& nodes) {
    for (CNode* node : nodes) {
        if (!reference) reference = node;
        cNodes.insert(node);
        if (!node->cGroup) node->cGroup = this;
    }
}

void CGroup::addCNode(CNode* node) {
    cNodes.insert(node);
    if (!node->cGroup) node->cGroup = this;
}

bool CGroup::removeCNode(CNode* node) {
    if (!cNodes.erase(node)) return false;
    // With the pointer cleared, a later addCNode can claim the node again.
    node->cGroup = nullptr;
    return true;
}

bool CGroup::isLocked(Direction direction) const {
    for (const CNode* node : cNodes) {
        if (node->isLocked(direction)) return true;
    }
    return false;
}

}  // namespace kavel::layered::components::compaction
