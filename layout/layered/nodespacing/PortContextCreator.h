// Creates the port contexts of a node: numbers the ports that have a side
// and gives each a context, with a label cell when its labels are placed.
#pragma once

#include <memory>

#include "layout/engine/GraphAdapters.h"

namespace kavel::layered::nodespacing {

class NodeContext;

class PortContextCreator {
public:
    PortContextCreator() = delete;

    // With ignoreInsidePortLabels and inside port labels no port gets a
    // label cell.
    static void createPortContexts(NodeContext& nodeContext, bool ignoreInsidePortLabels);
    static void createPortContext(NodeContext& nodeContext, const std::shared_ptr<PortAdapter>& port,
                                  bool createLabelCells);
};

}  // namespace kavel::layered::nodespacing
