// Layering strategies without a layering of their own: the graph leaves
// phase 2 as it came, every node still layerless.
#pragma once

#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel::layered::p2layers {

class CoffmanGrahamLayerer final : public ILayoutPhase {
public:
    void process(LGraph&, IVazProgressMonitor&) override {}
};

class DepthFirstModelOrderLayerer final : public ILayoutPhase {
public:
    void process(LGraph&, IVazProgressMonitor&) override {}
};

class MinWidthLayerer final : public ILayoutPhase {
public:
    void process(LGraph&, IVazProgressMonitor&) override {}
};

class StretchWidthLayerer final : public ILayoutPhase {
public:
    void process(LGraph&, IVazProgressMonitor&) override {}
};

}  // namespace kavel::layered::p2layers
