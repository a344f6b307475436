/*
 * Sorts edges to the hierarchy level that has to route them, then brings the finished routes back
 * to the frame of the node listing each edge. assignLevels fills a list on each level's node,
 * levelEdges reads it during layout, and moveSectionsToContainers shifts the marked routes and
 * clears both properties, so it must run after positions are final. Self-loops take a separate
 * path: LoopRelocation changes the edge lists themselves for as long as it lives and restores them
 * in its destructor.
 */
#include "layout/engine/HierarchyCrossingEdges.h"

#include <algorithm>

#include "layout/core/Cancellation.h"
#include "layout/core/KVector.h"
#include "layout/engine/CoreOptions.h"
#include "layout/engine/VazGraph.h"
#include "layout/engine/VazGraphUtil.h"
#include "layout/engine/VazUtil.h"

namespace kavel {

const Property<Value> HierarchyCrossingEdges::LEVEL_EDGES("levelCrossingEdges");
// A plain pointer that keeps nothing alive: the frame node must exist until
// moveSectionsToContainers has read the mark.
const Property<Object*> HierarchyCrossingEdges::SECTION_FRAME("sectionFrame");

namespace {

// Derives from Object so that a node property can hold it. The edges are plain pointers, valid
// only while their containers keep them.
class EdgeList final : public Object {
public:
    std::vector<VazEdge*> edges;
};

// Every node of the tree below (and with) the graph, parents first.
template <class Visit>
void walkNodes(VazNode& graph, Visit visit) {
    // An explicit stack, so deep nesting does not use up the call stack.
    std::vector<VazNode*> pending{&graph};
    while (!pending.empty()) {
        cancellationPoint();
        VazNode* node = pending.back();
        pending.pop_back();
        visit(*node);
        // Pushed in reverse so the first child is popped first: with children A and B, all of A's
        // subtree is visited before B.
        for (auto it = node->children().rbegin(); it != node->children().rend(); ++it) pending.push_back(it->get());
    }
}

int depthOf(const VazNode* node) {
    int depth = 0;
    for (const VazNode* p = node->parent(); p; p = p->parent()) ++depth;
    return depth;
}

// An edge laid out by its container's own run: between two children, or
// between the container and one of its children.
bool isPlainEdgeOf(const VazNode& level, const VazEdge& edge, const VazNode& source, const VazNode& target) {
    // An edge listed elsewhere is not plain even if both ends are children here, because this
    // level's run would not find it in its own list.
    if (edge.containingNode() != &level) return false;
    bool sourceHere = &source == &level || source.parent() == &level;
    bool targetHere = &target == &level || target.parent() == &level;
    return sourceHere && targetHere;
}

// The node a loop runs around: both ends on it (or on its ports); null
// for any other edge, and for a loop drawn inside its node, which its
// node's own run lays out.
VazNode* loopNode(const VazEdge& edge) {
    if (edge.sources().size() != 1 || edge.targets().size() != 1) return nullptr;
    VazNode* source = endNode(edge.sources().front());
    if (!source || source != endNode(edge.targets().front())) return nullptr;
    const bool inside = source->getProperty(CoreOptions::INSIDE_SELF_LOOPS_ACTIVATE) &&
                        edge.getProperty(CoreOptions::INSIDE_SELF_LOOPS_YO);
    return inside ? nullptr : source;
}

}  // namespace

HierarchyCrossingEdges::LoopRelocation::LoopRelocation(VazNode& graph) {
    walkNodes(graph, [&](VazNode& node) {
        auto& edges = node.containedEdges();
        // Compacts the list in place, with kept as the next slot to fill. From [e0, loop, e2], e2
        // moves to slot 1 and the list is cut to two.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < edges.size(); ++i) {
            VazNode* loop = loopNode(*edges[i]);
            VazNode* parent = loop ? loop->parent() : nullptr;
            // A loop on the laid-out graph itself has its parent outside the graph, so it fails
            // this test and stays.
            const bool inGraph = parent && (parent == &graph || VazGraphUtil::hasAncestor(*parent, &graph));
            if (!inGraph || parent == &node) {
                edges[kept++] = std::move(edges[i]);
                continue;
            }
            // The index is the place in the list before compaction, which is what the destructor
            // needs.
            moved_.push_back({std::move(edges[i]), &node, i, parent});
        }
        edges.resize(kept);
    });
    // Appending waits until the walk is over, so no list grows while it is being compacted.
    for (const Moved& m : moved_) {
        m.edge->setContainingNode(m.laidOutBy);
        m.laidOutBy->containedEdges().push_back(m.edge);
    }
}

HierarchyCrossingEdges::LoopRelocation::~LoopRelocation() {
    // All borrowed entries leave first. A list may have both lent and received loops, and the
    // saved indexes do not count received ones.
    for (const Moved& m : moved_) {
        auto& edges = m.laidOutBy->containedEdges();
        auto it = std::find(edges.begin(), edges.end(), m.edge);
        if (it != edges.end()) edges.erase(it);
    }
    // In the order they were taken out, so each index is its old place.
    for (Moved& m : moved_) {
        auto& edges = m.listedBy->containedEdges();
        m.edge->setContainingNode(m.listedBy);
        // For [L1, L2, a] the list was cut to [a]; inserting at 0 and then at 1 rebuilds it. The
        // limit puts a loop at the end if the list has become shorter meanwhile.
        edges.insert(edges.begin() + static_cast<std::ptrdiff_t>(std::min(m.index, edges.size())), m.edge);
    }
}

// Call once, after positions are final and before destruction; a second call would shift the
// routes again.
void HierarchyCrossingEdges::LoopRelocation::moveIntoListingFrames() {
    for (const Moved& m : moved_) {
        KVector shift;
        VazUtil::toAbsolute(shift, m.laidOutBy);
        VazUtil::toRelative(shift, m.listedBy);
        VazUtil::translateEdge(*m.edge, shift.x, shift.y);
    }
}

VazNode* HierarchyCrossingEdges::levelOf(const VazEdge& edge) {
    if (edge.sources().empty() || edge.targets().empty()) return nullptr;
    VazNode* source = endNode(edge.sources().front());
    VazNode* target = endNode(edge.targets().front());
    if (!source || !target || source == target) return nullptr;
    VazNode* a = source;
    VazNode* b = target;
    int da = depthOf(a);
    int db = depthOf(b);
    // Bring both ends to the same depth: from depths 3 and 1, the first climbs two steps and the
    // second none.
    for (; da > db; --da) a = a->parent();
    for (; db > da; --db) b = b->parent();
    // One end holds the other: the edge runs from that node's border inward.
    if (a == b) return a;
    // Comparing parents stops the climb at two siblings. In separate trees both reach their roots
    // together, the parents are both null, and null is returned.
    while (a->parent() != b->parent()) {
        a = a->parent();
        b = b->parent();
    }
    return a->parent();
}

void HierarchyCrossingEdges::assignLevels(VazNode& graph) {
    // Lists left by an earlier run go first: a walk may add to a node it
    // has not reached yet.
    walkNodes(graph, [](VazNode& node) { node.storeProperty(LEVEL_EDGES, std::nullopt); });
    walkNodes(graph, [&graph](VazNode& node) {
        for (const auto& edge : node.containedEdges()) {
            VazNode* level = levelOf(*edge);
            // An edge may have its level above the laid-out graph, where this run routes nothing.
            if (!level || (level != &graph && !VazGraphUtil::hasAncestor(*level, &graph))) continue;
            VazNode* source = endNode(edge->sources().front());
            VazNode* target = endNode(edge->targets().front());
            if (isPlainEdgeOf(*level, *edge, *source, *target)) continue;
            auto* list = level->typedObjectValue<EdgeList>(LEVEL_EDGES);
            if (!list) {
                Ref<EdgeList> fresh = makeRef<EdgeList>();
                list = fresh.get();
                level->storeProperty(LEVEL_EDGES, Value::object(fresh));
            }
            list->edges.push_back(edge.get());
        }
    });
}

const std::vector<VazEdge*>& HierarchyCrossingEdges::levelEdges(const VazNode& node) {
    // Lets a node without a list return a valid reference. A reference to a real list ends when
    // assignLevels or moveSectionsToContainers drops that list.
    static const std::vector<VazEdge*> none;
    const auto* list = node.typedObjectValue<EdgeList>(LEVEL_EDGES);
    return list ? list->edges : none;
}

void HierarchyCrossingEdges::moveSectionsToContainers(VazNode& graph) {
    walkNodes(graph, [](VazNode& node) {
        node.storeProperty(LEVEL_EDGES, std::nullopt);
        for (const auto& edge : node.containedEdges()) {
            auto* frame = dynamic_cast<VazNode*>(edge->getProperty(SECTION_FRAME));
            if (!frame) continue;
            // Dropping the mark keeps a second call from shifting the route again.
            edge->storeProperty(SECTION_FRAME, std::nullopt);
            // Becomes the origin of the routing frame as seen from this node: with origins at (30,
            // 20) and (10, 5), the route moves by (20, 15).
            KVector shift;
            VazUtil::toAbsolute(shift, frame);
            VazUtil::toRelative(shift, &node);
            VazUtil::translateEdge(*edge, shift.x, shift.y);
        }
    });
}

}  // namespace kavel
