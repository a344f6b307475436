// The working record of one port while its node is sized: the port's future
// position (a copy, written back at the end), the room its labels need
// beside it and the cell that holds its labels.
#pragma once

#include <cstdint>
#include <memory>

#include "layout/core/KVector.h"
#include "layout/core/Spacing.h"
#include "layout/engine/GraphAdapters.h"
#include "layout/layered/nodespacing/LabelCell.h"

namespace kavel::layered::nodespacing {

class NodeContext;

class PortContext {
public:
    PortContext(NodeContext& nodeContext, std::shared_ptr<PortAdapter> port);

    // Serial within the node context; two contexts are equal when their ids
    // are.
    std::uint64_t id;
    // Not owning: the node context owns its port contexts.
    NodeContext* parentNodeContext;
    std::shared_ptr<PortAdapter> port;
    KVector portPosition;
    // Labels are centred on the port instead of placed beside it.
    bool labelsNextToPort = false;
    VazMargin portMargin;
    std::shared_ptr<LabelCell> portLabelCell;

    void applyPortPosition() { port->writePosition(portPosition); }

    friend bool operator==(const PortContext& a, const PortContext& b) { return a.id == b.id; }
};

}  // namespace kavel::layered::nodespacing
