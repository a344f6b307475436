// Splitting a graph into its connected components and the placer chosen
// for packing them back; then whole layouts of several components through
// the VAZ front door, packed in rows that follow the aspect ratio, and
// pushed together when compaction is asked for.
#include "layout/layered/components/ComponentsProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "layout/kavel.h"
#include "layout/layered/driver/Random.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"
#include "tests/layout/layered/components/ComponentsTestGraphs.h"

namespace kavel::layered::components {
namespace {

using nlohmann::json;
using options::ComponentOrderingStrategy;
using options::GraphProperties;
using options::InternalProperties;
using options::LayeredOptions;
using testing::ComponentsFixture;

// Builds small graphs in the fixture's target graph, splits them into connected components and
// checks the parts, their node order and the placer chosen. The split tests pair
// ComponentsFixture's box and connect with ComponentsProcessor::split, which moves nodes to their
// part while target goes on listing them until combine runs. Node ids serve as visit marks during
// the search, so their values before and after a split matter. The later tests use no fixture:
// they build JSON graphs, run them through layout, and turn the result into boxes with boxesOf and
// componentBoxes to check gaps, row widths and compaction.
class ComponentsProcessorTest : public ::testing::Test, public ComponentsFixture {};

// An unset separation option splits just as true does. With external ports, fixedOrder, fixedRatio
// and fixedPos keep the graph whole, while unset, free, fixedSide and undefined constraints let it
// split. The ordering strategy changes the placer only when there are external ports and the graph
// is split.
TEST_F(ComponentsProcessorTest, SplitsWhenAllowedAndChoosesThePlacer) {
    enum Placer { simpleRow, modelOrderRow, group, groupModelOrder };
    // An empty optional leaves the property unset on the graph, so that row tests the default
    // instead of an explicit value.
    struct Case {
        std::optional<bool> separate;
        bool extPorts;
        std::optional<PortConstraints> constraints;
        std::optional<ComponentOrderingStrategy> ordering;
        bool split;
        Placer placer;
    };
    // Rows are told apart by their index in the trace. The third and the last row have the same
    // constraint and ordering and differ only in external ports: without them fixedPos still
    // splits, with them it does not.
    const std::vector<Case> cases = {
        {std::nullopt, false, std::nullopt, std::nullopt, true, simpleRow},
        {false, false, std::nullopt, std::nullopt, false, simpleRow},
        {true, false, PortConstraints::fixedPos, ComponentOrderingStrategy::MODEL_ORDER, true, simpleRow},
        {true, true, std::nullopt, std::nullopt, true, group},
        {true, true, PortConstraints::free, ComponentOrderingStrategy::INSIDE_PORT_SIDE_GROUPS, true, group},
        {true, true, PortConstraints::fixedSide, ComponentOrderingStrategy::GROUP_MODEL_ORDER, true, groupModelOrder},
        {true, true, PortConstraints::undefined, ComponentOrderingStrategy::MODEL_ORDER, true, modelOrderRow},
        {true, true, PortConstraints::fixedOrder, std::nullopt, false, simpleRow},
        {true, true, PortConstraints::fixedRatio, std::nullopt, false, simpleRow},
        {true, true, PortConstraints::fixedPos, ComponentOrderingStrategy::MODEL_ORDER, false, simpleRow},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        const Case& c = cases[i];
        // A new fixture for each row keeps properties set by one case from reaching the next.
        ComponentsFixture f;
        // Two boxes without an edge are the smallest graph on which splitting shows: two parts if
        // it happens, one if not.
        f.box(*f.target, 0, 0, 10, 10);
        f.box(*f.target, 0, 0, 10, 10);
        if (c.separate) f.target->setProperty(LayeredOptions::SEPARATE_CONNECTED_COMPONENTS, *c.separate);
        if (c.extPorts) {
            f.target->setProperty(InternalProperties::GRAPH_PROPERTIES,
                                  EnumSet<GraphProperties>{GraphProperties::EXTERNAL_PORTS});
        }
        if (c.constraints) f.target->setProperty(LayeredOptions::PORT_CONSTRAINTS, *c.constraints);
        if (c.ordering) f.target->setProperty(LayeredOptions::CONSIDER_MODEL_ORDER_COMPONENTS, *c.ordering);

        ComponentsProcessor processor;
        std::vector<LGraph*> result = processor.split(*f.target);
        if (c.split) {
            EXPECT_EQ(result.size(), 2u);
        } else {
            // An unsplit graph comes back as the very same object, not as a new graph holding its
            // nodes, so pointers are compared.
            EXPECT_EQ(result, std::vector<LGraph*>{f.target.get()});
        }
        // Taken as a pointer because a failed dynamic_cast on a pointer gives null, whereas on a
        // reference it would throw. The placer is read after split, once the graph's properties
        // have been seen.
        AbstractGraphPlacer* placer = &processor.graphPlacer();
        switch (c.placer) {
            case simpleRow:
                // A cast to a base class also succeeds for objects of a derived class, so the
                // plain row and group cases must also rule out their model-order variants.
                EXPECT_TRUE(dynamic_cast<SimpleRowGraphPlacer*>(placer) &&
                            !dynamic_cast<ModelOrderRowGraphPlacer*>(placer));
                break;
            case modelOrderRow:
                EXPECT_TRUE(dynamic_cast<ModelOrderRowGraphPlacer*>(placer));
                break;
            case group:
                EXPECT_TRUE(dynamic_cast<ComponentGroupGraphPlacer*>(placer) &&
                            !dynamic_cast<ComponentGroupModelOrderGraphPlacer*>(placer));
                break;
            case groupModelOrder:
                EXPECT_TRUE(dynamic_cast<ComponentGroupModelOrderGraphPlacer*>(placer));
                break;
        }
    }
}

// Parts come in the order in which their first node stands in the graph's list: a, then lone, then
// sideless. Within a part the order is that of the search, not of the list.
TEST_F(ComponentsProcessorTest, ComponentsFollowEdgesBothWaysInDepthFirstOrder) {
    LNode* a = box(*target, 0, 0, 10, 10);
    LNode* lone = box(*target, 0, 0, 10, 10);
    LNode* b = box(*target, 0, 0, 10, 10);
    LNode* c = box(*target, 0, 0, 10, 10);
    LNode* d = box(*target, 0, 0, 10, 10);
    // Each connect makes a new port at both ends. So a gets one port for the edge from b and later
    // another for the edge to d, which is why b and its neighbours are visited before d.
    connect(*b, *a);  // a is only a target
    connect(*c, *b);
    connect(*a, *d);
    LPort* unused = LPort::create(arena());
    unused->setNode(lone);  // a port without edges joins nothing
    LNode* dummy = box(*target, 0, 0, 1, 1);
    dummy->setType(NodeType::externalPort);
    // This side is what the part holding the dummy must report in its external port connections.
    dummy->setProperty(InternalProperties::EXT_PORT_SIDE, PortSide::WEST);
    connect(*dummy, *lone);
    LNode* sideless = box(*target, 0, 0, 1, 1);
    // An external port without a side still forms a part of its own, but adds nothing to that
    // part's set of sides.
    sideless->setType(NodeType::externalPort);

    target->padding().top = 6;
    // The minimum size belongs to the whole graph and must not reach the parts, unlike the padding
    // and the spacing set around it.
    target->setProperty(LayeredOptions::NODE_SIZE_MINIMUM, KVector(500, 500));
    target->setProperty(LayeredOptions::SPACING_COMPONENT_COMPONENT, 33.0);
    ComponentsProcessor processor;
    std::vector<LGraph*> parts = processor.split(*target);
    ASSERT_EQ(parts.size(), 3u);
    // Preorder from a: its port's incoming edge (from b), b's incoming from
    // c, then a's outgoing to d.
    EXPECT_EQ(parts[0]->layerlessNodes(), (std::vector<LNode*>{a, b, c, d}));
    // The search starts at lone, which stands earlier in the list, and reaches dummy backwards
    // through lone's incoming edge.
    EXPECT_EQ(parts[1]->layerlessNodes(), (std::vector<LNode*>{lone, dummy}));
    EXPECT_EQ(parts[2]->layerlessNodes(), std::vector<LNode*>{sideless});
    // An id of 1 marks a node as visited, and split leaves the marks in place.
    for (LNode* node : target->layerlessNodes()) EXPECT_EQ(node->id, 1);
    // The nodes already name their part as their graph although target still lists them, so
    // between split and combine the two views differ.
    EXPECT_EQ(a->getGraph(), parts[0]);
    // The graph still lists its nodes until the placer combines.
    EXPECT_EQ(target->layerlessNodes().size(), 7u);

    EXPECT_EQ(parts[0]->storedValue<PortSideSet>(InternalProperties::EXT_PORT_CONNECTIONS), PortSideSet{});
    EXPECT_EQ(parts[1]->storedValue<PortSideSet>(InternalProperties::EXT_PORT_CONNECTIONS),
              PortSideSet{PortSide::WEST});
    EXPECT_EQ(parts[2]->storedValue<PortSideSet>(InternalProperties::EXT_PORT_CONNECTIONS), PortSideSet{});
    for (LGraph* part : parts) {
        EXPECT_EQ(part->padding().top, 6);
        EXPECT_EQ(part->getProperty(LayeredOptions::SPACING_COMPONENT_COMPONENT), 33.0);
        EXPECT_FALSE(part->hasProperty(LayeredOptions::NODE_SIZE_MINIMUM));
    }
}

TEST_F(ComponentsProcessorTest, SplitFindsTheComponentsTheSearchOverTheElementsFinds) {
    // A graph long enough to be read ahead, of several components, nodes of
    // several ports, edges both ways, parallel edges, loops, a port without
    // edges and external-port dummies: split's parts are the components dfs
    // gives, in the same order, with the same sides.
    Random random(17);
    std::vector<LNode*> nodes;
    for (int i = 0; i < 150; ++i) nodes.push_back(box(*target, 0, 0, 10, 10));
    std::vector<LPort*> ports;
    for (LNode* node : nodes) {
        // nextBelow(3) gives 0 to 2 and the loop counts down through 0, so each node gets one to
        // three ports.
        for (int k = random.nextBelow(3); k >= 0; --k) {
            LPort* port = LPort::create(arena());
            port->setNode(node);
            ports.push_back(port);
        }
    }
    for (int e = 0; e < 120; ++e) {
        LEdge* edge = LEdge::create(arena());
        const std::size_t from = static_cast<std::size_t>(random.nextBelow(static_cast<int>(ports.size())));
        // Mostly near neighbours in the list, so that many small components remain.
        const auto step = random.nextBelow(9) - 4;
        // The sum is signed because an unsigned index would wrap below zero. From port 2 with step
        // -4 the sum is -2, which becomes 0; sums past the end become the last port. Step 0 joins
        // a port to itself.
        const std::size_t to =
            std::min(ports.size() - 1,
                     static_cast<std::size_t>(std::max<std::int64_t>(0, static_cast<std::int64_t>(from) + step)));
        edge->setSource(ports[from]);
        edge->setTarget(ports[to]);
    }
    // Every eleventh node becomes a dummy, and the parity of the index alternates the sides: 0 is
    // NORTH, 11 is EAST, 22 is NORTH.
    for (std::size_t i = 0; i < nodes.size(); i += 11) {
        nodes[i]->setType(NodeType::externalPort);
        nodes[i]->setProperty(InternalProperties::EXT_PORT_SIDE, i % 2 ? PortSide::EAST : PortSide::NORTH);
    }

    std::vector<ComponentsProcessor::Component> expected;
    // dfs treats a non-zero id as visited, so the marks must be cleared before the reference
    // search.
    for (LNode* node : nodes) node->id = 0;
    for (LNode* node : nodes) {
        // A node already taken into an earlier component yields no result, so each component is
        // added once, at its first node in the list.
        if (auto component = ComponentsProcessor::dfs(*node)) expected.push_back(*component);
    }
    // Guards the test itself: if the random edges joined nearly everything, comparing the parts
    // would prove little.
    ASSERT_GT(expected.size(), 5u);
    // The reference search has left its marks on the nodes, so this also requires split to reset
    // them. The parts are used after the temporary processor is gone.
    std::vector<LGraph*> parts = ComponentsProcessor().split(*target);
    ASSERT_EQ(parts.size(), expected.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(parts[i]->layerlessNodes(), expected[i].second) << i;
        EXPECT_EQ(parts[i]->storedValue<PortSideSet>(InternalProperties::EXT_PORT_CONNECTIONS), expected[i].first) << i;
    }
    for (LNode* node : nodes) EXPECT_EQ(node->id, 1);
}

TEST_F(ComponentsProcessorTest, ANodeOutsideTheListIsNotTakenIn) {
    // The search does not enter a node of another graph that carries an id
    // of its own (one it reached before).
    LNode* a = box(*target, 0, 0, 10, 10);
    LNode* b = box(*target, 0, 0, 10, 10);
    LNode* c = box(*target, 0, 0, 10, 10);
    std::shared_ptr<LGraph> elsewhere = LGraph::create();
    LNode* foreign = box(*elsewhere, 0, 0, 10, 10);
    // A non-zero id looks like a visit mark. Split clears the ids of its own nodes, but this node
    // is not in target's list.
    foreign->id = 1;
    connect(*b, *a);
    // Edges both ways, so the search meets the foreign node through an incoming and through an
    // outgoing edge of c.
    connect(*foreign, *c);
    connect(*c, *foreign);
    std::vector<LGraph*> parts = ComponentsProcessor().split(*target);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0]->layerlessNodes(), (std::vector<LNode*>{a, b}));
    EXPECT_EQ(parts[1]->layerlessNodes(), std::vector<LNode*>{c});
    EXPECT_EQ(foreign->getGraph(), elsewhere.get());
}

// The orders are 5, 2, none and 2. Under MODEL_ORDER the two nodes with 2 come first in list
// order, then 5, and the node without an order goes last, giving 1, 3, 0, 2. NONE and an unset
// strategy both keep the list order.
TEST_F(ComponentsProcessorTest, ModelOrderSortsComponentsByTheirSmallestOrder) {
    std::vector<LNode*> nodes;
    for (std::optional<int> order :
         {std::optional<int>(5), std::optional<int>(2), std::optional<int>(), std::optional<int>(2)}) {
        LNode* n = box(*target, 0, 0, 10, 10);
        if (order) n->setProperty(InternalProperties::MODEL_ORDER, *order);
        nodes.push_back(n);
    }
    for (auto [strategy, expected] :
         {std::pair{std::optional<ComponentOrderingStrategy>(ComponentOrderingStrategy::MODEL_ORDER),
                    std::vector<std::size_t>{1, 3, 0, 2}},
          std::pair{std::optional<ComponentOrderingStrategy>(ComponentOrderingStrategy::NONE),
                    std::vector<std::size_t>{0, 1, 2, 3}},
          std::pair{std::optional<ComponentOrderingStrategy>(), std::vector<std::size_t>{0, 1, 2, 3}}}) {
        target->setProperty(LayeredOptions::CONSIDER_MODEL_ORDER_COMPONENTS, strategy);
        // The same graph is split three times with no combine between. That works only because
        // target keeps listing its nodes and marks left by the previous split do not count.
        std::vector<LGraph*> parts = ComponentsProcessor().split(*target);
        ASSERT_EQ(parts.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(parts[i]->layerlessNodes().front(), nodes[expected[i]]);
    }
}

TEST_F(ComponentsProcessorTest, AnEmptyGraphAndAVeryLongChain) {
    ComponentsProcessor processor;
    std::vector<LGraph*> none = processor.split(*target);
    EXPECT_TRUE(none.empty());
    // A size other than zero, so that the check after combine shows it was reset and not merely
    // left alone.
    target->size().set(5, 5);
    processor.combine(none, *target);
    EXPECT_EQ(target->size(), KVector(0, 0));

    // Deeper than a call stack would go.
    LNode* previous = box(*target, 0, 0, 1, 1);
    // Starts at 1 because one box already exists, which makes 200000 nodes in all.
    for (int i = 1; i < 200000; ++i) {
        LNode* next = box(*target, 0, 0, 1, 1);
        connect(*previous, *next);
        previous = next;
    }
    std::vector<LGraph*> parts = processor.split(*target);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0]->layerlessNodes().size(), 200000u);
    // Followed forward from its first node, the chain must end at the node added last.
    EXPECT_EQ(parts[0]->layerlessNodes().back(), previous);
}

// --- whole layouts ---

struct Box {
    double x, y, w, h;
};

// Chains of 1 to 4 nodes of 40 × 30; chain i has i % 4 + 1 nodes.
json chains(int count, const json& options) {
    // The id, such as c2n1 for the second node of chain 2, is what componentBoxes later uses to
    // find a chain's nodes. Twelve chains make 30 nodes and 18 edges.
    json graph = {{"id", "root"}, {"layoutOptions", options}, {"children", json::array()}, {"edges", json::array()}};
    for (int c = 0; c < count; ++c) {
        const int length = c % 4 + 1;
        for (int n = 0; n < length; ++n) {
            std::string id = "c" + std::to_string(c) + "n" + std::to_string(n);
            graph["children"].push_back({{"id", id}, {"width", 40}, {"height", 30}});
            if (n > 0) {
                graph["edges"].push_back({{"id", "e" + id},
                                          {"sources", {"c" + std::to_string(c) + "n" + std::to_string(n - 1)}},
                                          {"targets", {id}}});
            }
        }
    }
    return graph;
}

// The map is sorted by id as text, so n10 comes before n2. Callers must look boxes up by id or not
// depend on their order.
std::map<std::string, Box> boxesOf(const json& out) {
    std::map<std::string, Box> boxes;
    for (const json& n : out["children"]) boxes[n["id"]] = {n["x"], n["y"], n["width"], n["height"]};
    return boxes;
}

// The box around each chain's nodes.
std::vector<Box> componentBoxes(const std::map<std::string, Box>& boxes, int count) {
    std::vector<Box> result;
    for (int c = 0; c < count; ++c) {
        // The closing n keeps chain 1 from matching the nodes of chain 10: c1n is no prefix of
        // c10n0.
        const std::string prefix = "c" + std::to_string(c) + "n";
        // The limits start inverted so that the first node replaces all four. A chain without
        // nodes would end up with an infinite negative width, so count must not exceed the chains
        // in the graph.
        double x0 = std::numeric_limits<double>::max(), y0 = x0, x1 = -x0, y1 = -x0;
        for (const auto& [id, b] : boxes) {
            // Searching backwards from position 0 can match only at the start of the id, which
            // makes this a prefix test.
            if (id.rfind(prefix, 0) != 0) continue;
            x0 = std::min(x0, b.x);
            y0 = std::min(y0, b.y);
            x1 = std::max(x1, b.x + b.w);
            y1 = std::max(y1, b.y + b.h);
        }
        result.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    return result;
}

// True if the boxes are at least gap apart along one axis, whatever the other axis shows. With p
// from 0 to 40 and a gap of 20, q may start at x = 60 but not at 59, unless they are apart
// vertically. The small tolerance absorbs rounding.
bool apart(const Box& p, const Box& q, double gap) {
    return p.x + p.w + gap <= q.x + 1e-6 || q.x + q.w + gap <= p.x + 1e-6 || p.y + p.h + gap <= q.y + 1e-6 ||
           q.y + q.h + gap <= p.y + 1e-6;
}

// Needs at least one box. The result keeps the corner of the drawing, which need not be the
// origin, so checks against the graph's size must add x and y back.
Box extent(const std::vector<Box>& boxes) {
    double x0 = std::numeric_limits<double>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    for (const Box& b : boxes) {
        x0 = std::min(x0, b.x);
        y0 = std::min(y0, b.y);
        x1 = std::max(x1, b.x + b.w);
        y1 = std::max(y1, b.y + b.h);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

json layout(const json& graph) {
    return VAZ().layout(graph, std::nullopt, std::numeric_limits<double>::quiet_NaN());
}

TEST(ComponentsLayoutTest, ComponentsArePackedInRowsThatFollowTheAspectRatio) {
    const int count = 12;
    // The aspect ratios rise from run to run, so each drawing must be strictly wider in proportion
    // than the one before. Zero lets the first one pass.
    double previousRatio = 0;
    for (double aspect : {0.5, 1.6, 4.0}) {
        SCOPED_TRACE("aspect " + std::to_string(aspect));
        json out = layout(chains(count, {{"org.kavel.vaz.aspectRatio", aspect}}));
        std::vector<Box> parts = componentBoxes(boxesOf(out), count);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            for (std::size_t j = i + 1; j < parts.size(); ++j) {
                EXPECT_TRUE(apart(parts[i], parts[j], 20)) << i << " and " << j << " closer than the spacing";
            }
        }
        // Several rows, read left to right and top to bottom in input order.
        EXPECT_LT(parts[0].y, parts[count - 1].y);
        const Box all = extent(parts);
        const double ratio = all.w / all.h;
        EXPECT_GT(ratio, previousRatio);
        // The rows are no wider than the aspect ratio allows (or the widest
        // component).
        double area = 0;
        // A single component cannot be broken across rows. If the areas sum to 10000 and the
        // aspect ratio is 0.5, the limit is 50, yet a component 200 wide still needs 200.
        double widest = 0;
        for (const Box& b : parts) {
            area += b.w * b.h;
            widest = std::max(widest, b.w);
        }
        EXPECT_LE(all.w, std::max(widest, std::sqrt(area) * aspect) + 1e-6);
        previousRatio = ratio;
        // The graph's size holds the drawing.
        EXPECT_GE(out["width"].get<double>() + 1e-6, all.x + all.w);
        EXPECT_GE(out["height"].get<double>() + 1e-6, all.y + all.h);
    }
}

TEST(ComponentsLayoutTest, CompactedIsolatedNodesKeepTheSpacingAndTakeLessRoom) {
    for (int count : {30, 200}) {
        SCOPED_TRACE(count);
        // Both variants hold the same nodes and differ only in the compaction option, so any
        // difference in area comes from compaction.
        auto graph = [count](bool compact) {
            json g = {{"id", "root"}, {"children", json::array()}};
            if (compact) g["layoutOptions"] = {{"org.kavel.vaz.layered.compaction.connectedComponents", true}};
            for (int i = 0; i < count; ++i) {
                // Widths cycle through 20, 30, 40 and heights through 15 to 35, so the sizes
                // repeat after 15 nodes; node 7 is 30 by 25. Uneven heights leave gaps in the rows
                // for compaction to close.
                g["children"].push_back(
                    {{"id", "n" + std::to_string(i)}, {"width", 20 + (i % 3) * 10}, {"height", 15 + (i % 5) * 5}});
            }
            return g;
        };
        const json plain = layout(graph(false));
        const json compacted = layout(graph(true));
        std::vector<Box> boxes;
        for (const auto& [id, box] : boxesOf(compacted)) boxes.push_back(box);
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const Box& p = boxes[i];
                const Box& q = boxes[j];
                // Side by side along one axis, at least the spacing apart
                // along the other.
                const bool xOverlap = p.x < q.x + q.w && q.x < p.x + p.w;
                const bool yOverlap = p.y < q.y + q.h && q.y < p.y + p.h;
                // Boxes that truly overlap do so on both axes and fail both checks. Boxes that
                // overlap on neither axis are not checked, so diagonal neighbours may be closer
                // than 20 on both axes, which apart would reject.
                if (xOverlap) {
                    EXPECT_TRUE(p.y + p.h + 20 <= q.y + 1e-6 || q.y + q.h + 20 <= p.y + 1e-6);
                }
                if (yOverlap) {
                    EXPECT_TRUE(p.x + p.w + 20 <= q.x + 1e-6 || q.x + q.w + 20 <= p.x + 1e-6);
                }
            }
        }
        EXPECT_LT(compacted["width"].get<double>() * compacted["height"].get<double>(),
                  plain["width"].get<double>() * plain["height"].get<double>());
    }
}

TEST(ComponentsLayoutTest, CompactionPushesComponentsTogetherWithoutOverlap) {
    // Rows: b, c and the tall a; then the chain d0 -> d1 below, which fits
    // under b and c once pushed up.
    auto graph = [](bool compact) {
        // The ratio must let b, c and a share the first row, 160 wide with gaps of 20, and still
        // send the chain to a second one.
        json options = {{"org.kavel.vaz.aspectRatio", 1.7}};
        if (compact) options["org.kavel.vaz.layered.compaction.connectedComponents"] = true;
        return json{{"id", "root"},
                    {"layoutOptions", options},
                    {"children",
                     {{{"id", "b"}, {"width", 40}, {"height", 30}},
                      {{"id", "c"}, {"width", 40}, {"height", 30}},
                      {{"id", "a"}, {"width", 40}, {"height", 120}},
                      {{"id", "d0"}, {"width", 40}, {"height", 30}},
                      {{"id", "d1"}, {"width", 40}, {"height", 30}}}},
                    {"edges", {{{"id", "d"}, {"sources", {"d0"}}, {"targets", {"d1"}}}}}};
    };
    const json plain = layout(graph(false));
    const json compacted = layout(graph(true));
    auto before = boxesOf(plain);
    auto after = boxesOf(compacted);
    // Confirms the starting layout: the tall a takes 120 and the spacing 20. If the chain were not
    // below a, the rest of the test would show nothing, so it stops here.
    ASSERT_EQ(before["d0"].y, 140);

    // The chain moved up under b and c, keeping the spacing to them.
    EXPECT_DOUBLE_EQ(after["d0"].y, 50);
    EXPECT_DOUBLE_EQ(after["d1"].y, 50);
    // The distance between the two nodes is unchanged because a component moves as a whole.
    EXPECT_DOUBLE_EQ(after["d1"].x - after["d0"].x, before["d1"].x - before["d0"].x);
    std::vector<Box> parts;
    for (const char* id : {"b", "c", "a"}) parts.push_back(after[id]);
    // The chain counts as one box from the left of d0 to the right of d1. Its height is 30 because
    // both nodes are 30 high and lie at the same y.
    parts.push_back({after["d0"].x, after["d0"].y, after["d1"].x + after["d1"].w - after["d0"].x, 30});
    for (std::size_t i = 0; i < parts.size(); ++i) {
        for (std::size_t j = i + 1; j < parts.size(); ++j) EXPECT_TRUE(apart(parts[i], parts[j], 20)) << i << ", " << j;
    }
    // In the plain layout the chain ends at 140 + 30 = 170; once moved it ends at 80, above the
    // bottom of a. The first row still sets the width, so that stays the same.
    EXPECT_LT(compacted["height"].get<double>(), plain["height"].get<double>());
    EXPECT_DOUBLE_EQ(compacted["width"].get<double>(), plain["width"].get<double>());

    // The edge's route moved with its component.
    const json& moved = compacted["edges"][0]["sections"][0];
    const json& original = plain["edges"][0]["sections"][0];
    for (const char* end : {"startPoint", "endPoint"}) {
        // Points are compared relative to d0 in each layout. A route left behind when the chain
        // rose from 140 to 50 would be off by 90 in y.
        EXPECT_DOUBLE_EQ(moved[end]["x"].get<double>() - after["d0"].x,
                         original[end]["x"].get<double>() - before["d0"].x);
        EXPECT_DOUBLE_EQ(moved[end]["y"].get<double>() - after["d0"].y,
                         original[end]["y"].get<double>() - before["d0"].y);
    }
}

}  // namespace
}  // namespace kavel::layered::components
