/*
 * Checks spacing values that a single node carries for itself: their text form, the lookup that
 * falls back to the parent, the builder that derives spacings from one base value, and the
 * delegator that asks an algorithm for its defaults. The parser finds options through the
 * process-wide metadata service, so the fixture registers its own options before text is parsed.
 * The last test takes the whole path, from text in a JSON graph to the distance between two placed
 * nodes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "layout/kavel.h"

namespace kavel {
namespace {

const Property<double> NODE_GAP("test.spacing.nodeGap", 20.0);
const Property<double> EDGE_GAP("test.spacing.edgeGap", 10.0);

// Registers the options the parser looks up; test-only ids keep the other
// tests of this binary unaffected by the registration.
struct SpacingOptions : ::testing::Test {
    // Runs before each test of the fixture while the service lives as long as the process, hence
    // the check that skips options registered earlier. The DOUBLE type is what lets the parser
    // turn "12" into a real number.
    void SetUp() override {
        auto service = LayoutMetaDataService::instance();
        for (const IProperty* key :
             {static_cast<const IProperty*>(&NODE_GAP), static_cast<const IProperty*>(&EDGE_GAP)}) {
            if (!service->optionData(key->id())) {
                service->registerOption(
                    LayoutOptionData::Builder().id(key->id()).type(LayoutOptionData::OptionType::DOUBLE).create());
            }
        }
    }
};

TEST_F(SpacingOptions, TextFormRoundTrip) {
    IndividualSpacings s;
    s.storeProperty(NODE_GAP, 30.0);
    EXPECT_EQ(s.toString(), "test.spacing.nodeGap:30.0");
    IndividualSpacings back;
    back.parse(s.toString());
    EXPECT_EQ(back.getProperty(NODE_GAP), 30.0);
    IndividualSpacings bySuffix;
    // The id may be shortened to its trailing parts; the value is stored under the full id, so a
    // lookup by NODE_GAP finds it.
    bySuffix.parse("spacing.nodeGap:12");
    EXPECT_EQ(bySuffix.propertyValue(NODE_GAP), Value::real(12.0));
    // Empty text is no error and adds nothing, but it does not clear earlier values either.
    bySuffix.parse("");
    EXPECT_EQ(bySuffix.propertyCount(), 1u);
}

TEST_F(SpacingOptions, ParseErrors) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Entries are separated by ";,;" and each must split into exactly one id and one value.
    // "12;,;" therefore leaves an empty second entry, which the message quotes as empty text. A
    // plain ";" separates nothing: the last text stays one entry with two colons and is refused as
    // a whole.
    const Case cases[] = {
        {"a:b:c", "Invalid option format: a:b:c"},
        {"x:1", "Invalid option id: x"},
        {":5", "Invalid option id: "},
        {"spacing.nodeGap:wide", "Invalid option value: wide"},
        {"spacing.nodeGap:12;,;", "Invalid option format: "},
        {"spacing.nodeGap:12;spacing.edgeGap:5", "Invalid option format: spacing.nodeGap:12;spacing.edgeGap:5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        IndividualSpacings s;
        try {
            s.parse(c.text);
            ADD_FAILURE() << "no error";
        } catch (const VazError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
    // Parsing is not all or nothing: entries are stored as they are read, so the 12 before the
    // broken entry survives the exception.
    IndividualSpacings partial;
    EXPECT_THROW(partial.parse("spacing.nodeGap:12;,;"), VazError);
    EXPECT_EQ(partial.getProperty(NODE_GAP), 12.0);
}

TEST(IndividualSpacingsTest, LookupFallsBackToTheParent) {
    Ref<VazNode> parent = makeRef<VazNode>();
    Ref<VazNode> child = makeRef<VazNode>();
    child->setParent(parent.get());
    parent->children().push_back(child);
    // Neither node sets the option, so the child gets the default, 20. The parent has no parent of
    // its own to ask and gets no value.
    EXPECT_EQ(IndividualSpacings::spacingFor(*child, CoreOptions::SPACING_NODE_NODE), Value::real(20.0));
    EXPECT_TRUE(IndividualSpacings::spacingFor(*parent, CoreOptions::SPACING_NODE_NODE).isNone());
    parent->setProperty(CoreOptions::SPACING_NODE_NODE, 8.0);
    Ref<IndividualSpacings> own = makeRef<IndividualSpacings>();
    own->storeProperty(CoreOptions::SPACING_EDGE_EDGE, 3.0);
    child->setProperty(CoreOptions::SPACING_INDIVIDUAL, own);
    EXPECT_EQ(IndividualSpacings::spacingFor(*child, CoreOptions::SPACING_EDGE_EDGE), Value::real(3.0));
    // Having individual spacings does not end the lookup. They hold no node spacing, so the
    // parent's 8 applies.
    EXPECT_EQ(IndividualSpacings::spacingFor(*child, CoreOptions::SPACING_NODE_NODE), Value::real(8.0));
    IndividualSpacings copy(*own);
    EXPECT_EQ(copy.getProperty(CoreOptions::SPACING_EDGE_EDGE), 3.0);
}

TEST(IndividualSpacingsTest, BuilderAndDelegator) {
    MapPropertyHolder holder;
    // A factor scales the base value, 10 * 0.5 = 5, whereas a value replaces it, so 30 is taken as
    // it stands.
    VazSpacings::withBaseValue(10)
        .withFactor(CoreOptions::SPACING_EDGE_EDGE, 0.5)
        .withValue(CoreOptions::SPACING_NODE_NODE, 30)
        .apply(holder);
    EXPECT_EQ(holder.propertyValue(CoreOptions::SPACING_EDGE_EDGE), Value::real(5.0));
    EXPECT_EQ(holder.propertyValue(CoreOptions::SPACING_NODE_NODE), Value::real(30.0));

    auto service = LayoutMetaDataService::instance();
    auto algo = LayoutAlgorithmData::Builder()
                    .id("test.delegating")
                    .providerFactory(
                        std::make_shared<AlgorithmFactory>([] { return std::make_unique<AbstractLayoutProvider>(); }))
                    .create();
    // Gives the algorithm its own default for this option. The registration stays in the shared
    // service after the test, hence the test-only id.
    algo->addKnownOption(CoreOptions::SPACING_PORT_PORT, Value::real(42));
    service->registerAlgorithm(algo);
    PropertyConstantsDelegator delegator = PropertyConstantsDelegator::forAlgorithm("test.delegating");
    MapPropertyHolder empty;
    EXPECT_EQ(delegator.delegatedAnyValue(empty, CoreOptions::SPACING_PORT_PORT), Value::real(42));
    // The algorithm does not know this option, so the option's own default, 10, answers instead.
    EXPECT_EQ(delegator.delegatedAnyValue(empty, CoreOptions::SPACING_EDGE_EDGE), Value::real(10));
    Property<double> mine(CoreOptions::SPACING_EDGE_EDGE, 1.5);
    delegator.addDelegate(mine);
    // Compares addresses: the delegator refers to the caller's property itself, which must
    // therefore outlive it.
    EXPECT_EQ(&delegator.delegate(CoreOptions::SPACING_EDGE_EDGE), &mine);
    // An unknown algorithm id is accepted, and lookups then end at the option's default.
    EXPECT_TRUE(PropertyConstantsDelegator::forAlgorithm("test.unknown")
                    .delegatedAnyValue(empty, CoreOptions::SPACING_PORT_PORT) == Value::real(10));
}

// Overrides written in a JSON graph as text reach node placement: two nodes
// of one layer keep the larger spacing apart; a text that does not read
// counts as not set.
TEST(IndividualSpacingsTest, OverridesFromAJsonGraphSpaceTheirNode) {
    struct Case {
        const char* overrides;
        double gap;
    };
    const Case cases[] = {
        {"vaz.spacing.nodeNode:80", 80},
        {"org.kavel.vaz.spacing.nodeNode:80", 80},
        {"vaz.spacing.nodeNode:wide", 20},
        {"no.such.option:80", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.overrides);
        // Both a and c have an edge to b, which puts them into the same layer, one above the
        // other.
        nlohmann::json graph = nlohmann::json::parse(R"({"id": "root", "children": [
            {"id": "a", "width": 30, "height": 30}, {"id": "b", "width": 30, "height": 30},
            {"id": "c", "width": 30, "height": 30}],
            "edges": [{"id": "e1", "sources": ["a"], "targets": ["b"]},
                      {"id": "e2", "sources": ["c"], "targets": ["b"]}]})");
        // Only a carries the override. With 80 on a and 20 on c the larger wins; a text that
        // cannot be read leaves 20 on both sides.
        graph["children"][0]["layoutOptions"] = {{"vaz.spacing.individual", c.overrides}};
        const nlohmann::json out = VAZ().layout(graph, std::nullopt, std::numeric_limits<double>::quiet_NaN());
        const nlohmann::json& a = out["children"][0];
        const nlohmann::json& other = out["children"][2];
        ASSERT_EQ(a["x"], other["x"]);  // one layer
        // The test does not depend on which of the two nodes ends up on top.
        const double top = std::min(a["y"].get<double>(), other["y"].get<double>());
        const double bottom = std::max(a["y"].get<double>(), other["y"].get<double>());
        // The difference of the tops includes the upper node's height of 30: tops 110 apart mean a
        // gap of 80.
        EXPECT_DOUBLE_EQ(bottom - top - 30, c.gap);
    }
}

}  // namespace
}  // namespace kavel
