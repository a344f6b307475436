// A small builder of hand-made layered graphs for the phase and processor
// tests: layers, nodes at given places, ports on given sides, edges.
#pragma once

#include <memory>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LLabel.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"

namespace kavel::testing {

struct LayeredTestGraph {
    std::shared_ptr<LGraph> graph = LGraph::create();

    LGraphArena& arena() { return graph->arena(); }

    Layer* layer(double width = 0) {
        Layer* layer = Layer::create(*graph);
        layer->size().x = width;
        graph->layers().push_back(layer);
        return layer;
    }
    // A node appended to the layer (or to no layer), its top at y.
    LNode* node(Layer* layer, double y = 0, double width = 20, double height = 20) {
        LNode* node = LNode::create(*graph);
        if (layer) {
            node->setLayer(layer);
        } else {
            graph->layerlessNodes().push_back(node);
        }
        node->position().y = y;
        node->size().set(width, height);
        return node;
    }
    // A port on the side, `offset` along that side from the node's corner
    // (y for west and east, x for north and south).
    LPort* port(LNode* node, PortSide side, double offset = 0) {
        LPort* port = LPort::create(arena());
        port->setNode(node);
        port->side() = side;
        switch (side) {
            case PortSide::EAST:
                port->position().set(node->size().x, offset);
                break;
            case PortSide::WEST:
                port->position().set(0, offset);
                break;
            case PortSide::NORTH:
                port->position().set(offset, 0);
                break;
            case PortSide::SOUTH:
                port->position().set(offset, node->size().y);
                break;
            default:
                break;
        }
        return port;
    }
    LEdge* edge(LPort* source, LPort* target) {
        LEdge* edge = LEdge::create(arena());
        edge->setSource(source);
        edge->setTarget(target);
        return edge;
    }
    // A node with a port on each of west and east at the given offset.
    LNode* passNode(Layer* layer, double y, double portOffset, LPort** west, LPort** east) {
        LNode* n = node(layer, y);
        *west = port(n, PortSide::WEST, portOffset);
        *east = port(n, PortSide::EAST, portOffset);
        return n;
    }
};

}  // namespace kavel::testing
