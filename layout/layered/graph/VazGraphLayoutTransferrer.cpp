/*
 * Carries the coordinates of a laid-out layered graph over to the VAZ elements found under ORIGIN.
 * The walk goes from the root graph inwards, and each graph is written in a fixed order: nodes
 * with their ports and labels, then the edges gathered on the way, then the graph's own VAZ node.
 * Layered positions leave out a graph's offset and padding, so these are added on the way out.
 * Edge points must also reach the frame of the VAZ node that lists the edge, which is looked up in
 * two indexes built on demand and dropped when a new transfer starts.
 */
#include "layout/layered/graph/VazGraphLayoutTransferrer.h"

#include <vector>

#include "layout/engine/HierarchyCrossingEdges.h"
#include "layout/engine/VazGraph.h"
#include "layout/engine/VazGraphUtil.h"
#include "layout/engine/VazUtil.h"
#include "layout/layered/graph/GraphMarks.h"
#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LGraphUtil.h"
#include "layout/layered/graph/LLabel.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/LayeredNodeWalk.h"
#include "layout/layered/graph/Prefetch.h"
#include "layout/layered/graph/RouteExtender.h"
#include "layout/layered/graph/VazGraphImporter.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/options/NodeFlexibility.h"

namespace kavel {

using layered::options::InternalProperties;
using layered::options::LayeredOptions;
using GP = layered::options::GraphProperties;

namespace {

// Gives null both when there is no origin and when it is of another type, so callers use one test
// for both cases.
template <class T>
T* originAs(const IPropertyHolder& element) {
    return exactCast<T>(element.typedObjectValue<Object>(InternalProperties::ORIGIN));
}

// The write-back reads each element's origin and writes onto it: the
// element a few places ahead is asked for, then its values, then the VAZ
// element they name, so that the waits for memory of consecutive elements
// overlap. Only hints: nothing read or written changes.
template <class Element>
void fetchOriginAhead(const std::vector<Element*>& elements, std::size_t i) {
    using namespace layered::prefetch;
    // An element passes through three stages, four places apart. Element 12 is asked for at i = 0,
    // its values at i = 4, its origin at i = 8, and it is used at i = 12. Each stage reads what
    // the stage before it requested.
    constexpr std::size_t kStep = 4;
    const std::size_t n = elements.size();
    if (i + 3 * kStep < n) object(elements[i + 3 * kStep], sizeof(Element));
    if (i + 2 * kStep < n) {
        if (const void* values = elements[i + 2 * kStep]->storeBlock()) object(values, 128);
    }
    if (i + kStep < n) {
        if (const Object* origin = elements[i + kStep]->template typedObjectValue<Object>(InternalProperties::ORIGIN)) {
            object(origin, 128);
        }
    }
}

// Copies an entry as it stands, removing it when the source has none.
void copyEntry(const IPropertyHolder& from, IPropertyHolder& to, const IProperty& key) {
    to.storeProperty(key, from.storedValue<Value>(key).value_or(Value()));
}

}  // namespace

bool VazGraphLayoutTransferrer::representsNode(const LNode& node) {
    return originAs<VazNode>(node) != nullptr;
}

bool VazGraphLayoutTransferrer::representsExternalPort(const LNode& node) {
    return originAs<VazPort>(node) != nullptr;
}

void VazGraphLayoutTransferrer::apply(LGraph& graph) {
    // The indexes hold pointers into the graph of the previous call, so they are emptied and their
    // flags lowered before a new root is walked.
    root_ = &graph;
    graphsIndexed_ = false;
    nodesIndexed_ = false;
    graphsByOrigin_.clear();
    nodesByOrigin_.clear();
    std::vector<LGraph*> stack;
    // Nested graphs come after everything of their enclosing level, depth
    // first in the order of the layerless nodes; a stack keeps deep nesting
    // off the call stack.
    stack.push_back(&graph);
    while (!stack.empty()) {
        LGraph* current = stack.back();
        stack.pop_back();
        // A graph without a VAZ node is skipped together with everything nested in it, because its
        // children are pushed further down.
        if (!originAs<VazNode>(*current)) continue;
        applyLevel(*current);
        const auto& nodes = current->layerlessNodes();
        // Pushed in reverse so that the first node's graph is popped first: with nested graphs in
        // A and B, B goes on the stack before A, and A is written next.
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
            if (LGraph* nested = (*it)->getNestedGraph()) stack.push_back(nested);
        }
    }
}

void VazGraphLayoutTransferrer::applyLevel(LGraph& graph) {
    VazNode* graphNode = originAs<VazNode>(graph);
    LNode* enclosing = graph.parentNode();
    // Added to each node position of this level. With a graph offset of 0 and a left padding of
    // 12, a node at x = 30 lands at x = 42 in its VAZ parent.
    KVector offset(graph.offset().x + graph.padding().left, graph.offset().y + graph.padding().top);

    auto sizeOptions = graphNode->typedValue(LayeredOptions::NODE_SIZE_OPTIONS);
    if (sizeOptions && sizeOptions->contains(SizeOptions::computePadding)) {
        if (auto* padding = graphNode->propertyPointer(LayeredOptions::PADDING)) padding->takeValues(graph.padding());
    }

    std::vector<LEdge*> edges;
    const std::vector<LNode*>& nodes = graph.layerlessNodes();
    const bool ahead = layered::NodeListAhead::start(nodes);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        LNode* node = nodes[i];
        if (ahead) {
            layered::NodeListAhead::step(nodes, i);
            fetchOriginAhead(nodes, i);
        }
        // One look at the origin decides between a node and an external port.
        Object* origin = node->typedObjectValue<Object>(InternalProperties::ORIGIN);
        if (auto* vazNode = exactCast<VazNode>(origin)) {
            // External ports are placed here for the topmost graph alone. For a nested graph the
            // ports belong to the enclosing layered node, and applyNodeLayout handles that node's
            // ports one level up.
            applyNodeLayout(*node, *vazNode, offset);
        } else if (auto* port = exactCast<VazPort>(origin); port && !enclosing) {
            KVector position = LGraphUtil::getExternalPortPosition(graph, *node, port->width(), port->height());
            port->setLocation(position.x, position.y);
        }
        for (LPort* port : node->ports()) {
            for (LEdge* edge : port->outgoingEdges()) {
                // An edge into the node's own content is left for the level of the nested graph,
                // which picks it up from its enclosing node below. The two tests are opposites, so
                // such an edge is not written at both levels.
                if (!LGraphUtil::isDescendant(edge->targetNode(), node)) edges.push_back(edge);
            }
        }
    }
    if (enclosing) {
        for (LPort* port : enclosing->ports()) {
            for (LEdge* edge : port->outgoingEdges()) {
                if (LGraphUtil::isDescendant(edge->targetNode(), enclosing)) edges.push_back(edge);
            }
        }
    }

    EdgeRouting routing = graphNode->typedValue(LayeredOptions::EDGE_ROUTING).value_or(EdgeRouting::UNDEFINED);
    // Tells containerShift and the route extension which graph the points belong to. While it is
    // null, as in a direct call of applyEdgeLayout, both are skipped and the plain offsets apply.
    level_ = &graph;
    const bool edgesAhead = edges.size() >= layered::prefetch::kWorthwhile;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (edgesAhead) fetchOriginAhead(edges, i);
        applyEdgeLayout(*edges[i], routing, offset);
    }
    level_ = nullptr;

    applyParentNodeLayout(graph);
}

// Does nothing for dummies and other nodes whose origin is not a VAZ node.
void VazGraphLayoutTransferrer::applyNodeLayout(LNode& node, const KVector& offset) {
    if (auto* vazNode = originAs<VazNode>(node)) applyNodeLayout(node, *vazNode, offset);
}

void VazGraphLayoutTransferrer::applyNodeLayout(LNode& node, VazNode& vazNodeRef, const KVector& offset) {
    VazNode* vazNode = &vazNodeRef;
    // A node that got no position or layer id in this run also loses the one its VAZ node may
    // still carry.
    copyEntry(node, *vazNode, LayeredOptions::CROSSING_MINIMIZATION_POSITION_ID);
    copyEntry(node, *vazNode, LayeredOptions::LAYERING_LAYER_ID);

    vazNode->setX(node.position().x + offset.x);
    vazNode->setY(node.position().y + offset.y);

    auto constraints = vazNode->typedValue(LayeredOptions::NODE_SIZE_CONSTRAINTS);
    // The size is written back just where the layout may have changed it: under size constraints,
    // for a node with a nested graph, or for a node that network simplex placement was allowed to
    // stretch. Otherwise width and height of the VAZ node stay untouched.
    bool writeSize = (constraints && !constraints->empty()) || node.getNestedGraph();
    if (!writeSize) {
        const LGraph* graph = node.getGraph();
        if (graph && graph->typedValue(LayeredOptions::NODE_PLACEMENT_STRATEGY) ==
                         layered::options::NodePlacementStrategy::NETWORK_SIMPLEX) {
            writeSize = layered::options::sizeMayChange(layered::options::forNode(node));
        }
    }
    if (writeSize) {
        vazNode->setWidth(node.size().x);
        vazNode->setHeight(node.size().y);
    }

    // Port positions are relative to their node, so the graph offset is not added here.
    for (LPort* port : node.ports()) {
        if (auto* vazPort = originAs<VazPort>(*port)) {
            vazPort->setLocation(port->position().x, port->position().y);
            vazPort->setProperty(LayeredOptions::PORT_SIDE, port->getSide());
        }
    }

    auto placed = [](const IPropertyHolder& holder) {
        auto placement = holder.typedValue(LayeredOptions::NODE_LABELS_PLACEMENT);
        return placement && !placement->empty();
    };
    // A placement set on the node covers all its labels; without one, each label is judged by its
    // own setting. Labels placed by neither keep the position and size they have in the VAZ graph.
    bool nodePlacement = placed(node);
    for (LLabel* label : node.labels()) {
        auto* vazLabel = originAs<VazLabel>(*label);
        if (!vazLabel || !(nodePlacement || placed(*label))) continue;
        vazLabel->setDimensions(label->size().x, label->size().y);
        vazLabel->setLocation(label->position().x, label->position().y);
    }

    auto portPlacement = node.typedValue(LayeredOptions::PORT_LABELS_PLACEMENT);
    // Port labels were positioned by the layout only for an inside or outside placement; with any
    // other setting the VAZ labels are left as they are.
    if (portPlacement &&
        (portPlacement->contains(PortLabelPlacement::outside) || portPlacement->contains(PortLabelPlacement::inside))) {
        for (LPort* port : node.ports()) {
            for (LLabel* label : port->labels()) {
                if (auto* vazLabel = originAs<VazLabel>(*label)) {
                    vazLabel->setDimensions(label->size().x, label->size().y);
                    vazLabel->setLocation(label->position().x, label->position().y);
                }
            }
        }
    }
}

// Builds the full route in the layered edge's own point chain and then moves it. Start and end are
// added to that chain and the shift is done in place, so a second call for the same edge would add
// and shift them again.
void VazGraphLayoutTransferrer::applyEdgeLayout(LEdge& edge, EdgeRouting routing, const KVector& offset) {
    auto* vazEdge = originAs<VazEdge>(edge);
    if (!vazEdge) return;

    KVectorChain& points = edge.bendPoints();
    std::optional<KVector> shift = containerShift(edge);
    // The container's shift is complete in itself and replaces the level offset. The sum of level
    // offset and climb is the fallback when the listing node is not found.
    KVector edgeOffset = shift ? *shift : offset.plus(calculateHierarchicalOffset(edge));
    // A section that cannot be put into its container's frame yet stays in
    // the frame it was written in; the engine moves it once all is placed.
    const VazNode* frameNode = nullptr;
    if (!shift && level_ && !vazEdge->isSelfloop()) {
        // Names the frame the fallback leaves the points in: the coordinate-system origin graph if
        // the edge has one, else the level being written.
        auto origin = edge.typedValue(InternalProperties::COORDINATE_SYSTEM_ORIGIN);
        frameNode = originAs<VazNode>(origin && *origin ? **origin : *level_);
    }
    // The mark is set only when the points are not yet in the frame of the containing node. In the
    // other case it is removed, so that a mark from an earlier run does not get the section moved
    // again.
    if (frameNode && frameNode != vazEdge->containingNode()) {
        vazEdge->setProperty(HierarchyCrossingEdges::SECTION_FRAME,
                             static_cast<Object*>(const_cast<VazNode*>(frameNode)));
    } else {
        vazEdge->setProperty(HierarchyCrossingEdges::SECTION_FRAME, std::nullopt);
    }

    LPort* source = edge.getSource();
    LPort* target = edge.getTarget();
    KVector start;
    if (LGraphUtil::isDescendant(edge.targetNode(), edge.sourceNode())) {
        // An edge from a node into its own content starts at its port,
        // relative to that node.
        start = source->position().plus(source->anchor()).minus(offset);
    } else if (source) {
        start = source->getAbsoluteAnchor();
    }
    points.addFirst(start);

    KVector end = target ? target->getAbsoluteAnchor() : KVector();
    // The target's anchor is given in the coordinates of its own graph. For an edge joined from
    // pieces, CompoundGraphPostprocessor stored the way from there to the graph of the other
    // points.
    if (auto targetOffset = edge.typedValue(InternalProperties::TARGET_OFFSET)) end.add(*targetOffset);
    points.add(end);
    // Must come before the shift, while the points are still in layered coordinates.
    if (level_) RouteExtender::extendToEnds(edge, *vazEdge, points, *level_);
    points.shiftAllByVector(edgeOffset);

    VazEdgeSection* section = VazGraphUtil::primarySection(*vazEdge, true, true);
    section->setIncomingShape(vazEdge->sources().empty() ? nullptr : vazEdge->sources().front());
    section->setOutgoingShape(vazEdge->targets().empty() ? nullptr : vazEdge->targets().front());
    VazUtil::applyVectorChain(points, *section);

    for (LLabel* label : edge.labels()) {
        if (auto* vazLabel = originAs<VazLabel>(*label)) {
            vazLabel->setDimensions(label->size().x, label->size().y);
            // Labels take the same shift as the points, or they would drift away from the line.
            vazLabel->setLocation(label->position().x + edgeOffset.x, label->position().y + edgeOffset.y);
        }
    }

    // The junction chain is shifted in place like the bend points. An edge without junctions loses
    // those of an earlier layout.
    if (auto junctions = edge.typedValue(LayeredOptions::JUNCTION_POINTS); junctions && *junctions) {
        (*junctions)->shiftAllByVector(edgeOffset);
        vazEdge->setProperty(LayeredOptions::JUNCTION_POINTS, *junctions);
    } else {
        vazEdge->setProperty(LayeredOptions::JUNCTION_POINTS, std::nullopt);
    }

    // Only splines are recorded on the edge; for any other routing the entry is removed, so an
    // edge does not stay marked as a spline after the routing has changed.
    if (routing == EdgeRouting::SPLINES) {
        vazEdge->setProperty(LayeredOptions::EDGE_ROUTING, EdgeRouting::SPLINES);
    } else {
        vazEdge->setProperty(LayeredOptions::EDGE_ROUTING, std::nullopt);
    }
}

void VazGraphLayoutTransferrer::indexOrigins(bool nodes) {
    // Every graph, or every node, of the layout by the VAZ node it stands
    // for: an edge's section is written in the frame of the node that lists
    // it. The write-back moves no element and changes no origin, so an index
    // made at the first edge that asks is the one the start would have made;
    // a layout without such edges (a deep nesting of single nodes) makes
    // none. The nodes are indexed only once a container is not a graph of
    // the layout: in a flat graph every edge is listed by the graph itself.
    (nodes ? nodesIndexed_ : graphsIndexed_) = true;
    // The flag is already up at this point, so without a root the index stays empty and is not
    // asked for again.
    if (!root_) return;
    std::vector<LGraph*> stack{root_};
    GraphMarks seen(*root_);
    while (!stack.empty()) {
        LGraph* current = stack.back();
        stack.pop_back();
        if (!nodes) {
            // emplace keeps the first graph met for a VAZ node; a later one with the same origin
            // is ignored.
            if (auto* origin = originAs<VazNode>(*current)) graphsByOrigin_.emplace(origin, current);
        }
        for (LNode* node : current->layerlessNodes()) {
            if (nodes) {
                if (auto* origin = originAs<VazNode>(*node)) nodesByOrigin_.emplace(origin, node);
            }
            LGraph* nested = node->getNestedGraph();
            // The marks keep a nested graph from being walked twice.
            if (nested && seen.mark(*nested)) stack.push_back(nested);
        }
    }
}

// Tries the container as a graph of the layout first, then as a plain node in one. Absent means
// the caller falls back to the level offset and may record the frame.
std::optional<KVector> VazGraphLayoutTransferrer::containerShift(const LEdge& edge) {
    const VazNode* container = originAs<VazEdge>(edge) ? originAs<VazEdge>(edge)->containingNode() : nullptr;
    if (!level_ || !container) return std::nullopt;
    if (!graphsIndexed_) indexOrigins(false);
    KVector shift;
    if (auto graph = graphsByOrigin_.find(container); graph != graphsByOrigin_.end()) {
        const LGraph* frame = graph->second;
        LGraphUtil::changeCoordSystem(shift, level_, frame);
        // A VAZ node measures from its outer corner, while layered positions start inside offset
        // and padding, so both are added once the point is in the container's graph.
        return shift.add(frame->offset()).add(frame->padding().left, frame->padding().top);
    }
    if (!nodesIndexed_) indexOrigins(true);
    if (auto node = nodesByOrigin_.find(container); node != nodesByOrigin_.end() && node->second->getGraph()) {
        LGraphUtil::changeCoordSystem(shift, level_, node->second->getGraph());
        // The container has no graph of its own here, so its corner is the origin. With the node
        // at (100, 40), a point at (130, 60) of the surrounding graph becomes (30, 20).
        return shift.sub(node->second->position());
    }
    return std::nullopt;
}

// Climbs from the source's graph to the origin graph, adding at each level the parent's position
// and the offset and padding of the graph around it. A parent at (100, 40) in a graph with padding
// 12 and no offset gives (112, 52). The source graph's own offset and padding are not included,
// since applyEdgeLayout adds them separately.
KVector VazGraphLayoutTransferrer::calculateHierarchicalOffset(const LEdge& edge) const {
    auto origin = edge.typedValue(InternalProperties::COORDINATE_SYSTEM_ORIGIN);
    if (!origin || !*origin) return ZERO_OFFSET;
    const LGraph* target = *origin;
    KVector result;
    const LNode* sourceNode = edge.sourceNode();
    const LGraph* graph = sourceNode ? sourceNode->graphField() : nullptr;
    if (!graph || graph == target) return result;
    // Each step climbs one nesting level; a run has fewer levels than elements.
    for (std::size_t steps = graph->arena().elementCount(); steps > 0; --steps) {
        const LNode* parent = graph->parentNode();
        // When the origin graph is not on the parent chain, the sum up to the topmost graph is
        // returned.
        if (!parent) return result;
        graph = parent->graphField();
        result.add(parent->position());
        if (graph) {
            result.add(graph->offset());
            result.add(graph->padding().left, graph->padding().top);
        }
        if (!graph || graph == target) return result;
    }
    return result;
}

void VazGraphLayoutTransferrer::applyParentNodeLayout(LGraph& graph) {
    auto* graphNode = originAs<VazNode>(graph);
    if (!graphNode) return;

    auto constraints = graphNode->typedValue(LayeredOptions::NODE_SIZE_CONSTRAINTS);
    // Has to be read before the constraints are replaced at the end of this method.
    bool portLabels = constraints && constraints->contains(SizeConstraint::portLabels);

    // Only the topmost graph resizes its VAZ node here. A nested graph's node got its size from
    // applyNodeLayout one level up.
    if (!graph.parentNode()) {
        auto props = graph.typedValue(InternalProperties::GRAPH_PROPERTIES).value_or(EnumSet<GP>());
        KVector actual = graph.getActualSize();
        if (props.contains(GP::EXTERNAL_PORTS)) {
            // The external ports were placed with the nodes; keep them there.
            graphNode->setProperty(LayeredOptions::PORT_CONSTRAINTS, PortConstraints::fixedPos);
            VazUtil::resizeNode(*graphNode, actual.x, actual.y, false, true);
        } else if (!graphNode->getProperty(LayeredOptions::NODE_SIZE_FIXED_GRAPH_SIZE)) {
            VazUtil::resizeNode(*graphNode, actual.x, actual.y, true, true);
        }
    }

    // Every constraint but portLabels is dropped. Code that needs the original constraints of this
    // node must read them before this point.
    graphNode->setProperty(LayeredOptions::NODE_SIZE_CONSTRAINTS,
                           portLabels ? SizeConstraintSet{SizeConstraint::portLabels} : SizeConstraintSet());
}

std::shared_ptr<LGraph> VazGraphTransformer::importGraph(Object* graph) {
    auto* node = exactCast<VazNode>(graph);
    if (!node) return nullptr;
    VazGraphImporter importer;
    return importer.importGraph(*node);
}

void VazGraphTransformer::applyLayout(LGraph& graph) {
    // A new transferrer for each call, so no index or level carries over from another graph.
    VazGraphLayoutTransferrer transferrer;
    transferrer.apply(graph);
}

}  // namespace kavel
