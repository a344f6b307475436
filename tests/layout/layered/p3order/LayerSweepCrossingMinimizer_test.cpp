// The layer-sweep minimiser: runs, results, hierarchy handling.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "layout/core/ProgressMonitor.h"
#include "layout/layered/driver/PhaseFactories.h"
#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/p3order/GraphInfoHolder.h"
#include "layout/layered/p3order/InteractiveCrossingMinimizer.h"
#include "layout/layered/p3order/LayerSweepCrossingMinimizer.h"
#include "layout/layered/p3order/NoCrossingMinimizer.h"
#include "tests/layout/layered/p3order/P3OrderTestGraphs.h"

namespace kavel::layered::p3order {
namespace {

using intermediate::IntermediateProcessorStrategy;
using kavel::testing::bruteForceCrossings;
using kavel::testing::TestGraph;
using options::GraphProperties;
using options::InternalProperties;
using options::LayeredOptions;

// The crossings the minimiser itself measures (hyperedges counted as trees).
std::int64_t measuredCrossings(LGraph& graph) {
    // A separate minimiser is only initialised, never run, so the graph's order is read as it
    // stands. The last entry of the returned list supplies the graph whose crossings are counted.
    LayerSweepCrossingMinimizer probe;
    const auto list = probe.initialize(graph);
    return probe.countCurrentNumberOfCrossings(*list.back());
}

// Node positions as indices into the graph's creation order, for comparing
// two graphs built alike.
std::vector<std::vector<std::uint64_t>> shape(const LGraph& graph) {
    // Each layer gives one row: a node's serial followed by the serials of its ports in list
    // order, then the next node. Two graphs built by the same calls therefore compare equal only
    // when both node order and port order agree.
    std::vector<std::vector<std::uint64_t>> result;
    for (const Layer* layer : graph.layers()) {
        result.emplace_back();
        for (const LNode* node : layer->nodes()) {
            result.back().push_back(node->serial());
            for (const LPort* port : node->ports()) result.back().push_back(port->serial());
        }
    }
    return result;
}

// Runs both heuristics over 30 seeds, with and without shared ports, and builds each graph twice.
// The first check is against the graph's own starting order, the second compares the two copies.
TEST(LayerSweepCrossingMinimizerTest, NeverEndsWithMoreCrossingsAndRepeatsForASeed) {
    for (CrossMinType type : {CrossMinType::BARYCENTER, CrossMinType::MEDIAN}) {
        for (std::uint64_t seed = 1; seed <= 30; ++seed) {
            for (bool onePortPerEdge : {true, false}) {
                std::vector<std::vector<std::uint64_t>> shapes;
                for (int copy = 0; copy < 2; ++copy) {
                    TestGraph g;
                    kavel::testing::fillRandomLayeredGraph(g, seed, 6, 7, 18, onePortPerEdge);
                    g.setRandom(static_cast<std::int64_t>(seed));
                    // Both counts must be taken before the run, because process reorders the graph
                    // in place.
                    const std::int64_t before = measuredCrossings(*g.graph);
                    const std::int64_t exactBefore = bruteForceCrossings(g.order());
                    // The seed is set again because the probe above had the generator at hand; the
                    // run then starts from a known state whatever the measuring drew.
                    g.setRandom(static_cast<std::int64_t>(seed));
                    BasicProgressMonitor monitor;
                    LayerSweepCrossingMinimizer(type).process(*g.graph, monitor);
                    EXPECT_LE(measuredCrossings(*g.graph), before) << "seed " << seed;
                    // The pairwise count is held to the bound only when each edge has ports of its
                    // own. With shared ports the minimiser measures hyperedges as trees, so its
                    // own count may fall while the count of crossing edge pairs rises.
                    if (onePortPerEdge) {
                        EXPECT_LE(bruteForceCrossings(g.order()), exactBefore) << "seed " << seed;
                    }
                    // The row of the first layer, nodes and ports together, is what the two copies
                    // are compared by.
                    shapes.push_back(shape(*g.graph).front());
                }
                EXPECT_EQ(shapes[0], shapes[1]) << "seed " << seed;
            }
        }
    }
}

TEST(LayerSweepCrossingMinimizerTest, FindsTheOrderWithoutCrossingsOfASimpleGraph) {
    TestGraph g;
    std::vector<LNode*> left, right;
    for (int i = 0; i < 4; ++i) left.push_back(g.node(0));
    for (int i = 0; i < 4; ++i) right.push_back(g.node(1));
    // Left i goes to right 3 - i, so the right ends run in exactly the opposite order and each
    // pair of edges crosses: 4 * 3 / 2 = 6, the count asserted before the run.
    for (int i = 0; i < 4; ++i)
        TestGraph::connect(left[static_cast<std::size_t>(i)], right[static_cast<std::size_t>(3 - i)]);
    g.cacheSides();
    g.setRandom(1);
    ASSERT_EQ(bruteForceCrossings(g.order()), 6);
    BasicProgressMonitor monitor;
    LayerSweepCrossingMinimizer().process(*g.graph, monitor);
    EXPECT_EQ(bruteForceCrossings(g.order()), 0);
    // The minimiser was built without an argument, so the suffix also pins BARYCENTER as the
    // default type.
    EXPECT_EQ(monitor.taskName(), "Minimize Crossings BARYCENTER");
}

// An input order without crossings still gets its runs: with a model-order
// strategy the first of them tries the input order and marks the try.
TEST(LayerSweepCrossingMinimizerTest, AnOrderWithoutCrossingsStillGetsItsRuns) {
    TestGraph g;
    std::vector<LNode*> left, right;
    for (int i = 0; i < 3; ++i) left.push_back(g.node(0));
    for (int i = 0; i < 3; ++i) right.push_back(g.node(1));
    for (std::size_t i = 0; i < 3; ++i) TestGraph::connect(left[i], right[i]);
    g.cacheSides();
    g.setRandom(1);
    g.graph->setProperty(LayeredOptions::CONSIDER_MODEL_ORDER_STRATEGY, options::OrderingStrategy::NODES_AND_EDGES);
    BasicProgressMonitor monitor;
    LayerSweepCrossingMinimizer().process(*g.graph, monitor);
    // The flag is read by its string id, so renaming the id breaks this check even if the C++
    // constant keeps its name.
    EXPECT_EQ(g.graph->propertyValueById("org.kavel.vaz.layered.firstTryWithInitialOrder").as<bool>(), true);
    EXPECT_EQ(bruteForceCrossings(g.order()), 0);
    // Zero crossings alone would not prove that the input order was kept: reversing both layers
    // also gives zero. Comparing the first layer with the creation order rules that out.
    EXPECT_EQ(g.graph->layers()[0]->nodes(), left);
}

// One minimiser and one monitor serve both graphs in turn, so the second call also shows that a
// minimiser can be reused after a graph with nothing to do.
TEST(LayerSweepCrossingMinimizerTest, EmptyGraphsAndSingleNodesAreLeftAlone) {
    TestGraph empty;
    // The graph gets a layer without nodes, which is a different case from having no layers at
    // all.
    empty.layer(0);
    BasicProgressMonitor monitor;
    LayerSweepCrossingMinimizer minimizer(CrossMinType::MEDIAN);
    minimizer.process(*empty.graph, monitor);
    EXPECT_EQ(monitor.taskName(), "Minimize Crossings MEDIAN");
    // The task is begun and closed even when there is nothing to minimise, so a caller's progress
    // report stays balanced.
    EXPECT_TRUE(monitor.isClosed());
    EXPECT_TRUE(minimizer.getGraphData().empty());

    TestGraph single;
    LNode* node = single.node(0);
    minimizer.process(*single.graph, monitor);
    EXPECT_TRUE(minimizer.getGraphData().empty());
    // A run can write PORT_CONSTRAINTS on nodes, as the port-pinning test further down shows; a
    // graph of one node must come out without them.
    EXPECT_FALSE(node->hasProperty(LayeredOptions::PORT_CONSTRAINTS));
}

// Compares the processors requested by the three minimisers. The sweep's configuration is the
// reference for the other two.
TEST(LayerSweepCrossingMinimizerTest, AsksForTheLongEdgeAndPortProcessors) {
    TestGraph g;
    const auto configuration = LayerSweepCrossingMinimizer().getLayoutProcessorConfiguration(*g.graph);
    ASSERT_TRUE(configuration);
    EXPECT_EQ(configuration->processors(4),
              (LayoutProcessorConfiguration::Slot{IntermediateProcessorStrategy::LONG_EDGE_SPLITTER,
                                                  IntermediateProcessorStrategy::PORT_LIST_SORTER}));
    EXPECT_EQ(configuration->processors(6),
              (LayoutProcessorConfiguration::Slot{IntermediateProcessorStrategy::IN_LAYER_CONSTRAINT_PROCESSOR}));
    EXPECT_EQ(configuration->processors(9),
              (LayoutProcessorConfiguration::Slot{IntermediateProcessorStrategy::LONG_EDGE_JOINER}));
    // NoCrossingMinimizer must ask for the same processors in the same slots, so a processor added
    // to the sweep's configuration has to be added there too.
    EXPECT_EQ(NoCrossingMinimizer().getLayoutProcessorConfiguration(*g.graph), configuration);
    // The interactive minimiser sorts port lists only for non-free ports.
    auto interactive = InteractiveCrossingMinimizer().getLayoutProcessorConfiguration(*g.graph);
    EXPECT_EQ(interactive->processors(4),
              (LayoutProcessorConfiguration::Slot{IntermediateProcessorStrategy::LONG_EDGE_SPLITTER}));
    g.graph->setProperty(InternalProperties::GRAPH_PROPERTIES,
                         EnumSet<GraphProperties>{GraphProperties::NON_FREE_PORTS});
    interactive = InteractiveCrossingMinimizer().getLayoutProcessorConfiguration(*g.graph);
    // With the flag set, the slot must equal the sweep's, splitter and port list sorter together.
    // Without it, just above, the splitter stood alone.
    EXPECT_EQ(interactive->processors(4), configuration->processors(4));
}

// The factories return owning base pointers, so dynamic_cast tells which class and which interface
// was really made.
TEST(LayerSweepCrossingMinimizerTest, FactoriesMakeTheMinimiserOfEachStrategy) {
    using options::CrossingMinimizationStrategy;
    auto sweep = create(CrossingMinimizationStrategy::MEDIAN_LAYER_SWEEP);
    auto* median = dynamic_cast<LayerSweepCrossingMinimizer*>(sweep.get());
    ASSERT_TRUE(median);
    EXPECT_EQ(median->crossMinType(), CrossMinType::MEDIAN);
    // The sweep must also be reachable through the hierarchy-aware interface, and the cast goes
    // from the base pointer as a caller holding the factory's result would do it.
    EXPECT_TRUE(dynamic_cast<IHierarchyAwareLayoutProcessor*>(sweep.get()));
    // The pointer from create lives until the end of the full expression. The cast result may be
    // tested for null here but must not be kept.
    EXPECT_TRUE(dynamic_cast<InteractiveCrossingMinimizer*>(create(CrossingMinimizationStrategy::INTERACTIVE).get()));
    EXPECT_TRUE(dynamic_cast<NoCrossingMinimizer*>(create(CrossingMinimizationStrategy::NONE).get()));
    // A greedy switch is asked for as an intermediate processor, yet the same sweep class comes
    // back, told apart only by its crossMinType.
    auto processor = createCrossingMinimizationProcessor(IntermediateProcessorStrategy::ONE_SIDED_GREEDY_SWITCH);
    auto* greedy = dynamic_cast<LayerSweepCrossingMinimizer*>(processor.get());
    ASSERT_TRUE(greedy);
    EXPECT_EQ(greedy->crossMinType(), CrossMinType::ONE_SIDED_GREEDY_SWITCH);
}

// A top graph whose middle node holds a nested graph; the node's ports on
// the WEST and EAST side reach inside through external-port dummies.
struct Compound {
    // Owns the arena in which the nested graph is created too, so nestedGraph and the node and
    // port pointers below are valid only while this member lives.
    TestGraph top;
    LNode* parent = nullptr;
    LGraph* nestedGraph = nullptr;
    std::vector<LPort*> west, east;
    // westDummies[i] and eastDummies[i] belong to west[i] and east[i]: the lists are filled in
    // step, in creation order, and are not updated when a run reorders the graph.
    std::vector<LNode*> westDummies, eastDummies, inner;

    // Outside, the sources lie in layer 0, the parent in layer 1 and the sinks in layer 2. Inside,
    // west dummies, inner nodes and east dummies take the same three layers. With innerNodes 0 the
    // dummies are still made but carry no edges.
    Compound(int westPorts, int eastPorts, int innerNodes = 2) {
        top.graph->setProperty(LayeredOptions::HIERARCHY_HANDLING, HierarchyHandling::includeChildren);
        top.setRandom(3);
        std::vector<LNode*> sources, sinks;
        for (int i = 0; i < westPorts; ++i) sources.push_back(top.node(0));
        parent = top.node(1);
        for (int i = 0; i < eastPorts; ++i) sinks.push_back(top.node(2));
        nestedGraph = LGraph::create(top.graph->arena());
        // The nesting is stored at both ends, graph to parent node and node to nested graph. Both
        // links have to be set.
        nestedGraph->setParentNode(parent);
        parent->setNestedGraph(nestedGraph);
        nestedGraph->setProperty(InternalProperties::GRAPH_PROPERTIES,
                                 EnumSet<GraphProperties>{GraphProperties::EXTERNAL_PORTS});
        // This wraps the existing graph to reach the building helpers. The wrapper ends with the
        // constructor while nestedGraph stays in use.
        TestGraph nested(*nestedGraph);
        for (int i = 0; i < innerNodes; ++i) inner.push_back(nested.node(1));
        for (int i = 0; i < eastPorts; ++i) {
            east.push_back(TestGraph::port(parent, PortSide::EAST));
            // Crossing on purpose: port i leads to sink n-1-i.
            TestGraph::edge(east.back(),
                            TestGraph::port(sinks[static_cast<std::size_t>(eastPorts - 1 - i)], PortSide::WEST));
            eastDummies.push_back(linkDummy(nested, east.back(), 2));
            // The guard keeps the modulo from dividing by zero when there are no inner nodes.
            // Otherwise east dummies are dealt out in turn: 3 ports and 2 inner nodes give inner
            // 0, 1, 0.
            if (!inner.empty())
                TestGraph::connect(inner[static_cast<std::size_t>(i) % inner.size()], eastDummies.back());
        }
        for (int i = 0; i < westPorts; ++i) {
            west.push_back(TestGraph::port(parent, PortSide::WEST));
            TestGraph::edge(TestGraph::port(sources[static_cast<std::size_t>(i)], PortSide::EAST), west.back());
            westDummies.push_back(linkDummy(nested, west.back(), 0));
            // The shift by one puts crossings inside as well. With 3 ports and 3 inner nodes,
            // dummies 0, 1, 2 lead to inner 1, 2, 0, so the last edge crosses the other two.
            if (!inner.empty())
                TestGraph::connect(westDummies.back(), inner[static_cast<std::size_t>(i + 1) % inner.size()]);
        }
        // Both graphs cache their sides only now, when the last port has been added to each.
        top.cacheSides();
        nested.cacheSides();
    }
    // Ties a port of the parent to a new dummy inside, in both directions: ORIGIN leads from dummy
    // to port, PORT_DUMMY from port to dummy. It adds no edge; the constructor does that.
    static LNode* linkDummy(TestGraph& nested, LPort* port, std::size_t layer) {
        LNode* dummy = nested.node(layer, NodeType::externalPort);
        // ORIGIN holds a plain Object, since it refers to ports for some dummies and to edges for
        // others. Readers name the type they expect, as typedObjectValue<LPort> does further down.
        dummy->setProperty(InternalProperties::ORIGIN, static_cast<Object*>(port));
        port->setProperty(InternalProperties::PORT_DUMMY, dummy);
        port->setProperty(InternalProperties::INSIDE_CONNECTIONS, true);
        return dummy;
    }
};

// Takes its argument by value, so the caller's list keeps its order. For pointers the order is by
// address, which says nothing in itself but lets two lists be compared as sets with duplicates
// counted.
template <class T>
std::vector<T> sorted(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values;
}

// Checks that a run over a hierarchy only permutes: nodes stay in their layers, ports stay on
// their node, and a second graph built alike ends alike.
TEST(LayerSweepCrossingMinimizerTest, CompoundGraphsKeepEveryNodeAndPortAndRepeat) {
    for (CrossMinType type : {CrossMinType::BARYCENTER, CrossMinType::MEDIAN, CrossMinType::ONE_SIDED_GREEDY_SWITCH,
                              CrossMinType::TWO_SIDED_GREEDY_SWITCH}) {
        // The value -2.0 has the nested graph minimised bottom-up in the port-pinning test below;
        // 0.1 lies between the values that force the decision either way there, -1.5 and 1.5.
        for (double sweepiness : {0.1, -2.0}) {
            std::vector<std::vector<std::vector<std::uint64_t>>> results;
            for (int copy = 0; copy < 2; ++copy) {
                Compound c(3, 3, 3);
                c.nestedGraph->setProperty(LayeredOptions::CROSSING_MINIMIZATION_HIERARCHICAL_SWEEPINESS, sweepiness);
                const auto layersBefore = c.top.graph->toNodeArray();
                const auto nestedBefore = c.nestedGraph->toNodeArray();
                // Plain auto makes a copy here. A reference to the port list would follow the
                // run's changes and the later comparison would hold trivially.
                const auto portsBefore = c.parent->ports();
                // The generator is not seeded again after this measurement. The copies still
                // compare, because both are measured once and start from the same seed in
                // Compound.
                const std::int64_t crossingsBefore = measuredCrossings(*c.top.graph);
                BasicProgressMonitor monitor;
                LayerSweepCrossingMinimizer minimizer(type);
                minimizer.process(*c.top.graph, monitor);
                // One holder for the top graph and one for the nested graph, which shows that the
                // hierarchy was really entered.
                ASSERT_EQ(minimizer.getGraphData().size(), 2u);
                EXPECT_LE(measuredCrossings(*c.top.graph), crossingsBefore);
                const auto layersAfter = c.top.graph->toNodeArray();
                const auto nestedAfter = c.nestedGraph->toNodeArray();
                for (std::size_t l = 0; l < layersBefore.size(); ++l) {
                    // Compared layer by layer, so a node that moved to another layer fails here
                    // even if the graph as a whole lost nothing.
                    EXPECT_EQ(sorted(layersAfter[l]), sorted(layersBefore[l]));
                }
                for (std::size_t l = 0; l < nestedBefore.size(); ++l) {
                    EXPECT_EQ(sorted(nestedAfter[l]), sorted(nestedBefore[l]));
                }
                EXPECT_EQ(sorted(c.parent->ports()), sorted(portsBefore));
                for (LPort* port : c.parent->ports()) EXPECT_EQ(port->getNode(), c.parent);
                results.push_back(shape(*c.top.graph));
                auto inner = shape(*c.nestedGraph);
                // The nested graph's rows go behind those of the top graph, so one comparison
                // covers the order in both.
                results.back().insert(results.back().end(), inner.begin(), inner.end());
            }
            EXPECT_EQ(results[0], results[1]);
        }
    }
}

TEST(LayerSweepCrossingMinimizerTest, CountsNodePairsAgainstTheirModelOrder) {
    TestGraph g;
    std::vector<LNode*> nodes;
    for (int i = 0; i < 3; ++i) {
        nodes.push_back(g.node(0));
        // Positions 0, 1, 2 get model orders 2, 1, 0. All three pairs (2,1), (2,0) and (1,0) stand
        // against their model order, hence the expected 3.
        nodes.back()->setProperty(InternalProperties::MODEL_ORDER, 2 - i);
    }
    LNode* unordered = g.node(0);  // without a model order: takes no part
    // The count is called directly, with no initialize or process before it, so the layer's number
    // is set by hand.
    g.graph->layers()[0]->id = 0;
    LayerSweepCrossingMinimizer minimizer;
    EXPECT_EQ(minimizer.countModelOrderNodeChanges(*g.graph, g.order(), options::OrderingStrategy::NODES_AND_EDGES,
                                                   options::GroupOrderStrategy::ONLY_WITHIN_GROUP),
              3);
    // Now the model orders read 0, none, 1, 2. No pair is inverted, and the node without an order
    // between them adds nothing, so the count is 0.
    g.layer(0)->setNodes({nodes[2], unordered, nodes[1], nodes[0]});
    EXPECT_EQ(minimizer.countModelOrderNodeChanges(*g.graph, g.order(), options::OrderingStrategy::NODES_AND_EDGES,
                                                   options::GroupOrderStrategy::ONLY_WITHIN_GROUP),
              0);
    // With a model-order weight the run still keeps every node.
    g.graph->setProperty(LayeredOptions::CONSIDER_MODEL_ORDER_STRATEGY, options::OrderingStrategy::NODES_AND_EDGES);
    g.graph->setProperty(LayeredOptions::CONSIDER_MODEL_ORDER_CROSSING_COUNTER_NODE_INFLUENCE, 1.0);
    TestGraph::connect(nodes[0], g.node(1));
    TestGraph::connect(nodes[1], g.node(1));
    g.setRandom(2);
    BasicProgressMonitor monitor;
    minimizer.process(*g.graph, monitor);
    // Three nodes with a model order and the one without: the weighted run may reorder them but
    // must not drop the unordered one.
    EXPECT_EQ(g.layer(0)->nodes().size(), 4u);
}

// Checks the decision taken while initialising: whether a nested graph is minimised on its own
// first or swept into from its parent.
TEST(LayerSweepCrossingMinimizerTest, RootsAndConstrainedParentsAreMinimisedBottomUp) {
    struct Case {
        const char* name;
        int west, east;
        // Set on the parent node when given, while sweepiness goes on the nested graph. An empty
        // optional leaves the property unset, so the default applies.
        std::optional<PortConstraints> constraints;
        std::optional<double> sweepiness;
        CrossMinType type;
        // What dontSweepInto must return for the nested graph's holder.
        bool bottomUp;
    };
    // The last three cases differ in one thing at a time. With two ports a side and nothing set,
    // BARYCENTER gives bottom-up and MEDIAN does not, so the heuristic matters; raising sweepiness
    // to 1.5 turns BARYCENTER's answer round.
    const std::vector<Case> cases{
        {"one port a side", 1, 1, std::nullopt, std::nullopt, CrossMinType::BARYCENTER, true},
        {"fixed ratio", 2, 2, PortConstraints::fixedRatio, std::nullopt, CrossMinType::BARYCENTER, true},
        {"forced by sweepiness", 2, 2, std::nullopt, -1.5, CrossMinType::BARYCENTER, true},
        {"deterministic heuristic", 2, 2, std::nullopt, std::nullopt, CrossMinType::MEDIAN, false},
        {"random paths outweigh", 2, 2, std::nullopt, std::nullopt, CrossMinType::BARYCENTER, true},
        {"sweepiness above the balance", 2, 2, std::nullopt, 1.5, CrossMinType::BARYCENTER, false},
    };
    for (const Case& test : cases) {
        // Inside: a chain a -> b -> c where a has no WEST ports; no
        // external-port dummy carries an edge.
        Compound c(test.west, test.east, 0);
        // The chain joins the layers that already hold the dummies. Its third node is called d in
        // the code, as c is the compound.
        TestGraph nested(*c.nestedGraph);
        LNode* a = nested.node(0);
        LNode* b = nested.node(1);
        LNode* d = nested.node(2);
        TestGraph::connect(a, b);
        TestGraph::connect(b, d);
        if (test.constraints) c.parent->setProperty(LayeredOptions::PORT_CONSTRAINTS, *test.constraints);
        if (test.sweepiness) {
            c.nestedGraph->setProperty(LayeredOptions::CROSSING_MINIMIZATION_HIERARCHICAL_SWEEPINESS, *test.sweepiness);
        }
        LayerSweepCrossingMinimizer minimizer(test.type);
        // Initialising is enough, since the decision is stored in the holders before any sweep
        // runs.
        minimizer.initialize(*c.top.graph);
        const auto& holders = minimizer.getGraphData();
        ASSERT_EQ(holders.size(), 2u) << test.name;
        // The root has no parent to be swept into from, so its answer is true in every case.
        // Holder 0 is the top graph, holder 1 the nested one.
        EXPECT_TRUE(holders[0]->dontSweepInto()) << test.name;
        EXPECT_EQ(holders[1]->dontSweepInto(), test.bottomUp) << test.name;
    }
}

// When the nested graph is minimised by itself, its dummy order becomes the order of the parent's
// ports, and the parent is fixed so that sweeps outside cannot undo it.
TEST(LayerSweepCrossingMinimizerTest, ABottomUpNestedGraphPinsItsParentsPortOrder) {
    Compound c(2, 2);
    c.nestedGraph->setProperty(LayeredOptions::CROSSING_MINIMIZATION_HIERARCHICAL_SWEEPINESS, -2.0);
    BasicProgressMonitor monitor;
    LayerSweepCrossingMinimizer().process(*c.top.graph, monitor);
    EXPECT_EQ(c.parent->typedValue(LayeredOptions::PORT_CONSTRAINTS), PortConstraints::fixedOrder);
    // The parent's EAST ports read in the order of their dummies in the
    // nested graph's last layer.
    const auto& lastLayer = c.nestedGraph->layers().back()->nodes();
    std::vector<LPort*> fromDummies;
    // Each node in this layer has a port as its ORIGIN, because Compound puts only east dummies
    // into the nested graph's last layer.
    for (LNode* dummy : lastLayer) fromDummies.push_back(dummy->typedObjectValue<LPort>(InternalProperties::ORIGIN));
    std::vector<LPort*> eastPorts;
    for (LPort* port : c.parent->ports()) {
        if (port->getSide() == PortSide::EAST) eastPorts.push_back(port);
    }
    // For EAST the port list and the layer both run from top to bottom, so they compare directly.
    // WEST ports are listed the other way round, as the next test shows.
    EXPECT_EQ(eastPorts, fromDummies);
}

TEST(LayerSweepCrossingMinimizerTest, DummyOrderFromPortsKeepsNodesNoPortLists) {
    // Two west ports and no east ones: the nested graph's first layer holds the dummies of ports 0
    // and 1, in that order.
    Compound c(2, 0);
    // This node stands for no port, so the port list cannot place it. It must still come back,
    // behind the dummies that the ports do place.
    LNode* extra = TestGraph(*c.nestedGraph).node(0);
    // A copy of the layer is sorted, and the result is checked as returned rather than read back
    // from the graph.
    std::vector<LNode*> layer = c.nestedGraph->layers().front()->nodes();
    const auto result = LayerSweepCrossingMinimizer::sortPortDummiesByPortPositions(*c.parent, layer, PortSide::WEST);
    // WEST ports in reading order: the second port (last in the list) first.
    EXPECT_EQ(result, (std::vector<LNode*>{c.westDummies[1], c.westDummies[0], extra}));
}

// A hierarchy with graphs of one node without ports (lone graphs), built
// alike for a run that settles them and one that runs them in full: a top
// graph a -> b with a compound node c beside b; c holds a lone graph of d,
// d a graph of its own (e, or e -> g), and a holds a graph x -> y.
struct LoneNesting {
    TestGraph top;
    // Filled in building order: the top graph, a's graph, c's graph, d's graph. The rows of
    // outcome follow the same order.
    std::vector<LGraph*> graphs;

    struct Variant {
        const char* name;
        bool deepestPair = false;        // d's graph holds e -> g, not e alone
        bool deepestModelOrder = false;  // ... forced to its model order
        bool loneWithoutRandom = false;  // c's graph has no generator
        // Put on e before the run and reported by outcome, so it shows whether settling treats
        // existing constraints as the full run does.
        std::optional<PortConstraints> eConstraints;
        std::optional<int> thoroughness;
        // c's graph; e's or d's one-node-per-layer graph unless forced to
        // its model order; a's chain x -> y.
        std::size_t settledGraphs = 0;
    };

    explicit LoneNesting(const Variant& v) {
        top.graph->setProperty(LayeredOptions::HIERARCHY_HANDLING, HierarchyHandling::includeChildren);
        top.setRandom(3);
        if (v.thoroughness) top.graph->setProperty(LayeredOptions::THOROUGHNESS, *v.thoroughness);
        LNode* a = top.node(0);
        LNode* b = top.node(1);
        LNode* c = top.node(1);
        TestGraph::connect(a, b);
        graphs.push_back(top.graph);
        TestGraph inA = nest(a, 4);
        TestGraph::connect(inA.node(0), inA.node(1));
        // Seed 0 is the sign for nest to attach no generator; the other graphs each get a seed of
        // their own, so their draws can be told apart.
        TestGraph inC = nest(c, v.loneWithoutRandom ? 0 : 5);
        LNode* d = inC.node(0);
        TestGraph inD = nest(d, 6);
        LNode* e = inD.node(0);
        if (v.eConstraints) e->setProperty(LayeredOptions::PORT_CONSTRAINTS, *v.eConstraints);
        // With the second node d's graph has two layers, so it is no longer a lone graph but still
        // has one node per layer.
        if (v.deepestPair) TestGraph::connect(e, inD.node(1));
        if (v.deepestModelOrder) {
            inD.graph->setProperty(LayeredOptions::CROSSING_MINIMIZATION_FORCE_NODE_MODEL_ORDER, true);
        }
        top.cacheSides();
        for (LGraph* graph : graphs) TestGraph(*graph).cacheSides();
    }

    // Creates a graph inside parent, links both ends, records it in graphs and returns a wrapper
    // for filling it. The graph itself lives in the top graph's arena and outlasts the wrapper.
    TestGraph nest(LNode* parent, std::int64_t seed) {
        LGraph* nested = LGraph::create(top.graph->arena());
        nested->setParentNode(parent);
        parent->setNestedGraph(nested);
        TestGraph g(*nested);
        if (seed != 0) g.setRandom(seed);
        graphs.push_back(nested);
        return g;
    }

    // Orders, numbers, port constraints and what each generator draws next.
    std::vector<std::string> outcome() const {
        // Reading the outcome draws from the generators and so changes them, though the method is
        // const. Call it once per run, after process; a second call would give other numbers.
        std::vector<std::string> result;
        for (const LGraph* graph : graphs) {
            std::string text;
            for (const Layer* layer : graph->layers()) {
                text += "L" + std::to_string(layer->id) + "[";
                for (const LNode* node : layer->nodes()) {
                    const auto constraints = node->typedValue(LayeredOptions::PORT_CONSTRAINTS);
                    // A node reads as serial, number and constraints, with a dash when none are
                    // set, for instance 5#0:- for serial 5 numbered 0.
                    text += std::to_string(node->serial()) + "#" + std::to_string(node->id) + ":" +
                            (constraints ? std::string(enumName(*constraints)) : "-") + " ";
                }
                text += "]";
            }
            // The next two draws show how far the run advanced the generator. If settling skipped
            // a draw that the full run makes, later phases would get other random values even with
            // equal orders. A graph without a generator adds no text.
            if (Random* random = graph->typedObjectValue<Random>(InternalProperties::RANDOM)) {
                text += " next " + std::to_string(random->nextBits(32)) + " " + std::to_string(random->nextBits(32));
            }
            result.push_back(text);
        }
        return result;
    }
};

TEST(LayerSweepCrossingMinimizerTest, SettledLoneGraphsEndAsTheFullRunLeavesThem) {
    // The last number counts settled graphs. It is 3 for c's graph, d's graph and a's chain, and 2
    // when d's graph is forced to its model order and so has to run. The top graph is not among
    // them, as b and c share a layer.
    const std::vector<LoneNesting::Variant> variants{
        {"lone graphs down to a plain node", false, false, false, PortConstraints::fixedRatio, std::nullopt, 3},
        {"a randomised graph deepest", true, false, false, std::nullopt, std::nullopt, 3},
        {"a model-order graph deepest: no randomised comparison", true, true, false, std::nullopt, std::nullopt, 2},
        {"a lone graph without generator, one run", false, false, true, std::nullopt, 1, 3},
    };
    for (const auto& variant : variants) {
        std::vector<std::vector<std::string>> outcomes;
        for (bool settle : {true, false}) {
            LoneNesting n(variant);
            LayerSweepCrossingMinimizer minimizer;
            // Must be set before process, which is where the choice is made.
            minimizer.setSettlesLoneNodes(settle);
            BasicProgressMonitor monitor;
            minimizer.process(*n.top.graph, monitor);
            std::size_t settled = 0;
            for (const auto& holder : minimizer.getGraphData()) settled += holder->settledNode() ? 1 : 0;
            // Zero settled graphs in the second pass proves that the reference really came from
            // full runs, so the comparison below is between two different paths.
            EXPECT_EQ(settled, settle ? variant.settledGraphs : 0u) << variant.name;
            outcomes.push_back(n.outcome());
        }
        EXPECT_EQ(outcomes[0], outcomes[1]) << variant.name;
    }
}

// Top-level graphs of one node per layer, built alike for a run that
// settles them and one that runs them in full, by the barycenter heuristic
// and both greedy switches: the same numbers, port orders and constraints,
// and the same next draws of the generator.
TEST(LayerSweepCrossingMinimizerTest, SettledChainsEndAsTheFullRunLeavesThem) {
    struct Shape {
        const char* name;
        std::function<void(TestGraph&)> build;
        // Whether the shortcut must apply. Shapes with false have to be noticed and run in full,
        // and both passes must still end alike.
        bool settles;
    };
    // Four one-node layers a, b, c, d.
    auto chainOf = [](TestGraph& g) {
        std::vector<LNode*> nodes;
        // The third node is a label rather than a normal node, so the shortcut is tried on another
        // node type too. No edges are added here; each shape adds its own.
        for (std::size_t l = 0; l < 4; ++l) nodes.push_back(g.node(l, l == 2 ? NodeType::label : NodeType::normal));
        return nodes;
    };
    // The shapes that settle have one node per layer, at most one port on a side and edges only
    // between neighbouring layers. Each of the others breaks such a condition or adds a loop or a
    // second port to the same neighbour.
    const std::vector<Shape> shapes{
        {"nodes without ports", [&](TestGraph& g) { chainOf(g); }, true},
        {"a chain of edges",
         [&](TestGraph& g) {
             auto n = chainOf(g);
             for (std::size_t i = 0; i + 1 < n.size(); ++i) TestGraph::connect(n[i], n[i + 1]);
         },
         true},
        {"a doubled edge, a port without edges, a node without neighbours",
         [&](TestGraph& g) {
             auto n = chainOf(g);
             LEdge* e = TestGraph::connect(n[0], n[1]);
             // Reuses the ports of the first edge, so the edge is doubled while each side still
             // has one port. That keeps the shape within what can be settled.
             TestGraph::edge(e->getSource(), e->getTarget());
             TestGraph::connect(n[1], n[2]);
             TestGraph::port(n[1], PortSide::NORTH);
         },
         true},
        {"a loop on a node",
         [&](TestGraph& g) {
             auto n = chainOf(g);
             for (std::size_t i = 0; i + 1 < n.size(); ++i) TestGraph::connect(n[i], n[i + 1]);
             // The loop runs between the two ports the chain has already given this node, so the
             // loop alone is what separates this shape from the plain chain.
             TestGraph::edge(n[1]->ports().back(), n[1]->ports().front());
         },
         false},
        {"two ports on one side",
         [&](TestGraph& g) {
             auto n = chainOf(g);
             TestGraph::connect(n[0], n[1]);
             // Each call of connect makes ports of its own, so the second call gives both nodes a
             // second port on the same side.
             TestGraph::connect(n[0], n[1]);
         },
         false},
        {"two ports towards one neighbour",
         [&](TestGraph& g) {
             auto n = chainOf(g);
             TestGraph::connect(n[0], n[1]);
             // The sides differ here, EAST and SOUTH, yet both ports of the first node lead to the
             // same port of the second.
             TestGraph::edge(TestGraph::port(n[0], PortSide::SOUTH), n[1]->ports().front());
         },
         false},
        {"an edge past a layer",
         [&](TestGraph& g) {
             auto n = chainOf(g);
             TestGraph::connect(n[0], n[2]);
         },
         false},
        {"a layer of two nodes",
         [&](TestGraph& g) {
             auto n = chainOf(g);
             TestGraph::connect(n[0], n[1]);
             TestGraph::connect(n[0], g.node(1));
         },
         false},
        // The look passes three layers, with their ports, before it fails.
        {"a fork into the last layer",
         [&](TestGraph& g) {
             auto n = chainOf(g);
             for (std::size_t i = 0; i + 1 < n.size(); ++i) TestGraph::connect(n[i], n[i + 1]);
             // The new edge leaves from the port that already carries the chain's last edge, so
             // the only change is the second node in the last layer.
             TestGraph::edge(n[2]->ports().back(), TestGraph::port(g.node(3), PortSide::WEST));
         },
         false},
    };
    struct Options {
        const char* name;
        std::optional<int> thoroughness;
        // Zero leaves the property unset rather than writing a zero, and random set to false
        // leaves the graph without a generator.
        double nodeInfluence = 0;
        bool random = true;
    };
    const std::vector<Options> optionSets{
        {"default", std::nullopt},
        {"thoroughness 1", 1},
        {"thoroughness 100", 100},
        {"weighted count", std::nullopt, 0.5},
        {"no generator", std::nullopt, 0, false},
    };
    // Three types, nine shapes and five option sets make 135 combinations, each run once settled
    // and once in full.
    for (CrossMinType type :
         {CrossMinType::BARYCENTER, CrossMinType::ONE_SIDED_GREEDY_SWITCH, CrossMinType::TWO_SIDED_GREEDY_SWITCH}) {
        for (const Shape& shape : shapes) {
            for (const Options& options : optionSets) {
                const std::string name =
                    std::string(shape.name) + ", " + options.name + ", " + std::string(toString(type));
                std::vector<std::string> outcomes;
                for (bool settle : {true, false}) {
                    TestGraph g;
                    shape.build(g);
                    // Port lists in side order, as the port list sorter leaves them.
                    for (Layer* layer : g.graph->layers()) {
                        for (LNode* node : layer->nodes()) {
                            // The sort is stable, so ports on one side keep their creation order.
                            // It is needed because shapes add ports in any order; the doubled edge
                            // shape adds its NORTH port last.
                            std::stable_sort(node->ports().begin(), node->ports().end(),
                                             [](const LPort* a, const LPort* b) {
                                                 return static_cast<int>(a->getSide()) < static_cast<int>(b->getSide());
                                             });
                        }
                    }
                    g.cacheSides();
                    if (options.random) g.setRandom(11);
                    if (options.thoroughness) g.graph->setProperty(LayeredOptions::THOROUGHNESS, *options.thoroughness);
                    if (options.nodeInfluence != 0) {
                        g.graph->setProperty(LayeredOptions::CONSIDER_MODEL_ORDER_CROSSING_COUNTER_NODE_INFLUENCE,
                                             options.nodeInfluence);
                    }
                    // Earlier phases leave their own numbers.
                    for (Layer* layer : g.graph->layers()) {
                        for (LNode* node : layer->nodes()) {
                            // The same odd numbers go on every node and port. If one path
                            // renumbered an element and the other left it alone, the 7 or 9 would
                            // show up in the text.
                            node->id = 7;
                            for (LPort* port : node->ports()) port->id = 9;
                        }
                    }
                    LayerSweepCrossingMinimizer minimizer(type);
                    minimizer.setSettlesLoneNodes(settle);
                    BasicProgressMonitor monitor;
                    minimizer.process(*g.graph, monitor);
                    if (settle) {
                        // The emptiness check guards front, as a run with nothing to do keeps no
                        // graph data. The first holder is that of the top-level graph.
                        const bool settled = !minimizer.getGraphData().empty() &&
                                             minimizer.getGraphData().front()->settledNode() != nullptr;
                        EXPECT_EQ(settled, shape.settles) << name;
                    }
                    std::string text;
                    for (const Layer* layer : g.graph->layers()) {
                        text += "L" + std::to_string(layer->id) + "[";
                        for (const LNode* node : layer->nodes()) {
                            const auto constraints = node->typedValue(LayeredOptions::PORT_CONSTRAINTS);
                            text += std::to_string(node->serial()) + "#" + std::to_string(node->id) + ":" +
                                    (constraints ? std::string(enumName(*constraints)) : "-") + "(";
                            // Ports are written in list order with serial and number, so a changed
                            // port order shows as well as a changed numbering.
                            for (const LPort* port : node->ports()) {
                                text += std::to_string(port->serial()) + "#" + std::to_string(port->id) + " ";
                            }
                            text += ") ";
                        }
                        text += "]";
                    }
                    // As in the nested test, the next two draws must agree, so the settled path
                    // has to use up the generator just as the full run does.
                    if (Random* random = g.graph->typedObjectValue<Random>(InternalProperties::RANDOM)) {
                        text += " next " + std::to_string(random->nextBits(32)) + " " +
                                std::to_string(random->nextBits(32));
                    }
                    outcomes.push_back(text);
                }
                EXPECT_EQ(outcomes[0], outcomes[1]) << name;
            }
        }
    }
}

TEST(InteractiveCrossingMinimizerTest, PositionsOfDummiesComeFromTheirEdgeOrNode) {
    TestGraph g;
    LNode* source = g.node(0);
    LNode* target = g.node(2);
    LEdge* original = TestGraph::connect(source, target);
    auto bends = makeRef<KVectorChain>();
    for (KVector point : {KVector(0, 0), KVector(10, 10), KVector(20, 0)}) bends->add(point);
    original->setProperty(InternalProperties::ORIGINAL_BENDPOINTS, bends);
    LNode* longEdge = g.node(1, NodeType::longEdge);
    longEdge->setProperty(InternalProperties::ORIGIN, static_cast<Object*>(original));
    // At x = 15 the line from (10,10) to (20,0) is half way down: 10 + (15 - 10) * (0 - 10) / (20
    // - 10) = 5.
    EXPECT_DOUBLE_EQ(InteractiveCrossingMinimizer::getPos(*longEdge, 15), 5);
    // Back to front, the search ends on the segment (10,10)-(0,0).
    original->setProperty(InternalProperties::REVERSED, true);
    // That segment has slope 1 and is carried on past its end at x = 10: 10 + (15 - 10) * 1 = 15.
    EXPECT_DOUBLE_EQ(InteractiveCrossingMinimizer::getPos(*longEdge, 15), 15);
    // The edge's own start, once known, decides when it lies at or after xRef.
    LPort* start = source->ports().front();
    // Moves the source to x = 30, beyond the reference 15, so the port's own y is returned and the
    // bend points no longer count.
    source->position() = KVector(30, 7);
    longEdge->setProperty(InternalProperties::LONG_EDGE_SOURCE, start);
    EXPECT_DOUBLE_EQ(InteractiveCrossingMinimizer::getPos(*longEdge, 15), start->getAbsoluteAnchor().y);

    LNode* owner = g.node(1);
    owner->position() = KVector(0, 40);
    owner->size() = KVector(30, 20);
    LNode* dummy = g.node(1, NodeType::northSouthPort);
    LPort* south = TestGraph::port(owner, PortSide::SOUTH);
    // The link to the owner's port sits on the dummy's port, not on the dummy node.
    TestGraph::port(dummy, PortSide::WEST)->setProperty(InternalProperties::ORIGIN, static_cast<Object*>(south));
    // A SOUTH port takes the owner's lower edge, 40 + 20 = 60. After the change to NORTH below it
    // is the upper edge, 40.
    EXPECT_DOUBLE_EQ(InteractiveCrossingMinimizer::getPos(*dummy, 0), 60);
    south->setSide(PortSide::NORTH);
    EXPECT_DOUBLE_EQ(InteractiveCrossingMinimizer::getPos(*dummy, 0), 40);
}

TEST(InteractiveCrossingMinimizerTest, SortsByPositionAndHonoursSuccessorsOnTies) {
    TestGraph g;
    LNode* low = g.node(0);
    LNode* tieA = g.node(0);
    LNode* tieB = g.node(0);
    LNode* high = g.node(0);
    low->position() = KVector(0, 50);
    tieA->position() = KVector(0, 20);
    tieB->position() = KVector(0, 20);
    high->position() = KVector(0, 0);
    // Asks for tieB before tieA. Both have y = 20 and tieA was created first, so the expected
    // order cannot come from a stable sort by position alone.
    tieB->setProperty(InternalProperties::IN_LAYER_SUCCESSOR_CONSTRAINTS, std::vector<LNode*>{tieA});
    LNode* other = g.node(1);
    TestGraph::connect(low, other);
    BasicProgressMonitor monitor;
    InteractiveCrossingMinimizer().process(*g.graph, monitor);
    EXPECT_EQ(g.layer(0)->nodes(), (std::vector<LNode*>{high, tieB, tieA, low}));
    EXPECT_EQ(monitor.taskName(), "Interactive crossing minimization");
    // Ports are numbered over the graph in the order before sorting.
    EXPECT_EQ(low->ports()[0]->id, 0);
    // Numbering runs on from layer to layer instead of starting again: low's port in layer 0 has
    // 0, so the port in layer 1 gets 1.
    EXPECT_EQ(other->ports()[0]->id, 1);
}

}  // namespace
}  // namespace kavel::layered::p3order
