// Decides before a layout which registered algorithm lays out each node, and
// records the choice on the node ("org.kavel.vaz.resolvedAlgorithm").
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "layout/engine/LayoutMetaData.h"
#include "layout/engine/VazUtil.h"

namespace kavel {

class LayoutAlgorithmResolver final : public IGraphElementVisitor {
public:
    // Resolves nodes not marked "noLayout"; other elements are left alone.
    void visit(VazGraphElement& element) override;
    // Stores the node's algorithm, or throws VAZ::Error when a node that
    // needs one names an unknown algorithm (or the default is missing).
    void resolveAlgorithm(VazNode& node);
    // True when the id names a registered algorithm, which is then stored.
    bool resolveAndSetAlgorithm(const std::optional<std::string>& algorithmId, VazNode& node);
    // Does the node still need an algorithm (children or inside self-loops)?
    bool mustResolve(const VazNode& node) const;
    static std::string getDefaultLayoutAlgorithmID() { return "org.kavel.vaz.layered"; }

private:
    // Answers of the metadata service within one walk: a graph asks for the
    // same few ids again and again.
    std::map<std::string, std::shared_ptr<LayoutAlgorithmData>, std::less<>> lookups_;
};

}  // namespace kavel
