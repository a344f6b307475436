// Node and port contexts: settings read from the node, port order around the
// node, label locations from placements, and when port labels sit next to
// their port.
#include <gtest/gtest.h>

#include "layout/engine/IndividualSpacings.h"
#include "layout/layered/nodespacing/NodeContext.h"
#include "layout/layered/nodespacing/PortContextCreator.h"
#include "layout/layered/options/InternalProperties.h"
#include "tests/layout/layered/nodespacing/NodeSizingFixture.h"

namespace kavel {
namespace {

using namespace layered::nodespacing;

using O = CoreOptions;
using NLP = NodeLabelPlacement;
using L = NodeLabelLocation;

// Checks how a node's options and ports turn into the contexts that node sizing works on. A test
// sets options on a node, adapts the graph and builds a NodeContext from it; PortContextCreator
// then fills the context's port lists by side, so port checks need that second step. Its flag
// decides whether inside port labels get a cell. Label placement sets are turned into a location
// without a context. The helper here returns the graph's first node and so needs a graph that has
// one.
std::shared_ptr<NodeAdapter> only(const std::shared_ptr<LGraphAdapters::LGraphAdapter>& graph) {
    return graph->nodes().front();
}

TEST(NodeContext, ReadsDefaultsAndOverrides) {
    testing::NodeSizingFixture f;
    LNode* n = f.node(30, 40);
    auto graph = f.adapter();
    NodeContext plain(graph, only(graph));
    EXPECT_EQ(plain.nodeSize, KVector(30, 40));
    EXPECT_TRUE(plain.sizeConstraints.empty());
    EXPECT_EQ(plain.sizeOptions, SizeOptionsSet{SizeOptions::defaultMinimumSize});
    EXPECT_EQ(plain.portConstraints, PortConstraints::undefined);
    EXPECT_TRUE(plain.portLabelsPlacement.empty());
    EXPECT_TRUE(plain.portLabelsTreatAsGroup);
    EXPECT_TRUE(plain.nodeLabelsPadding.equals(VazPadding(5)));
    EXPECT_EQ(plain.nodeLabelSpacing, 5);
    EXPECT_EQ(plain.labelLabelSpacing, 0);
    EXPECT_EQ(plain.labelCellSpacing, 0);
    EXPECT_EQ(plain.portPortSpacing, 10);
    EXPECT_EQ(plain.portLabelSpacingHorizontal, 1);
    EXPECT_EQ(plain.portLabelSpacingVertical, 1);
    EXPECT_TRUE(plain.surroundingPortMargins.equals(VazMargin()));
    EXPECT_TRUE(plain.nodeContainer->isSymmetrical());

    // Spacings come from the node's individual override, else its graph;
    // unreadable option values fall back.
    f.g.graph->setProperty(O::SPACING_LABEL_LABEL, 3.0);
    auto individual = makeRef<IndividualSpacings>();
    individual->setProperty(O::SPACING_PORT_PORT, 4.0);
    n->setProperty(O::SPACING_INDIVIDUAL, individual);
    n->setProperty(O::NODE_SIZE_OPTIONS, SizeOptionsSet{SizeOptions::asymmetrical});
    n->setProperty(O::PORT_LABELS_TREAT_AS_GROUP, false);
    // A second property under the same id puts text where a port constraint is expected. The
    // unreadable value ends as free, whereas the unset option ended as undefined above.
    const Property<std::string> constraintsAsText(O::PORT_CONSTRAINTS.id());
    n->setProperty(constraintsAsText, std::string("sideways"));
    graph = f.adapter();
    NodeContext custom(graph, only(graph));
    EXPECT_EQ(custom.labelLabelSpacing, 3);
    // The cell spacing follows as twice the label spacing: 3 gives 6, and the default 0 gave 0.
    EXPECT_EQ(custom.labelCellSpacing, 6);
    EXPECT_EQ(custom.portPortSpacing, 4);
    EXPECT_FALSE(custom.portLabelsTreatAsGroup);
    EXPECT_EQ(custom.portConstraints, PortConstraints::free);
    EXPECT_FALSE(custom.nodeContainer->isSymmetrical());
    EXPECT_FALSE(custom.nodeContainerMiddleRow->isSymmetrical());
}

TEST(NodeContext, OrdersPortContextsAroundTheNode) {
    testing::NodeSizingFixture f;
    LNode* n = f.node();
    LPort* a = f.port(n, PortSide::NORTH);
    LPort* b = f.port(n, PortSide::UNDEFINED);
    LPort* c = f.port(n, PortSide::NORTH);
    LPort* d = f.port(n, PortSide::SOUTH);
    LPort* e = f.port(n, PortSide::SOUTH);
    // A value the numbering below would not produce, so it shows that the port without a side is
    // passed over.
    b->id = 77;
    auto graph = f.adapter();
    NodeContext context(graph, only(graph));
    PortContextCreator::createPortContexts(context, false);
    EXPECT_EQ(a->id, 0);
    EXPECT_EQ(b->id, 77);
    EXPECT_EQ(c->id, 1);
    EXPECT_EQ(d->id, 2);
    EXPECT_EQ(e->id, 3);
    auto ports = [&](PortSide side) {
        std::vector<LPort*> out;
        for (const auto& pc : context.portContexts.get(side)) {
            // The cast holds because the context was built from an LGraphAdapters graph;
            // unwrapping gives the LPort itself, so the order can be compared by pointer.
            out.push_back(&static_cast<LGraphAdapters::LPortAdapter&>(*pc->port).element());
        }
        return out;
    };
    EXPECT_EQ(ports(PortSide::NORTH), (std::vector<LPort*>{a, c}));
    // The south list runs against creation order, d and e becoming e and d, while north keeps a
    // before c. Ids follow creation order on both sides, so an id does not tell the position
    // within a side's list.
    EXPECT_EQ(ports(PortSide::SOUTH), (std::vector<LPort*>{e, d}));
    EXPECT_EQ(context.portContexts.values().size(), 2u);
    EXPECT_EQ(context.portContexts[PortSide::EAST], nullptr);
}

TEST(NodeContext, LocationFromPlacement) {
    struct Case {
        NodeLabelPlacementSet placement;
        L location;
    };
    // Without inside or outside the label counts as outside, but a missing vertical or horizontal
    // part leaves the location undefined. Where both ends of an axis are named, top wins over
    // bottom and left over right.
    const Case cases[] = {
        {{NLP::inside, NLP::vCenter, NLP::hCenter}, L::IN_C_C},
        {{NLP::outside, NLP::vTop, NLP::hLeft}, L::OUT_T_L},
        {{NLP::vBottom, NLP::hCenter}, L::OUT_B_C},
        {{NLP::inside, NLP::vTop}, L::UNDEFINED},
        {{NLP::hLeft}, L::UNDEFINED},
        {{NLP::inside, NLP::vTop, NLP::vBottom, NLP::hLeft, NLP::hRight}, L::IN_T_L},
        {{NLP::inside, NLP::vBottom, NLP::hRight}, L::IN_B_R},
        // Outside and vertically centred: beside the node on the side asked
        // for, centred on it.
        {{NLP::outside, NLP::vCenter, NLP::hRight}, L::OUT_R_C},
        {{NLP::outside, NLP::vCenter, NLP::hLeft}, L::OUT_L_C},
        {{NLP::outside, NLP::vCenter, NLP::hCenter}, L::OUT_L_C},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NodeLabelLocations::fromNodeLabelPlacement(c.placement), c.location) << c.placement.toString();
    }
    EXPECT_EQ(NodeLabelLocations::getVerticalAlignment(L::IN_C_L), VerticalLabelAlignment::center);
    EXPECT_EQ(NodeLabelLocations::getOutsideSide(L::OUT_R_B), PortSide::EAST);
    EXPECT_TRUE(NodeLabelLocations::isInsideLocation(L::IN_B_R));
    EXPECT_FALSE(NodeLabelLocations::isInsideLocation(L::UNDEFINED));
}

TEST(NodeContext, LabelsNextToPort) {
    using P = PortLabelPlacement;
    // Inside a plain node the labels sit next to the port even with an edge. A compound node also
    // needs nextToPortIfPossible and no inside connections; outside labels need that option and no
    // edge. The cell does not depend on that answer: inside or outside placement gets one, an
    // empty placement does not.
    struct Case {
        const char* name;
        PortLabelPlacementSet placement;
        bool compound;
        bool insideConnections;
        bool edge;
        bool nextToPort;
        bool labelCell;
    };
    const Case cases[] = {
        {"inside, plain node", {P::inside}, false, false, true, true, true},
        {"inside, compound node", {P::inside}, true, false, false, false, true},
        {"inside, compound, next to port", {P::inside, P::nextToPortIfPossible}, true, false, false, true, true},
        {"inside, compound, inside connections", {P::inside, P::nextToPortIfPossible}, true, true, false, false, true},
        {"outside without edges", {P::outside, P::nextToPortIfPossible}, false, false, false, true, true},
        {"outside with an edge", {P::outside, P::nextToPortIfPossible}, false, false, true, false, true},
        {"outside only", {P::outside}, false, false, false, false, true},
        {"fixed", {}, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::NodeSizingFixture f;
        // Created first, so it is the front node that the contexts below are built for; the other
        // node just offers a far end for the optional edge.
        LNode* n = f.node();
        LNode* other = f.node();
        LPort* p = f.port(n, PortSide::EAST);
        f.portLabel(p, 10, 5);
        if (c.edge) f.g.edge(p, f.port(other, PortSide::WEST));
        n->setProperty(O::PORT_LABELS_PLACEMENT, c.placement);
        n->setProperty(layered::options::InternalProperties::COMPOUND_NODE, c.compound);
        p->setProperty(layered::options::InternalProperties::INSIDE_CONNECTIONS, c.insideConnections);
        auto graph = f.adapter();
        NodeContext context(graph, graph->nodes().front());
        PortContextCreator::createPortContexts(context, false);
        const auto& pc = *context.portContexts.get(PortSide::EAST).front();
        EXPECT_EQ(pc.labelsNextToPort, c.nextToPort);
        EXPECT_EQ(pc.portLabelCell != nullptr, c.labelCell);

        NodeContext ignoring(graph, graph->nodes().front());
        PortContextCreator::createPortContexts(ignoring, true);
        // The flag withholds the cell from inside placements alone: the plain inside case goes
        // from a cell to none, the outside cases keep theirs, and the fixed case had none to lose.
        bool cellWhenIgnoring = c.labelCell && !c.placement.contains(P::inside);
        EXPECT_EQ(ignoring.portContexts.get(PortSide::EAST).front()->portLabelCell != nullptr, cellWhenIgnoring);
    }
}

TEST(NodeContext, PortAlignmentBySide) {
    testing::NodeSizingFixture f;
    LNode* n = f.node();
    // An option for one side outranks the default. South has none of its own and falls through to
    // the default, which is distributed until it is set.
    n->setProperty(O::PORT_ALIGNMENT_NORTH, PortAlignment::end);
    auto graph = f.adapter();
    NodeContext context(graph, only(graph));
    EXPECT_EQ(context.getPortAlignment(PortSide::NORTH), PortAlignment::end);
    EXPECT_EQ(context.getPortAlignment(PortSide::SOUTH), PortAlignment::distributed);
    // Set after the context was built and still seen, so alignment is looked up on the call, not
    // stored at construction. The undefined side gets the default as well.
    n->setProperty(O::PORT_ALIGNMENT_DEFAULT, PortAlignment::center);
    EXPECT_EQ(context.getPortAlignment(PortSide::EAST), PortAlignment::center);
    EXPECT_EQ(context.getPortAlignment(PortSide::UNDEFINED), PortAlignment::center);
}

}  // namespace
}  // namespace kavel
