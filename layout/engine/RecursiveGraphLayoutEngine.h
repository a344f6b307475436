// Lays out a hierarchical VAZ graph level by level: decides the algorithm of
// each compound node, whether one run covers several levels, and the order
// of the runs (children first, or parent first under top-down layout).
#pragma once

#include <cstdint>
#include <vector>

#include "layout/core/Errors.h"
#include "layout/core/KVector.h"
#include "layout/core/ProgressMonitor.h"
#include "layout/engine/LayoutMetaData.h"
#include "layout/engine/VazGraph.h"

namespace kavel {

// Passed down unchanged through a run; nothing reads it.
class TestController {
public:
    virtual ~TestController() = default;
};

// A provider that can tell the size it will need for a node's content.
class ITopdownLayoutProvider {
public:
    virtual ~ITopdownLayoutProvider() = default;
    virtual KVector requiredSize(VazNode& node) = 0;
};

class UnsupportedGraphException : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

class UnsupportedConfigurationException : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

// Keeps no state: one engine may run layouts on several threads at once, as
// long as each graph belongs to one run.
class RecursiveGraphLayoutEngine final : public IGraphLayoutEngine {
public:
    void layout(VazNode& layoutGraph, IVazProgressMonitor& progressMonitor) override;
    // The whole run. Throws VAZ::Error: the engine's own failures, those of
    // option replacement, algorithm resolution and size approximation, and
    // a failure of a layout algorithm. Cancellation of the monitor stops
    // further runs without an error.
    void layout(VazNode& graph, TestController* controller, IVazProgressMonitor& progressMonitor);
    // Lays out the node's hierarchy; returns the node's inside self-loops
    // when its algorithm routed them (the parent moves them afterwards).
    std::vector<VazEdge*> layoutRecursively(VazNode& node, TestController* controller,
                                            IVazProgressMonitor& progressMonitor);
    // Runs the algorithm on the node with a provider of its pool; nothing
    // runs without a monitor.
    void executeAlgorithm(VazNode& node, const LayoutAlgorithmData& algorithm, TestController* controller,
                          IVazProgressMonitor* progressMonitor);

    // Children of the node and all their descendants, plus, when asked, the
    // child counts of every ancestor.
    static std::int64_t countNodesRecursively(const VazNode& node, bool countAncestors);
    // Replaces an inheriting hierarchy handling by the parent's (a root, or
    // a parent with none, gives separateChildren).
    static void evaluateHierarchyHandlingInheritance(VazNode& node);
    // The nodes one run of the node's algorithm covers.
    static std::int64_t countNodesWithHierarchy(const VazNode& node);
    static std::vector<VazEdge*> gatherInsideSelfLoops(const VazNode& node);
    static void postProcessInsideSelfLoops(const std::vector<VazEdge*>& edges);

    // Takes a provider from the algorithm's pool and runs it on the node; the
    // provider goes back only after a successful run. Any failure leaves as
    // a VAZ::Error runtime error carrying its message.
    static void runProvider(const LayoutAlgorithmData& algorithm, VazNode& node, IVazProgressMonitor& monitor);

private:
    void topdownStep(VazNode& node, const LayoutAlgorithmData& algorithm, TestController* controller,
                     IVazProgressMonitor& progressMonitor);
};

}  // namespace kavel
