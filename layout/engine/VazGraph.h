// The public graph of the layout module: a tree owned from its root node.
// Nodes own their children, ports, labels and contained edges; edges own
// their sections and labels; parents are plain back links that an owner
// clears when it goes away. Edge ends and the edge lists of shapes are
// non-owning links within the same tree, dropped with it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "layout/core/Object.h"
#include "layout/core/PropertyHolder.h"

namespace kavel {

class VazLabel;
class VazEdge;
class VazNode;
class VazEdgeSection;

// The concrete classes of the graph's elements (all final).
enum class VazKind : std::uint8_t { Node, Port, Label, Edge, EdgeSection };

// Every element of the graph holds options: the same rules as any holder.
class VazPropertyHolder : public IPropertyHolder {
public:
    PropertyMap properties() const { return allProperties(); }
    // Which final class the holder is: the walks over every element ask this
    // instead of casting through the class tree once per element.
    virtual VazKind vazKind() const = 0;
};

class VazGraphElement : public VazPropertyHolder {
public:
    ~VazGraphElement() override;
    std::vector<Ref<VazLabel>>& labels() { return labels_; }
    const std::vector<Ref<VazLabel>>& labels() const { return labels_; }
    const std::optional<std::string>& identifier() const { return identifier_; }
    void setIdentifier(std::optional<std::string> id) { identifier_ = std::move(id); }
    // The class name used in element paths ("NodeImpl2", "EdgeImpl2", ...).
    virtual const char* kindName() const = 0;

protected:
    VazGraphElement() = default;

private:
    std::vector<Ref<VazLabel>> labels_;
    std::optional<std::string> identifier_;
};

class VazShape : public VazGraphElement {
public:
    double x() const { return x_; }
    double y() const { return y_; }
    double width() const { return width_; }
    double height() const { return height_; }
    void setX(double v) { x_ = v; }
    void setY(double v) { y_ = v; }
    void setWidth(double v) { width_ = v; }
    void setHeight(double v) { height_ = v; }
    void setDimensions(double w, double h) {
        width_ = w;
        height_ = h;
    }
    void setLocation(double nx, double ny) {
        x_ = nx;
        y_ = ny;
    }

protected:
    VazShape() = default;

private:
    double x_ = 0, y_ = 0, width_ = 0, height_ = 0;
};

class VazConnectableShape : public VazShape {
public:
    std::vector<VazEdge*>& outgoingEdges() { return outgoingEdges_; }
    const std::vector<VazEdge*>& outgoingEdges() const { return outgoingEdges_; }
    std::vector<VazEdge*>& incomingEdges() { return incomingEdges_; }
    const std::vector<VazEdge*>& incomingEdges() const { return incomingEdges_; }

protected:
    VazConnectableShape() = default;

private:
    std::vector<VazEdge*> outgoingEdges_;
    std::vector<VazEdge*> incomingEdges_;
};

class VazPort final : public VazConnectableShape {
public:
    static constexpr VazKind kKind = VazKind::Port;
    VazKind vazKind() const override { return kKind; }
    VazNode* parent() const { return parent_; }
    void setParent(VazNode* node) { parent_ = node; }
    const char* kindName() const override { return "PortImpl2"; }

private:
    VazNode* parent_ = nullptr;
};

class VazNode final : public VazConnectableShape {
public:
    static constexpr VazKind kKind = VazKind::Node;
    VazKind vazKind() const override { return kKind; }
    ~VazNode() override;
    std::vector<Ref<VazPort>>& ports() { return ports_; }
    const std::vector<Ref<VazPort>>& ports() const { return ports_; }
    std::vector<Ref<VazNode>>& children() { return children_; }
    const std::vector<Ref<VazNode>>& children() const { return children_; }
    std::vector<Ref<VazEdge>>& containedEdges() { return containedEdges_; }
    const std::vector<Ref<VazEdge>>& containedEdges() const { return containedEdges_; }
    VazNode* parent() const { return parent_; }
    void setParent(VazNode* node);
    // The topmost ancestor (the node itself without a parent). Remembered
    // along the way, so that asking for every level of a deep nesting costs
    // the depth once, not once per level; setParent forgets it for the node
    // and the descendants in its children lists.
    const VazNode* root() const;
    // True when the node has children (ports do not count).
    bool isHierarchical() const { return !children_.empty(); }
    const char* kindName() const override { return "NodeImpl2"; }

private:
    // Detaches a child that goes away with this node (nothing else holds
    // it): its descendants go too, so their remembered roots do not matter.
    static void releaseChild(VazNode& child, const VazNode* parent);

    std::vector<Ref<VazPort>> ports_;
    std::vector<Ref<VazNode>> children_;
    std::vector<Ref<VazEdge>> containedEdges_;
    VazNode* parent_ = nullptr;
    // Set only when the parent's is set (or there is no parent), so a node
    // without one has no descendant with one.
    mutable const VazNode* root_ = nullptr;
};

class VazLabel final : public VazShape {
public:
    static constexpr VazKind kKind = VazKind::Label;
    VazKind vazKind() const override { return kKind; }
    VazGraphElement* parent() const { return parent_; }
    void setParent(VazGraphElement* element) { parent_ = element; }
    const std::string& text() const { return text_; }
    void setText(std::string t) { text_ = std::move(t); }
    const char* kindName() const override { return "LabelImpl2"; }

private:
    VazGraphElement* parent_ = nullptr;
    std::string text_;
};

struct VazBendPoint {
    double x = 0;
    double y = 0;
    void set(double nx, double ny) {
        x = nx;
        y = ny;
    }
    friend bool operator==(const VazBendPoint&, const VazBendPoint&) = default;
};

class VazEdgeSection final : public VazPropertyHolder {
public:
    static constexpr VazKind kKind = VazKind::EdgeSection;
    VazKind vazKind() const override { return kKind; }
    double startX() const { return startX_; }
    double startY() const { return startY_; }
    double endX() const { return endX_; }
    double endY() const { return endY_; }
    void setStartX(double v) { startX_ = v; }
    void setStartY(double v) { startY_ = v; }
    void setEndX(double v) { endX_ = v; }
    void setEndY(double v) { endY_ = v; }
    void setStartLocation(double x, double y) {
        startX_ = x;
        startY_ = y;
    }
    void setEndLocation(double x, double y) {
        endX_ = x;
        endY_ = y;
    }
    std::vector<VazBendPoint>& bendPoints() { return bendPoints_; }
    const std::vector<VazBendPoint>& bendPoints() const { return bendPoints_; }
    VazEdge* parent() const { return parent_; }
    void setParent(VazEdge* edge) { parent_ = edge; }
    // The shape at which the section ends, and the one at which it starts.
    VazConnectableShape* outgoingShape() const { return outgoingShape_; }
    void setOutgoingShape(VazConnectableShape* s) { outgoingShape_ = s; }
    VazConnectableShape* incomingShape() const { return incomingShape_; }
    void setIncomingShape(VazConnectableShape* s) { incomingShape_ = s; }
    std::vector<VazEdgeSection*>& outgoingSections() { return outgoingSections_; }
    std::vector<VazEdgeSection*>& incomingSections() { return incomingSections_; }
    const std::optional<std::string>& identifier() const { return identifier_; }
    void setIdentifier(std::optional<std::string> id) { identifier_ = std::move(id); }

private:
    double startX_ = 0, startY_ = 0, endX_ = 0, endY_ = 0;
    std::vector<VazBendPoint> bendPoints_;
    VazEdge* parent_ = nullptr;
    VazConnectableShape* outgoingShape_ = nullptr;
    VazConnectableShape* incomingShape_ = nullptr;
    std::vector<VazEdgeSection*> outgoingSections_;
    std::vector<VazEdgeSection*> incomingSections_;
    std::optional<std::string> identifier_;
};

class VazEdge final : public VazGraphElement {
public:
    static constexpr VazKind kKind = VazKind::Edge;
    VazKind vazKind() const override { return kKind; }
    ~VazEdge() override;
    VazNode* containingNode() const { return containingNode_; }
    void setContainingNode(VazNode* node) { containingNode_ = node; }
    std::vector<VazConnectableShape*>& sources() { return sources_; }
    const std::vector<VazConnectableShape*>& sources() const { return sources_; }
    std::vector<VazConnectableShape*>& targets() { return targets_; }
    const std::vector<VazConnectableShape*>& targets() const { return targets_; }
    std::vector<Ref<VazEdgeSection>>& sections() { return sections_; }
    const std::vector<Ref<VazEdgeSection>>& sections() const { return sections_; }

    bool isHyperedge() const { return sources_.size() > 1 || targets_.size() > 1; }
    bool isConnected() const { return !sources_.empty() && !targets_.empty(); }
    // Some end is not a direct child (or a port of one) of the containing node.
    bool isHierarchical() const;
    // Sources and targets stand for the same set of nodes.
    bool isSelfloop() const;
    const char* kindName() const override { return "EdgeImpl2"; }

private:
    VazNode* containingNode_ = nullptr;
    std::vector<VazConnectableShape*> sources_;
    std::vector<VazConnectableShape*> targets_;
    std::vector<Ref<VazEdgeSection>> sections_;
};

// The class names of the graph model's interfaces and implementations.
using VazNodeImpl2 = VazNode;
using VazPortImpl2 = VazPort;
using VazLabelImpl2 = VazLabel;
using VazEdgeImpl2 = VazEdge;
using VazEdgeSectionImpl2 = VazEdgeSection;
using VazBendPointImpl2 = VazBendPoint;

// The holder as the final class T (VazNode, VazPort, VazLabel, VazEdge,
// VazEdgeSection) when it is one, else null: dynamic_cast's answer.
template <class T, class From>
auto vazCast(From* from) -> std::conditional_t<std::is_const_v<From>, const T, T>* {
    using To = std::conditional_t<std::is_const_v<From>, const T, T>;
    return from && from->vazKind() == T::kKind ? static_cast<To*>(from) : nullptr;
}

// The node a port or node end stands for: the node itself, a port's parent.
VazNode* endNode(VazConnectableShape* shape);

}  // namespace kavel
