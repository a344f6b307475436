// Splits the edges that cross hierarchy levels into per-level pieces before
// a compound layout. Not built yet: the stand-in leaves the graph as it is,
// so such edges stay where the import put them.
#pragma once

#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel {

class CompoundGraphPreprocessor final : public ILayoutProcessor {
public:
    void process(LGraph&, IVazProgressMonitor&) override {}
};

}  // namespace kavel
