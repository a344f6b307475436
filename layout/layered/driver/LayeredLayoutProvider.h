// The layout provider of the algorithm "org.kavel.vaz.layered": imports one
// VAZ graph into a layered graph, runs the driver (the compound layout when
// the graph includes its children), and writes the result back unless the
// run was cancelled.
#pragma once

#include "layout/engine/LayoutMetaData.h"
#include "layout/layered/driver/VazLayered.h"

namespace kavel {

class LayeredLayoutProvider final : public AbstractLayoutProvider {
public:
    // Fails only with the import's error (VAZ::Error).
    void layout(VazNode& graph, IVazProgressMonitor& monitor) override;
    // Imports the graph and returns a stepped run over it.
    VazLayered::TestExecutionState beginSteppedRun(VazNode& graph);

    VazLayered& driver() { return vazLayered; }

private:
    VazLayered vazLayered;
    // The layered graphs of stepped runs, kept alive with the provider.
    std::vector<std::shared_ptr<LGraph>> steppedGraphs_;
};

}  // namespace kavel
