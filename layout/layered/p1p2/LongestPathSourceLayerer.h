// Longest-path layering towards the sources: a node's height is the number
// of nodes on the longest path back to a source (sources have height 1),
// and a node of height h goes into layer h - 1, so all sources share the
// first layer. LongestPathLayerer follows the edges the other way.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel::layered::p2layers {

class LongestPathSourceLayerer : public ILayoutPhase {
public:
    LongestPathSourceLayerer() : LongestPathSourceLayerer(false, "Longest path to source layering") {}

    std::optional<LayoutProcessorConfiguration> getLayoutProcessorConfiguration(const LGraph& graph) override;
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;

    // The node's height, computed once per run and remembered.
    std::int64_t heightOf(LNode& node);

    LGraph* layeredGraph = nullptr;
    std::vector<std::int64_t> nodeHeights;

protected:
    // towardsSinks: heights follow the outgoing edges.
    LongestPathSourceLayerer(bool towardsSinks, std::string taskName)
        : towardsSinks_(towardsSinks), taskName_(std::move(taskName)) {}

private:
    bool towardsSinks_;
    std::string taskName_;
    std::vector<LNode*> listed_;
};

}  // namespace kavel::layered::p2layers
