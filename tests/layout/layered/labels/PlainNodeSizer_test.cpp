// Plain nodes (no labels, no size constraints) are sized without the cell
// system: the ports must get the very places and ids that the general sizing
// gives them, bit for bit, over every port constraint, alignment, port size,
// border offset and spacing that reaches them.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "layout/core/ProgressMonitor.h"
#include "layout/layered/driver/Random.h"
#include "layout/layered/labels/LabelAndNodeSizeProcessor.h"
#include "layout/layered/labels/PlainNodeSizer.h"
#include "layout/layered/nodespacing/PortPlacementCalculator.h"
#include "tests/layout/layered/nodespacing/NodeSizingFixture.h"

namespace kavel {
namespace {

using O = CoreOptions;
using layered::intermediate::PlainNodeSizer;

// N comes from the array itself, so the index stays in range when a list grows or shrinks. A call
// costs exactly one draw and returns a reference into the array, which must outlive its use.
template <class T, std::size_t N>
const T& pick(Random& random, const T (&values)[N]) {
    return values[random.nextBelow(static_cast<std::int32_t>(N))];
}

const PortAlignment kAlignments[] = {PortAlignment::distributed, PortAlignment::justified, PortAlignment::begin,
                                     PortAlignment::center, PortAlignment::end};

// Sets a value on about half the draws, so both the stored entry and the
// key's default are met.
template <class T>
void maybeSet(Random& random, IPropertyHolder& holder, const Property<T>& key, const T& value) {
    // The caller's value is evaluated before this coin is tossed, so a pick in the argument
    // consumes its draw even when nothing is stored.
    if (random.nextBool()) holder.setProperty(key, value);
}

// A layer of nodes drawn from the seed; mostly plain, a few with a node
// label so that plain and general nodes alternate within one graph.
void build(testing::NodeSizingFixture& f, int seed) {
    // Two calls with one seed must build equal graphs, since the test compares them node by node.
    // Every varying choice below therefore has to come from this generator; any other source of
    // variation would make the two sides differ for reasons unrelated to sizing.
    Random random(seed);
    LGraph& graph = *f.g.graph;
    const double spacings[] = {0, 2, 3.5, 10};
    const double labelPort[] = {-1, 0, 2};
    maybeSet(random, graph, O::SPACING_PORT_PORT, pick(random, spacings));
    maybeSet(random, graph, O::SPACING_LABEL_PORT_VERTICAL, pick(random, labelPort));
    maybeSet(random, graph, O::SPACING_LABEL_LABEL, pick(random, spacings));
    maybeSet(random, graph, O::SPACING_PORTS_SURROUNDING,
             random.nextBool() ? VazMargin(1, 2, 3, 4) : VazMargin(12, 0.5, 7, 9));
    // The value is one coin and storing it another, so true is stored for about one seed in four.
    maybeSet(random, graph, O::NODE_SIZE_FIXED_GRAPH_SIZE, random.nextBool());

    const PortConstraints constraints[] = {PortConstraints::undefined,  PortConstraints::free,
                                           PortConstraints::fixedSide,  PortConstraints::fixedOrder,
                                           PortConstraints::fixedRatio, PortConstraints::fixedPos};
    const SizeOptionsSet options[] = {{},
                                      {SizeOptions::defaultMinimumSize},
                                      {SizeOptions::portsOverhang},
                                      {SizeOptions::asymmetrical},
                                      {SizeOptions::portsOverhang, SizeOptions::asymmetrical},
                                      {SizeOptions::uniformPortSpacing}};
    const PortLabelPlacementSet placements[] = {
        {},
        {PortLabelPlacement::inside},
        {PortLabelPlacement::outside},
        {PortLabelPlacement::outside, PortLabelPlacement::nextToPortIfPossible}};
    // Small nodes meet large ports on purpose of coverage: two ports of 33.3 on one side of a node
    // 5 long need 66.6 before any spacing. As 33.3 has no exact binary form, sums over it can also
    // depend on the order of additions.
    const double nodeSizes[] = {0, 5, 40, 100.25};
    const double portSizes[] = {0, 0.5, 7, 10, 33.3};
    const double offsets[] = {-3, 0, 2.5, -0.25};
    const double ratios[] = {0, 0.25, 1, 1.5};
    const PortSide sides[] = {PortSide::NORTH, PortSide::EAST, PortSide::SOUTH, PortSide::WEST, PortSide::UNDEFINED};

    for (int n = 0; n < 60; ++n) {
        LNode* node = f.node(pick(random, nodeSizes), pick(random, nodeSizes));
        // Three nodes in four get an explicit constraint; the rest keep the key's default. Unlike
        // with maybeSet, the pick is drawn only when the condition holds.
        if (random.nextBelow(4) > 0) node->setProperty(O::PORT_CONSTRAINTS, pick(random, constraints));
        if (random.nextBool()) node->setProperty(O::NODE_SIZE_OPTIONS, pick(random, options));
        if (random.nextBool()) node->setProperty(O::PORT_LABELS_PLACEMENT, pick(random, placements));
        maybeSet(random, *node, O::PORT_ALIGNMENT_DEFAULT, pick(random, kAlignments));
        for (const auto* key :
             {&O::PORT_ALIGNMENT_NORTH, &O::PORT_ALIGNMENT_EAST, &O::PORT_ALIGNMENT_SOUTH, &O::PORT_ALIGNMENT_WEST}) {
            maybeSet(random, *node, *key, pick(random, kAlignments));
        }
        // About one node in four carries its own spacing holder, which may turn out empty because
        // each entry is again left to a coin. The margin 5, 6, 7, 8 and the 4.0 differ from what
        // the graph can be given above, so taking a spacing from the wrong level can show in the
        // port places.
        if (random.nextBelow(4) == 0) {
            auto individual = makeRef<MapPropertyHolder>();
            maybeSet(random, *individual, O::SPACING_PORT_PORT, pick(random, spacings));
            maybeSet(random, *individual, O::SPACING_PORTS_SURROUNDING, VazMargin(5, 6, 7, 8));
            maybeSet(random, *individual, O::SPACING_LABEL_PORT_VERTICAL, 4.0);
            node->setProperty(O::SPACING_INDIVIDUAL, Value::object(individual));
        }
        if (random.nextBelow(8) == 0) f.nodeLabel(node, 20, 10);

        // Gives 0 to 11 ports, so nodes without ports are covered too.
        int ports = random.nextBelow(12);
        for (int i = 0; i < ports; ++i) {
            LPort* port = f.port(node, pick(random, sides), pick(random, portSizes), pick(random, portSizes));
            // Starting places vary, so a port that one sizing moves and the other leaves alone
            // shows up as a difference; starting all at 0, 0 could hide it.
            port->position().set(random.nextBelow(50), random.nextBelow(50));
            // Ids start well away from the port indices: the port at index 3 begins as 1003. If
            // only one of the two sizings renumbers it, the id comparison fails.
            port->id = 1000 + i;
            if (random.nextBelow(3) == 0) port->setProperty(O::PORT_BORDER_OFFSET, pick(random, offsets));
            port->setProperty(layered::nodespacing::PortPlacementCalculator::PORT_RATIO_OR_POSITION,
                              pick(random, ratios));
            // A port without a side is left out of sizing, labels and all.
            if (port->getSide() == PortSide::UNDEFINED && random.nextBool()) f.portLabel(port, 8, 8);
        }
    }
}

// Comparing bits is stricter than comparing doubles: 0.0 and -0.0 count as different, and so do
// results one last bit apart. Two NaNs with the same bits count as equal.
std::uint64_t bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

TEST(PlainNodeSizer, PlacesPortsAsTheGeneralSizing) {
    // Guards against an empty comparison. Of 40 * 60 = 2400 nodes about one in eight, some 300,
    // has a node label and so is not plain; the closing check wants more than 1200 plain ones.
    int plainNodes = 0;
    for (int seed = 1; seed <= 40; ++seed) {
        testing::NodeSizingFixture general;
        testing::NodeSizingFixture plain;
        build(general, seed);
        build(plain, seed);
        // Sizing writes into the graph it is given, so each route works on its own copy built from
        // the same seed.
        general.size();
        BasicProgressMonitor monitor;
        layered::intermediate::LabelAndNodeSizeProcessor().process(*plain.g.graph, monitor);

        const auto& expected = general.layer->nodes();
        const auto& actual = plain.layer->nodes();
        ASSERT_EQ(expected.size(), actual.size());
        // Nodes and ports are paired by index, which relies on both sizings leaving the lists in
        // the same order. The size assertions come first so that no index runs past the shorter
        // list.
        for (std::size_t n = 0; n < expected.size(); ++n) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", node " + std::to_string(n));
            plainNodes += PlainNodeSizer::applies(*actual[n]) ? 1 : 0;
            EXPECT_EQ(bits(expected[n]->size().x), bits(actual[n]->size().x));
            EXPECT_EQ(bits(expected[n]->size().y), bits(actual[n]->size().y));
            ASSERT_EQ(expected[n]->ports().size(), actual[n]->ports().size());
            for (std::size_t p = 0; p < expected[n]->ports().size(); ++p) {
                const LPort& e = *expected[n]->ports()[p];
                const LPort& a = *actual[n]->ports()[p];
                EXPECT_EQ(e.id, a.id) << "port " << p;
                // A mismatch prints as two 64-bit integers, so the message adds the expected
                // coordinate in readable form.
                EXPECT_EQ(bits(e.position().x), bits(a.position().x)) << "port " << p << " x " << e.position().x;
                EXPECT_EQ(bits(e.position().y), bits(a.position().y)) << "port " << p << " y " << e.position().y;
            }
        }
    }
    // Most drawn nodes take the short way; otherwise this compares nothing.
    EXPECT_GT(plainNodes, 40 * 60 / 2);
}

TEST(PlainNodeSizer, LeavesNodesWithLabelsOrConstraintsToTheGeneralSizing) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture; they work only on
        // the fixture and node passed in.
        void (*dress)(testing::NodeSizingFixture&, LNode*);
        bool plain;
    };
    const Case cases[] = {
        {"bare", [](testing::NodeSizingFixture&, LNode*) {}, true},
        {"a port without a side has a label",
         [](testing::NodeSizingFixture& f, LNode* n) { f.portLabel(f.port(n, PortSide::UNDEFINED), 5, 5); }, true},
        {"a node label", [](testing::NodeSizingFixture& f, LNode* n) { f.nodeLabel(n, 5, 5); }, false},
        {"a sided port has a label",
         [](testing::NodeSizingFixture& f, LNode* n) { f.portLabel(f.port(n, PortSide::EAST), 5, 5); }, false},
        {"minimum size",
         [](testing::NodeSizingFixture&, LNode* n) {
             // The constraint alone decides here: no minimum size is set on the node.
             n->setProperty(O::NODE_SIZE_CONSTRAINTS, SizeConstraintSet{SizeConstraint::minimumSize});
         },
         false},
        {"ports",
         [](testing::NodeSizingFixture&, LNode* n) {
             n->setProperty(O::NODE_SIZE_CONSTRAINTS, SizeConstraintSet{SizeConstraint::ports});
         },
         false},
        {"computed padding",
         [](testing::NodeSizingFixture&, LNode* n) {
             // The option sets drawn in build leave computePadding out, so this case is the one
             // that covers it.
             n->setProperty(O::NODE_SIZE_OPTIONS, SizeOptionsSet{SizeOptions::computePadding});
         },
         false},
    };
    for (const Case& c : cases) {
        // A fresh fixture per case keeps one case's labels and properties from reaching the next.
        testing::NodeSizingFixture f;
        LNode* n = f.node(30, 30);
        // Every case starts with an unlabelled west port, so the bare case also shows that a sided
        // port by itself keeps a node plain.
        f.port(n, PortSide::WEST);
        c.dress(f, n);
        EXPECT_EQ(PlainNodeSizer::applies(*n), c.plain) << c.what;
    }
}

}  // namespace
}  // namespace kavel
