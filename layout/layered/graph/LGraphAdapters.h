// The layered graph seen through the adapter interfaces of node sizing and
// label placement. Reads and writes go straight to the layered elements;
// the node, label and port adapters of a tree are made once and cached.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "layout/engine/GraphAdapters.h"

namespace kavel {

// Declarations are enough here, because the adapters hold and pass these types only by pointer or
// reference; code that looks into an element needs its own header.
class LGraph;
class LNode;
class LPort;
class LEdge;
class LLabel;

// Groups the adapter classes and the functions that make them; it has no state of its own.
class LGraphAdapters {
public:
    // Declared ahead of their definitions so that the adapt() signatures can name them.
    class LGraphAdapter;
    class LNodeAdapter;
    class LPortAdapter;
    class LLabelAdapter;
    class LEdgeAdapter;
    using NodeFilter = std::function<bool(const LNode&)>;

    LGraphAdapters() = delete;

    // Only this overload has a default, so adapt(graph) is unambiguous and means opaque
    // north-south edges with no filter.
    static std::shared_ptr<LGraphAdapter> adapt(LGraph& graph, bool transparentNorthSouthEdges = false);
    // An empty filter accepts every node; otherwise a node is adapted only when the filter returns
    // true for it.
    static std::shared_ptr<LGraphAdapter> adapt(LGraph& graph, bool transparentNorthSouthEdges,
                                                bool transparentCommentNodes, NodeFilter nodeFilter);
    // Gives a stand-alone node adapter without a graph above it.
    static std::shared_ptr<LNodeAdapter> adapt(LNode& node, bool transparentNorthSouthEdges);
    static std::shared_ptr<LLabelAdapter> adapt(LLabel& label);

    // It must be owned by a shared_ptr, as adapt() arranges, before nodes() is called. On an
    // instance held any other way weak_from_this() is empty, and the node adapters would find no
    // graph.
    class LGraphAdapter final : public GraphAdapter, public std::enable_shared_from_this<LGraphAdapter> {
    public:
        LGraphAdapter(LGraph& graph, bool transparentNorthSouthEdges, bool transparentCommentNodes,
                      NodeFilter nodeFilter);
        Value propertyValueOf(const IProperty& property) const override;
        bool hasPropertyOf(const IProperty& property) const override;
        // A graph's position is its content offset.
        KVector& readPosition() override;
        KVector& readSize() override;
        void writeSize(const KVector& size) override;
        void writePosition(const KVector& position) override;
        int readId() const override;
        void writeId(int id) override;
        // The adapters of the nodes in the layers that pass the filter, made
        // on the first call; layerless nodes are never adapted.
        const std::vector<std::shared_ptr<NodeAdapter>>& nodes() override;

        // The way back from an adapter to its layered element. It is const only for the adapter:
        // the element it returns can be changed.
        LGraph& element() const { return *element_; }
        bool transparentNorthSouthEdges() const { return transparentNorthSouthEdges_; }
        bool transparentCommentNodes() const { return transparentCommentNodes_; }

    private:
        // Not owned; the graph lives in its arena, which has to outlast this adapter.
        LGraph* element_;
        // No value means not built yet, which differs from a built list that is empty. The shared
        // pointers keep the node adapters alive even if a caller holds none.
        std::optional<std::vector<std::shared_ptr<NodeAdapter>>> nodeAdapters_;
        bool transparentNorthSouthEdges_;
        bool transparentCommentNodes_;
        NodeFilter nodeFilter_;
    };

    // Holds one node's view together with the cached adapters of its labels and ports. A caller
    // may keep it longer than the graph adapter that made it; only the way up to the graph is then
    // lost.
    class LNodeAdapter final : public NodeAdapter {
    public:
        LNodeAdapter(std::weak_ptr<GraphAdapter> parent, LNode& node, bool transparentNorthSouthEdges);
        Value propertyValueOf(const IProperty& property) const override;
        bool hasPropertyOf(const IProperty& property) const override;
        KVector& readPosition() override;
        KVector& readSize() override;
        void writeSize(const KVector& size) override;
        void writePosition(const KVector& position) override;
        int readId() const override;
        void writeId(int id) override;
        // Null when the node was adapted on its own or when the graph adapter is gone, so the
        // result has to be tested before use.
        std::shared_ptr<GraphAdapter> graphAdapter() override { return parent_.lock(); }
        const std::vector<std::shared_ptr<LabelAdapter>>& labels() override;
        const std::vector<std::shared_ptr<PortAdapter>>& ports() override;
        // Edges are seen through the ports only.
        std::vector<std::shared_ptr<EdgeAdapter>> incomingEdges() override { return {}; }
        // An empty list here does not mean the node has no edges; walk ports() and ask each port
        // instead.
        std::vector<std::shared_ptr<EdgeAdapter>> outgoingEdges() override { return {}; }
        bool compoundNode() const override;
        VazPadding padding() const override;
        void setPadding(const VazPadding& padding) override;
        VazMargin margin() const override;
        void setMargin(const VazMargin& margin) override;

        LNode& element() const { return *element_; }

    private:
        // Weak because the graph adapter owns this one.
        std::weak_ptr<GraphAdapter> parent_;
        LNode* element_;
        // Filled on the first call of labels() and independent of the port cache, so asking for
        // labels makes no port adapters.
        std::optional<std::vector<std::shared_ptr<LabelAdapter>>> labelAdapters_;
        std::optional<std::vector<std::shared_ptr<PortAdapter>>> portAdapters_;
        // Handed on to each port adapter that ports() makes.
        bool transparentNorthSouthEdges_;
    };

    // The level at which edges become visible. Labels are cached here, edges are not, so attaching
    // an edge to the port shows up in the next call.
    class LPortAdapter final : public PortAdapter {
    public:
        LPortAdapter(LPort& port, bool transparentNorthSouthEdges);
        Value propertyValueOf(const IProperty& property) const override;
        bool hasPropertyOf(const IProperty& property) const override;
        KVector& readPosition() override;
        KVector& readSize() override;
        void writeSize(const KVector& size) override;
        void writePosition(const KVector& position) override;
        int readId() const override;
        void writeId(int id) override;
        PortSide side() const override;
        const std::vector<std::shared_ptr<LabelAdapter>>& labels() override;
        // New adapters on every call: they follow the current edge lists.
        std::vector<std::shared_ptr<EdgeAdapter>> incomingEdges() override;
        // Two calls give different adapter objects for the same edge, so compare edges by
        // element(), not by adapter pointer.
        std::vector<std::shared_ptr<EdgeAdapter>> outgoingEdges() override;
        bool hasInsideConnections() const override;

        LPort& element() const { return *element_; }

    private:
        LPort* element_;
        std::optional<std::vector<std::shared_ptr<LabelAdapter>>> labelAdapters_;
        bool transparentNorthSouthEdges_;
    };

    // A leaf of the adapter tree: it has no children and so no cache.
    class LLabelAdapter final : public LabelAdapter {
    public:
        explicit LLabelAdapter(LLabel& label);
        Value propertyValueOf(const IProperty& property) const override;
        bool hasPropertyOf(const IProperty& property) const override;
        KVector& readPosition() override;
        KVector& readSize() override;
        void writeSize(const KVector& size) override;
        void writePosition(const KVector& position) override;
        int readId() const override;
        void writeId(int id) override;
        LabelSide labelSide() const override;
        std::string text() const override;

        LLabel& element() const { return *element_; }

    private:
        LLabel* element_;
    };

    // Stands for an edge mainly to give access to its properties, id and labels.
    class LEdgeAdapter final : public EdgeAdapter {
    public:
        explicit LEdgeAdapter(LEdge& edge);
        Value propertyValueOf(const IProperty& property) const override;
        bool hasPropertyOf(const IProperty& property) const override;
        // An edge has no geometry: a zero scratch vector, writes ignored.
        KVector& readPosition() override;
        KVector& readSize() override;
        // Both writes do nothing, so code that treats all adapters alike can call them on an edge
        // without effect.
        void writeSize(const KVector&) override {}
        void writePosition(const KVector&) override {}
        int readId() const override;
        void writeId(int id) override;
        // New adapters on every call.
        std::vector<std::shared_ptr<LabelAdapter>> labels() override;

        LEdge& element() const { return *element_; }

    private:
        LEdge* element_;
        // One vector serves both reads: references from readPosition() and readSize() are the same
        // object, and each call zeroes it. Keeping it as a member gives the returned reference
        // something that lives as long as the adapter.
        KVector scratch_;
    };
};

}  // namespace kavel
