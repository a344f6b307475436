/*
 * Splits edges that cross the border of a compound node into pieces that each lie in one graph.
 * The walk goes from the innermost graphs outwards: a nested graph hands its open crossings to the
 * graph around it as ExternalPort records, which are joined there to a node, to a sibling crossing
 * or to the next border. The original edges keep both ends during the walk because its decisions
 * read them; afterwards labels move to the pieces, the originals are detached, and ports and
 * dummies are linked. The resulting map from originals to pieces is stored on the graph. The
 * working members serve one run at a time.
 */
#include "layout/layered/hierarchy/CompoundGraphPreprocessor.h"

#include <algorithm>
#include <cmath>

#include "layout/layered/graph/GraphMarks.h"
#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LGraphUtil.h"
#include "layout/layered/graph/LLabel.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/hierarchy/CrossHierarchyEdgeComparator.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel {

using layered::options::GraphProperties;
using layered::options::InternalProperties;
using layered::options::LayeredOptions;
using PortType = layered::options::PortType;

namespace {

EnumSet<GraphProperties> graphPropertiesOf(const LGraph& graph) {
    return graph.typedValue(InternalProperties::GRAPH_PROPERTIES).value_or(EnumSet<GraphProperties>());
}

// The getter returns a copy of the set, so the extended set has to be stored back; a graph without
// the property starts from an empty set.
void addGraphProperty(LGraph& graph, GraphProperties property) {
    graph.setProperty(InternalProperties::GRAPH_PROPERTIES, graphPropertiesOf(graph).add(property));
}

// Looks only at a value stored on the holder itself; an unset constraint counts as free.
PortConstraints portConstraintsOf(const IPropertyHolder& holder) {
    return holder.storedValue<PortConstraints>(LayeredOptions::PORT_CONSTRAINTS).value_or(PortConstraints::free);
}

// Null when the dummy's origin is unset or is something other than a port.
LPort* originPort(const LNode& dummy) {
    return dynamic_cast<LPort*>(dummy.getProperty(InternalProperties::ORIGIN));
}

// Both switches are needed: the node must allow inside self loops and the edge must ask for one.
bool isInsideSelfLoop(const LEdge& edge, const LNode& node) {
    return edge.isSelfLoop() && node.getProperty(LayeredOptions::INSIDE_SELF_LOOPS_ACTIVATE) &&
           edge.getProperty(LayeredOptions::INSIDE_SELF_LOOPS_YO);
}

// The side a new border port of a compound node takes: where edges enter
// (INPUT) or leave (OUTPUT) a graph laid out in the direction.
PortSide borderPortSide(Direction direction, PortType type) {
    // An undefined type or direction leaves the side open. Otherwise, in a direction whose out
    // side is east, an OUTPUT port gets east and an INPUT port gets west.
    if (type == PortType::UNDEFINED || direction == Direction::UNDEFINED) return PortSide::UNDEFINED;
    PortSide out = portSideFromDirection(direction);
    return type == PortType::OUTPUT ? out : opposed(out);
}

}  // namespace

// --- the run ------------------------------------------------------------------

void CompoundGraphPreprocessor::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("Compound graph preprocessor", 1);
    crossHierarchyMap_ = makeRef<CrossHierarchyMap>();
    processLevel(graph, nullptr);
    // This has to follow the walk: it clears the ends of the original edges, which processLevel
    // reads to find out where an edge leads.
    handOverLabelsAndDetachOriginals(graph);
    linkPortsAndDummies();
    // The property keeps the map alive after the run; reset then gives this object a fresh map
    // instead of clearing the stored one.
    graph.setProperty(InternalProperties::CROSS_HIERARCHY_MAP, Value::object(crossHierarchyMap_));
    reset();
    monitor.finishTask();
}

void CompoundGraphPreprocessor::reset() {
    // The stored map keeps its contents; the next run starts a new one.
    crossHierarchyMap_ = makeRef<CrossHierarchyMap>();
    // These containers hold raw pointers into the graph just processed, or, in portsByEdge_, into
    // externalPorts_, which owns the records. They are emptied together so that the next run
    // cannot look up a port, dummy or crossing of this one.
    dummyNodeMap_.clear();
    portToNodeEntries_.clear();
    externalPorts_.clear();
    portsByEdge_.clear();
    indexedPorts_ = nullptr;
}

// Each record has its own allocation, so the plain pointers kept in port lists and in portsByEdge_
// stay valid while externalPorts_ grows. The records live until reset.
CompoundGraphPreprocessor::ExternalPort* CompoundGraphPreprocessor::newExternalPort() {
    externalPorts_.push_back(std::make_unique<ExternalPort>());
    return externalPorts_.back().get();
}

// Gives a piece the properties of the original but not its junction points, which describe the
// uncut edge. The piece comes back unconnected and unregistered; the caller sets both ends and
// calls registerSegment.
LEdge* CompoundGraphPreprocessor::newSegmentEdge(LEdge* original) const {
    LEdge* segment = LEdge::create(original->arena());
    segment->copyProperties(*original);
    segment->setProperty(LayeredOptions::JUNCTION_POINTS, std::nullopt);
    return segment;
}

// Files the piece under its original, with the graph it lies in and the kind of crossing. One
// piece can be filed under several originals when addBorderSegment merges edges.
void CompoundGraphPreprocessor::registerSegment(LEdge* original, LEdge* segment, LGraph& graph, PortType type) {
    crossHierarchyMap_->add(original, CrossHierarchyEdge{segment, &graph, type});
}

std::vector<CompoundGraphPreprocessor::ExternalPort*> CompoundGraphPreprocessor::processLevel(LGraph& graph,
                                                                                              LNode* parentNode) {
    // One frame per graph being processed; a nested graph's frame is done
    // before the frame of the graph that holds its node goes on.
    // A graph's node list is read in place, up to the length it had when its
    // frame began: nodes are listed in a graph only when its own frame ends
    // (its created port dummies) or when it is a nested graph whose frame
    // ended (the dummies of its compound node's ports), never while its
    // frame walks its nodes; a copy of the list per graph cost an allocation
    // per level of a deep nesting.
    struct Frame {
        // The graph whose nodes this frame walks, and below it the compound node that contains it,
        // which is null for the outermost graph.
        LGraph* graph;
        LNode* parentNode;
        std::size_t end;
        std::size_t next = 0;
        // Crossings exported by the nested graphs finished so far; they are connected once all
        // nodes of this graph have been visited.
        std::vector<ExternalPort*> containedPorts;
    };
    std::vector<Frame> stack;
    stack.push_back(Frame{&graph, parentNode, graph.layerlessNodes().size(), 0, {}});
    // A nesting that loops back on itself is entered once.
    GraphMarks entered(graph);

    while (true) {
        Frame& frame = stack.back();
        if (frame.next < frame.end) {
            LNode* node = frame.graph->layerlessNodes()[frame.next++];
            LGraph* nested = node->getNestedGraph();
            if (nested && entered.mark(*nested)) {
                // The push may move the frames in memory, so the reference taken above is dead
                // after it; the loop goes back and fetches the top frame again.
                stack.push_back(Frame{nested, node, nested->layerlessNodes().size(), 0, {}});
            }
            continue;
        }

        std::vector<ExternalPort*> exportedPorts;
        connectInnerExternalPorts(*frame.graph, frame.parentNode, frame.containedPorts, exportedPorts);
        if (frame.parentNode) exportOuterEdges(*frame.graph, *frame.parentNode, exportedPorts);
        // The outermost graph has no border to cross, so with a null parent node the returned list
        // is empty.
        if (stack.size() == 1) return exportedPorts;

        // Both pointers are copied out before the pop destroys the frame they are read from.
        LGraph* nested = frame.graph;
        LNode* node = frame.parentNode;
        stack.pop_back();
        Frame& outer = stack.back();
        outer.containedPorts.insert(outer.containedPorts.end(), exportedPorts.begin(), exportedPorts.end());
        // Self loops come first because they may set EXTERNAL_PORTS, which the next check reads. A
        // nested graph whose only crossing is an inside self loop thus still gets dummies for the
        // other ports of its node.
        routeInsideSelfLoops(*nested, *node);
        if (graphPropertiesOf(*nested).contains(GraphProperties::EXTERNAL_PORTS)) {
            addPortDummiesOfCompoundNode(*node, *nested);
        }
    }
}

// Lists the dummies of new crossings in the graph and passes on those that continue outwards.
// Several crossings can share one dummy, since edges ending at the same port of the parent node
// reuse it, so the set keeps a dummy from being listed twice. Each exported crossing is still
// passed on.
void CompoundGraphPreprocessor::listCreatedPorts(LGraph& graph, const std::vector<ExternalPort*>& createdPorts,
                                                 std::vector<ExternalPort*>& exportedPorts) {
    if (createdPorts.empty()) return;
    ElementSet<LNode> listed(graph.layerlessNodes().begin(), graph.layerlessNodes().end());
    for (ExternalPort* port : createdPorts) {
        if (listed.insert(port->dummyNode).second) graph.layerlessNodes().push_back(port->dummyNode);
        if (port->exported) exportedPorts.push_back(port);
    }
}

// Continues the crossings that came out of this graph's compound nodes by one level. For each
// original edge the far end decides: a node of this graph gets a piece straight to it, a node
// inside another compound node here needs a link between two borders, and a node outside the
// parent node needs a piece to the parent's border.
void CompoundGraphPreprocessor::connectInnerExternalPorts(LGraph& graph, LNode* parentNode,
                                                          const std::vector<ExternalPort*>& containedPorts,
                                                          std::vector<ExternalPort*>& exportedPorts) {
    std::vector<ExternalPort*> createdPorts;
    indexedPorts_ = nullptr;  // another level's list may have had this address
    for (ExternalPort* x : containedPorts) {
        // Reset for each crossing, so only edges that leave through the same inner port can be
        // merged into one piece.
        ExternalPort* currentPort = nullptr;
        const bool output = x->type == PortType::OUTPUT;
        const PortType type = output ? PortType::OUTPUT : PortType::INPUT;
        const std::vector<LEdge*> edges = x->origEdges;
        for (LEdge* edge : edges) {
            LPort* far = output ? edge->getTarget() : edge->getSource();
            LNode* farNode = far ? far->getNode() : nullptr;
            if (!farNode) continue;
            if (farNode->getGraph() == &graph) {
                // The dummyPort of a crossing sits on the compound node in this graph, so the
                // piece runs between two nodes of the same graph. For an INPUT crossing the far
                // end is the source, hence the swapped ends.
                LEdge* segment = newSegmentEdge(edge);
                segment->setSource(output ? x->dummyPort : far);
                segment->setTarget(output ? far : x->dummyPort);
                registerSegment(edge, segment, graph, x->type);
            } else if (!parentNode || LGraphUtil::isDescendant(farNode, parentNode)) {
                // The OUTPUT crossing at the edge's other end makes the link.
                if (output) connectSiblingExternalPorts(graph, *x, containedPorts, edge);
            } else {
                ExternalPort* port = addBorderSegment(graph, *parentNode, edge, x->dummyPort, type, currentPort);
                // Getting the current port back means the edge was merged into it and it is
                // already in the list. Only an exported port may take further edges, as one that
                // ends at the parent node has no way on.
                if (port != currentPort) createdPorts.push_back(port);
                if (port->exported) currentPort = port;
            }
        }
    }
    listCreatedPorts(graph, createdPorts, exportedPorts);
}

// Links two compound nodes of the same graph. For an edge from a in A to b in B, A's frame exports
// an OUTPUT crossing and B's an INPUT crossing of the same edge; here the first looks up the
// second and a piece from A's border to B's border is made. Without a second crossing nothing is
// added.
void CompoundGraphPreprocessor::connectSiblingExternalPorts(LGraph& graph, ExternalPort& port,
                                                            const std::vector<ExternalPort*>& containedPorts,
                                                            LEdge* edge) {
    // The crossings of each edge, in the list's order, looked up instead of
    // searched: a level with many crossing edges stays linear.
    if (indexedPorts_ != &containedPorts || indexedCount_ != containedPorts.size()) {
        portsByEdge_.clear();
        for (ExternalPort* other : containedPorts) {
            for (LEdge* original : other->origEdges) portsByEdge_[original].push_back(other);
        }
        indexedPorts_ = &containedPorts;
        indexedCount_ = containedPorts.size();
    }
    auto found = portsByEdge_.find(edge);
    if (found == portsByEdge_.end()) return;
    for (ExternalPort* other : found->second) {
        if (other == &port) continue;
        LEdge* segment = newSegmentEdge(edge);
        segment->setSource(port.dummyPort);
        segment->setTarget(other->dummyPort);
        registerSegment(edge, segment, graph, port.type);
        return;
    }
}

// Starts the crossings of edges attached directly to this graph's nodes and leading out of the
// parent node. Edges that stay inside are skipped, including those into deeper graphs, which those
// graphs have already exported themselves.
void CompoundGraphPreprocessor::exportOuterEdges(LGraph& graph, LNode& parentNode,
                                                 std::vector<ExternalPort*>& exportedPorts) {
    std::vector<ExternalPort*> createdPorts;
    auto track = [&](ExternalPort* port, ExternalPort*& currentPort) {
        if (port != currentPort) createdPorts.push_back(port);
        if (port->exported) currentPort = port;
    };
    // The created dummies are listed only at the end: the list is read in
    // place (every level of a nesting comes here).
    const std::size_t nodeCount = graph.layerlessNodes().size();
    for (std::size_t i = 0; i < nodeCount; ++i) {
        LNode* node = graph.layerlessNodes()[i];
        const std::vector<LPort*> ports = node->ports();
        for (LPort* port : ports) {
            ExternalPort* currentPort = nullptr;
            // A copy is needed: addBorderSegment attaches the new piece to this very port, so the
            // live list grows during the loop. The incoming edges below are copied for the same
            // reason.
            const std::vector<LEdge*> outgoing = port->outgoingEdges();
            for (LEdge* edge : outgoing) {
                if (!edge->getSource() || !edge->getTarget()) continue;
                LNode* target = edge->targetNode();
                if (target && LGraphUtil::isDescendant(target, &parentNode)) continue;
                track(addBorderSegment(graph, parentNode, edge, edge->getSource(), PortType::OUTPUT, currentPort),
                      currentPort);
            }
            // Cleared between the two loops so that an incoming edge is never merged into an
            // outgoing piece.
            currentPort = nullptr;
            const std::vector<LEdge*> incoming = port->incomingEdges();
            for (LEdge* edge : incoming) {
                if (!edge->getSource() || !edge->getTarget()) continue;
                LNode* source = edge->sourceNode();
                if (source && LGraphUtil::isDescendant(source, &parentNode)) continue;
                track(addBorderSegment(graph, parentNode, edge, edge->getTarget(), PortType::INPUT, currentPort),
                      currentPort);
            }
        }
    }
    listCreatedPorts(graph, createdPorts, exportedPorts);
}

// Makes the piece between an inner port and a dummy on the graph's border, or merges the edge into
// the piece of currentPort. The return value tells which: currentPort itself after a merge,
// otherwise a new record that the caller must list.
CompoundGraphPreprocessor::ExternalPort* CompoundGraphPreprocessor::addBorderSegment(LGraph& graph, LNode& parentNode,
                                                                                     LEdge* edge, LPort* innerPort,
                                                                                     PortType portType,
                                                                                     ExternalPort* currentPort) {
    const bool merge = graph.storedValue<bool>(LayeredOptions::MERGE_HIERARCHY_EDGES).value_or(false);

    LPort* outerPort = nullptr;
    if (portType == PortType::INPUT) outerPort = edge->getSource();
    if (portType == PortType::OUTPUT) outerPort = edge->getTarget();
    // Kept only when the edge ends at the parent node itself; then the crossing uses that existing
    // port instead of a new one.
    if (outerPort && outerPort->getNode() != &parentNode) outerPort = nullptr;

    // Edges to the parent's own ports are not merged, because they must reach that particular
    // port.
    if (currentPort && merge && !outerPort) {
        currentPort->origEdges.push_back(edge);
        // The shared piece takes the larger thickness, with 1 for an unset one: merging edges of
        // 1, 3 and 2 gives 3.
        double a = currentPort->newEdge->typedValue(LayeredOptions::EDGE_THICKNESS).value_or(1.0);
        double b = edge->typedValue(LayeredOptions::EDGE_THICKNESS).value_or(1.0);
        currentPort->newEdge->setProperty(LayeredOptions::EDGE_THICKNESS, a <= b ? b : a);
        registerSegment(edge, currentPort->newEdge, graph, portType);
        return currentPort;
    }

    // An existing port dictates the side. Otherwise a parent with fixed sides gets west for
    // incoming and east for outgoing edges, and any other parent leaves the side undefined.
    PortSide side = PortSide::UNDEFINED;
    if (outerPort) {
        side = outerPort->getSide();
    } else if (isSideFixed(portConstraintsOf(parentNode))) {
        side = portType == PortType::INPUT ? PortSide::WEST : PortSide::EAST;
    }
    LNode* dummy = borderDummyForSegment(graph, parentNode, portType, side, edge);

    // A parent node that is in no graph has no level around it to continue in. The dummy is still
    // made and listed, but the record is not exported, its edge stays unconnected and no piece is
    // registered.
    if (!parentNode.getGraph()) {
        if (currentPort) return currentPort;
        ExternalPort* port = newExternalPort();
        port->origEdges = {edge};
        port->newEdge = LEdge::create(graph.arena());
        port->dummyNode = dummy;
        port->dummyPort = LPort::create(graph.arena());
        port->type = portType;
        port->exported = false;
        return port;
    }

    LEdge* segment = newSegmentEdge(edge);
    LPort* dummyPort = dummy->ports().front();
    if (portType == PortType::INPUT) {
        segment->setSource(dummyPort);
        segment->setTarget(innerPort);
    } else {
        segment->setSource(innerPort);
        segment->setTarget(dummyPort);
    }

    // The record carries the port on the parent node, not the dummy's own port used above. The
    // next level outwards attaches its piece to it, so inner and outer piece meet at the same
    // border port from both sides.
    LPort* borderPort = originPort(*dummy);
    ExternalPort* port = newExternalPort();
    port->origEdges = {edge};
    port->newEdge = segment;
    port->dummyNode = dummy;
    port->dummyPort = borderPort ? borderPort : LPort::create(graph.arena());
    port->type = portType;
    // An edge that ends at the parent node is complete here; any other one is passed on to the
    // surrounding graph.
    port->exported = outerPort == nullptr;
    registerSegment(edge, segment, graph, portType);
    return port;
}

// Distributes each original's labels over its sorted pieces and then cuts the original loose. For
// pieces of types OUTPUT, OUTPUT, INPUT a tail label goes to index 0, a center label to index 1,
// just before the first INPUT, and a head label to index 2.
void CompoundGraphPreprocessor::handOverLabelsAndDetachOriginals(LGraph& graph) {
    CrossHierarchyEdgeComparator comparator(graph);
    for (const auto& [original, pieces] : crossHierarchyMap_->entries()) {
        if (!original->labels().empty()) {
            const std::vector<CrossHierarchyEdge> sorted = comparator.sorted(pieces);
            // An entry comes into being only when a piece is added, so the list is not empty and
            // the subtraction cannot wrap around.
            const std::size_t last = sorted.size() - 1;
            std::optional<std::size_t> firstInput;
            for (std::size_t i = 0; i < sorted.size() && !firstInput; ++i) {
                if (sorted[i].type == PortType::INPUT) firstInput = i;
            }

            std::vector<LLabel*> kept;
            for (LLabel* label : original->labels()) {
                auto placement = label->typedValue(LayeredOptions::EDGE_LABELS_PLACEMENT);
                if (!placement) {
                    // A label without a placement value stays on the original edge.
                    kept.push_back(label);
                    continue;
                }
                // The last piece also takes center labels when no piece is of type INPUT.
                std::size_t k = last;
                if (*placement == EdgeLabelPlacement::tail) {
                    k = 0;
                } else if (*placement == EdgeLabelPlacement::center && firstInput) {
                    k = *firstInput == 0 ? 0 : *firstInput - 1;
                }
                LEdge* segment = sorted[k].newEdge;
                segment->labels().push_back(label);
                LNode* sourceNode = segment->sourceNode();
                if (LGraph* sourceGraph = sourceNode ? sourceNode->getGraph() : nullptr) {
                    sourceGraph->setProperty(InternalProperties::GRAPH_PROPERTIES,
                                             graphPropertiesOf(*sourceGraph)
                                                 .add(GraphProperties::END_LABELS)
                                                 .add(GraphProperties::CENTER_LABELS));
                }
                // Records where the label came from, since it now hangs on a piece and could not
                // be told from that piece's own labels.
                label->setProperty(InternalProperties::ORIGINAL_LABEL_EDGE, original);
            }
            original->labels() = std::move(kept);
        }
        original->setSource(nullptr);
        original->setTarget(nullptr);
    }
}

// --- external-port dummies -------------------------------------------------------

void CompoundGraphPreprocessor::recordPortDummy(LPort* port, LNode* dummy) {
    dummyNodeMap_[port] = dummy;
    portToNodeEntries_.emplace_back(port, dummy);
}

// Finds or makes the dummy that stands for a border port inside the graph. A port of the parent
// node at which the edge ends gets one dummy for all its edges. An edge going further out gets a
// new dummy together with a new port on the parent node.
LNode* CompoundGraphPreprocessor::borderDummyForSegment(LGraph& graph, LNode& parentNode, PortType portType,
                                                        PortSide side, LEdge* edge) {
    LPort* outerPort = portType == PortType::INPUT ? edge->getSource() : edge->getTarget();
    Direction direction = LGraphUtil::getDirection(graph);
    PortConstraints constraints = portConstraintsOf(parentNode);

    LNode* dummy = nullptr;
    if (outerPort && outerPort->getNode() == &parentNode) {
        auto found = dummyNodeMap_.find(outerPort);
        if (found != dummyNodeMap_.end()) {
            dummy = found->second;
        } else {
            dummy = LGraphUtil::createExternalPortDummy(*outerPort, constraints, side, borderPortNetFlow(*outerPort),
                                                        parentNode.size(), outerPort->position(), outerPort->size(),
                                                        direction, graph);
            dummy->setProperty(InternalProperties::ORIGIN, static_cast<Object*>(outerPort));
            recordPortDummy(outerPort, dummy);
        }
    } else {
        MapPropertyHolder holder = borderOffsetHolder(graph);
        dummy = LGraphUtil::createExternalPortDummy(holder, constraints, side, portType == PortType::INPUT ? -1 : 1,
                                                    parentNode.size(), KVector(), KVector(), direction, graph);
        LPort* borderPort = addParentBorderPort(*dummy, parentNode, portType);
        dummy->setProperty(InternalProperties::ORIGIN, static_cast<Object*>(borderPort));
        // Recording the new port as well lets portDummyInside find this dummy later instead of
        // making a second one for the same port.
        recordPortDummy(borderPort, dummy);
    }

    addGraphProperty(graph, GraphProperties::EXTERNAL_PORTS);
    auto own = graph.storedValue<PortConstraints>(LayeredOptions::PORT_CONSTRAINTS);
    // Constraints that fix at least the side are reduced to fixedSide; everything else, including
    // an unset value, becomes free.
    graph.setProperty(LayeredOptions::PORT_CONSTRAINTS,
                      own && isSideFixed(*own) ? PortConstraints::fixedSide : PortConstraints::free);
    return dummy;
}

// Outgoing minus incoming edges, seen from outside the node. An edge between the port and a node
// directly inside counts the other way round, as do inside self loops. Two edges arriving from
// outside and one leaving the port for an inner node give out 0 and in 3, so -3. Edges with a
// missing end are ignored.
int CompoundGraphPreprocessor::borderPortNetFlow(const LPort& port) {
    const LNode* node = port.getNode();
    if (!node) return 0;
    int out = 0;
    int in = 0;
    for (const LEdge* edge : port.outgoingEdges()) {
        const LNode* target = edge->targetNode();
        if (!target) continue;
        if (edge->isSelfLoop()) {
            (isInsideSelfLoop(*edge, *node) ? in : out) += 1;
        } else {
            const LGraph* graph = target->graphField();
            (graph && graph->parentNode() == node ? in : out) += 1;
        }
    }
    for (const LEdge* edge : port.incomingEdges()) {
        const LNode* source = edge->sourceNode();
        if (!source) continue;
        if (edge->isSelfLoop()) {
            (isInsideSelfLoop(*edge, *node) ? out : in) += 1;
        } else {
            const LGraph* graph = source->graphField();
            (graph && graph->parentNode() == node ? out : in) += 1;
        }
    }
    return out - in;
}

MapPropertyHolder CompoundGraphPreprocessor::borderOffsetHolder(const LGraph& graph) {
    MapPropertyHolder holder;
    double spacing = graph.typedValue(LayeredOptions::SPACING_EDGE_EDGE).value_or(10.0);
    // Half the edge spacing: the default of 10 gives an offset of 5.
    holder.setProperty(LayeredOptions::PORT_BORDER_OFFSET, 0.5 * spacing);
    return holder;
}

// Adds the port through which a crossing continues in the outer graph. Its side follows the outer
// graph's direction, not the nested one's, and it takes over the dummy's border offset. Without an
// outer graph the port is created but not attached to the node.
LPort* CompoundGraphPreprocessor::addParentBorderPort(const LNode& dummy, LNode& parentNode, PortType portType) {
    LGraph* outer = parentNode.getGraph();
    if (!outer) return LPort::create(parentNode.arena());
    Direction direction = LGraphUtil::getDirection(*outer);
    LPort* port = LPort::create(parentNode.arena());
    port->setNode(&parentNode);
    port->setSide(borderPortSide(direction, portType));
    port->setProperty(LayeredOptions::PORT_BORDER_OFFSET,
                      dummy.typedValue(LayeredOptions::PORT_BORDER_OFFSET).value_or(0.0));
    return port;
}

// Returns the dummy already recorded for the port, or creates one and lists it in the nested graph
// at once. That is allowed only after the nested graph's frame has ended, as in both callers,
// because the frame reads the node list in place.
LNode* CompoundGraphPreprocessor::portDummyInside(LPort& port, LGraph& nestedGraph, PortConstraints constraints,
                                                  int netFlow) {
    auto found = dummyNodeMap_.find(&port);
    if (found != dummyNodeMap_.end()) return found->second;
    Direction direction = nestedGraph.storedValue<Direction>(LayeredOptions::DIRECTION).value_or(Direction::UNDEFINED);
    // The port's place on the node gives the dummy its place along the side:
    // a position, or a ratio of the node's size.
    const LNode* node = port.getNode();
    KVector nodeSize = node ? node->size() : KVector();
    LNode* dummy = LGraphUtil::createExternalPortDummy(port, constraints, port.getSide(), netFlow, nodeSize,
                                                       port.position(), port.size(), direction, nestedGraph);
    dummy->setProperty(InternalProperties::ORIGIN, static_cast<Object*>(&port));
    recordPortDummy(&port, dummy);
    nestedGraph.layerlessNodes().push_back(dummy);
    return dummy;
}

// Gives every port of the compound node a dummy inside, even one no edge crosses, and copies the
// sizes of the port's labels to the dummy's port. Labels placed inside keep their full size there;
// others keep it in one dimension only.
void CompoundGraphPreprocessor::addPortDummiesOfCompoundNode(LNode& node, LGraph& nestedGraph) {
    PortConstraints constraints = portConstraintsOf(node);
    auto placement = node.storedValue<PortLabelPlacementSet>(LayeredOptions::PORT_LABELS_PLACEMENT);
    bool insideLabels = placement && placement->contains(PortLabelPlacement::inside);

    for (LPort* port : node.ports()) {
        LNode* dummy = portDummyInside(
            *port, nestedGraph, constraints,
            static_cast<int>(port->outgoingEdges().size()) - static_cast<int>(port->incomingEdges().size()));
        LPort* dummyPort = dummy->ports().front();
        PortSide side = port->getSide();
        for (const LLabel* label : port->labels()) {
            LLabel* mirror = LLabel::create(node.arena());
            mirror->size() = label->size();
            dummyPort->labels().push_back(mirror);
            if (insideLabels) continue;

            // The part of the label that lies within the port's extent.
            double v = 0;
            if (placement && !placement->contains(PortLabelPlacement::outside) && side != PortSide::UNDEFINED) {
                bool alongY = side == PortSide::NORTH || side == PortSide::SOUTH;
                double a = alongY ? label->position().y : label->position().x;
                double b = alongY ? label->size().y : label->size().x;
                double s = alongY ? port->size().y : port->size().x;
                // Overlap of the label, from a to a + b, with the port's extent from 0 to s. With
                // s = 10, a = -4 and b = 8 it is min(10, 4) - 0 = 4. A label starting at 12 gives
                // a negative result, which becomes 0; the negated test catches NaN too.
                v = std::min(s, a + b) - (a > 0 ? a : 0);
                if (!(v >= 0)) v = 0;
            }
            if (constraints == PortConstraints::free || side == PortSide::EAST || side == PortSide::WEST) {
                mirror->size().x = v;
            } else {
                mirror->size().y = v;
            }
        }
    }
}

// Routes flagged self loops of the compound node through its nested graph, as one piece between
// the dummies of the two ports. Seen from inside, the edge comes in at its source port and goes
// out at its target port, hence the net flows -1 and 1.
void CompoundGraphPreprocessor::routeInsideSelfLoops(LGraph& nestedGraph, LNode& node) {
    if (!node.getProperty(LayeredOptions::INSIDE_SELF_LOOPS_ACTIVATE)) return;
    const std::vector<LPort*> ports = node.ports();
    for (LPort* port : ports) {
        const std::vector<LEdge*> edges = port->outgoingEdges();
        for (LEdge* edge : edges) {
            LPort* target = edge->getTarget();
            if (!target || target->getNode() != &node || !edge->getProperty(LayeredOptions::INSIDE_SELF_LOOPS_YO)) {
                continue;
            }
            LNode* sourceDummy = portDummyInside(*port, nestedGraph, PortConstraints::free, -1);
            LNode* targetDummy = portDummyInside(*target, nestedGraph, PortConstraints::free, 1);
            LEdge* segment = newSegmentEdge(edge);
            segment->setSource(sourceDummy->ports().front());
            segment->setTarget(targetDummy->ports().front());
            registerSegment(edge, segment, nestedGraph, PortType::OUTPUT);
            addGraphProperty(nestedGraph, GraphProperties::EXTERNAL_PORTS);
        }
    }
}

// Writes the results of the walk back to the real ports. It must not run earlier: it sets
// fixedSide on the owning nodes, and addBorderSegment would then pick west or east for nodes whose
// sides were still free.
void CompoundGraphPreprocessor::linkPortsAndDummies() {
    for (auto [port, dummy] : portToNodeEntries_) {
        dummy->setProperty(InternalProperties::ORIGIN, static_cast<Object*>(port));
        port->setProperty(InternalProperties::PORT_DUMMY, dummy);
        port->setProperty(InternalProperties::INSIDE_CONNECTIONS, true);
        // The port takes the side its dummy ended up with, so both agree; this precedes the
        // direction test below, which reads the port's side.
        if (auto side = dummy->storedValue<PortSide>(InternalProperties::EXT_PORT_SIDE)) port->setSide(*side);
        // A border port made for a parent node outside any graph has no owner and is skipped.
        if (LNode* owner = port->getNode()) {
            owner->setProperty(LayeredOptions::PORT_CONSTRAINTS, PortConstraints::fixedSide);
            if (LGraph* graph = owner->getGraph()) {
                addGraphProperty(*graph, GraphProperties::NON_FREE_PORTS);
                // A side across the graph's direction (an east port in a
                // downward graph) needs the north/south port handling, or
                // its edges are not routed.
                if (LGraphUtil::isAcrossDirection(LGraphUtil::getDirection(*graph), port->getSide())) {
                    addGraphProperty(*graph, GraphProperties::NORTH_SOUTH_PORTS);
                }
            }
        }
    }
}

}  // namespace kavel
