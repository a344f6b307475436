// The compaction graph: the nodes and rigid groups of one-dimensional
// compaction and the directions it may be compacted in. The graph owns
// every node and group made through it; its two lists say which of them
// take part, and callers add and remove entries there directly.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "layout/core/Enum.h"
#include "layout/engine/CoreEnums.h"
#include "layout/layered/components/compaction/CGroup.h"
#include "layout/layered/components/compaction/CNode.h"

namespace kavel::layered::components::compaction {

class CGraph {
public:
    explicit CGraph(EnumSet<Direction> supportedDirections) : supportedDirections(supportedDirections) {}
    CGraph(const CGraph&) = delete;
    CGraph& operator=(const CGraph&) = delete;

    std::vector<CNode*> cNodes;
    std::vector<CGroup*> cGroups;
    EnumSet<Direction> supportedDirections;

    bool supports(Direction direction) const { return supportedDirections.contains(direction); }

    // A node kept alive by the graph; listed nowhere until the caller adds it.
    template <class N = CNode, class... Args>
    N* makeNode(Args&&... args) {
        auto node = std::make_unique<N>(std::forward<Args>(args)...);
        N* raw = node.get();
        nodes_.push_back(std::move(node));
        return raw;
    }
    // A group of the nodes (see CGroup), kept alive by the graph; not listed.
    CGroup* makeGroup(const std::vector<CNode*>& nodes = {}) {
        groups_.push_back(std::make_unique<CGroup>(nodes));
        return groups_.back().get();
    }

private:
    std::vector<std::unique_ptr<CNode>> nodes_;
    std::vector<std::unique_ptr<CGroup>> groups_;
};

}  // namespace kavel::layered::components::compaction
