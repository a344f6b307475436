/*
 * Builds the layered graph of one VazNode from its children, ports, labels and edges. importGraph
 * makes the top graph, turns the node's own ports into dummy nodes when edges or labels call for
 * it, then imports either the direct children alone or, with includeChildren, a breadth-first walk
 * of the nested levels. Nodes and ports are recorded in nodeAndPortMap_ first, because the edges
 * that follow find their ends there. Findings gather as flags in GRAPH_PROPERTIES, read, extended
 * and written back. Model order, port sides and border offsets are also stored on the input
 * elements.
 */
#include "layout/layered/graph/VazGraphImporter.h"
#include "layout/core/Cancellation.h"

#include <algorithm>
#include <deque>
#include <string_view>
#include <unordered_set>

#include "layout/core/Errors.h"
#include "layout/engine/CoreOptions.h"
#include "layout/engine/HierarchyCrossingEdges.h"
#include "layout/engine/VazGraphUtil.h"
#include "layout/engine/VazUtil.h"
#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraphUtil.h"
#include "layout/layered/graph/LLabel.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel {

using layered::options::InternalProperties;
using layered::options::LabelManagementOptions;
using layered::options::LayeredOptions;
using GP = layered::options::GraphProperties;
using layered::options::PortType;

namespace {

constexpr std::string_view kLayeredAlgorithm = "org.kavel.vaz.layered";

// A graph, and a node that holds one, takes six values or more in its layout
// even without options of its own (each level of a deep nesting has both):
// room for six from the start saves growing the store four times, and a store
// that small has no index yet, so it costs no more than the grown one.
constexpr std::uint32_t kCompoundPropertyRoom = 6;

// Any other node takes its own values and three more: its origin, its port
// constraints (unless it has its own) and the constraints it came with,
// which the configurator records. Room for them from the start saves growing
// the store one value at a time (the store grows by one up to four anyway,
// so values added later find the same room).
std::uint32_t plainNodePropertyRoom(const VazNode& node) {
    const bool ownConstraints = node.containsProperty(LayeredOptions::PORT_CONSTRAINTS);
    // A node with four values and no port constraints gets room for 4 + 3 = 7. If one of the four
    // is its port constraints, that key is already counted, so 4 + 2 = 6 is enough.
    return static_cast<std::uint32_t>(node.propertyCount()) + (ownConstraints ? 2 : 3);
}

VazConnectableShape* firstSource(const VazEdge& edge) {
    // Fails loudly instead of returning null. importFlatEdges calls this before it looks at
    // NO_LAYOUT, so an edge without a source stops the import even when it is excluded from the
    // layout. Further sources are ignored here; checkEdgeValidity is what refuses hyperedges.
    if (edge.sources().empty()) throw VazError::runtimeError("Edges must have a source.");
    return edge.sources().front();
}

VazConnectableShape* firstTarget(const VazEdge& edge) {
    if (edge.targets().empty()) throw VazError::runtimeError("Edges must have a target.");
    return edge.targets().front();
}

// An end without a node stands for a node outside everything: no parent,
// no options, inside nothing.
const VazNode* parentOf(const VazNode* node) {
    return node ? node->parent() : nullptr;
}

bool flag(const IPropertyHolder* holder, const Property<bool>& key) {
    // A null holder counts as the flag being off, so callers can pass the node of an end that has
    // none.
    return holder && holder->getProperty(key);
}

// Whether the node lies strictly inside the candidate.
bool strictlyInside(const VazNode* node, const VazNode* candidate) {
    return node && candidate && VazGraphUtil::hasAncestor(*node, candidate);
}

bool isInsideSelfLoop(const VazEdge& edge, const VazNode* sourceNode) {
    // Three conditions have to meet: the node permits inside loops, the edge starts and ends at
    // one node, and the edge itself asks to run inside. The node comes first so that a missing
    // source ends the test early.
    return flag(sourceNode, LayeredOptions::INSIDE_SELF_LOOPS_ACTIVATE) && edge.isSelfloop() &&
           edge.getProperty(LayeredOptions::INSIDE_SELF_LOOPS_YO);
}

// Laid out by the layered algorithm: no algorithm stored, or a text that
// ends the layered algorithm's id (a stored value of another kind counts as
// the empty text).
bool usesLayeredAlgorithm(const VazNode& node) {
    if (!node.containsProperty(CoreOptions::ALGORITHM)) return true;
    Value value = node.propertyValue(CoreOptions::ALGORITHM);
    std::string_view text = value.isText() ? std::string_view(value.textValue()) : std::string_view();
    // The id must end with the text, not the other way round: "layered" and "vaz.layered" are
    // accepted, while "vaz" or a text longer than the id is refused.
    return kLayeredAlgorithm.ends_with(text);
}

bool isFreeConstraint(std::optional<PortConstraints> pc) {
    // A missing value, undefined and free are treated alike: in all three cases the ports may be
    // placed at will.
    return !pc || *pc == PortConstraints::undefined || *pc == PortConstraints::free;
}

EnumSet<GP> graphPropertiesOf(const LGraph& graph) {
    // Returns a copy. Flags added to it reach the graph only when the caller stores the set again,
    // and a copy kept across a call that adds flags of its own would overwrite them when stored.
    return graph.typedValue(InternalProperties::GRAPH_PROPERTIES).value_or(EnumSet<GP>());
}

// The point of a section, given in the coordinates of the edge's containing
// node, in those of another node.
KVector sectionPoint(double x, double y, const VazEdge& edge, const VazNode* into) {
    KVector point(x, y);
    // Goes up to absolute coordinates, then down into the other node. With the edge listed in a
    // node at (0, 0) and a target node at (10, 20) directly inside it, the point (15, 25) becomes
    // (5, 5). A null node on either side skips its loop, which leaves absolute coordinates.
    for (const VazNode* n = edge.containingNode(); n; n = n->parent()) point.add(n->x(), n->y());
    for (const VazNode* n = into; n; n = n->parent()) point.sub(n->x(), n->y());
    return point;
}

// On a node whose ports were fixed in place by the layout of its inside, a
// port made for an edge to the node itself would stay in the node's corner:
// its side is chosen by the edge's direction once the layers are known, its
// place then.
void leaveToTheLayoutIfFixed(LPort& port) {
    const LNode* node = port.getNode();
    // Ports of nodes with other constraints are left as createPort made them. The mark set below
    // is what placeLoopPortsOfFixedNodes later searches for; ports carrying it that belong to no
    // loop keep the mark and the undefined side.
    if (!node || node->typedValue(LayeredOptions::PORT_CONSTRAINTS) != PortConstraints::fixedPos) return;
    port.side() = PortSide::UNDEFINED;
    port.position().set(0, 0);
    port.setProperty(InternalProperties::PORT_OF_UNPORTED_EDGE, true);
}

bool isLoopPort(const LPort& port) {
    // One loop edge is enough, even if the port carries other edges. Both lists are searched
    // because a loop can leave through this port or arrive at it.
    for (const LEdge* edge : port.outgoingEdges()) {
        if (edge->targetNode() == port.getNode()) return true;
    }
    for (const LEdge* edge : port.incomingEdges()) {
        if (edge->sourceNode() == port.getNode()) return true;
    }
    return false;
}

// Loops made on a node whose ports are fixed in place go on one side across
// the flow, the one with fewer fixed ports, spread along it: on the sides
// where the flow enters and leaves they would run along the node's other
// lines there.
void placeLoopPortsOfFixedNodes(LGraph& graph) {
    // Runs after the edges are imported, since a loop port is recognized by its connected edges.
    // For a flow to the right or left the candidate sides are NORTH and SOUTH, for a flow down or
    // up WEST and EAST.
    const Direction direction = LGraphUtil::getDirection(graph);
    const bool vertical = direction == Direction::DOWN || direction == Direction::UP;
    const PortSide first = vertical ? PortSide::WEST : PortSide::NORTH;
    const PortSide second = vertical ? PortSide::EAST : PortSide::SOUTH;
    bool placed = false;
    for (LNode* node : graph.layerlessNodes()) {
        if (node->typedValue(LayeredOptions::PORT_CONSTRAINTS) != PortConstraints::fixedPos) continue;
        std::vector<LPort*> loopPorts;
        int onFirst = 0;
        int onSecond = 0;
        for (LPort* port : node->ports()) {
            // Ports made for edges without one do not count towards how full a side is, because
            // they have no real place yet. Those that belong to no loop are passed over
            // altogether.
            if (port->getProperty(InternalProperties::PORT_OF_UNPORTED_EDGE)) {
                if (isLoopPort(*port)) loopPorts.push_back(port);
            } else if (port->getSide() == first) {
                ++onFirst;
            } else if (port->getSide() == second) {
                ++onSecond;
            }
        }
        if (loopPorts.empty()) continue;
        // A tie goes to the first side: with one fixed port on each, the loops go to NORTH or
        // WEST; with two on the first and one on the second, to SOUTH or EAST.
        const PortSide side = onSecond < onFirst ? second : first;
        const KVector& size = node->size();
        // Dividing by one more than the number of ports keeps them off the corners: two ports on
        // the north side of a node 90 wide get a step of 1/3 and sit at x = 30 and x = 60.
        const double step = 1.0 / static_cast<double>(loopPorts.size() + 1);
        for (std::size_t i = 0; i < loopPorts.size(); ++i) {
            LPort* port = loopPorts[i];
            const double along = step * static_cast<double>(i + 1);
            switch (side) {
                case PortSide::WEST:
                    port->position().set(0, size.y * along);
                    break;
                case PortSide::EAST:
                    port->position().set(size.x, size.y * along);
                    break;
                case PortSide::NORTH:
                    port->position().set(size.x * along, 0);
                    break;
                default:
                    port->position().set(size.x * along, size.y);
                    break;
            }
            port->setSide(side);
            // The port now has a side and a place like the fixed ones, so the mark that left it
            // open is taken back.
            port->setProperty(InternalProperties::PORT_OF_UNPORTED_EDGE, false);
        }
        placed = true;
    }
    if (!placed) return;
    EnumSet<GP> props = graph.typedValue(InternalProperties::GRAPH_PROPERTIES).value_or(EnumSet<GP>());
    // The flag stands for ports on the sides across the flow, so it is raised for WEST and EAST
    // under a vertical flow too, matching the isAcrossDirection test in transformPort.
    props.add(GP::NORTH_SOUTH_PORTS);
    graph.setProperty(InternalProperties::GRAPH_PROPERTIES, props);
}

}  // namespace

// --- graph and nodes --------------------------------------------------------

LGraph* VazGraphImporter::newGraph() {
    // The first graph becomes root_, the shared pointer that importGraph returns. Later graphs are
    // created in the arena of root_ and passed on as raw pointers, so the top graph has to be made
    // before the nested ones.
    if (!root_) {
        root_ = LGraph::create();
        return root_.get();
    }
    return LGraph::create(root_->arena());
}

LGraphElement* VazGraphImporter::layeredElement(const VazGraphElement* element) const {
    // A node leads to its LNode. A port leads to an LPort, or to a dummy LNode if it belongs to
    // the imported top node, so callers must check the kind. The top node itself is not entered.
    return nodeAndPortMap_.find(element);
}

LNode* VazGraphImporter::representative(const VazNode* node) const {
    // The climb starts at the node itself, so a node that was imported represents itself. As the
    // top node has no entry of its own, an end that is outside the layout climbs past the root and
    // yields null.
    for (; node; node = node->parent()) {
        if (auto* lnode = exactCast<LNode>(layeredElement(node))) return lnode;
    }
    return nullptr;
}

LNode* VazGraphImporter::nestedGraphOwner(const VazNode* node) const {
    auto* lnode = exactCast<LNode>(layeredElement(node));
    // Null for the top node and for nodes without a nested graph; callers then fall back to the
    // top graph or skip the level.
    return lnode && lnode->getNestedGraph() ? lnode : nullptr;
}

std::shared_ptr<LGraph> VazGraphImporter::importGraph(VazNode& vazGraph) {
    // newGraph takes an empty root_ as the sign to start a new top graph; without the reset, a
    // second import would create its graph inside the arena of the previous one.
    root_.reset();
    LGraph* graph = createLGraph(vazGraph);

    // Sides are settled first because transformExternalPort reads them from the port. The graph
    // must exist by then, since its direction and port constraints decide the side.
    for (const auto& port : vazGraph.ports()) ensureDefinedPortSide(*graph, *port);

    EnumSet<GP> props = graphPropertiesOf(*graph);
    checkExternalPorts(vazGraph, props);
    if (props.contains(GP::EXTERNAL_PORTS)) {
        // Once one port calls for it, all ports of the node get a dummy. This happens before the
        // edges are imported, so that takePort in transformEdge finds the dummies in the map.
        for (const auto& port : vazGraph.ports()) transformExternalPort(vazGraph, *graph, *port);
    }
    if (shouldCalculateMinimumGraphSize(vazGraph)) calculateMinimumGraphSize(vazGraph, *graph);
    if (graph->getProperty(LayeredOptions::PARTITIONING_ACTIVATE)) props.add(GP::PARTITIONS);
    // Stored before the children are imported: transformNode and transformEdge read the set from
    // the graph and extend what they find there.
    graph->setProperty(InternalProperties::GRAPH_PROPERTIES, props);

    if (vazGraph.typedValue(LayeredOptions::HIERARCHY_HANDLING) == HierarchyHandling::includeChildren) {
        importHierarchicalGraph(vazGraph, *graph);
    } else {
        importFlatGraph(vazGraph, *graph);
    }
    return root_;
}

LGraph* VazGraphImporter::createLGraph(VazNode& node) {
    LGraph* graph = newGraph();
    graph->reserveProperties(kCompoundPropertyRoom);
    graph->copyProperties(node);

    // A direction stored as UNDEFINED is replaced by a concrete choice here, so that later steps,
    // such as choosing port sides, read the same one from the graph.
    if (graph->typedValue(LayeredOptions::DIRECTION) == Direction::UNDEFINED) {
        graph->setProperty(LayeredOptions::DIRECTION, LGraphUtil::getDirection(*graph));
    }

    if (!graph->containsProperty(LabelManagementOptions::LABEL_MANAGER)) {
        // A label manager set on the root applies to the graphs below it unless a node brings its
        // own. The value is copied in its stored form, without being unpacked.
        auto* root = dynamic_cast<const IPropertyHolder*>(VazObjectUtil::getRootContainer(&node));
        if (root) {
            Value manager = root->propertyValue(LabelManagementOptions::LABEL_MANAGER);
            if (manager.hasValue()) graph->storeProperty(LabelManagementOptions::LABEL_MANAGER, manager);
        }
    }

    // Set after copyProperties so that these two values replace whatever the node carried under
    // the same keys. The empty flag set gives each graph a fresh start.
    graph->setProperty(InternalProperties::ORIGIN, static_cast<Object*>(&node));
    graph->setProperty(InternalProperties::GRAPH_PROPERTIES, EnumSet<GP>());

    VazPadding padding = graph->typedValue(LayeredOptions::PADDING).value_or(VazPadding());
    // Adds to the padding the graph already has instead of replacing it; a node without a padding
    // value contributes a default one.
    graph->padding().add(padding);
    return graph;
}

bool VazGraphImporter::shouldCalculateMinimumGraphSize(const VazNode& node) const {
    auto constraints = node.typedValue(LayeredOptions::NODE_SIZE_CONSTRAINTS);
    // Both a missing value and an empty set mean that no minimum size is wanted.
    return constraints && !constraints->empty();
}

void VazGraphImporter::calculateMinimumGraphSize(VazNode& node, LGraph& /*graph*/) {
    // Computes no size: it changes undefined port constraints to free, on the input node and not
    // on the graph. It has to run before transformNode copies that node, which then hands free
    // instead of undefined on to the ports. A node without a parent stays as it is.
    if (node.parent() && node.typedValue(LayeredOptions::PORT_CONSTRAINTS) == PortConstraints::undefined) {
        node.setProperty(LayeredOptions::PORT_CONSTRAINTS, PortConstraints::free);
    }
}

bool VazGraphImporter::needsModelOrderBasedOnParent(const VazNode& node) const {
    using namespace layered::options;
    // Looks at the options of the node it is given, which the callers choose as the parent of the
    // elements to number. One option that relies on model order suffices, so the checks return at
    // the first hit; a missing value counts as not needing it.
    auto cycleBreaking = node.typedValue(LayeredOptions::CYCLE_BREAKING_STRATEGY);
    if (cycleBreaking && (*cycleBreaking == CycleBreakingStrategy::MODEL_ORDER ||
                          *cycleBreaking == CycleBreakingStrategy::GREEDY_MODEL_ORDER ||
                          *cycleBreaking == CycleBreakingStrategy::SCC_CONNECTIVITY ||
                          *cycleBreaking == CycleBreakingStrategy::SCC_NODE_TYPE ||
                          *cycleBreaking == CycleBreakingStrategy::DFS_NODE_ORDER ||
                          *cycleBreaking == CycleBreakingStrategy::BFS_NODE_ORDER)) {
        return true;
    }
    auto layering = node.typedValue(LayeredOptions::LAYERING_STRATEGY);
    if (layering == LayeringStrategy::BF_MODEL_ORDER || layering == LayeringStrategy::DF_MODEL_ORDER) return true;
    auto promotion = node.typedValue(LayeredOptions::LAYERING_NODE_PROMOTION_STRATEGY);
    if (promotion == NodePromotionStrategy::MODEL_ORDER_LEFT_TO_RIGHT ||
        promotion == NodePromotionStrategy::MODEL_ORDER_RIGHT_TO_LEFT) {
        return true;
    }
    auto ordering = node.typedValue(LayeredOptions::CONSIDER_MODEL_ORDER_STRATEGY);
    if (ordering && *ordering != OrderingStrategy::NONE) return true;
    if (node.typedValue(LayeredOptions::CROSSING_MINIMIZATION_FORCE_NODE_MODEL_ORDER) == true) return true;
    auto components = node.typedValue(LayeredOptions::CONSIDER_MODEL_ORDER_COMPONENTS);
    if (components && *components != ComponentOrderingStrategy::NONE) return true;
    auto nodeInfluence = node.typedValue(LayeredOptions::CONSIDER_MODEL_ORDER_CROSSING_COUNTER_NODE_INFLUENCE);
    // The influence is a weight, so zero means that model order plays no part, while a nonzero
    // value of either sign asks for the numbers.
    if (nodeInfluence && *nodeInfluence != 0) return true;
    auto portInfluence = node.typedValue(LayeredOptions::CONSIDER_MODEL_ORDER_CROSSING_COUNTER_PORT_INFLUENCE);
    return portInfluence && *portInfluence != 0;
}

bool VazGraphImporter::needsModelOrder(const VazNode& node) const {
    // The decision comes from the parent's options, but a single node can opt out. A node without
    // a parent is not numbered.
    return node.parent() && needsModelOrderBasedOnParent(*node.parent()) &&
           !node.getProperty(LayeredOptions::CONSIDER_MODEL_ORDER_NO_MODEL_ORDER);
}

bool VazGraphImporter::hasInsideSelfLoops(const VazNode& node) const {
    if (!node.getProperty(LayeredOptions::INSIDE_SELF_LOOPS_ACTIVATE)) return false;
    // Outgoing edges are enough, since a loop leaves the same node it enters; edges that start at
    // one of the node's ports are included.
    for (const VazEdge* edge : VazGraphUtil::outgoingEdgesWithPorts(node)) {
        if (edge->isSelfloop() && edge->getProperty(LayeredOptions::INSIDE_SELF_LOOPS_YO)) return true;
    }
    return false;
}

void VazGraphImporter::numberNode(VazNode& node) {
    // The number is written to the input node, so this must run before transformNode, whose
    // copyProperties carries it over to the LNode.
    node.setProperty(InternalProperties::MODEL_ORDER, nodeCounter_++);
    const auto& groupKey = LayeredOptions::CONSIDER_MODEL_ORDER_GROUP_MODEL_ORDER_CYCLE_BREAKING_ID;
    if (node.containsProperty(groupKey)) {
        int id = node.typedValue(groupKey).value_or(0);
        // Keeps distinct ids, because their number is stored as the group count: the ids 3, 3 and
        // 5 make two groups.
        if (std::find(groupIds_.begin(), groupIds_.end(), id) == groupIds_.end()) groupIds_.push_back(id);
    }
}

void VazGraphImporter::storeModelOrderCounts(LGraph& graph) {
    // The counter stands one above the highest number given: nodes numbered 0, 1 and 2 store 3. In
    // a hierarchical import the count spans the nested levels and is kept on the top graph.
    graph.setProperty(InternalProperties::MAX_MODEL_ORDER_NODES, nodeCounter_);
    graph.setProperty(InternalProperties::CB_NUM_MODEL_ORDER_GROUPS, static_cast<int>(groupIds_.size()));
}

void VazGraphImporter::importFlatGraph(VazNode& vazGraph, LGraph& graph) {
    // Tells transformEdge that ports it makes without a known point on a node with fixed ports may
    // be left open, to be placed later.
    flat_ = true;
    nodeCounter_ = 0;
    groupIds_.clear();
    // Room for every child from the start: a large graph would otherwise
    // grow these some twenty times. The table is only looked up.
    nodeAndPortMap_.reserve(nodeAndPortMap_.size() + vazGraph.children().size());
    graph.layerlessNodes().reserve(graph.layerlessNodes().size() + vazGraph.children().size());
    for (const auto& child : vazGraph.children()) {
        // Skipped before numbering, so the remaining children are numbered without gaps: of three
        // children with the second excluded, the others get 0 and 1. The hierarchical import
        // numbers first, and they get 0 and 2.
        if (child->getProperty(LayeredOptions::NO_LAYOUT)) continue;
        if (needsModelOrder(*child)) numberNode(*child);
        transformNode(*child, graph);
    }
    storeModelOrderCounts(graph);
    // transformEdge looks its ends up in the map, so the nodes must all be there by now; the loop
    // ports in turn can be placed only once their edges are attached.
    importFlatEdges(vazGraph, graph);
    placeLoopPortsOfFixedNodes(graph);
}

void VazGraphImporter::importHierarchicalGraph(VazNode& vazGraph, LGraph& graph) {
    nodeCounter_ = 0;
    groupIds_.clear();
    Direction topDirection = graph.typedValue(LayeredOptions::DIRECTION).value_or(Direction::UNDEFINED);

    std::deque<VazNode*> queue;
    for (const auto& child : vazGraph.children()) queue.push_back(child.get());
    // Breadth first, so that a parent is taken from the queue, and linked to its nested graph,
    // before its children ask nestedGraphOwner for the graph to join.
    while (!queue.empty()) {
        VazNode* node = queue.front();
        queue.pop_front();

        if (needsModelOrder(*node)) numberNode(*node);
        // Leaving here also keeps the node's children out of the queue, so the whole subtree stays
        // out of the layout.
        if (node->getProperty(LayeredOptions::NO_LAYOUT)) continue;

        bool hasChildren = !node->children().empty();
        bool insideSelfLoops = hasInsideSelfLoops(*node);
        bool includeChildren =
            node->typedValue(LayeredOptions::HIERARCHY_HANDLING) == HierarchyHandling::includeChildren;

        LGraph* nested = nullptr;
        // A node gets a nested graph only if it joins the common layout, uses this algorithm and
        // has content to lay out, be it children or loops running inside. Otherwise it is imported
        // as a single box, and edges to its descendants attach to that box.
        if (includeChildren && usesLayeredAlgorithm(*node) && (hasChildren || insideSelfLoops)) {
            nested = createLGraph(*node);
            auto direction = nested->typedValue(LayeredOptions::DIRECTION);
            if (!direction || *direction == Direction::UNDEFINED) {
                // Fallback for a nested graph that still has no direction after createLGraph: it
                // follows the top graph.
                nested->setProperty(LayeredOptions::DIRECTION, topDirection);
            }
            if (shouldCalculateMinimumGraphSize(*node)) {
                // Must precede transformNode below, which copies the side from each input port;
                // and it needs the nested graph, whose direction and constraints determine that
                // side.
                for (const auto& port : node->ports()) ensureDefinedPortSide(*nested, *port);
                calculateMinimumGraphSize(*node, *nested);
            }
        }

        LNode* owner = nestedGraphOwner(node->parent());
        // Children of the top node find no owner and go into the top graph.
        LNode* lnode = transformNode(*node, owner ? *owner->getNestedGraph() : graph);

        if (nested) {
            // Links both ways: the node finds its content, and the content finds the node. Until
            // this is done nestedGraphOwner does not recognize the node, so its children are
            // queued afterwards.
            lnode->setNestedGraph(nested);
            nested->setParentNode(lnode);
            for (const auto& child : node->children()) queue.push_back(child.get());
        }
    }
    storeModelOrderCounts(graph);
    importHierarchicalEdges(vazGraph, graph);
}

LNode* VazGraphImporter::transformNode(VazNode& node, LGraph& graph) {
    cancellationPoint();
    LNode* lnode = LNode::create(graph);
    lnode->reserveProperties(node.children().empty() ? plainNodePropertyRoom(node) : kCompoundPropertyRoom);
    lnode->copyProperties(node);
    lnode->setProperty(InternalProperties::ORIGIN, static_cast<Object*>(&node));
    lnode->size().set(node.width(), node.height());
    lnode->position().set(node.x(), node.y());
    graph.layerlessNodes().push_back(lnode);
    // From here on edges can find this node; the ports enter themselves in the same map as they
    // are transformed.
    nodeAndPortMap_[&node] = lnode;

    // Marked by the input node's content or option, even if no nested graph is made for it in this
    // run.
    if (!node.children().empty() || node.getProperty(LayeredOptions::INSIDE_SELF_LOOPS_ACTIVATE)) {
        lnode->setProperty(InternalProperties::COMPOUND_NODE, true);
    }

    EnumSet<GP> props = graphPropertiesOf(graph);

    auto constraints = lnode->typedValue(LayeredOptions::PORT_CONSTRAINTS);
    PortConstraints handedOn = PortConstraints::undefined;
    // The node becomes free, yet its ports are told undefined, so initializePort can tell an unset
    // constraint from an explicit free one. With fixedSide on the node, the ports receive
    // fixedSide and the graph is flagged NON_FREE_PORTS.
    if (!constraints || *constraints == PortConstraints::undefined) {
        lnode->setProperty(LayeredOptions::PORT_CONSTRAINTS, PortConstraints::free);
    } else {
        handedOn = *constraints;
        if (*constraints != PortConstraints::free) props.add(GP::NON_FREE_PORTS);
    }

    Direction direction = graph.typedValue(LayeredOptions::DIRECTION).value_or(Direction::UNDEFINED);
    if (direction == Direction::UNDEFINED) direction = Direction::RIGHT;

    bool numberPorts = needsModelOrder(node);
    int portCounter = 0;
    for (const auto& port : node.ports()) {
        // Numbered before the NO_LAYOUT test, so an excluded port uses up a number: with the
        // second of three excluded, the others carry 0 and 2. Writing to the input port first lets
        // transformPort copy the number.
        if (numberPorts) port->setProperty(InternalProperties::MODEL_ORDER, portCounter++);
        if (port->getProperty(LayeredOptions::NO_LAYOUT)) continue;
        transformPort(*port, *lnode, props, direction, handedOn);
    }

    for (const auto& label : node.labels()) {
        if (label->getProperty(LayeredOptions::NO_LAYOUT) || label->text().empty()) continue;
        lnode->labels().push_back(transformLabel(*label));
    }

    if (lnode->getProperty(LayeredOptions::COMMENT_BOX)) props.add(GP::COMMENTS);
    if (lnode->getProperty(LayeredOptions::HYPERNODE)) {
        props.add(GP::HYPERNODES).add(GP::HYPEREDGES);
        // Overrides the constraint the node came with, but only after its ports were initialized
        // with the original one. A NON_FREE_PORTS flag added above stays set.
        lnode->setProperty(LayeredOptions::PORT_CONSTRAINTS, PortConstraints::free);
    }

    // Stored last because transformPort adds flags to this local set by reference.
    graph.setProperty(InternalProperties::GRAPH_PROPERTIES, props);
    return lnode;
}

LLabel* VazGraphImporter::transformLabel(VazLabel& label) {
    // Created in the arena of the top graph, whichever graph the label ends up in, so root_ must
    // be set.
    LLabel* llabel = LLabel::create(root_->arena(), label.text());
    llabel->copyProperties(label);
    llabel->setProperty(InternalProperties::ORIGIN, static_cast<Object*>(&label));
    llabel->size().set(label.width(), label.height());
    llabel->position().set(label.x(), label.y());
    return llabel;
}

// --- ports --------------------------------------------------------------------

LPort* VazGraphImporter::transformPort(VazPort& port, LNode& node, EnumSet<GP>& graphProperties, Direction direction,
                                       PortConstraints portConstraints) {
    LPort* lport = LPort::create(node.arena());
    lport->copyProperties(port);
    lport->setSide(port.typedValue(LayeredOptions::PORT_SIDE).value_or(PortSide::UNDEFINED));
    lport->setProperty(InternalProperties::ORIGIN, static_cast<Object*>(&port));
    lport->setNode(&node);
    lport->size().set(port.width(), port.height());
    lport->position().set(port.x(), port.y());
    nodeAndPortMap_[&port] = lport;

    // True if some edge at the port leads into the node's content. All ends of an edge are
    // examined, not just the first, and an edge without ends does no harm here. Incoming edges are
    // searched only if the outgoing ones gave no answer.
    bool insideConnections = false;
    if (const VazNode* owner = port.parent()) {
        for (const VazEdge* edge : port.outgoingEdges()) {
            for (VazConnectableShape* target : edge->targets()) {
                if (strictlyInside(endNode(target), owner)) insideConnections = true;
            }
            if (insideConnections) break;
        }
        if (!insideConnections) {
            for (const VazEdge* edge : port.incomingEdges()) {
                for (VazConnectableShape* source : edge->sources()) {
                    if (strictlyInside(endNode(source), owner)) insideConnections = true;
                }
                if (insideConnections) break;
            }
        }
    }
    // A loop ends at the node itself, which does not lie strictly inside itself, so the tests
    // above miss it; a loop that asks to run inside needs this separate check.
    if (!insideConnections) {
        for (const VazEdge* edge : port.outgoingEdges()) {
            if (edge->isSelfloop() && edge->getProperty(LayeredOptions::INSIDE_SELF_LOOPS_YO)) {
                insideConnections = true;
                break;
            }
        }
    }
    lport->setProperty(InternalProperties::INSIDE_CONNECTIONS, insideConnections);

    LGraphUtil::initializePort(*lport, portConstraints, direction, port.typedValue(LayeredOptions::PORT_ANCHOR));

    for (const auto& label : port.labels()) {
        if (label->getProperty(LayeredOptions::NO_LAYOUT) || label->text().empty()) continue;
        lport->labels().push_back(transformLabel(*label));
    }

    // Reads the side back from the new port after initializePort has run, not from the input port,
    // whose side may be undefined.
    if (LGraphUtil::isAcrossDirection(direction, lport->getSide())) graphProperties.add(GP::NORTH_SOUTH_PORTS);
    return lport;
}

int VazGraphImporter::calculateNetFlow(VazPort& port) {
    const VazNode* graph = port.parent();
    // The sign tells how the flow crosses the node's border: positive when it leaves the node
    // here, negative when it enters. An edge from the port into the content counts as an input, an
    // edge from the content to the port as an output. One edge arriving from outside and two
    // running on inside give 0 - 3 = -3.
    if (!graph) return 0;
    bool insideSelfLoops = graph->getProperty(LayeredOptions::INSIDE_SELF_LOOPS_ACTIVATE);
    int inputs = 0;
    int outputs = 0;
    auto isInsideLoop = [&](const VazEdge& edge) {
        return insideSelfLoops && edge.getProperty(LayeredOptions::INSIDE_SELF_LOOPS_YO);
    };
    auto reachesInside = [&](const VazNode* node) { return node && (node == graph || strictlyInside(node, graph)); };
    for (const VazEdge* edge : port.outgoingEdges()) {
        // A loop has both ends at the same node, so its target cannot tell inside from outside;
        // the edge's own option decides. If it starts and ends at this very port, it is counted
        // once on each side and cancels out.
        if (edge->isSelfloop()) {
            (isInsideLoop(*edge) ? inputs : outputs)++;
        } else {
            (reachesInside(endNode(firstTarget(*edge))) ? inputs : outputs)++;
        }
    }
    for (const VazEdge* edge : port.incomingEdges()) {
        if (edge->isSelfloop()) {
            (isInsideLoop(*edge) ? outputs : inputs)++;
        } else {
            (reachesInside(endNode(firstSource(*edge))) ? outputs : inputs)++;
        }
    }
    return outputs - inputs;
}

void VazGraphImporter::ensureDefinedPortSide(LGraph& graph, VazPort& port) {
    auto stored = graph.typedValue(LayeredOptions::DIRECTION);
    Direction direction = stored && *stored != Direction::UNDEFINED ? *stored : Direction::RIGHT;
    PortSide outputSide = portSideFromDirection(direction);
    PortSide inputSide = opposed(outputSide);

    PortSide side = port.typedValue(LayeredOptions::PORT_SIDE).value_or(PortSide::UNDEFINED);
    // With free constraints the side follows the flow even if the port has one stored. For
    // direction RIGHT a net flow of 1 gives EAST, while 0 or less gives WEST. With stricter
    // constraints a stored side stays, and a missing one is derived from the port's position, then
    // from the direction.
    if (isFreeConstraint(graph.typedValue(LayeredOptions::PORT_CONSTRAINTS))) {
        side = calculateNetFlow(port) > 0 ? outputSide : inputSide;
    } else if (side == PortSide::UNDEFINED) {
        side = VazUtil::calcPortSide(port, direction);
        if (side == PortSide::UNDEFINED) side = outputSide;
    }
    port.setProperty(LayeredOptions::PORT_SIDE, side);
}

void VazGraphImporter::checkExternalPorts(VazNode& vazGraph, EnumSet<GP>& graphProperties) {
    bool insideSelfLoops = vazGraph.getProperty(LayeredOptions::INSIDE_SELF_LOOPS_ACTIVATE);
    auto placement = vazGraph.typedValue(LayeredOptions::PORT_LABELS_PLACEMENT);
    bool labelsInside = placement && placement->contains(PortLabelPlacement::inside);

    bool externalPorts = false;
    bool hyperedges = false;
    for (const auto& port : vazGraph.ports()) {
        // Counting stops at two, as nothing more depends on it: one edge into the content makes
        // the port external, and a second makes it a hyperedge junction.
        int counted = 0;
        auto count = [&](const VazEdge& edge) {
            // The same function serves both lists, so it first finds out at which end of the edge
            // the port is and then looks at the opposite end.
            bool isSource = std::find(edge.sources().begin(), edge.sources().end(), port.get()) != edge.sources().end();
            const VazNode* other = endNode(isSource ? firstTarget(edge) : firstSource(edge));
            bool inside =
                (insideSelfLoops && edge.isSelfloop() && edge.getProperty(LayeredOptions::INSIDE_SELF_LOOPS_YO)) ||
                (other && strictlyInside(other, &vazGraph));
            if (inside) ++counted;
        };
        for (const VazEdge* edge : port->incomingEdges()) {
            if (counted >= 2) break;
            count(*edge);
        }
        for (const VazEdge* edge : port->outgoingEdges()) {
            if (counted >= 2) break;
            count(*edge);
        }
        // A label to be placed inside the node takes up room in its content, so it calls for a
        // dummy even if no edge does.
        if (counted >= 1 || (labelsInside && !port->labels().empty())) externalPorts = true;
        if (counted >= 2) hyperedges = true;
    }
    if (externalPorts) graphProperties.add(GP::EXTERNAL_PORTS);
    if (hyperedges) graphProperties.add(GP::HYPEREDGES);
}

void VazGraphImporter::transformExternalPort(VazNode& vazGraph, LGraph& graph, VazPort& port) {
    // The dummy is positioned by the port's center: a port at (100, 40) measuring 10 by 10 gives
    // (105, 45).
    KVector position(port.x() + port.width() / 2, port.y() + port.height() / 2);
    int netFlow = calculateNetFlow(port);
    PortConstraints constraints =
        vazGraph.typedValue(LayeredOptions::PORT_CONSTRAINTS).value_or(PortConstraints::undefined);
    Direction direction = graph.typedValue(LayeredOptions::DIRECTION).value_or(Direction::RIGHT);

    PortSide side = port.typedValue(LayeredOptions::PORT_SIDE).value_or(PortSide::UNDEFINED);
    if (side == PortSide::UNDEFINED) {
        side = VazUtil::calcPortSide(port, direction);
        if (side == PortSide::UNDEFINED) side = portSideFromDirection(direction);
        port.setProperty(LayeredOptions::PORT_SIDE, side);
    }

    if (!port.containsProperty(LayeredOptions::PORT_BORDER_OFFSET)) {
        // A port at (0, 0) is taken as not placed, so its offset is 0 instead of one computed from
        // that corner. An offset the port already carries is kept.
        double offset = port.x() == 0 && port.y() == 0 ? 0.0 : VazUtil::calcPortOffset(port, side);
        port.setProperty(LayeredOptions::PORT_BORDER_OFFSET, offset);
    }

    KVector graphSize(vazGraph.width(), vazGraph.height());
    KVector portSize(port.width(), port.height());
    LNode* dummy = LGraphUtil::createExternalPortDummy(port, constraints, side, netFlow, graphSize, position, portSize,
                                                       direction, graph);
    dummy->setProperty(InternalProperties::ORIGIN, static_cast<Object*>(&port));
    LPort* dummyPort = dummy->ports().front();
    dummyPort->setConnectedToExternalNodes(isConnectedToExternalNodes(port));
    dummy->setProperty(LayeredOptions::PORT_LABELS_PLACEMENT, PortLabelPlacementSet{PortLabelPlacement::outside});

    auto placement = vazGraph.typedValue(LayeredOptions::PORT_LABELS_PLACEMENT).value_or(PortLabelPlacementSet());
    bool inside = placement.contains(PortLabelPlacement::inside);
    bool outside = placement.contains(PortLabelPlacement::outside);
    bool acrossVertical = side == PortSide::NORTH || side == PortSide::SOUTH;
    bool acrossHorizontal = side == PortSide::EAST || side == PortSide::WEST;
    for (const auto& label : port.labels()) {
        if (label->getProperty(LayeredOptions::NO_LAYOUT) || label->text().empty()) continue;
        LLabel* llabel = transformLabel(*label);
        dummyPort->labels().push_back(llabel);
        // A label placed inside keeps its full size, so the layout leaves room for it. This test
        // comes first and therefore wins if both inside and outside are set.
        if (inside) continue;
        if (outside) {
            // Outside the node the label needs no room in the content, so its extent perpendicular
            // to the border is dropped. The extent along the border stays and still keeps
            // neighboring ports apart.
            if (acrossVertical) llabel->size().y = 0;
            if (acrossHorizontal) llabel->size().x = 0;
        } else {
            // Only the part of the label that overlaps the port counts.
            if (acrossVertical) {
                // The label's y is relative to the port. For a port 10 high, a label at 6 with
                // height 12 gives min(10, 18) - 6 = 4; one starting at 15 would give -5 and is
                // held at 0.
                llabel->size().y =
                    std::max(0.0, std::min(port.height(), label->y() + label->height()) - std::max(0.0, label->y()));
            }
            if (acrossHorizontal) {
                llabel->size().x =
                    std::max(0.0, std::min(port.width(), label->x() + label->width()) - std::max(0.0, label->x()));
            }
        }
    }

    // The spacings around the port's labels come from the node enclosing the laid-out one; the top
    // of the tree has none, and then the dummy is left without values of its own.
    if (const VazNode* parent = vazGraph.parent()) {
        dummy->setProperty(LayeredOptions::SPACING_LABEL_PORT_HORIZONTAL,
                           parent->getProperty(LayeredOptions::SPACING_LABEL_PORT_HORIZONTAL));
        dummy->setProperty(LayeredOptions::SPACING_LABEL_PORT_VERTICAL,
                           parent->getProperty(LayeredOptions::SPACING_LABEL_PORT_VERTICAL));
        dummy->setProperty(LayeredOptions::SPACING_LABEL_LABEL,
                           parent->getProperty(LayeredOptions::SPACING_LABEL_LABEL));
    }

    graph.layerlessNodes().push_back(dummy);
    // The port maps to a node here, not to an LPort as in transformPort; takePort relies on that
    // difference and goes on to the dummy's single port.
    nodeAndPortMap_[&port] = dummy;
}

LPort* VazGraphImporter::borderPort(VazNode& vazGraph, LGraph& graph, int netFlow) {
    // A border port makes sense only in the graph built from this very node. In any other graph
    // the answer is null, and the caller goes on to look for a representative.
    if (graph.typedObjectValue<Object>(InternalProperties::ORIGIN) != &vazGraph) return nullptr;
    MapPropertyHolder settings;
    Direction direction = graph.typedValue(LayeredOptions::DIRECTION).value_or(Direction::RIGHT);
    // An empty holder takes the place of the input port, and side and position stay undefined, so
    // the flow's sign and the direction are what createExternalPortDummy has to go by. Each call
    // adds another dummy, which is not entered in the map.
    LNode* dummy = LGraphUtil::createExternalPortDummy(settings, PortConstraints::undefined, PortSide::UNDEFINED,
                                                       netFlow, KVector(vazGraph.width(), vazGraph.height()), KVector(),
                                                       KVector(), direction, graph);
    dummy->setProperty(LayeredOptions::PORT_LABELS_PLACEMENT, PortLabelPlacementSet{PortLabelPlacement::outside});
    graph.layerlessNodes().push_back(dummy);
    EnumSet<GP> props = graphPropertiesOf(graph);
    props.add(GP::EXTERNAL_PORTS);
    // Written to the graph at once: transformEdge reads the set only after this call and so keeps
    // the flag.
    graph.setProperty(InternalProperties::GRAPH_PROPERTIES, props);
    return dummy->ports().front();
}

bool VazGraphImporter::isConnectedToExternalNodes(VazPort& port) {
    const VazNode* node = port.parent();
    if (!node) return false;
    for (const VazEdge* edge : port.outgoingEdges()) {
        // An edge to the node itself counts as external, since a node is not strictly inside
        // itself; so does an end without a node.
        if (!strictlyInside(endNode(firstTarget(*edge)), node)) return true;
    }
    for (const VazEdge* edge : port.incomingEdges()) {
        if (!strictlyInside(endNode(firstSource(*edge)), node)) return true;
    }
    return false;
}

// --- edges --------------------------------------------------------------------

void VazGraphImporter::checkEdgeValidity(const VazEdge& edge) const {
    // The ends are checked first so that the callers can use front() on both lists once this
    // returns.
    if (edge.sources().empty()) throw VazError::runtimeError("Edges must have a source.");
    if (edge.targets().empty()) throw VazError::runtimeError("Edges must have a target.");
    if (edge.isHyperedge()) throw VazError::runtimeError("Hyperedges are not supported.");
}

void VazGraphImporter::importFlatEdges(VazNode& vazGraph, LGraph& graph) {
    bool numberEdges = needsModelOrderBasedOnParent(vazGraph);
    int edgeCounter = 0;
    for (const auto& edge : vazGraph.containedEdges()) {
        // Numbered before the filters, so skipped edges leave gaps, and on the input edge, so that
        // transformEdge copies the number. The second loop continues the same count.
        if (numberEdges) edge->setProperty(InternalProperties::MODEL_ORDER, edgeCounter++);
        const VazNode* sourceNode = endNode(firstSource(*edge));
        const VazNode* targetNode = endNode(firstTarget(*edge));
        if (edge->getProperty(LayeredOptions::NO_LAYOUT) || isInsideSelfLoop(*edge, sourceNode)) continue;
        bool sourceInside = parentOf(sourceNode) == &vazGraph;
        bool targetInside = parentOf(targetNode) == &vazGraph;
        // Accepts an edge between two children, or between a child and the node itself. Edges
        // whose ends lie deeper fail this test and are left to levelEdges below.
        if ((sourceInside && targetInside) || (sourceInside && targetNode == &vazGraph) ||
            (sourceNode == &vazGraph && targetInside)) {
            transformEdge(*edge, &vazGraph, graph);
        }
    }

    // Edges of this level listed elsewhere or reaching deeper: they run
    // between the children that hold their ends.
    for (VazEdge* edge : HierarchyCrossingEdges::levelEdges(vazGraph)) {
        if (numberEdges) edge->setProperty(InternalProperties::MODEL_ORDER, edgeCounter++);
        if (edge->getProperty(LayeredOptions::NO_LAYOUT)) continue;
        transformEdge(*edge, &vazGraph, graph);
    }

    // Inside self-loops of this node are kept by its parent.
    if (VazNode* parent = vazGraph.parent()) {
        if (!vazGraph.getProperty(LayeredOptions::INSIDE_SELF_LOOPS_ACTIVATE)) return;
        for (const auto& edge : parent->containedEdges()) {
            // The loops are listed in the parent, but their content is this node's, so they are
            // transformed into this graph with this node as the reference for coordinates.
            if (edge->isSelfloop() && endNode(edge->sources().front()) == &vazGraph &&
                edge->getProperty(LayeredOptions::INSIDE_SELF_LOOPS_YO)) {
                transformEdge(*edge, &vazGraph, graph);
            }
        }
    }
}

void VazGraphImporter::importHierarchicalEdges(VazNode& vazGraph, LGraph& graph) {
    bool numberEdges = needsModelOrderBasedOnParent(vazGraph);
    int edgeCounter = 0;
    std::deque<VazNode*> queue{&vazGraph};
    std::vector<VazNode*> walked;
    while (!queue.empty()) {
        VazNode* current = queue.front();
        queue.pop_front();
        walked.push_back(current);
        for (const auto& edge : current->containedEdges()) {
            // Runs before the NO_LAYOUT test, so a malformed or hyper edge stops the import even
            // if it is excluded from the layout.
            checkEdgeValidity(*edge);
            if (numberEdges) edge->setProperty(InternalProperties::MODEL_ORDER, edgeCounter++);
            VazNode* sourceNode = endNode(edge->sources().front());
            VazNode* targetNode = endNode(edge->targets().front());
            if (edge->getProperty(LayeredOptions::NO_LAYOUT) || flag(sourceNode, LayeredOptions::NO_LAYOUT) ||
                flag(targetNode, LayeredOptions::NO_LAYOUT)) {
                continue;
            }

            // An edge is usually laid out at the level that lists it. If one end encloses the
            // other, it runs within the enclosing node: an edge from A to its child C, listed
            // beside A, goes into A's nested graph. Without such a graph it goes into the top
            // graph.
            VazNode* receiver = current;
            if (isInsideSelfLoop(*edge, sourceNode) || strictlyInside(targetNode, sourceNode)) {
                receiver = sourceNode;
            } else if (strictlyInside(sourceNode, targetNode)) {
                receiver = targetNode;
            }
            LNode* owner = nestedGraphOwner(receiver);
            LEdge* ledge = transformEdge(*edge, receiver, owner ? *owner->getNestedGraph() : graph);
            // transformEdge returns an edge even if it could not attach it, so no null check is
            // needed here.
            ledge->setProperty(InternalProperties::COORDINATE_SYSTEM_ORIGIN,
                               findCoordinateSystemOrigin(*edge, vazGraph, graph));
        }
        // Descends by the same options that gave nodes their nested graphs; edges listed in a
        // level that is not descended into are not visited by this loop.
        if (current->typedValue(LayeredOptions::HIERARCHY_HANDLING) == HierarchyHandling::includeChildren) {
            for (const auto& child : current->children()) {
                if (child->typedValue(LayeredOptions::HIERARCHY_HANDLING) == HierarchyHandling::includeChildren &&
                    usesLayeredAlgorithm(*child)) {
                    queue.push_back(child.get());
                }
            }
        }
    }

    // Edges of these levels listed outside them: each joins its level's graph.
    std::unordered_set<const VazNode*> listed(walked.begin(), walked.end());
    for (VazNode* level : walked) {
        LNode* owner = nestedGraphOwner(level);
        LGraph& receiver = owner ? *owner->getNestedGraph() : graph;
        // A level without a nested graph has no graph of its own to receive edges; only the top
        // node may do without an owner.
        if (level != &vazGraph && !owner) continue;
        for (VazEdge* edge : HierarchyCrossingEdges::levelEdges(*level)) {
            // Edges contained in a walked level went through the first loop already and would
            // otherwise be added twice.
            if (listed.contains(edge->containingNode())) continue;
            if (numberEdges) edge->setProperty(InternalProperties::MODEL_ORDER, edgeCounter++);
            if (edge->getProperty(LayeredOptions::NO_LAYOUT)) continue;
            transformEdge(*edge, level, receiver);
        }
    }
}

LEdge* VazGraphImporter::transformEdge(VazEdge& edge, VazNode* vazParent, LGraph& graph) {
    cancellationPoint();
    checkEdgeValidity(edge);
    VazConnectableShape* sourceShape = edge.sources().front();
    VazConnectableShape* targetShape = edge.targets().front();
    VazNode* sourceNode = endNode(sourceShape);
    VazNode* targetNode = endNode(targetShape);
    const VazEdgeSection* section = edge.sections().empty() ? nullptr : edge.sections().front().get();

    auto* sourceL = exactCast<LNode>(layeredElement(sourceNode));
    auto* targetL = exactCast<LNode>(layeredElement(targetNode));
    LPort* sourcePort = nullptr;
    LPort* targetPort = nullptr;
    auto takePort = [this](VazConnectableShape* shape, LNode*& node, LPort*& port) {
        // For an end on a node nothing changes. For a port that was not imported, such as one
        // marked NO_LAYOUT, port stays null and the edge attaches to the node through a port made
        // below. For an external port the dummy takes the place of the node.
        if (!vazCast<VazPort>(shape)) return;
        LGraphElement* element = layeredElement(shape);
        if (auto* lport = exactCast<LPort>(element)) {
            port = lport;
        } else if (auto* dummy = exactCast<LNode>(element)) {
            node = dummy;
            port = dummy->ports().empty() ? nullptr : dummy->ports().front();
        }
    };
    takePort(sourceShape, sourceL, sourcePort);
    takePort(targetShape, targetL, targetPort);

    // An end on the laid-out node itself rather than on one of its ports: the
    // edge runs from the node's border into its content, from a port of its
    // own (without, such an edge under separate layouts got no route).
    // A loop of the node stays as it was.
    const bool intoContent = sourceNode != targetNode;
    if (intoContent && !sourceL && sourceNode == vazParent && !vazCast<VazPort>(sourceShape)) {
        // The flow passes -1 for a source and 1 for a target, in the terms of calculateNetFlow: an
        // edge starting at the border brings flow into the content, one ending there takes it out.
        sourcePort = borderPort(*vazParent, graph, -1);
        if (sourcePort) sourceL = sourcePort->getNode();
    }
    if (intoContent && !targetL && targetNode == vazParent && !vazCast<VazPort>(targetShape)) {
        targetPort = borderPort(*vazParent, graph, 1);
        if (targetPort) targetL = targetPort->getNode();
    }

    // An end that is not part of this layout is stood in for by the nearest
    // enclosing node that is; the route is extended to the end itself when
    // it is written back.
    const bool sourceStandIn = !sourceL;
    const bool targetStandIn = !targetL;
    if (sourceStandIn) sourceL = representative(sourceNode);
    if (targetStandIn) targetL = representative(targetNode);
    // The edge returned here has neither source, target nor origin, so it takes no part in the
    // layout while callers still get a valid pointer.
    if (!sourceL || !targetL) return LEdge::create(graph.arena());
    // Both ends inside one node of this layout: that node's own run routes it.
    if ((sourceStandIn || targetStandIn) && sourceL == targetL) return LEdge::create(graph.arena());

    LEdge* ledge = LEdge::create(graph.arena());
    ledge->copyProperties(edge);
    ledge->setProperty(InternalProperties::ORIGIN, static_cast<Object*>(&edge));
    // Junction points copied from the input belong to its previous route, so they are cleared
    // before the new one is made.
    ledge->setProperty(LayeredOptions::JUNCTION_POINTS, std::nullopt);

    EnumSet<GP> props = graphPropertiesOf(graph);
    if (sourceL == targetL) props.add(GP::SELF_LOOPS);

    if (!sourcePort) {
        PortType type = PortType::OUTPUT;
        std::optional<KVector> endPoint;
        // An earlier route fixes the port's place only if the node restricts its ports and is the
        // real end; otherwise createPort gets no point and is free to choose.
        if (section && !sourceStandIn && !isFreeConstraint(sourceL->typedValue(LayeredOptions::PORT_CONSTRAINTS))) {
            endPoint = sectionPoint(section->startX(), section->startY(), edge, vazParent);
            if (strictlyInside(targetNode, sourceNode)) {
                // Seen from the node's content, an edge to a descendant enters at the border. If
                // vazParent is the source node, the point is relative to its corner, so the node's
                // position is added: (0, 20) on a node at (100, 50) becomes (100, 70).
                type = PortType::INPUT;
                endPoint->add(sourceL->position());
            }
        }
        sourcePort = LGraphUtil::createPort(*sourceL, endPoint, type, graph);
        if (flat_ && !endPoint) leaveToTheLayoutIfFixed(*sourcePort);
    }
    if (!targetPort) {
        std::optional<KVector> endPoint;
        if (section && !targetStandIn && !isFreeConstraint(targetL->typedValue(LayeredOptions::PORT_CONSTRAINTS))) {
            endPoint = sectionPoint(section->endX(), section->endY(), edge, vazParent);
        }
        // The target may live in another graph than the one receiving the edge, and its port is
        // made by that graph's settings; graph is the fallback for a node that has none.
        LGraph* targetGraph = targetL->graphField() ? targetL->graphField() : &graph;
        targetPort = LGraphUtil::createPort(*targetL, endPoint, PortType::INPUT, *targetGraph);
        if (flat_ && !endPoint) leaveToTheLayoutIfFixed(*targetPort);
    }

    ledge->setSource(sourcePort);
    ledge->setTarget(targetPort);

    // Checked after the edge is attached, so the lists include it: a count of 2 means that another
    // edge already shares the port.
    if (sourcePort->incomingEdges().size() > 1 || sourcePort->outgoingEdges().size() > 1 ||
        targetPort->incomingEdges().size() > 1 || targetPort->outgoingEdges().size() > 1) {
        props.add(GP::HYPEREDGES);
    }

    for (const auto& label : edge.labels()) {
        if (label->getProperty(LayeredOptions::NO_LAYOUT) || label->text().empty()) continue;
        LLabel* llabel = transformLabel(*label);
        ledge->labels().push_back(llabel);
        // Anything but head or tail, a missing value included, becomes center and is stored, so
        // later steps find an explicit placement on the label.
        auto placement = llabel->typedValue(LayeredOptions::EDGE_LABELS_PLACEMENT);
        if (placement == EdgeLabelPlacement::head || placement == EdgeLabelPlacement::tail) {
            props.add(GP::END_LABELS);
        } else {
            props.add(GP::CENTER_LABELS);
            llabel->setProperty(LayeredOptions::EDGE_LABELS_PLACEMENT, EdgeLabelPlacement::center);
        }
    }

    // Port creation above may have added flags of its own: keep them. An
    // edge listed above the graph that holds its ends is laid out there:
    // that graph needs the flags (its labels, loops) too.
    graph.setProperty(InternalProperties::GRAPH_PROPERTIES, graphPropertiesOf(graph).addAll(props));
    for (LGraph* holder : {sourceL->graphField(), targetL->graphField()}) {
        if (holder && holder != &graph) {
            holder->setProperty(InternalProperties::GRAPH_PROPERTIES, graphPropertiesOf(*holder).addAll(props));
        }
    }

    // The old bend points matter only to the interactive strategies, which follow the earlier
    // drawing; otherwise they are not kept.
    if (section && !section->bendPoints().empty() &&
        (graph.typedValue(LayeredOptions::CROSSING_MINIMIZATION_STRATEGY) ==
             layered::options::CrossingMinimizationStrategy::INTERACTIVE ||
         graph.typedValue(LayeredOptions::NODE_PLACEMENT_STRATEGY) ==
             layered::options::NodePlacementStrategy::INTERACTIVE)) {
        ledge->setProperty(InternalProperties::ORIGINAL_BENDPOINTS,
                           makeRef<KVectorChain>(VazUtil::createVectorChain(*section)));
    }
    return ledge;
}

LGraph* VazGraphImporter::findCoordinateSystemOrigin(const VazEdge& edge, const VazNode& topVazGraph,
                                                     LGraph& topGraph) const {
    const VazNode* sourceNode = endNode(firstSource(edge));
    const VazNode* targetNode = endNode(firstTarget(edge));
    // Null means that no particular graph is named. This is so for ends with a common parent and
    // for an edge running into its own source's content. Otherwise the graph of the node listing
    // the edge is given, or null if that node has no nested graph.
    if (parentOf(sourceNode) == parentOf(targetNode)) return nullptr;
    if (strictlyInside(targetNode, sourceNode)) return nullptr;
    const VazNode* container = edge.containingNode();
    if (container == &topVazGraph) return &topGraph;
    auto* lnode = exactCast<LNode>(layeredElement(container));
    return lnode ? lnode->getNestedGraph() : nullptr;
}

// --- VazObjectUtil ------------------------------------------------------------

bool VazObjectUtil::isAncestor(const Object* ancestor, const Object* object) {
    const auto* ancestorNode = exactCast<VazNode>(ancestor);
    const auto* node = exactCast<VazNode>(object);
    // Null and objects that are not nodes give false. A node counts as its own ancestor here,
    // unlike in strictlyInside.
    if (!ancestorNode || !node) return false;
    for (; node; node = node->parent()) {
        if (node == ancestorNode) return true;
    }
    return false;
}

const Object* VazObjectUtil::getRootContainer(const Object* object) {
    const auto* node = exactCast<VazNode>(object);
    // An object that is not a node, null included, comes back unchanged, so the caller must still
    // check what it received.
    if (!node) return object;
    return node->root();
}

}  // namespace kavel
