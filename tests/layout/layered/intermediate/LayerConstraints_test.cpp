// Layer constraints: edges turned against FIRST/LAST and side-fixed ports,
// separate nodes hidden during layering and brought back in layers of their
// own, FIRST/LAST nodes moved to the ends, TOP/BOTTOM nodes to the ends of
// their layers.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "layout/core/ProgressMonitor.h"
#include "layout/layered/intermediate/EdgeAndLayerConstraintEdgeReverser.h"
#include "layout/layered/intermediate/InLayerConstraintProcessor.h"
#include "layout/layered/intermediate/LayerConstraintPostprocessor.h"
#include "layout/layered/intermediate/LayerConstraintPreprocessor.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"
#include "tests/layout/layered/LayeredTestGraph.h"

namespace kavel {
namespace {

using layered::intermediate::EdgeAndLayerConstraintEdgeReverser;
using layered::intermediate::InLayerConstraintProcessor;
using layered::intermediate::LayerConstraintPostprocessor;
using layered::intermediate::LayerConstraintPreprocessor;
using layered::options::EdgeConstraint;
using layered::options::InLayerConstraint;
using layered::options::InternalProperties;
using layered::options::LayerConstraint;
using layered::options::LayeredOptions;
using Connections = LayerConstraintPreprocessor::HiddenNodeConnections;

// Builds small graphs, runs the constraint processors on them and checks edge ends, node order and
// stored properties afterwards. ConstrainedGraph makes layerless nodes by name for the steps that
// run before layering, while other tests fill layers directly. Hiding and restoring depends on
// order: the preprocessor cuts the separate nodes off and records the ports, the test layers what
// is left, and the postprocessor then uses those records to attach the edges again. An edge on
// which the flag was never set counts as not reversed.
bool reversed(const LEdge* edge) {
    return edge->typedValue(InternalProperties::REVERSED) == true;
}

// Layerless nodes by name with layer constraints, and edges between them.
struct ConstrainedGraph {
    testing::LayeredTestGraph g;
    // edge() looks both names up with at(), so the nodes must exist before an edge between them is
    // asked for. A name used twice leaves only the later node reachable here.
    std::map<std::string, LNode*> nodes;

    LNode* node(const std::string& name, std::optional<LayerConstraint> constraint = std::nullopt,
                NodeType type = NodeType::normal) {
        // With a null layer the node goes on the graph's layerless list, the state a graph is in
        // before layering.
        LNode* n = g.node(nullptr);
        n->setType(type);
        // The property stays absent unless a constraint is given, because later checks use
        // containsProperty to tell whether a processor added one.
        if (constraint) n->setProperty(LayeredOptions::LAYERING_LAYER_CONSTRAINT, *constraint);
        nodes[name] = n;
        return n;
    }
    LEdge* edge(const std::string& from, const std::string& to) {
        // Ports are requested anew for each edge. A test that needs several edges on one port has
        // to fetch that port once and call g.edge itself, as the side-fixed test does.
        return g.edge(g.port(nodes.at(from), PortSide::EAST), g.port(nodes.at(to), PortSide::WEST));
    }
    void reverse() {
        BasicProgressMonitor monitor;
        EdgeAndLayerConstraintEdgeReverser().process(*g.graph, monitor);
        EXPECT_EQ(monitor.taskName(), "Edge and layer constraint edge reversal");
    }
};

// Every row runs on its own two-node graph, so the outcome depends only on the constraints and
// types of the two ends. An edge into FIRST is turned unless it comes from a FIRST_SEPARATE node
// or a label, and an edge out of LAST is turned unless it leads to a LAST_SEPARATE node or a
// label. LAST_SEPARATE itself gets no such exception for labels.
TEST(EdgeAndLayerConstraintEdgeReverserTest, EdgesAgainstFirstAndLastAreTurned) {
    // Each row: the edge, the constraints of its ends, whether it is turned.
    struct Case {
        std::string name;
        std::optional<LayerConstraint> from, to;
        // These two stand before turned, so a row must spell out both types to reach the expected
        // result, even when they are normal.
        NodeType fromType = NodeType::normal, toType = NodeType::normal;
        bool turned;
    };
    const Case cases[] = {
        {"into FIRST", std::nullopt, LayerConstraint::FIRST, NodeType::normal, NodeType::normal, true},
        {"into FIRST_SEPARATE", std::nullopt, LayerConstraint::FIRST_SEPARATE, NodeType::normal, NodeType::normal,
         true},
        {"out of LAST", LayerConstraint::LAST, std::nullopt, NodeType::normal, NodeType::normal, true},
        {"from FIRST_SEPARATE into FIRST", LayerConstraint::FIRST_SEPARATE, LayerConstraint::FIRST, NodeType::normal,
         NodeType::normal, false},
        {"out of LAST into LAST_SEPARATE", LayerConstraint::LAST, LayerConstraint::LAST_SEPARATE, NodeType::normal,
         NodeType::normal, false},
        {"out of LAST into a label", LayerConstraint::LAST, std::nullopt, NodeType::normal, NodeType::label, false},
        {"out of LAST_SEPARATE into a label", LayerConstraint::LAST_SEPARATE, std::nullopt, NodeType::normal,
         NodeType::label, true},
        {"from a label into FIRST", std::nullopt, LayerConstraint::FIRST, NodeType::label, NodeType::normal, false},
        {"unconstrained", std::nullopt, std::nullopt, NodeType::normal, NodeType::normal, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConstrainedGraph graph;
        LNode* from = graph.node("from", c.from, c.fromType);
        LNode* to = graph.node("to", c.to, c.toType);
        LEdge* e = graph.edge("from", "to");
        graph.reverse();
        EXPECT_EQ(reversed(e), c.turned);
        // The flag alone would not show that the ends were swapped, so the source is compared too:
        // after a turn it is the former target.
        EXPECT_EQ(e->sourceNode(), c.turned ? to : from);
    }
}

// FIRST nodes end up marked OUTGOING_ONLY and LAST nodes INCOMING_ONLY. The node lone has no edges
// at all, which shows that the mark follows from the constraint and not from an edge being turned.
TEST(EdgeAndLayerConstraintEdgeReverserTest, FirstAndLastNodesRecordTheirEdgeConstraintAndTurnEachEdgeOnce) {
    ConstrainedGraph graph;
    LNode* first = graph.node("first", LayerConstraint::FIRST);
    LNode* last = graph.node("last", LayerConstraint::LAST);
    LNode* lone = graph.node("lone", LayerConstraint::FIRST);
    graph.node("a");
    graph.node("b");
    LEdge* a = graph.edge("a", "first");
    LEdge* b = graph.edge("b", "first");
    // Between two LAST nodes the first visited decides.
    LNode* last2 = graph.node("last2", LayerConstraint::LAST);
    LEdge* between = graph.edge("last", "last2");
    graph.reverse();
    EXPECT_EQ(first->typedValue(InternalProperties::EDGE_CONSTRAINT), EdgeConstraint::OUTGOING_ONLY);
    EXPECT_EQ(lone->typedValue(InternalProperties::EDGE_CONSTRAINT), EdgeConstraint::OUTGOING_ONLY);
    EXPECT_EQ(last->typedValue(InternalProperties::EDGE_CONSTRAINT), EdgeConstraint::INCOMING_ONLY);
    for (LEdge* e : {a, b}) {
        EXPECT_TRUE(reversed(e));
        EXPECT_EQ(e->sourceNode(), first);
    }
    // The edge leaves last, so visiting last turns it to run from last2 to last. It now leaves
    // last2, which is a LAST node as well, and a second turn there would restore the forbidden
    // direction for last. An edge already reversed must therefore be left alone.
    EXPECT_TRUE(reversed(between));
    EXPECT_EQ(between->sourceNode(), last2);
    EXPECT_EQ(between->targetNode(), last);
}

// What counts for a port is its incoming minus its outgoing edges. An east port should send, so 2
// - 0 = 2 speaks for turning its edges while 1 - 1 = 0 does not. One port on another side, such as
// the north port here, keeps the whole node as it is, and so does a node whose port sides are
// free.
TEST(EdgeAndLayerConstraintEdgeReverserTest, SideFixedNodesTurnEdgesAgainstTheirSidesOnlyWhenEveryPortQualifies) {
    struct Case {
        std::string name;
        PortConstraints constraints;
        bool northPort;
        int in, out;
        std::optional<LayerConstraint> farConstraint;
        bool turned;
    };
    const Case cases[] = {
        {"east port receiving twice", PortConstraints::fixedSide, false, 2, 0, std::nullopt, true},
        {"east port balanced", PortConstraints::fixedSide, false, 1, 1, std::nullopt, false},
        {"a north port besides", PortConstraints::fixedSide, true, 2, 0, std::nullopt, false},
        {"free node", PortConstraints::free, false, 2, 0, std::nullopt, false},
        {"source is FIRST", PortConstraints::fixedOrder, false, 1, 0, LayerConstraint::FIRST, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConstrainedGraph graph;
        LNode* node = graph.node("node");
        node->setProperty(LayeredOptions::PORT_CONSTRAINTS, c.constraints);
        LNode* far = graph.node("far");
        if (c.farConstraint) far->setProperty(LayeredOptions::LAYERING_LAYER_CONSTRAINT, *c.farConstraint);
        LPort* east = graph.g.port(node, PortSide::EAST);
        std::vector<LEdge*> edges;
        // The far end gets a port per edge, but the near end is the same east port each time, so
        // the edges add up in that port's balance.
        for (int i = 0; i < c.in; ++i) edges.push_back(graph.g.edge(graph.g.port(far, PortSide::EAST), east));
        for (int i = 0; i < c.out; ++i) edges.push_back(graph.g.edge(east, graph.g.port(far, PortSide::WEST)));
        if (c.northPort) graph.g.edge(graph.g.port(far, PortSide::EAST), graph.g.port(node, PortSide::NORTH));
        graph.reverse();
        // The source is read after the run. For an unturned row the right side is false whatever
        // the ends are; for a turned row the edge must be flagged and start at the east port. The
        // port checks below catch the case where neither happened.
        for (LEdge* e : edges) EXPECT_EQ(reversed(e), c.turned && e->getSource() == east);
        if (c.turned) {
            EXPECT_TRUE(east->incomingEdges().empty());
            // The number fits the single turned row, which has two incoming edges. Another turned
            // row with a different total needs its own expected count.
            EXPECT_EQ(east->outgoingEdges().size(), 2u);
        }
    }
    // A west port of net -1 whose edge leads to a LAST node stays.
    ConstrainedGraph graph;
    LNode* node = graph.node("node");
    node->setProperty(LayeredOptions::PORT_CONSTRAINTS, PortConstraints::fixedSide);
    graph.node("end", LayerConstraint::LAST);
    // The port has no incoming and one outgoing edge, 0 - 1 = -1, which on a west port would call
    // for a turn. Turning it would make the edge leave the LAST node, so the constraint at the far
    // end wins.
    LEdge* e = graph.g.edge(graph.g.port(node, PortSide::WEST), graph.g.port(graph.nodes["end"], PortSide::WEST));
    graph.reverse();
    EXPECT_FALSE(reversed(e));
}

// An edge of a hidden node keeps its end there and loses the end at the other node, whose port is
// saved on the edge. The nodes that stay visible record which kind of separate node they lost. One
// of them becomes constrained itself only if it had no constraint, has no edges left and lost
// edges to one kind only.
TEST(LayerConstraintPreprocessorTest, SeparateNodesAreHiddenWithTheirEdgesCutAtTheFarEnd) {
    ConstrainedGraph graph;
    graph.node("u");
    LNode* s1 = graph.node("s1", LayerConstraint::LAST_SEPARATE);
    LNode* s2 = graph.node("s2", LayerConstraint::FIRST_SEPARATE);
    LNode* w = graph.node("w");
    LNode* v = graph.node("v");
    LNode* z = graph.node("z");
    LNode* already = graph.node("already", LayerConstraint::LAST);
    LEdge* us1 = graph.edge("u", "s1");
    graph.edge("v", "s1");
    graph.edge("v", "w");
    graph.edge("s2", "z");
    graph.edge("z", "s1");
    graph.edge("already", "s1");
    LEdge* between = graph.edge("s2", "s1");
    // Has to be read before the preprocessor runs, since the edge's source is null afterwards.
    LPort* uPort = us1->getSource();

    BasicProgressMonitor monitor;
    LayerConstraintPreprocessor().process(*graph.g.graph, monitor);
    EXPECT_EQ(monitor.taskName(), "Layer constraint preprocessing");
    // Adjacent separate nodes are both hidden, in their order.
    EXPECT_EQ(graph.g.graph->typedValue(InternalProperties::HIDDEN_NODES), (std::vector<LNode*>{s1, s2}));
    // Hidden nodes must also leave the layerless list, or a layerer would place them like ordinary
    // nodes.
    const auto& layerless = graph.g.graph->layerlessNodes();
    EXPECT_EQ(std::count(layerless.begin(), layerless.end(), s1), 0);
    EXPECT_EQ(std::count(layerless.begin(), layerless.end(), s2), 0);

    // u lost its only edge: constrained LAST next to the node it lost.
    EXPECT_EQ(us1->getSource(), nullptr);
    EXPECT_EQ(us1->targetNode(), s1);
    EXPECT_EQ(us1->typedValue(InternalProperties::ORIGINAL_OPPOSITE_PORT), uPort);
    // The port loses the edge from its list too, so both directions of the link agree while the
    // node is hidden.
    EXPECT_TRUE(uPort->outgoingEdges().empty());
    const LNode* u = graph.nodes["u"];
    EXPECT_EQ(u->typedValue(LayerConstraintPreprocessor::HIDDEN_NODE_CONNECTIONS), Connections::LAST_SEPARATE);
    EXPECT_EQ(u->typedValue(LayeredOptions::LAYERING_LAYER_CONSTRAINT), LayerConstraint::LAST);
    // v keeps an edge to w: recorded, not constrained.
    EXPECT_EQ(v->typedValue(LayerConstraintPreprocessor::HIDDEN_NODE_CONNECTIONS), Connections::LAST_SEPARATE);
    EXPECT_FALSE(v->containsProperty(LayeredOptions::LAYERING_LAYER_CONSTRAINT));
    // z lost edges to both kinds: BOTH, and no constraint.
    EXPECT_EQ(z->typedValue(LayerConstraintPreprocessor::HIDDEN_NODE_CONNECTIONS), Connections::BOTH);
    EXPECT_FALSE(z->containsProperty(LayeredOptions::LAYERING_LAYER_CONSTRAINT));
    EXPECT_FALSE(w->containsProperty(LayerConstraintPreprocessor::HIDDEN_NODE_CONNECTIONS));
    // A node that carries a constraint gets no record.
    EXPECT_FALSE(already->containsProperty(LayerConstraintPreprocessor::HIDDEN_NODE_CONNECTIONS));
    // The edge between two separate nodes is cut at the end of the node
    // hidden second, by the node hidden first.
    EXPECT_EQ(between->getSource(), nullptr);
    // Hiding s2 later must not cut this second end as well, or the edge would hang on neither
    // node.
    EXPECT_EQ(between->targetNode(), s1);
    EXPECT_EQ((*between->typedValue(InternalProperties::ORIGINAL_OPPOSITE_PORT))->getNode(), s2);

    // Without separate nodes nothing is stored.
    ConstrainedGraph plain;
    plain.node("a");
    LayerConstraintPreprocessor().process(*plain.g.graph, monitor);
    EXPECT_FALSE(plain.g.graph->containsProperty(InternalProperties::HIDDEN_NODES));
}

// The layers start as {first0, stay0}, {x} and {stay2, last2, afterLast2, label}. FIRST nodes
// gather in the first layer and LAST nodes in the last, each behind the nodes that stay.
TEST(LayerConstraintPostprocessorTest, FirstAndLastNodesMoveToTheEndsAndEmptyLayersGo) {
    testing::LayeredTestGraph g;
    Layer* l0 = g.layer();
    Layer* l1 = g.layer();
    Layer* l2 = g.layer();
    LNode* first0 = g.node(l0);
    LNode* stay0 = g.node(l0);
    LNode* x = g.node(l1);
    LNode* stay2 = g.node(l2);
    LNode* last2 = g.node(l2);
    // Stands behind last2 on purpose, so that last2 has to move within its own layer to reach the
    // bottom.
    LNode* afterLast2 = g.node(l2);
    first0->setProperty(LayeredOptions::LAYERING_LAYER_CONSTRAINT, LayerConstraint::FIRST);
    x->setProperty(LayeredOptions::LAYERING_LAYER_CONSTRAINT, LayerConstraint::FIRST);
    last2->setProperty(LayeredOptions::LAYERING_LAYER_CONSTRAINT, LayerConstraint::LAST);
    // A label dummy after the LAST node gets a layer of its own behind.
    LNode* label = g.node(l2);
    label->setType(NodeType::label);
    // This edge ties the label to the LAST node; the label carries no constraint of its own.
    g.edge(g.port(last2, PortSide::EAST), g.port(label, PortSide::WEST));
    (void)afterLast2;

    BasicProgressMonitor monitor;
    LayerConstraintPostprocessor().process(*g.graph, monitor);
    EXPECT_EQ(monitor.taskName(), "Layer constraint postprocessing");
    const auto& layers = g.graph->layers();
    // Three layers again, but not the same three: l1 lost x, its only node, and is dropped, while
    // the label adds a new layer at the end.
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers[0], l0);
    // The FIRST node already in the first layer moves to its bottom, after
    // the nodes that stay, and x follows in order of visit.
    EXPECT_EQ(l0->nodes(), (std::vector<LNode*>{stay0, first0, x}));
    EXPECT_EQ(layers[1], l2);
    EXPECT_EQ(l2->nodes(), (std::vector<LNode*>{stay2, afterLast2, last2}));
    EXPECT_EQ(layers[2]->nodes(), (std::vector<LNode*>{label}));
    // A moved node must point to the layer that lists it; checking the list alone would miss a
    // stale pointer.
    EXPECT_EQ(label->getLayer(), layers[2]);
}

// Runs the whole round trip on s -> b, a -> b and a -> t. Only a and b are visible to the layering
// step, and s and t must return in front of and behind their layer.
TEST(LayerConstraintPostprocessorTest, HiddenNodesComeBackInSeparateLayersWithTheirEdges) {
    ConstrainedGraph graph;
    graph.node("a");
    graph.node("b");
    LNode* s = graph.node("s", LayerConstraint::FIRST_SEPARATE);
    LNode* t = graph.node("t", LayerConstraint::LAST_SEPARATE);
    LEdge* keep = graph.edge("a", "b");
    LEdge* out = graph.edge("s", "b");
    LEdge* in = graph.edge("a", "t");
    // Saved before preprocessing, which takes the target off this edge because s is hidden.
    LPort* bPort = out->getTarget();
    BasicProgressMonitor monitor;
    LayerConstraintPreprocessor().process(*graph.g.graph, monitor);
    // A layerer puts a and b into one layer.
    Layer* layer = graph.g.layer();
    // The loop walks a copy, so changes to the layerless list during setLayer cannot upset it. The
    // list is then cleared by hand so that a and b are not held as both layered and layerless. The
    // nodes s and t are no longer in it and stay out of this layer.
    for (LNode* n : std::vector<LNode*>(graph.g.graph->layerlessNodes())) n->setLayer(layer);
    graph.g.graph->layerlessNodes().clear();

    LayerConstraintPostprocessor().process(*graph.g.graph, monitor);
    const auto& layers = graph.g.graph->layers();
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers[0]->nodes(), (std::vector<LNode*>{s}));
    EXPECT_EQ(layers[1], layer);
    EXPECT_EQ(layers[2]->nodes(), (std::vector<LNode*>{t}));
    EXPECT_EQ(out->getTarget(), bPort);
    // The port must list the edge again, not just be named as its target.
    EXPECT_EQ(bPort->incomingEdges().back(), out);
    EXPECT_EQ(in->sourceNode(), graph.nodes["a"]);
    EXPECT_EQ(in->targetNode(), t);
    EXPECT_EQ(keep->targetNode(), graph.nodes["b"]);

    // Hidden nodes and no layers at all: the two separate layers only.
    ConstrainedGraph bare;
    // Both nodes get hidden, so the postprocessor starts with no layer to put the new ones next to
    // and must create the front and the back one itself.
    bare.node("s", LayerConstraint::FIRST_SEPARATE);
    bare.node("t", LayerConstraint::LAST_SEPARATE);
    LayerConstraintPreprocessor().process(*bare.g.graph, monitor);
    LayerConstraintPostprocessor().process(*bare.g.graph, monitor);
    ASSERT_EQ(bare.g.graph->layers().size(), 2u);
    EXPECT_EQ(bare.g.graph->layers()[0]->nodes(), (std::vector<LNode*>{bare.nodes["s"]}));
}

// Sorting by group must be stable: in the first row T1 T2, then N1 N2 N3, then B1 keep the order
// they had among themselves. Rows without one or two of the groups check that the split points
// still hold when a group is empty.
TEST(InLayerConstraintProcessorTest, TopNodesGoFirstAndBottomNodesLastKeepingTheirOrder) {
    struct Case {
        std::string layer;
        std::string expected;
    };
    const Case cases[] = {
        {"N1 T1 N2 T2 B1 N3", "T1 T2 N1 N2 N3 B1"},
        {"T1 T2 N1", "T1 T2 N1"},
        {"T1 T2", "T1 T2"},
        {"B1 N1 B2", "N1 B1 B2"},
        {"B1 T1", "T1 B1"},
        {"N1 N2", "N1 N2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        testing::LayeredTestGraph g;
        Layer* layer = g.layer();
        std::map<LNode*, std::string> names;
        // Names are two characters plus a space, so they start at 0, 3, 6 and so on. Six names
        // make 17 characters, the last one starts at 15, and the loop ends at 18. Longer names
        // would break this stepping.
        for (std::size_t at = 0; at < c.layer.size(); at += 3) {
            const std::string name = c.layer.substr(at, 2);
            LNode* node = g.node(layer);
            names[node] = name;
            // N nodes get no property at all, so a missing value has to behave as unconstrained.
            if (name[0] == 'T') node->setProperty(InternalProperties::IN_LAYER_CONSTRAINT, InLayerConstraint::TOP);
            if (name[0] == 'B') node->setProperty(InternalProperties::IN_LAYER_CONSTRAINT, InLayerConstraint::BOTTOM);
        }
        BasicProgressMonitor monitor;
        InLayerConstraintProcessor().process(*g.graph, monitor);
        EXPECT_TRUE(monitor.isClosed());
        std::string order;
        for (LNode* node : layer->nodes()) {
            order += (order.empty() ? "" : " ") + names[node];
            // Reordering must leave each node's layer pointer intact, even if nodes are taken out
            // and put back.
            EXPECT_EQ(node->getLayer(), layer);
        }
        EXPECT_EQ(order, c.expected);
    }
}

}  // namespace
}  // namespace kavel
