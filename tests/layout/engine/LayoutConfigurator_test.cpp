/*
 * Checks how configured option values reach the elements of a graph. A configurator stores values
 * per element kind or per single element, and a walk over the graph hands each element to it,
 * where the more specific value wins. Filters can hold a value back, and one configurator can be
 * laid over another.
 */
#include <gtest/gtest.h>

#include "layout/kavel.h"

namespace kavel {
namespace {

using Kind = LayoutConfigurator::ElementKind;

// Links each element both ways, to its parent and in the parent's list, since setting the parent
// is not enough for a walk from the root to find it.
struct Graph {
    Ref<VazNode> root = makeRef<VazNode>();
    Ref<VazNode> a = makeRef<VazNode>(), b = makeRef<VazNode>();
    Ref<VazPort> port = makeRef<VazPort>();
    Ref<VazLabel> label = makeRef<VazLabel>();
    Ref<VazEdge> edge = makeRef<VazEdge>();
    Graph() {
        for (auto* n : {a.get(), b.get()}) {
            n->setParent(root.get());
            root->children().push_back(Ref<VazNode>(n));
        }
        port->setParent(a.get());
        a->ports().push_back(port);
        label->setParent(a.get());
        a->labels().push_back(label);
        edge->setContainingNode(root.get());
        root->containedEdges().push_back(edge);
    }
};

const Property<double> WEIGHT("test.configurator.weight");

TEST(LayoutConfiguratorTest, ElementValuesBeatKindValues) {
    Graph g;
    LayoutConfigurator config;
    config.configure(Kind::Node).storeProperty(WEIGHT, 1.0);
    config.configure(*g.b).storeProperty(WEIGHT, 2.0);
    config.configure(Kind::Shape).storePropertyById("test.configurator.shape", Value::text("shape"));
    config.configure(Kind::Label).storePropertyById("test.configurator.shape", Value::text("label"));
    VazUtil::visitAllElements(*g.root, {&config});
    EXPECT_EQ(g.a->getProperty(WEIGHT), 1.0);
    EXPECT_EQ(g.b->getProperty(WEIGHT), 2.0);
    EXPECT_EQ(g.label->propertyValueById("test.configurator.shape"), Value::text("label"));
    // Shape values reach ports, and labels unless the label kind says otherwise, but not edges.
    EXPECT_EQ(g.port->propertyValueById("test.configurator.shape"), Value::text("shape"));
    EXPECT_FALSE(g.edge->containsPropertyId("test.configurator.shape"));
    // Asking for a kind that was not configured gives null and creates no entry.
    EXPECT_EQ(config.properties(Kind::Edge), nullptr);
}

TEST(LayoutConfiguratorTest, FiltersAndOverride) {
    Graph g;
    g.a->setProperty(WEIGHT, 9.0);
    LayoutConfigurator config;
    config.configure(Kind::Node).storeProperty(WEIGHT, 1.0);
    config.addFilter(LayoutConfigurator::NO_OVERWRITE).addFilter(LayoutConfigurator::OPTION_TARGET_FILTER);
    VazUtil::visitAllElements(*g.root, {&config});
    EXPECT_EQ(g.a->getProperty(WEIGHT), 9.0);
    EXPECT_EQ(g.b->getProperty(WEIGHT), 1.0);
    EXPECT_TRUE(LayoutConfigurator::NO_OVERWRITE_HOLDER(MapPropertyHolder(), WEIGHT));

    LayoutConfigurator other;
    other.configure(*g.b).storeProperty(WEIGHT, 5.0);
    other.setClearLayout(true);
    config.overrideWith(other);
    EXPECT_TRUE(config.isClearLayout());
    // The filters are replaced too, so NO_OVERWRITE no longer holds.
    EXPECT_TRUE(config.filters().empty());
    other.configure(*g.b).storeProperty(WEIGHT, 6.0);
    // The values were copied, so the later 6 in the other configurator does not show here.
    EXPECT_EQ(config.properties(*g.b)->typedValue(WEIGHT), 5.0);
    // Without the filter, b's earlier 1 gives way to 5.
    config.visit(*g.b);
    EXPECT_EQ(g.b->getProperty(WEIGHT), 5.0);
}

}  // namespace
}  // namespace kavel
