// Joins the pieces of cross-level edges again after a compound layout. Not
// built yet: the stand-in leaves the graph as it is.
#pragma once

#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel {

class CompoundGraphPostprocessor final : public ILayoutProcessor {
public:
    void process(LGraph&, IVazProgressMonitor&) override {}
};

}  // namespace kavel
