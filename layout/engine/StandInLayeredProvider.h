// A simple stand-in for the layered algorithm until the real one lands:
// children in a grid, edges as straight sections between centres. It stands
// alone in this file so that the real provider can take its place.
#pragma once

#include "layout/engine/LayoutMetaData.h"

namespace kavel {

class StandInLayeredProvider final : public AbstractLayoutProvider {
public:
    // Places the node's children row by row, sizes the node around them,
    // and draws each contained edge from its source's centre to its target's.
    // With included hierarchy, the included levels are laid out first. An
    // edge without source or target, or a hyperedge, fails the layout.
    void layout(VazNode& layoutGraph, IVazProgressMonitor& progressMonitor) override;
};

}  // namespace kavel
