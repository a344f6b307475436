/*
 * Wraps a layered graph in a tree of thin adapters that is built from the top as callers descend.
 * The graph adapter makes node adapters from the layers, a node adapter makes those of its ports
 * and labels, and edges are reached through a port. Every adapter holds a bare pointer to its
 * element, so the run's arena must outlive the adapters. Once a cached list is built it is not
 * refreshed: a node, port or label added later is missed, while changed geometry, ids and
 * properties of listed elements still show.
 */
#include "layout/layered/graph/LGraphAdapters.h"

#include <utility>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LLabel.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/InternalProperties.h"

namespace kavel {

using layered::options::InternalProperties;
using A = LGraphAdapters;

namespace {

// Serves nodes, ports and edges alike; the element needs only a labels() list of label pointers.
// The adapters keep the order of that list.
template <class Element>
std::vector<std::shared_ptr<LabelAdapter>> labelAdaptersOf(const Element& element) {
    std::vector<std::shared_ptr<LabelAdapter>> out;
    out.reserve(element.labels().size());
    for (LLabel* label : element.labels()) out.push_back(std::make_shared<A::LLabelAdapter>(*label));
    return out;
}

// Wraps the edges in list order. The result is a separate list, so a caller may reattach edges
// while walking it without disturbing the walk.
std::vector<std::shared_ptr<EdgeAdapter>> edgeAdaptersOf(const std::vector<LEdge*>& edges) {
    std::vector<std::shared_ptr<EdgeAdapter>> out;
    out.reserve(edges.size());
    for (LEdge* edge : edges) out.push_back(std::make_shared<A::LEdgeAdapter>(*edge));
    return out;
}

}  // namespace

std::shared_ptr<A::LGraphAdapter> LGraphAdapters::adapt(LGraph& graph, bool transparentNorthSouthEdges) {
    // A null filter makes an empty std::function, which nodes() takes as "let every node through".
    return adapt(graph, transparentNorthSouthEdges, false, nullptr);
}

std::shared_ptr<A::LGraphAdapter> LGraphAdapters::adapt(LGraph& graph, bool transparentNorthSouthEdges,
                                                        bool transparentCommentNodes, NodeFilter nodeFilter) {
    return std::make_shared<LGraphAdapter>(graph, transparentNorthSouthEdges, transparentCommentNodes,
                                           std::move(nodeFilter));
}

std::shared_ptr<A::LNodeAdapter> LGraphAdapters::adapt(LNode& node, bool transparentNorthSouthEdges) {
    // A node adapted on its own has no graph adapter above it, so its graphAdapter() returns null.
    return std::make_shared<LNodeAdapter>(std::weak_ptr<GraphAdapter>(), node, transparentNorthSouthEdges);
}

std::shared_ptr<A::LLabelAdapter> LGraphAdapters::adapt(LLabel& label) {
    return std::make_shared<LLabelAdapter>(label);
}

// --- graph ----------------------------------------------------------------------

A::LGraphAdapter::LGraphAdapter(LGraph& graph, bool transparentNorthSouthEdges, bool transparentCommentNodes,
                                NodeFilter nodeFilter)
    : element_(&graph),
      transparentNorthSouthEdges_(transparentNorthSouthEdges),
      transparentCommentNodes_(transparentCommentNodes),
      nodeFilter_(std::move(nodeFilter)) {}

Value A::LGraphAdapter::propertyValueOf(const IProperty& property) const {
    return element_->propertyValue(property);
}
bool A::LGraphAdapter::hasPropertyOf(const IProperty& property) const {
    return element_->containsProperty(property);
}
// Hands out the offset itself, not a copy, so changing the result shifts the graph's content.
KVector& A::LGraphAdapter::readPosition() {
    return element_->offset();
}
// This is the size without padding; LGraph::getActualSize() gives the padded one.
KVector& A::LGraphAdapter::readSize() {
    return element_->size();
}
void A::LGraphAdapter::writeSize(const KVector& size) {
    element_->size() = size;
}
void A::LGraphAdapter::writePosition(const KVector& position) {
    element_->offset() = position;
}
int A::LGraphAdapter::readId() const {
    return static_cast<int>(element_->id);
}
// The id lives in the element, not in the adapter, so a number written here is seen through every
// other adapter of the same graph and by code that uses the graph directly.
void A::LGraphAdapter::writeId(int id) {
    element_->id = id;
}

const std::vector<std::shared_ptr<NodeAdapter>>& A::LGraphAdapter::nodes() {
    // Tests whether the list was built, not whether it has entries, so a graph without matching
    // nodes is not walked again on each call.
    if (!nodeAdapters_) {
        std::vector<std::shared_ptr<NodeAdapter>> adapters;
        // Node adapters get a weak pointer back to this one. A shared pointer would close a cycle,
        // since this adapter owns them, and neither side would ever be freed.
        std::weak_ptr<GraphAdapter> self = weak_from_this();
        for (const Layer* layer : element_->layers()) {
            for (LNode* node : layer->nodes()) {
                // The filter runs only while the list is built; a node whose answer changes
                // afterwards stays in or out as first decided.
                if (nodeFilter_ && !nodeFilter_(*node)) continue;
                adapters.push_back(std::make_shared<LNodeAdapter>(self, *node, transparentNorthSouthEdges_));
            }
        }
        // Stored only when complete, so if the filter throws, the cache stays empty and the next
        // call starts over.
        nodeAdapters_ = std::move(adapters);
    }
    return *nodeAdapters_;
}

// --- node -----------------------------------------------------------------------

A::LNodeAdapter::LNodeAdapter(std::weak_ptr<GraphAdapter> parent, LNode& node, bool transparentNorthSouthEdges)
    : parent_(std::move(parent)), element_(&node), transparentNorthSouthEdges_(transparentNorthSouthEdges) {}

Value A::LNodeAdapter::propertyValueOf(const IProperty& property) const {
    return element_->propertyValue(property);
}
bool A::LNodeAdapter::hasPropertyOf(const IProperty& property) const {
    return element_->containsProperty(property);
}
KVector& A::LNodeAdapter::readPosition() {
    return element_->position();
}
KVector& A::LNodeAdapter::readSize() {
    return element_->size();
}
void A::LNodeAdapter::writeSize(const KVector& size) {
    element_->size() = size;
}
void A::LNodeAdapter::writePosition(const KVector& position) {
    element_->position() = position;
}
int A::LNodeAdapter::readId() const {
    return static_cast<int>(element_->id);
}
void A::LNodeAdapter::writeId(int id) {
    element_->id = id;
}

// The returned reference stays valid as long as this adapter lives, since the cache is filled once
// and never replaced.
const std::vector<std::shared_ptr<LabelAdapter>>& A::LNodeAdapter::labels() {
    if (!labelAdapters_) labelAdapters_ = labelAdaptersOf(*element_);
    return *labelAdapters_;
}

const std::vector<std::shared_ptr<PortAdapter>>& A::LNodeAdapter::ports() {
    if (!portAdapters_) {
        std::vector<std::shared_ptr<PortAdapter>> adapters;
        adapters.reserve(element_->ports().size());
        for (LPort* port : element_->ports()) {
            // The ports inherit the flag given to this node adapter, so a whole tree carries one
            // setting.
            adapters.push_back(std::make_shared<LPortAdapter>(*port, transparentNorthSouthEdges_));
        }
        portAdapters_ = std::move(adapters);
    }
    return *portAdapters_;
}

// The kind is checked before the value is read, so an entry that is not a Bool counts as false.
bool A::LNodeAdapter::compoundNode() const {
    return element_->propertyValue(InternalProperties::COMPOUND_NODE).kind() == ValueKind::Bool &&
           element_->propertyValue(InternalProperties::COMPOUND_NODE).boolValue();
}

VazPadding A::LNodeAdapter::padding() const {
    // The pointer leads to a mutable node even in this const method, so as_const is what selects
    // the read-only padding().
    return VazPadding(std::as_const(*element_).padding());
}
void A::LNodeAdapter::setPadding(const VazPadding& padding) {
    element_->padding().takeValues(padding);
}
VazMargin A::LNodeAdapter::margin() const {
    return VazMargin(element_->margin());
}
void A::LNodeAdapter::setMargin(const VazMargin& margin) {
    element_->margin().takeValues(margin);
}

// --- port -----------------------------------------------------------------------

A::LPortAdapter::LPortAdapter(LPort& port, bool transparentNorthSouthEdges)
    : element_(&port), transparentNorthSouthEdges_(transparentNorthSouthEdges) {}

Value A::LPortAdapter::propertyValueOf(const IProperty& property) const {
    return element_->propertyValue(property);
}
bool A::LPortAdapter::hasPropertyOf(const IProperty& property) const {
    return element_->containsProperty(property);
}
KVector& A::LPortAdapter::readPosition() {
    return element_->position();
}
KVector& A::LPortAdapter::readSize() {
    return element_->size();
}
void A::LPortAdapter::writeSize(const KVector& size) {
    element_->size() = size;
}
void A::LPortAdapter::writePosition(const KVector& position) {
    element_->position() = position;
}
int A::LPortAdapter::readId() const {
    return static_cast<int>(element_->id);
}
void A::LPortAdapter::writeId(int id) {
    element_->id = id;
}
PortSide A::LPortAdapter::side() const {
    return element_->getSide();
}

// Cached like the node's labels, unlike the edges below, which are wrapped afresh on each call.
const std::vector<std::shared_ptr<LabelAdapter>>& A::LPortAdapter::labels() {
    if (!labelAdapters_) labelAdapters_ = labelAdaptersOf(*element_);
    return *labelAdapters_;
}

std::vector<std::shared_ptr<EdgeAdapter>> A::LPortAdapter::incomingEdges() {
    return edgeAdaptersOf(element_->incomingEdges());
}

std::vector<std::shared_ptr<EdgeAdapter>> A::LPortAdapter::outgoingEdges() {
    return edgeAdaptersOf(element_->outgoingEdges());
}

bool A::LPortAdapter::hasInsideConnections() const {
    // The value is fetched once and tested for its kind first; anything but a Bool true means no
    // inside connections.
    Value v = element_->propertyValue(InternalProperties::INSIDE_CONNECTIONS);
    return v.kind() == ValueKind::Bool && v.boolValue();
}

// --- label and edge ---------------------------------------------------------------

A::LLabelAdapter::LLabelAdapter(LLabel& label) : element_(&label) {}

Value A::LLabelAdapter::propertyValueOf(const IProperty& property) const {
    return element_->propertyValue(property);
}
bool A::LLabelAdapter::hasPropertyOf(const IProperty& property) const {
    return element_->containsProperty(property);
}
KVector& A::LLabelAdapter::readPosition() {
    return element_->position();
}
KVector& A::LLabelAdapter::readSize() {
    return element_->size();
}
void A::LLabelAdapter::writeSize(const KVector& size) {
    element_->size() = size;
}
void A::LLabelAdapter::writePosition(const KVector& position) {
    element_->position() = position;
}
int A::LLabelAdapter::readId() const {
    return static_cast<int>(element_->id);
}
void A::LLabelAdapter::writeId(int id) {
    element_->id = id;
}

LabelSide A::LLabelAdapter::labelSide() const {
    // A value that does not convert to a LabelSide reads as UNKNOWN, so callers need no check of
    // their own.
    return element_->propertyValue(LABEL_SIDE()).as<LabelSide>().value_or(LabelSide::UNKNOWN);
}

std::string A::LLabelAdapter::text() const {
    return element_->text();
}

A::LEdgeAdapter::LEdgeAdapter(LEdge& edge) : element_(&edge) {}

Value A::LEdgeAdapter::propertyValueOf(const IProperty& property) const {
    return element_->propertyValue(property);
}
bool A::LEdgeAdapter::hasPropertyOf(const IProperty& property) const {
    return element_->containsProperty(property);
}
KVector& A::LEdgeAdapter::readPosition() {
    // Resetting on each read drops whatever a caller wrote into the vector before, so such changes
    // never build up.
    return scratch_.reset();
}
KVector& A::LEdgeAdapter::readSize() {
    return scratch_.reset();
}
int A::LEdgeAdapter::readId() const {
    return static_cast<int>(element_->id);
}
void A::LEdgeAdapter::writeId(int id) {
    element_->id = id;
}
std::vector<std::shared_ptr<LabelAdapter>> A::LEdgeAdapter::labels() {
    // Labels added to or removed from the edge show on the next call, since nothing is cached
    // here.
    return labelAdaptersOf(*element_);
}

}  // namespace kavel
