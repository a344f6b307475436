/*
 * Picks a registered algorithm for each visited node and stores its description on the node under
 * RESOLVED_ALGORITHM. The id stored on the node is tried first; if that fails and mustResolve
 * still asks for an algorithm, a missing or blank id leads to the default and any other id to an
 * error. Both attempts go through resolveAndSetAlgorithm, which keeps its answers in lookups_ for
 * the life of the resolver.
 */
#include "layout/engine/LayoutAlgorithmResolver.h"

#include "layout/core/Errors.h"
#include "layout/core/TextScan.h"
#include "layout/engine/CoreOptions.h"
#include "layout/engine/LayoutMetaDataService.h"

namespace kavel {

void LayoutAlgorithmResolver::visit(VazGraphElement& element) {
    auto* node = vazCast<VazNode>(&element);
    if (!node || node->getProperty(CoreOptions::NO_LAYOUT)) return;
    resolveAlgorithm(*node);
}

bool LayoutAlgorithmResolver::resolveAndSetAlgorithm(const std::optional<std::string>& algorithmId, VazNode& node) {
    if (!algorithmId) return false;
    auto cached = lookups_.find(*algorithmId);
    if (cached == lookups_.end()) {
        // Unchanged: no trimming, and an empty id finds nothing.
        std::shared_ptr<LayoutAlgorithmData> found =
            LayoutMetaDataService::instance()->algorithmDataBySuffix(*algorithmId);
        // Misses are kept too, as a null pointer, so an unknown id is looked up once and stays
        // unknown to this resolver even if it is registered later.
        cached = lookups_.emplace(*algorithmId, std::move(found)).first;
    }
    if (!cached->second) return false;
    node.setProperty(CoreOptions::RESOLVED_ALGORITHM, cached->second);
    return true;
}

bool LayoutAlgorithmResolver::mustResolve(const VazNode& node) const {
    if (node.containsProperty(CoreOptions::RESOLVED_ALGORITHM)) return false;
    return !node.children().empty() || node.getProperty(CoreOptions::INSIDE_SELF_LOOPS_ACTIVATE);
}

void LayoutAlgorithmResolver::resolveAlgorithm(VazNode& node) {
    // Only a text names an algorithm.
    std::optional<std::string> id = node.storedValue<std::string>(CoreOptions::ALGORITHM);
    if (resolveAndSetAlgorithm(id, node)) return;
    // A leaf naming an unknown algorithm needs none; a node resolved earlier
    // keeps what it has.
    if (!mustResolve(node)) return;
    // An id that names nothing is reported here, so a misspelt name is not quietly replaced by the
    // default.
    if (id && !text::isBlank(*id)) {
        throw VazError::runtimeError("Layout algorithm '" + *id + "' not found for " + VazUtil::elementPath(node));
    }
    if (!resolveAndSetAlgorithm(getDefaultLayoutAlgorithmID(), node)) {
        throw VazError::runtimeError("Unable to load default layout algorithm " + getDefaultLayoutAlgorithmID() +
                                     " for unconfigured node " + VazUtil::elementPath(node));
    }
}

}  // namespace kavel
