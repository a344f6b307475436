// Rewrites the two older ways of asking for port-label placements into the
// current placement option before anything reads it: the truth-valued
// "next to port if possible" option and the space-efficient member of the
// node size options.
#pragma once

#include "layout/engine/VazUtil.h"

namespace kavel {

class DeprecatedLayoutOptionReplacer final : public IGraphElementVisitor {
public:
    // Runs every rule whose deprecated key the element stores itself (a
    // default never triggers one). A second run changes nothing.
    void visit(VazGraphElement& element) override;

    static void nextToPortIfPossible(VazGraphElement& element);
    static void spaceEfficient(VazGraphElement& element);
};

}  // namespace kavel
