// A node of the layered graph: an input node or a dummy. Besides its ports
// and labels it keeps an index of its port list by side, so that the ports
// of one side can be read as one contiguous run without scanning.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "layout/engine/CoreEnums.h"
#include "layout/layered/graph/LGraphArena.h"
#include "layout/layered/graph/LGraphElement.h"
#include "layout/layered/graph/LabelList.h"
#include "layout/layered/graph/NodeType.h"
#include "layout/layered/options/LayeredEnums.h"

namespace kavel {

class LNode final : public LShape {
public:
    LNode(LGraphArena::Key, LGraphArena& arena, LGraph* graph) : LShape(arena), graph_(graph) {}

    // A node of the graph, listed nowhere: the caller appends it to the
    // layerless nodes or places it in a layer.
    static LNode* create(LGraph& graph);
    // A node without a graph.
    static LNode* create(LGraphArena& arena) { return arena.newNode(nullptr); }

    // --- graph and layer ---
    Layer* getLayer() const { return layer_; }
    // Takes the node out of its layer's list (every entry) and appends it to
    // the new layer's list; null only detaches it.
    void setLayer(Layer* layer);
    // The same, inserting at the index (clamped to the list's length, counted
    // after the node left its old place). A negative index counts as 0.
    void setLayer(std::ptrdiff_t index, Layer& layer);
    // Writes the layer field alone; no list changes.
    void setLayerWithoutListing(Layer* layer) { layer_ = layer; }
    // The graph field, else the layer's owner.
    LGraph* getGraph() const;
    // The graph field only.
    LGraph* graphField() const { return graph_; }
    void setGraph(LGraph* graph) { graph_ = graph; }
    // Position in the layer's node list; -1 without a layer or when unlisted.
    int getIndex() const;

    NodeType getType() const { return type_; }
    void setType(NodeType type) { type_ = type; }
    NodeType& type() { return type_; }

    // --- ports ---
    std::vector<LPort*>& ports() { return ports_; }
    const std::vector<LPort*>& ports() const { return ports_; }
    std::vector<LPort*>& getPorts() { return ports_; }
    // A new list of the ports with incoming (INPUT) or outgoing (OUTPUT)
    // edges, or of all ports (UNDEFINED).
    std::vector<LPort*> getPorts(layered::options::PortType type) const;
    // A new list of the ports on the side, by scanning the whole list.
    std::vector<LPort*> getPorts(PortSide side) const;
    std::vector<LPort*> getPorts(layered::options::PortType type, PortSide side) const;
    // The run of the side's ports, read through the side index (rebuilt first
    // unless cached). The view points into the port list: copy it before
    // changing the list while walking it.
    std::span<LPort* const> getPortSideView(PortSide side);
    // Replaces the side's run by the ports given (as many as the run holds;
    // otherwise nothing changes).
    void setPortSideView(PortSide side, std::span<LPort* const> ports);
    // Trusts the side index from now on, after rebuilding it.
    void cachePortSides();
    // Rebuilds the side index from the current port list.
    void findPortIndices();
    bool portSidesCached() const { return portSidesCached_; }
    // The [start, end) range the side index holds for a side.
    std::optional<std::pair<int, int>> portSideRange(PortSide side) const;

    // --- edges (new lists) ---
    std::vector<LEdge*> getIncomingEdges() const;
    std::vector<LEdge*> getOutgoingEdges() const;
    // Per port, its incoming then its outgoing edges.
    std::vector<LEdge*> getConnectedEdges() const;

    // --- labels, nesting, spacing ---
    LabelList& labels() { return labels_; }
    const LabelList& labels() const { return labels_; }
    LabelList& getLabels() { return labels_; }
    LGraph* getNestedGraph() const { return nestedGraph_; }
    void setNestedGraph(LGraph* graph) { nestedGraph_ = graph; }
    LMargin& margin() { return margin_; }
    const LMargin& margin() const { return margin_; }
    LMargin& getMargin() { return margin_; }
    // Few nodes get a padding (node sizing computes one only when asked): it
    // is made on the first writable access, and reads before that see a
    // padding of nothing.
    LPadding& padding();
    const LPadding& padding() const;
    LPadding& getPadding() { return padding(); }
    bool hasPadding() const;

    // --- queries ---
    // The centre of the node.
    KVector getInteractiveReferencePoint() const;
    // Moves the position from border-relative to content-relative coordinates
    // of the node's graph along the axes asked for.
    void borderToContentAreaCoordinates(bool horizontal, bool vertical);
    // A label dummy whose represented labels are all inline.
    bool isInlineEdgeLabel() const;

    std::optional<std::string> getDesignation() const override;
    // Never absent: the first label's text, else the index in the layer.
    std::string designation() const;
    std::string toString() const override;

private:
    static constexpr int kSides = 5;

    // The small members sit together at the end: no padding between them.
    LGraph* graph_;
    Layer* layer_ = nullptr;
    std::vector<LPort*> ports_;
    LabelList labels_;
    LGraph* nestedGraph_ = nullptr;
    LMargin margin_;
    // The side index: per side (by ordinal) a [start, end) run, present when
    // its bit in sideMask_ is set.
    std::array<std::pair<int, int>, kSides> sideRuns_{};
    NodeType type_ = NodeType::normal;
    std::uint8_t sideMask_ = 0;
    bool portSidesCached_ = false;
};

}  // namespace kavel
