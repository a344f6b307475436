// Geometric bookkeeping on the VAZ graph: resizing nodes to their size
// constraints, child areas, scale factors, port sides, label extents,
// coordinates; edge sections as vector chains, junction points, moving
// content, visitor walks, element paths and default configuration.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "layout/core/KVector.h"
#include "layout/core/KVectorChain.h"
#include "layout/core/VazRectangle.h"
#include "layout/engine/CoreEnums.h"
#include "layout/engine/GraphAdapters.h"
#include "layout/engine/VazGraph.h"

namespace kavel {

// Runs on graph elements; may throw to end the walk that calls it.
class IGraphElementVisitor {
public:
    virtual ~IGraphElementVisitor() = default;
    virtual void visit(VazGraphElement& element) = 0;
};

struct VazUtil {
    VazUtil() = delete;

    // Size constraints: none when the node has none.
    static std::optional<KVector> sizeNodeByConstraints(VazNode& node);
    // Applies the size (at least the effective minimum), moving ports and
    // labels that sit on the right or bottom; returns the scale factors.
    static KVector changeNodeSize(VazNode& node, double newWidth, double newHeight, bool movePorts, bool moveLabels);
    static KVector resizeNode(VazNode& node, double newWidth, double newHeight, bool movePorts, bool moveLabels) {
        return changeNodeSize(node, newWidth, newHeight, movePorts, moveLabels);
    }
    static KVector effectiveMinimumSize(const VazNode& node);
    // Stores the extent of the node's content in the child-area options.
    static void measureChildArea(VazNode& node);
    static void computeChildAreaDimensions(VazNode& node) { measureChildArea(node); }
    static void applyNodeScaleFactor(VazNode& node);
    static void applyConfiguredNodeScaling(VazNode& node) { applyNodeScaleFactor(node); }
    static PortSide portSideFromPosition(const VazPort& port, Direction direction);
    // The same rule for a port box (position and size relative to its node)
    // on a node of that size; the caller answers for a node without extent.
    static PortSide portSideFromPosition(const KVector& portPosition, const KVector& portSize, const KVector& nodeSize,
                                         Direction direction);
    static PortSide calcPortSide(const VazPort& port, Direction direction) {
        return portSideFromPosition(port, direction);
    }
    static double portBorderOffset(const VazPort& port, PortSide side);
    static double portBorderOffset(const KVector& portPosition, const KVector& portSize, const KVector& nodeSize,
                                   PortSide side);
    static double calcPortOffset(const VazPort& port, PortSide side) { return portBorderOffset(port, side); }
    static VazRectangle labelsBoundingBox(PortAdapter& port);
    static double portLabelExtent(PortAdapter& port, double extra);
    static double overlapAlongSide(const KVector& labelPosition, const KVector& labelSize, const KVector& portSize,
                                   PortSide side);
    static KVector& toAbsolute(KVector& point, const VazNode* node);
    static KVector& toRelative(KVector& point, const VazNode* node);
    static KVector absolutePosition(const VazGraphElement& element);

    static KVectorChain sectionToVectorChain(const VazEdgeSection& section);
    static KVectorChain createVectorChain(const VazEdgeSection& section) { return sectionToVectorChain(section); }
    static void vectorChainToSection(const KVectorChain& chain, VazEdgeSection& section);
    static void applyVectorChain(const KVectorChain& chain, VazEdgeSection& section) {
        vectorChainToSection(chain, section);
    }
    static std::vector<KVector> sectionPoints(const VazEdgeSection& section);
    static KVectorChain junctionPoints(const VazEdge& edge);
    static KVectorChain portJunctionPoints(const VazEdge& edge, const VazPort& port, bool atTarget);
    static void translate(VazNode& node, double dx, double dy);
    static void translateEdge(VazEdge& edge, double dx, double dy);
    static void translateSection(VazEdgeSection& section, double dx, double dy);
    static void alignContent(VazNode& node, const KVector& newSize, const KVector& oldSize);
    // How far the alignment moves content when its area grows from the old
    // size to the new one (no move along an axis that does not grow).
    static KVector alignmentShift(ContentAlignmentSet alignment, const KVector& newSize, const KVector& oldSize);
    // Every visitor on every element, breadth-first from the node; the first
    // exception a visitor throws ends the walk and propagates.
    static void visitAllElements(VazNode& graph, const std::vector<IGraphElementVisitor*>& visitors);
    static void applyVisitors(VazNode& graph, const std::vector<IGraphElementVisitor*>& visitors) {
        visitAllElements(graph, visitors);
    }
    static void appendElementPath(const VazGraphElement& element, std::string& text);
    static std::string elementPath(const VazGraphElement& element) {
        std::string text;
        appendElementPath(element, text);
        return text;
    }
    static std::string debugFolderPath(const std::vector<std::string>& names);
    static std::string debugFileName(const std::string& name);
    static void assignHashIdentifier(VazGraphElement& element);
    static void configureWithDefaults(VazNode& graph);
    static void configureNodeDefaults(VazNode& node);
    static void configurePortDefaults(VazPort& port);
    static void configureEdgeDefaults(VazEdge& edge);
    static void labelFromIdentifier(VazGraphElement& element);
};

}  // namespace kavel
