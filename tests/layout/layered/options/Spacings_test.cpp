// The node-type spacing table and the node flexibility lookup.
#include "layout/layered/options/Spacings.h"

#include <gtest/gtest.h>

#include "layout/engine/CoreOptions.h"
#include "layout/engine/IndividualSpacings.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/options/NodeFlexibility.h"

namespace kavel {
namespace {

using namespace layered::options;

// Checks how a spacing or a flexibility is looked up: the node's own value, the graph's value, and
// the result when neither can be reached. The node helper creates a node for a graph and lists it
// as layerless, while nodes created from the arena alone have no graph and exercise the last of
// these. Several tests change a property after the Spacings object or the override holder is in
// place, because lookups must see the current value and not a copy taken earlier.
LNode* node(LGraph& graph, NodeType type = NodeType::normal) {
    LNode* n = LNode::create(graph);
    n->setType(type);
    graph.layerlessNodes().push_back(n);
    return n;
}

TEST(SpacingsTest, DefaultsAndTableShape) {
    auto graph = LGraph::create();
    Spacings spacings(*graph);
    LNode* a = node(*graph);
    LNode* b = node(*graph);
    EXPECT_EQ(spacings.verticalSpacing(*a, *b), 20.0);
    EXPECT_EQ(spacings.horizontalSpacing(*a, *b), 20.0);
    LNode* ext = node(*graph, NodeType::externalPort);
    EXPECT_EQ(spacings.verticalSpacing(*a, *ext), 10.0);
    EXPECT_EQ(spacings.horizontalSpacing(*a, *ext), 0.0);
    LNode* placeholder = node(*graph, NodeType::placeholder);
    EXPECT_EQ(spacings.verticalSpacing(*a, *placeholder), 0.0);
    EXPECT_EQ(spacings.horizontalSpacing(*placeholder, *placeholder), 0.0);

    // Symmetric, and the label pair keeps the edge spacing both ways.
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j) {
            EXPECT_EQ(spacings.nodeTypeSpacingOptionsVertical[i * 8 + j],
                      spacings.nodeTypeSpacingOptionsVertical[j * 8 + i]);
            EXPECT_EQ(spacings.nodeTypeSpacingOptionsHorizontal[i * 8 + j],
                      spacings.nodeTypeSpacingOptionsHorizontal[j * 8 + i]);
        }
    }
    EXPECT_EQ(spacings.horizontalSpacingOfTypes(NodeType::label, NodeType::label), 10.0);
    EXPECT_EQ(spacings.verticalSpacingOfTypes(NodeType::label, NodeType::externalPort), 1.0);
    EXPECT_EQ(spacings.verticalSpacingOfTypes(NodeType::externalPort, NodeType::label), 1.0);
    EXPECT_EQ(spacings.verticalSpacingOfTypes(NodeType::breakingPoint, NodeType::northSouthPort), 0.0);
    // The table was filled when spacings was constructed, yet this later change must show in the
    // next lookup.
    graph->setProperty(LayeredOptions::SPACING_EDGE_EDGE, 4.0);
    EXPECT_EQ(spacings.horizontalSpacingOfTypes(NodeType::label, NodeType::label), 4.0)
        << "values are read at lookup time";

    // Without a graph the lookup yields the default 20, even for two nodes that belong to one.
    Spacings detached;
    EXPECT_EQ(detached.verticalSpacingOfTypes(NodeType::normal, NodeType::normal), 20.0);
    EXPECT_EQ(detached.verticalSpacing(*a, *b), 20.0);
}

TEST(SpacingsTest, IndividualOverridesWinOnlyWhenLarger) {
    auto graph = LGraph::create();
    graph->setProperty(LayeredOptions::SPACING_NODE_NODE, 30.0);
    Spacings spacings(*graph);
    LNode* a = node(*graph);
    LNode* b = node(*graph);
    auto overrides = makeRef<IndividualSpacings>();
    overrides->setProperty(LayeredOptions::SPACING_NODE_NODE, 5.0);
    a->setProperty(CoreOptions::SPACING_INDIVIDUAL, overrides);
    // The larger of the two nodes' values wins: a has 5 of its own, b inherits 30 from the graph,
    // and the result is 30.
    EXPECT_EQ(spacings.verticalSpacing(*a, *b), 30.0);
    // The holder is shared with the node, so changing it here is enough and a need not be given it
    // again. Now 50 beats b's 30.
    overrides->setProperty(LayeredOptions::SPACING_NODE_NODE, 50.0);
    EXPECT_EQ(spacings.verticalSpacing(*a, *b), 50.0);
    // An override holder without the key, or an override that is no holder,
    // falls back to the graph.
    overrides->setProperty(LayeredOptions::SPACING_NODE_NODE, std::nullopt);
    EXPECT_EQ(Spacings::individualOrInherited(*a, LayeredOptions::SPACING_NODE_NODE), 30.0);
    a->setProperty(CoreOptions::SPACING_INDIVIDUAL, Value::text("wide"));
    EXPECT_EQ(Spacings::individualOrInherited(*a, LayeredOptions::SPACING_NODE_NODE), 30.0);

    // A node in a layer but without a graph of its own reads the layer's.
    LNode* loose = LNode::create(graph->arena());
    Layer* layer = graph->addLayer();
    // With no graph and no layer there is nothing to inherit from, and the result is 0, not the
    // default of 20.
    EXPECT_EQ(Spacings::individualOrInherited(*loose, LayeredOptions::SPACING_NODE_NODE), 0.0);
    loose->setLayer(layer);
    EXPECT_EQ(Spacings::individualOrInherited(*loose, LayeredOptions::SPACING_NODE_NODE), 30.0);
}

TEST(SpacingsTest, NumbersOfEveryKind) {
    struct Case {
        Value value;
        double expected;
    };
    // Text counts only when the whole of it is a number: a leading blank or a trailing unit gives
    // 0, while an exponent is read, so "-3e1" is -30. Booleans and unset values give 0 as well.
    const Case cases[] = {
        {Value::real(12.5), 12.5},    {Value::integer(7), 7.0}, {Value::text("12.5"), 12.5}, {Value::text(" 12"), 0.0},
        {Value::text("12px"), 0.0},   {Value::text(""), 0.0},   {Value::boolean(true), 0.0}, {Value(), 0.0},
        {Value::text("-3e1"), -30.0},
    };
    for (const Case& c : cases) EXPECT_EQ(Spacings::doubleValue(c.value), c.expected) << c.value.toText();
}

TEST(NodeFlexibilityTest, OwnValueThenGraphDefault) {
    auto graph = LGraph::create();
    LNode* a = node(*graph);
    EXPECT_EQ(forNode(*a), NodeFlexibility::NONE);
    graph->setProperty(NodeFlexibilityKeys::NODE_FLEXIBILITY_DEFAULT, NodeFlexibility::PORT_POSITION);
    EXPECT_EQ(forNode(*a), NodeFlexibility::PORT_POSITION);
    a->setProperty(NodeFlexibilityKeys::NODE_FLEXIBILITY, NodeFlexibility::NODE_SIZE);
    EXPECT_EQ(forNode(*a), NodeFlexibility::NODE_SIZE);
    // The graph's default is still PORT_POSITION here, so NONE shows that an own value stops the
    // lookup even when it is not a NodeFlexibility.
    a->setProperty(NodeFlexibilityKeys::NODE_FLEXIBILITY, Value::integer(3));
    EXPECT_EQ(forNode(*a), NodeFlexibility::NONE) << "an own value of another kind does not fall back";
    // The orphan has no graph, so the default set above is out of its reach.
    LNode* orphan = LNode::create(graph->arena());
    EXPECT_EQ(forNode(*orphan), NodeFlexibility::NONE);
}

}  // namespace
}  // namespace kavel
