/*
 * Lays out a graph of nested nodes by running each compound node's algorithm, normally children
 * first, so that a parent works with the final sizes of its children. Options are prepared and
 * algorithms resolved over the whole tree, then an explicit stack of frames drives the runs. With
 * included hierarchy one run covers several levels, and only children laid out separately get
 * their own. In topdown mode the order turns round: a node is laid out before its children, whose
 * sizes are estimated first, and its content is scaled to fit. Self loops routed inside a child
 * are handed up and shifted once the parent has placed that child.
 */
#include "layout/engine/RecursiveGraphLayoutEngine.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "base/NumberText.h"
#include "layout/core/Cancellation.h"
#include "layout/engine/CoreOptions.h"
#include "layout/engine/DeprecatedLayoutOptionReplacer.h"
#include "layout/engine/HierarchyCrossingEdges.h"
#include "layout/engine/LayoutAlgorithmResolver.h"
#include "layout/engine/TopdownSizeApproximator.h"
#include "layout/engine/VazGraphUtil.h"
#include "layout/engine/VazUtil.h"

namespace kavel {

namespace {

std::string identifierOf(const VazGraphElement& element) {
    return element.identifier() ? *element.identifier() : std::string("<unknown>");
}

// The candidate unless the current value is strictly greater.
double keepLarger(double current, double candidate) {
    // If either number is NaN the comparison is false and the candidate is returned.
    return current > candidate ? current : candidate;
}

// Null means that the node has no algorithm to run, and callers must check for it.
std::shared_ptr<LayoutAlgorithmData> resolvedAlgorithm(const VazNode& node) {
    return node.typedValue(CoreOptions::RESOLVED_ALGORITHM).value_or(nullptr);
}

HierarchyHandling hierarchyHandling(const VazNode& node) {
    return node.getProperty(CoreOptions::HIERARCHY_HANDLING);
}

// Serves two callers: the topdown step moves whole edges with their labels, while inside self
// loops move by their first section only. Junction points move in both cases.
void shiftEdge(VazEdge& edge, double dx, double dy, bool firstSectionOnly, bool withLabels) {
    for (auto& section : edge.sections()) {
        section->setStartLocation(section->startX() + dx, section->startY() + dy);
        section->setEndLocation(section->endX() + dx, section->endY() + dy);
        for (VazBendPoint& bend : section->bendPoints()) bend.set(bend.x + dx, bend.y + dy);
        if (firstSectionOnly) break;
    }
    if (withLabels) {
        for (auto& label : edge.labels()) label->setLocation(label->x() + dx, label->y() + dy);
    }
    if (KVectorChain* junctions = edge.propertyPointer(CoreOptions::JUNCTION_POINTS)) junctions->offset(dx, dy);
}

}  // namespace

void RecursiveGraphLayoutEngine::layout(VazNode& layoutGraph, IVazProgressMonitor& progressMonitor) {
    layout(layoutGraph, nullptr, progressMonitor);
}

void RecursiveGraphLayoutEngine::layout(VazNode& graph, TestController* controller,
                                        IVazProgressMonitor& progressMonitor) {
    // The expected work covers the nodes below the graph and also the children of its ancestors,
    // if it is itself nested.
    progressMonitor.begin("Recursive Graph Layout", static_cast<float>(countNodesRecursively(graph, true)));
    // The walks over the whole tree stop once the monitor is cancelled, as
    // the algorithms do; the caller sees the cancellation on the monitor.
    CancellationScope scope(progressMonitor);
    try {
        // One walk for both: the resolver reads none of the options the
        // replacer rewrites (only whether a node is laid out, its algorithm
        // and whether it holds loops inside), and each rewrites only the
        // element it visits, so each element gets what two walks gave it.
        // A graph laid out before keeps the algorithms it was given then.
        DeprecatedLayoutOptionReplacer replacer;
        LayoutAlgorithmResolver resolver;
        std::vector<IGraphElementVisitor*> visitors{&replacer};
        if (!graph.containsProperty(CoreOptions::RESOLVED_ALGORITHM)) visitors.push_back(&resolver);
        VazUtil::applyVisitors(graph, visitors);
        // Loops listed away from their node's level join it for the run and
        // go back, also when the run fails.
        HierarchyCrossingEdges::LoopRelocation loops(graph);
        HierarchyCrossingEdges::assignLevels(graph);
        layoutRecursively(graph, controller, progressMonitor);
        // Edge sections are moved only after a complete run, and before the relocated loops return
        // to where they were listed.
        HierarchyCrossingEdges::moveSectionsToContainers(graph);
        loops.moveIntoListingFrames();
    } catch (const LayoutCanceled&) {
    }
    // Reached after success and after a cancellation; any other exception passes to the caller
    // before this line.
    progressMonitor.done();
}

// Returns the start node's own inside loops, which a surrounding run would have to shift. For a
// root with child A and leaf A1, the root and A are entered, A1 needs no run, then A finishes and
// the root last.
std::vector<VazEdge*> RecursiveGraphLayoutEngine::layoutRecursively(VazNode& start, TestController* controller,
                                                                    IVazProgressMonitor& monitor) {
    // The hierarchy is walked with an explicit stack: a deep tree must not
    // exhaust the call stack. A frame stands for one compound node whose
    // algorithm runs once the children it hands out are done.
    struct Frame {
        VazNode* node = nullptr;
        std::shared_ptr<LayoutAlgorithmData> algorithm;
        bool supportsLoops = false;
        bool topdown = false;
        // One run covers the included levels: the children are walked as a
        // queue, and only those laid out separately get frames of their own.
        bool included = false;
        // Loops inside this node, routed by its own run and then handed to the parent frame.
        std::vector<VazEdge*> ownLoops;
        // Loops handed up by finished children, which this node's run must not route again.
        std::vector<VazEdge*> childLoops;
        // Position in the node's child list, used only when the hierarchy is not included;
        // otherwise queue and head steer the walk.
        std::size_t nextChild = 0;
        std::vector<VazNode*> queue;
        std::size_t head = 0;
        // The child now being handled, set from the moment nextChild returns it until childDone
        // has run.
        VazNode* pending = nullptr;
    };
    std::vector<Frame> stack;
    // A cancellation stays: once seen, the clock is not asked again for every
    // node left to walk.
    bool canceled = false;
    auto isCanceled = [&] { return canceled || (canceled = monitor.isCanceled()); };

    // Pushes the node's frame; false when the node needs no run.
    auto enter = [&](VazNode& node) -> bool {
        if (isCanceled()) return false;
        if (node.getProperty(CoreOptions::NO_LAYOUT)) return false;
        bool hasChildren = !node.children().empty();
        std::vector<VazEdge*> ownLoops = gatherInsideSelfLoops(node);
        // A node without children still needs a run if loops are to be routed inside it; the check
        // further down then asks whether its algorithm can do that.
        if (!hasChildren && ownLoops.empty()) return false;
        std::shared_ptr<LayoutAlgorithmData> algorithm = resolvedAlgorithm(node);
        if (!algorithm) return false;
        bool supportsLoops = algorithm->supportsFeature(GraphFeature::insideSelfLoops);
        // Parents are entered before their children, so the parent's handling is already settled
        // when a child inherits it.
        evaluateHierarchyHandlingInheritance(node);
        if (!hasChildren && !supportsLoops) return false;
        Frame frame;
        frame.node = &node;
        frame.algorithm = algorithm;
        frame.supportsLoops = supportsLoops;
        frame.topdown = node.getProperty(CoreOptions::TOPDOWN_LAYOUT);
        frame.ownLoops = std::move(ownLoops);
        // Asking for included children is not enough: the algorithm must also support compound
        // graphs or clusters. Otherwise each child is handled on its own.
        if (hierarchyHandling(node) == HierarchyHandling::includeChildren &&
            (algorithm->supportsFeature(GraphFeature::compound) ||
             algorithm->supportsFeature(GraphFeature::clusters))) {
            if (frame.topdown) {
                throw VazError::runtimeError("Topdown layout cannot be used together with hierarchy handling.");
            }
            frame.included = true;
            for (auto& child : node.children()) frame.queue.push_back(child.get());
        } else if (frame.topdown) {
            // The topdown run happens on the way down, before any child is entered, because it
            // fixes the sizes the children have to fit into. finish() therefore does not run the
            // algorithm again.
            topdownStep(node, *algorithm, controller, monitor);
        }
        stack.push_back(std::move(frame));
        return true;
    };

    // The next child of the frame that gets a run of its own, or null.
    auto nextChild = [&](Frame& frame) -> VazNode* {
        if (!frame.included) {
            if (frame.nextChild < frame.node->children().size()) return frame.node->children()[frame.nextChild++].get();
            return nullptr;
        }
        // Breadth-first walk over the levels this run covers. With 200 queued children and none
        // added, index 100 is the first to reach half the size, so 101 entries are dropped and the
        // 99 left move to the front. The child is read before the erase, which shifts the
        // positions.
        while (frame.head < frame.queue.size()) {
            std::size_t index = frame.head++;
            VazNode* child = frame.queue[index];
            // Dropping the consumed prefix now and then keeps the walk linear.
            if (index >= 64 && index >= frame.queue.size() / 2) {
                frame.queue.erase(frame.queue.begin(), frame.queue.begin() + static_cast<std::ptrdiff_t>(index + 1));
                frame.head = 0;
            }
            evaluateHierarchyHandlingInheritance(*child);
            bool separate = hierarchyHandling(*child) == HierarchyHandling::separateChildren;
            // A child that names its own algorithm stays in the common run only if that algorithm
            // resolves to the same id as the frame's. An unresolved one makes it separate.
            if (!separate && child->containsProperty(CoreOptions::ALGORITHM)) {
                std::shared_ptr<LayoutAlgorithmData> own = resolvedAlgorithm(*child);
                separate = !own || own->id() != frame.algorithm->id();
            }
            if (separate) return child;
            // An included child gets no frame; its children join the queue and are judged by the
            // same tests.
            for (auto& grandchild : child->children()) frame.queue.push_back(grandchild.get());
        }
        return nullptr;
    };

    // A child's run is over: keep its loops for this node's run.
    auto childDone = [&](Frame& frame, std::vector<VazEdge*> loops) {
        frame.childLoops.insert(frame.childLoops.end(), loops.begin(), loops.end());
        if (frame.included) {
            // A child may have been split off only because its algorithm differs. Storing the
            // separate handling records that decision before this node's algorithm runs, and
            // countNodesWithHierarchy() stops at such children.
            frame.pending->setProperty(CoreOptions::HIERARCHY_HANDLING, HierarchyHandling::separateChildren);
        }
        // Also applied to a child that needed no run, and before this node finishes, so that a
        // bottom-up run comes after the scaling of its children.
        VazUtil::applyConfiguredNodeScaling(*frame.pending);
        frame.pending = nullptr;
    };

    // This node's own run, after all its children.
    auto finish = [&](Frame& frame) -> std::vector<VazEdge*> {
        if (isCanceled()) return {};
        // The children's algorithms routed these loops; this node's must leave them alone.
        for (VazEdge* edge : frame.childLoops) edge->setProperty(CoreOptions::NO_LAYOUT, true);
        // A topdown node has already been laid out by topdownStep() when it was entered.
        if (!frame.topdown) {
            executeAlgorithm(*frame.node, *frame.algorithm, controller,
                             monitor.subTask(static_cast<float>(frame.node->children().size())));
        }
        // Must follow the node's own run, since the shift uses the positions that run gave the
        // children.
        postProcessInsideSelfLoops(frame.childLoops);
        // Loops go up only if the algorithm could route them inside the node. Moving them out is
        // fine because the frame is popped right after.
        if (!frame.ownLoops.empty() && frame.supportsLoops) return std::move(frame.ownLoops);
        return {};
    };

    if (!enter(start)) return {};
    while (true) {
        // An index is used instead of a reference because enter() may push a frame and so
        // reallocate the stack.
        std::size_t top = stack.size() - 1;
        if (VazNode* child = nextChild(stack[top])) {
            stack[top].pending = child;
            // When enter() returns false nothing was pushed, so the child is closed at once and
            // the top frame is unchanged. Otherwise it is closed below, after its own frame has
            // finished.
            if (!enter(*child)) childDone(stack[top], {});
            continue;
        }
        std::vector<VazEdge*> loops = finish(stack[top]);
        stack.pop_back();
        if (stack.empty()) return loops;
        childDone(stack.back(), std::move(loops));
    }
}

// Sizes the children, runs the algorithm on the node, then fits node and content to each other
// according to the node type: a root takes the size of its content, while a hierarchical node
// keeps its size and gets a scale factor. The node's own size must be settled before the call,
// which holds because its parent was processed first.
void RecursiveGraphLayoutEngine::topdownStep(VazNode& node, const LayoutAlgorithmData& algorithm,
                                             TestController* controller, IVazProgressMonitor& monitor) {
    IVazProgressMonitor* topMonitor = monitor.subTask(1);
    if (topMonitor) topMonitor->begin("Topdown Layout", 1);
    auto log = [&](const std::string& text) {
        if (topMonitor) topMonitor->log(text);
    };
    std::optional<TopdownNodeTypes> nodeType = node.typedValue(CoreOptions::TOPDOWN_NODE_TYPE);
    if (!nodeType) throw VazError::runtimeError(identifierOf(node) + " has not been assigned a top-down node type.");

    if (*nodeType == TopdownNodeTypes::HIERARCHICAL_NODE || *nodeType == TopdownNodeTypes::ROOT_NODE) {
        for (auto& childRef : node.children()) {
            VazNode& child = *childRef;
            // A child without children of its own keeps the size it has.
            if (child.children().empty()) continue;
            VazPadding pad = child.getProperty(CoreOptions::PADDING);
            if (std::shared_ptr<LayoutAlgorithmData> childAlgorithm = resolvedAlgorithm(child)) {
                // The provider is fetched only to ask whether it can state the size it needs, and
                // goes back to the pool on both paths, also before the error is thrown.
                std::unique_ptr<AbstractLayoutProvider> provider = childAlgorithm->providerPool().fetch();
                auto* sized = dynamic_cast<ITopdownLayoutProvider*>(provider.get());
                if (sized) {
                    if (child.typedValue(CoreOptions::TOPDOWN_NODE_TYPE) == TopdownNodeTypes::HIERARCHICAL_NODE) {
                        childAlgorithm->providerPool().release(std::move(provider));
                        throw VazError::runtimeError("Topdown Layout Providers should only be used on parallel nodes.");
                    }
                    KVector size = sized->requiredSize(child);
                    // The estimate can enlarge a child but does not shrink it.
                    child.setDimensions(keepLarger(child.width(), size.x), keepLarger(child.height(), size.y));
                }
                childAlgorithm->providerPool().release(std::move(provider));
                if (sized) continue;
            }
            Value approximator = child.propertyValue(CoreOptions::TOPDOWN_SIZE_APPROXIMATOR);
            if (std::optional<KVector> size = TopdownSizeApproximators::sizeFromOption(approximator, child)) {
                child.setDimensions(keepLarger(child.width(), size->x + pad.left + pad.right),
                                    keepLarger(child.height(), size->y + pad.top + pad.bottom));
            } else {
                // Without an approximated size the height follows from the configured width and
                // aspect ratio. A width of 150 and a ratio of 1.5 give a height of 100; with a
                // padding of 12 on each side the child becomes at least 174 by 124.
                double w = child.getProperty(CoreOptions::TOPDOWN_HIERARCHICAL_NODE_WIDTH);
                double h = w / child.getProperty(CoreOptions::TOPDOWN_HIERARCHICAL_NODE_ASPECT_RATIO);
                child.setDimensions(keepLarger(child.width(), w + pad.left + pad.right),
                                    keepLarger(child.height(), h + pad.top + pad.bottom));
            }
        }
    }

    VazPadding pad = node.getProperty(CoreOptions::PADDING);
    // Either number goes negative when the paddings exceed the node's size; for a hierarchical
    // node that ends in an error further down.
    double availW = node.width() - (pad.left + pad.right);
    double availH = node.height() - (pad.top + pad.bottom);
    log("Available Child Area: (" + base::formatDouble(availW) + "|" + base::formatDouble(availH) + ")");
    // Set before the run so that the algorithm can aim for the shape of the area it has to fill.
    node.setProperty(CoreOptions::ASPECT_RATIO, availW / availH);
    executeAlgorithm(node, algorithm, controller, monitor.subTask(static_cast<float>(node.children().size())));

    // A root has no size imposed from above, so it takes that of its content plus paddings and
    // replaces its former size, whether that was larger or smaller.
    if (*nodeType == TopdownNodeTypes::ROOT_NODE) {
        VazUtil::computeChildAreaDimensions(node);
        node.setDimensions(node.getProperty(CoreOptions::CHILD_AREA_WIDTH) + pad.left + pad.right,
                           node.getProperty(CoreOptions::CHILD_AREA_HEIGHT) + pad.top + pad.bottom);
    }
    std::optional<std::string> algorithmName = node.typedValue(CoreOptions::ALGORITHM);
    log("Executed layout algorithm: " + algorithmName.value_or("<unknown>") + " on node " + identifierOf(node));

    if (*nodeType == TopdownNodeTypes::HIERARCHICAL_NODE) {
        if (availW < 0 || availH < 0) {
            throw VazError::runtimeError(
                "The size defined by the parent parallel node is too small for the space provided by the paddings "
                "of the child hierarchical node. " +
                identifierOf(node));
        }
        // An area already stored on the node is kept; it is computed from the children only when
        // neither dimension is present.
        if (!node.containsProperty(CoreOptions::CHILD_AREA_WIDTH) &&
            !node.containsProperty(CoreOptions::CHILD_AREA_HEIGHT)) {
            VazUtil::computeChildAreaDimensions(node);
        }
        double desiredW = node.getProperty(CoreOptions::CHILD_AREA_WIDTH);
        double desiredH = node.getProperty(CoreOptions::CHILD_AREA_HEIGHT);
        log("Desired Child Area: (" + base::formatDouble(desiredW) + "|" + base::formatDouble(desiredH) + ")");
        double scaleX = availW / desiredW;
        double scaleY = availH / desiredH;
        // The smaller ratio wins so that the content fits both ways, and the cap limits
        // enlargement. An area of 200 by 100 for content of 400 by 100 gives ratios 0.5 and 1, so
        // with a cap of 1 the scale is 0.5.
        double scale = std::min(scaleX, std::min(scaleY, node.getProperty(CoreOptions::TOPDOWN_SCALE_CAP)));
        node.setProperty(CoreOptions::TOPDOWN_SCALE_FACTOR, scale);
        log(identifierOf(node) + " -- Local Scale Factor (X|Y): (" + base::formatDouble(scaleX) + "|" +
            base::formatDouble(scaleY) + ")");
        ContentAlignmentSet alignment = node.getProperty(CoreOptions::CONTENT_ALIGNMENT);
        double shiftX = 0;
        // Only a direction with room to spare is aligned; left and top need no shift. Dividing by
        // the scale turns the free space into content units. In the example above, content 100
        // high shrinks to 50 in a height of 100; centring needs 25, which is 50 before scaling.
        if (scaleX > scale) {
            if (alignment.contains(ContentAlignment::hCenter)) {
                shiftX = (availW / 2 - desiredW * scale / 2) / scale;
            } else if (alignment.contains(ContentAlignment::hRight)) {
                shiftX = (availW - desiredW * scale) / scale;
            }
        }
        double shiftY = 0;
        if (scaleY > scale) {
            if (alignment.contains(ContentAlignment::vCenter)) {
                shiftY = (availH / 2 - desiredH * scale / 2) / scale;
            } else if (alignment.contains(ContentAlignment::vBottom)) {
                shiftY = (availH - desiredH * scale) / scale;
            }
        }
        // The content already starts after the padding, and scaling would shrink that gap too.
        // With a padding of 10 and a scale of 0.5 the shift is 20 - 10 = 10, so a child at 10
        // moves to 20 and lands at 10 once scaled.
        double dx = pad.left / scale - pad.left + shiftX;
        double dy = pad.top / scale - pad.top + shiftY;
        log("Shift: (" + base::formatDouble(dx) + "|" + base::formatDouble(dy) + ")");
        for (auto& child : node.children()) child->setLocation(child->x() + dx, child->y() + dy);
        // Edges contained in the node get the same shift, including all sections and labels, so
        // that they stay attached to the moved children.
        for (auto& edge : node.containedEdges()) shiftEdge(*edge, dx, dy, false, true);
    }
    if (topMonitor) topMonitor->done();
}

void RecursiveGraphLayoutEngine::executeAlgorithm(VazNode& node, const LayoutAlgorithmData& algorithm, TestController*,
                                                  IVazProgressMonitor* progressMonitor) {
    // No sub-monitor means no run: the node is left as it is, without an error.
    if (!progressMonitor) return;
    runProvider(algorithm, node, *progressMonitor);
}

void RecursiveGraphLayoutEngine::runProvider(const LayoutAlgorithmData& algorithm, VazNode& node,
                                             IVazProgressMonitor& monitor) {
    std::unique_ptr<AbstractLayoutProvider> provider = algorithm.providerPool().fetch();
    if (!provider) throw VazError::runtimeError("No layout provider for algorithm " + algorithm.id() + ".");
    // A provider that failed or was cancelled may hold broken state: it is
    // dropped, not given back. A cancelled run leaves the level as it was
    // (the write-back comes last); the caller sees the cancellation on the
    // monitor.
    CancellationScope scope(monitor);
    try {
        provider->layout(node, monitor);
    } catch (const LayoutCanceled&) {
        // This handler must come before the one for std::exception, so that a cancellation cannot
        // be turned into a layout error.
        return;
    } catch (const VazError&) {
        throw;
    } catch (const std::exception& e) {
        // Foreign exceptions are turned into a VazError with the same text, so callers see one
        // error type; a VazError passes through unchanged.
        throw VazError::runtimeError(e.what());
    } catch (...) {
        throw VazError::runtimeError("Layout algorithm " + algorithm.id() + " failed.");
    }
    // Reached only after a successful run; on every other path the unique_ptr destroys the
    // provider.
    algorithm.providerPool().release(std::move(provider));
}

// Counts descendants and not the node itself: a root with two children, one of which has three,
// gives 5. With countAncestors the direct children of each ancestor are added, but not their
// subtrees.
std::int64_t RecursiveGraphLayoutEngine::countNodesRecursively(const VazNode& node, bool countAncestors) {
    std::int64_t count = 0;
    std::vector<const VazNode*> pending{&node};
    while (!pending.empty()) {
        cancellationPoint();
        const VazNode* current = pending.back();
        pending.pop_back();
        count += static_cast<std::int64_t>(current->children().size());
        for (const auto& child : current->children()) {
            // Leaves were counted with their parent and would add nothing, so they are not queued.
            if (!child->children().empty()) pending.push_back(child.get());
        }
    }
    if (countAncestors) {
        for (const VazNode* ancestor = node.parent(); ancestor; ancestor = ancestor->parent()) {
            count += static_cast<std::int64_t>(ancestor->children().size());
        }
    }
    return count;
}

// Replaces "inherit" by the value stored on the direct parent, or by separate children if there is
// no parent or it stores none. It looks up one level only, so nodes have to be settled from the
// top down.
void RecursiveGraphLayoutEngine::evaluateHierarchyHandlingInheritance(VazNode& node) {
    if (hierarchyHandling(node) != HierarchyHandling::inherit) return;
    HierarchyHandling inherited = HierarchyHandling::separateChildren;
    if (const VazNode* parent = node.parent()) {
        inherited = parent->storedValue<HierarchyHandling>(CoreOptions::HIERARCHY_HANDLING)
                        .value_or(HierarchyHandling::separateChildren);
    }
    node.setProperty(CoreOptions::HIERARCHY_HANDLING, inherited);
}

// Counts the nodes one run covers when it includes its hierarchy. The search goes below a child
// only if the child is not marked as separate and both algorithms resolve to the same id. A child
// where it stops is still counted, but its content is not.
std::int64_t RecursiveGraphLayoutEngine::countNodesWithHierarchy(const VazNode& node) {
    std::int64_t count = 0;
    std::vector<const VazNode*> pending{&node};
    while (!pending.empty()) {
        const VazNode* current = pending.back();
        pending.pop_back();
        count += static_cast<std::int64_t>(current->children().size());
        std::shared_ptr<LayoutAlgorithmData> own = resolvedAlgorithm(*current);
        for (const auto& child : current->children()) {
            if (child->children().empty()) continue;
            if (child->containsProperty(CoreOptions::HIERARCHY_HANDLING) &&
                hierarchyHandling(*child) == HierarchyHandling::separateChildren) {
                continue;
            }
            std::shared_ptr<LayoutAlgorithmData> theirs = resolvedAlgorithm(*child);
            if (own && theirs && own->id() == theirs->id()) pending.push_back(child.get());
        }
    }
    return count;
}

// Two switches are needed: the node must activate inside loops, and each self loop must ask to be
// routed inside. Edges leaving through the node's ports are searched as well.
std::vector<VazEdge*> RecursiveGraphLayoutEngine::gatherInsideSelfLoops(const VazNode& node) {
    std::vector<VazEdge*> loops;
    if (!node.getProperty(CoreOptions::INSIDE_SELF_LOOPS_ACTIVATE)) return loops;
    for (VazEdge* edge : VazGraphUtil::outgoingEdgesWithPorts(node)) {
        if (edge->isSelfloop() && edge->getProperty(CoreOptions::INSIDE_SELF_LOOPS_YO)) loops.push_back(edge);
    }
    return loops;
}

void RecursiveGraphLayoutEngine::postProcessInsideSelfLoops(const std::vector<VazEdge*>& edges) {
    // The child's algorithm routed these loops relative to the child's
    // content; after the parent's run they follow the child's position.
    for (VazEdge* edge : edges) {
        // A loop without a source or without a routed section has nothing to shift.
        if (edge->sources().empty() || edge->sections().empty()) continue;
        VazNode* node = endNode(edge->sources().front());
        double dx = node ? node->x() : 0.0;
        double dy = node ? node->y() : 0.0;
        // Moves the first section and the junction points only; labels stay where they are. If no
        // node is found for the source, the offset is zero.
        shiftEdge(*edge, dx, dy, true, false);
    }
}

}  // namespace kavel
