// Shared operations on the layered graph: layout direction, coordinates of
// nested graphs, moving and resizing contents, external-port dummies and
// the creation and set-up of ports.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

#include "layout/core/KVector.h"
#include "layout/core/PropertyHolder.h"
#include "layout/engine/CoreEnums.h"
#include "layout/engine/CoreOptions.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/LayeredEnums.h"

namespace kavel {

class LGraphUtil {
public:
    LGraphUtil() = delete;

    // The graph's direction; never UNDEFINED (falls back on the aspect ratio,
    // then RIGHT).
    static Direction getDirection(const LGraph& graph);
    // A side that runs across the layout direction: north and south ports of
    // a horizontal layout, east and west ports of a vertical one.
    static bool isAcrossDirection(Direction direction, PortSide side);

    // Converts a point from the coordinates of one graph into those of
    // another graph of the same nesting tree.
    static void changeCoordSystem(KVector& point, const LGraph* oldGraph, const LGraph* newGraph);

    // Moves the layerless nodes, and the routes and labels of their outgoing
    // edges, by the offset.
    static void offsetGraph(LGraph& graph, double offsetx, double offsety);
    // offsetGraph for each graph, in order.
    static void offsetGraphs(std::span<LGraph* const> graphs, double offsetx, double offsety);

    // Lists of nodes or ports as arrays: the lists themselves, unchanged.
    static std::vector<LNode*> toNodeArray(std::vector<LNode*> nodes) { return nodes; }
    static std::vector<LPort*> toPortArray(std::vector<LPort*> ports) { return ports; }

    // The smallest model order among the layerless nodes; the largest
    // integer when none has one.
    static std::int64_t getMinimalModelOrder(const LGraph& graph);

    // Whether the child lies (strictly) inside the parent's nested graphs.
    static bool isDescendant(const LNode* child, const LNode* parent);

    // Resizes the node, moving ports and labels along as asked.
    static void resizeNode(LNode& node, const KVector& newSize, bool movePorts, bool moveLabels);

    // Places each node of the layer horizontally within the layer's width.
    static void placeNodesHorizontally(Layer& layer, double xoffset);

    // The widest normal node of the layer (0 for vertical layouts).
    static double findMaxNonDummyNodeWidth(const Layer& layer, bool respectNodeMargins);

    // Recomputes the graph-property set of the graph from its layerless nodes.
    static void computeGraphProperties(LGraph& graph);

    // The option as the node sees it: its individual spacings, else its
    // graph's value; 0 for numbers when neither has one.
    template <class T>
    static T getIndividualOrInherited(const LNode& node, const Property<T>& property);

    // The dummy node that stands for a port of the enclosing node inside a
    // nested graph. Made for the graph but listed nowhere.
    static LNode* createExternalPortDummy(IPropertyHolder& propertyHolder, PortConstraints portConstraints,
                                          PortSide portSide, int netFlow, const KVector& portNodeSize,
                                          const KVector& portPosition, const KVector& portSize,
                                          Direction layoutDirection, LGraph& graph);

    // Where the external port of a laid-out nested graph lies on the
    // enclosing node; also moves the dummy onto the graph's border.
    static KVector getExternalPortPosition(const LGraph& graph, LNode& portDummy, double portWidth, double portHeight);

    // The node's port collecting all input (or output) edges, made when
    // missing; a new port every time for UNDEFINED.
    static LPort* provideCollectorPort(LGraph* graph, LNode& node, layered::options::PortType type, PortSide side);

    // The port where an imported edge meets the node; endPoint is in the
    // coordinates of the node's graph.
    static LPort* createPort(LNode& node, const std::optional<KVector>& endPoint, layered::options::PortType type,
                             LGraph& graph);

    static PortSide calcPortSide(const LPort& port, Direction direction);
    static double calcPortOffset(const LPort& port, PortSide side);
    // Moves the point to the middle of a side of a box of the boundary's size.
    static void centerPoint(KVector& point, const KVector& boundary, PortSide side);
    // Completes a port made from an input port: side, border offset, ratio
    // and anchor.
    static void initializePort(LPort& port, PortConstraints portConstraints, Direction direction,
                               const std::optional<KVector>& anchor);

    // Whether the element stores a value under the key (defaults do not count).
    static bool hasProperty(const IProperty& property, const IPropertyHolder& element) {
        return element.containsProperty(property);
    }
    // A node-valued property: the stored node, else the key's default when
    // that is a node, else null (an entry of another kind counts as none).
    static LNode* getLNodeProperty(const IPropertyHolder& holder, const Property<LNode*>& property) {
        return holder.typedValue(property).value_or(nullptr);
    }
};

template <class T>
T LGraphUtil::getIndividualOrInherited(const LNode& node, const Property<T>& property) {
    if (auto* individual = node.typedObjectValue<IPropertyHolder>(CoreOptions::SPACING_INDIVIDUAL)) {
        if (auto value = individual->template storedValue<T>(property)) return *value;
    }
    if (const LGraph* graph = node.getGraph()) {
        if (auto value = graph->propertyValue(property).template as<T>()) return *value;
    }
    if constexpr (std::is_arithmetic_v<T>) {
        return T{};
    } else {
        return property.typedDefaultValue().value_or(T{});
    }
}

}  // namespace kavel
