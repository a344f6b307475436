// The ER-diagram layout without the engine: box sizes, the record graph and
// its dictionary form, and canned answers decoded and mapped.
#include "diagrams/class_er/ErLayout.h"

#include "diagrams/model/TextMetrics.h"
#include "layout/kavel.h"

#include <gtest/gtest.h>

#include <functional>

namespace dravix::er::layout {
namespace {

ErRelationship rel(std::string a, std::string b, std::string label = "") {
    return {std::move(a), std::move(b), "one", "many", std::move(label), true};
}

TEST(ErLayout, BoxSizes) {
    EXPECT_EQ(entityBoxSize({"E", "E", {}}), (ErBoxSize{140, 56}));
    const ErAttribute id{"string", "id", {"PK"}, "ignored"};
    EXPECT_EQ(attributeRowText(id), "string  id  PK");
    EXPECT_EQ(entityBoxSize({"E", "E", {id}}), (ErBoxSize{140, 56}));
    EXPECT_EQ(attributeRowText({"int", "ref", {"PK", "FK"}, std::nullopt}), "int  ref  PK,FK");
    EXPECT_EQ(attributeRowText({"int", "n", {}, std::nullopt}), "int  n");

    // A row of 30 characters is 198 wide; three rows are 34 + 66 high.
    const ErAttribute wide{"varchar", "customer_full_name", {"UK"}, std::nullopt};
    ASSERT_EQ(attributeRowText(wide).size(), 31u);
    EXPECT_EQ(entityBoxSize({"E", "E", {wide, id, id}}), (ErBoxSize{31 * 11 * 0.6 + 28, 100}));
    const std::string name = "A rather long entity name";
    EXPECT_DOUBLE_EQ(entityBoxSize({"E", name, {}}).width, text_metrics::measureTextWidth(name, 13, 500) + 28);
}

TEST(ErLayout, LayoutGraph) {
    const std::vector<ErEntity> entities = {{"A", "A", {}}, {"B", "B", {{"t", "n", {}, std::nullopt}}}};
    const ErLayoutGraph built = buildErLayoutGraph(entities, {rel("A", "B", "has"), rel("B", "A")});
    Json expected = Json::parse(R"({
        "id": "root",
        "layoutOptions": {
            "vaz.algorithm": "layered", "vaz.direction": "RIGHT", "vaz.spacing.nodeNode": "70.0",
            "vaz.layered.spacing.nodeNodeBetweenLayers": "90.0",
            "vaz.padding": "[top=40.0,left=40.0,bottom=40.0,right=40.0]",
            "vaz.edgeRouting": "ORTHOGONAL", "vaz.edgeLabels.placement": "CENTER",
            "vaz.layered.spacing.nodeSelfLoop": "24.0"},
        "children": [{"id": "A", "width": 140.0, "height": 56.0}, {"id": "B", "width": 140.0, "height": 56.0}],
        "edges": [
            {"id": "e0", "sources": ["A"], "targets": ["B"], "labels": [{"text": "has"}]},
            {"id": "e1", "sources": ["B"], "targets": ["A"]}]})");
    // One line: 8 and 6 around the measured text.
    const text_metrics::MultilineMetrics has = text_metrics::measureMultilineText("has", 11, 400);
    ASSERT_DOUBLE_EQ(has.height, 14.3);
    expected["edges"][0]["labels"][0]["width"] = has.width + 8;
    expected["edges"][0]["labels"][0]["height"] = has.height + 6;
    EXPECT_EQ(encodeVazNode(built.root), expected);
}

TEST(ErLayout, DecodingDropsWhatDoesNotRead) {
    const Json answer = Json::parse(R"({
        "id": "root", "width": 300, "x": "3",
        "layoutOptions": {"a": "b", "c": 1},
        "children": [{"id": "A", "x": 10, "children": "none"}, {"x": 1}, 7, {"id": "B", "children": []}],
        "edges": [
            {"id": "e0", "sources": ["A"], "targets": ["B"],
             "sections": [{"startPoint": {"x": 1, "y": 2}, "endPoint": {"x": 3, "y": 4}, "bendPoints": 5},
                          {"startPoint": {"x": 1}, "endPoint": {"x": 3, "y": 4}}],
             "labels": [{"text": "t", "width": 4, "height": 5, "x": 6}, {"text": 1, "width": 1, "height": 1}]},
            {"id": "e1", "sources": ["A", 2], "targets": ["B"]},
            {"id": "e2", "sources": "A", "targets": ["B"]}]})");
    const std::optional<VazNode> root = decodeVazNode(answer);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->width, 300);
    EXPECT_EQ(root->x, std::nullopt);
    EXPECT_EQ(root->layoutOptions, std::nullopt);
    ASSERT_TRUE(root->children);
    ASSERT_EQ(root->children->size(), 2u);
    EXPECT_EQ((*root->children)[0].id, "A");
    EXPECT_EQ((*root->children)[0].x, 10);
    EXPECT_EQ((*root->children)[0].children, std::nullopt);
    EXPECT_EQ((*root->children)[1].children, std::vector<VazNode>{});
    ASSERT_TRUE(root->edges);
    ASSERT_EQ(root->edges->size(), 1u);
    const VazEdge& edge = root->edges->front();
    EXPECT_EQ(edge.sections, (std::vector<VazSection>{{{1, 2}, {3, 4}, std::nullopt}}));
    EXPECT_EQ(edge.labels, (std::vector<VazLabel>{{"t", 4, 5, 6, std::nullopt}}));

    EXPECT_EQ(decodeVazNode(Json::parse(R"({"width": 3})")), std::nullopt);
    EXPECT_EQ(decodeVazNode(Json::array()), std::nullopt);
    EXPECT_EQ(decodeVazPoint(Json::parse(R"({"x": 1.5, "y": -2})")), (VazPoint{1.5, -2}));
    EXPECT_EQ(decodeVazPoint(Json::parse(R"({"x": 1.5, "y": null})")), std::nullopt);
}

VazNode named(std::string id) {
    VazNode node;
    node.id = std::move(id);
    return node;
}

TEST(ErLayout, RecordsSurviveTheirDictionaryForm) {
    VazNode root{"root", 10, 20, 1, 2, std::map<std::string, std::string>{{"k", "v"}}, std::nullopt, std::nullopt};
    VazNode inner{"inner", std::nullopt, std::nullopt, 3, 4, std::nullopt, std::vector<VazNode>{}, std::nullopt};
    VazNode child{"child",
                  5,
                  6,
                  std::nullopt,
                  std::nullopt,
                  std::nullopt,
                  std::vector<VazNode>{inner},
                  std::vector<VazEdge>{{"x", {"inner"}, {"inner"}, std::vector<VazLabel>{}, std::nullopt}}};
    root.children = std::vector<VazNode>{child, named("leaf")};
    root.edges = std::vector<VazEdge>{{"e0",
                                       {"child"},
                                       {"leaf"},
                                       std::vector<VazLabel>{{"l", 1, 2, 3, 4}},
                                       std::vector<VazSection>{{{0, 0}, {5, 5}, std::vector<VazPoint>{{0, 5}}}}}};
    const Json encoded = encodeVazNode(root);
    EXPECT_FALSE(encoded["children"][1].contains("width"));
    EXPECT_EQ(encoded["children"][0]["children"][0]["children"], Json::array());
    EXPECT_EQ(decodeVazNode(encoded), root);

    // A deep chain is walked without recursion.
    VazNode deep = named("n0");
    VazNode* tip = &deep;
    for (int i = 1; i < 20000; ++i) {
        tip->children = std::vector<VazNode>{named("n" + std::to_string(i))};
        tip = &tip->children->front();
    }
    const Json deepJson = encodeVazNode(deep);
    const std::optional<VazNode> back = decodeVazNode(deepJson);
    ASSERT_TRUE(back);
    const VazNode* walk = &*back;
    int depth = 1;
    while (walk->children && !walk->children->empty()) {
        walk = &walk->children->front();
        ++depth;
    }
    EXPECT_EQ(depth, 20000);
}

struct MapFixture {
    std::vector<ErEntity> entities = {{"A", "Alpha", {{"int", "id", {"PK"}, std::nullopt}}}, {"B", "Beta", {}}};
    std::vector<ErRelationship> relationships = {rel("A", "B", "owns"), rel("B", "A"), rel("A", "A")};
    ErBoxSizes sizes = buildErLayoutGraph(entities, relationships).sizes;
};

TEST(ErLayout, MapsTheLaidOutRoot) {
    MapFixture f;
    const std::optional<VazNode> laidOut = decodeVazNode(Json::parse(R"({
        "id": "root", "height": 210,
        "children": [{"id": "B", "y": 40, "width": 150}, {"id": "Z", "x": 1}, {"id": "A", "x": 40, "height": 70}],
        "edges": [
            {"id": "e1", "sources": ["B"], "targets": ["A"],
             "sections": [{"startPoint": {"x": 1, "y": 2}, "endPoint": {"x": 3, "y": 4},
                           "bendPoints": [{"x": 1, "y": 4}]}]},
            {"id": "e0", "sources": ["A"], "targets": ["B"],
             "labels": [{"text": "owns", "width": 30, "height": 17, "x": 210, "y": 50}],
             "sections": [{"startPoint": {"x": 180, "y": 68}, "endPoint": {"x": 270, "y": 68}}]},
            {"id": "e9", "sources": ["A"], "targets": ["B"],
             "sections": [{"startPoint": {"x": 0, "y": 0}, "endPoint": {"x": 9, "y": 9}}]}]})"));
    ASSERT_TRUE(laidOut);
    const PositionedErDiagram d = buildPositionedErDiagram(*laidOut, f.entities, f.relationships, f.sizes);
    EXPECT_EQ(d.width, 600);
    EXPECT_EQ(d.height, 210);
    ASSERT_EQ(d.entities.size(), 2u);
    EXPECT_EQ(d.entities[0], (PositionedErEntity{"B", "Beta", {}, 0, 40, 150, 56, 34, 22}));
    EXPECT_EQ(d.entities[1], (PositionedErEntity{"A", "Alpha", f.entities[0].attributes, 40, 0, 140, 70, 34, 22}));
    // Paired by id, whatever the order; a relationship without its edge has
    // no route.
    ASSERT_EQ(d.relationships.size(), 3u);
    EXPECT_EQ(d.relationships[0].points, (std::vector<ErPoint>{{180, 68}, {270, 68}}));
    EXPECT_EQ(d.relationships[0].label, "owns");
    // The label is centred in the room the engine made for it.
    EXPECT_EQ(d.relationships[0].labelPosition, (ErPoint{225, 58.5}));
    EXPECT_EQ(d.relationships[1].labelPosition, std::nullopt);
    EXPECT_EQ(d.relationships[1].points, (std::vector<ErPoint>{{1, 2}, {1, 4}, {3, 4}}));
    EXPECT_EQ(d.relationships[1].entity1, "B");
    EXPECT_TRUE(d.relationships[2].points.empty());
}

TEST(ErLayout, AnAnswerWithoutARootIsAFailedLayout) {
    const ErLayoutGraph built = buildErLayoutGraph({{"A", "A", {}}}, {});
    for (const char* answer : {R"({"width": 10})", R"([])", R"({"id": 4})"}) {
        try {
            detail::runErLayout(built.root, [&](const Json&) { return Json::parse(answer); });
            ADD_FAILURE() << "no error for " << answer;
        } catch (const kavel::VAZ::Error& error) {
            EXPECT_EQ(error.kind(), kavel::VAZ::Error::Kind::invalidResult);
            EXPECT_STREQ(error.what(), "VAZ returned an invalid graph");
        }
    }
    // The engine's own errors pass unchanged.
    EXPECT_THROW(detail::runErLayout(built.root, [](const Json&) -> Json { throw kavel::VAZ::Error::timedOut(30); }),
                 kavel::VAZ::Error);
    // The graph handed to the run is the encoded record graph.
    Json seen;
    detail::runErLayout(built.root, [&](const Json& graph) {
        seen = graph;
        return graph;
    });
    EXPECT_EQ(seen, encodeVazNode(built.root));
}

// A side whose line ends stand closer than 14 grows to hold them evenly
// spread 14 apart and from its corners; a side already that long, spread
// ends, a lone end and ends off the outline grow nothing.
TEST(ErLayout, CrowdedSidesGrow) {
    const PositionedErEntity hub{"H", "H", {}, 0, 0, 140, 78, 34, 22};
    const PositionedErEntity other{"O", "O", {}, 300, 0, 140, 56, 34, 22};
    using Sizes = std::pair<ErBoxSize, ErBoxSize>;
    const auto grown = [&](const std::vector<std::pair<ErPoint, ErPoint>>& ends) {
        std::vector<PositionedErRelationship> relationships;
        for (const auto& [from, to] : ends)
            relationships.push_back({"H", "O", "one", "many", "", true, {from, {200, 100}, to}, std::nullopt});
        ErBoxSizes sizes{{"H", {140, 78}}, {"O", {140, 56}}};
        const bool grew = growCrowdedSides({600, 400, {hub, other}, relationships}, sizes);
        const Sizes out{sizes.at("H"), sizes.at("O")};
        EXPECT_EQ(grew, out != (Sizes{{140, 78}, {140, 56}}));
        return out;
    };
    const auto fan = [](ErPoint first, double dx, double dy, ErPoint firstOther, double odx, double ody, int n) {
        std::vector<std::pair<ErPoint, ErPoint>> ends;
        for (int k = 0; k < n; ++k)
            ends.push_back({{first.x + k * dx, first.y + k * dy}, {firstOther.x + k * odx, firstOther.y + k * ody}});
        return ends;
    };
    // Five ends 10 apart on the hub's right: 14 × 6 high. Their other ends
    // stand 20 apart on the top of the other box.
    EXPECT_EQ(grown(fan({140, 20}, 0, 10, {310, 0}, 20, 0, 5)), (Sizes{{140, 84}, {140, 56}}));
    // Eleven ends 5 apart on the hub's top and 10 apart on the other's
    // bottom: both widths 14 × 12.
    EXPECT_EQ(grown(fan({10, 0}, 5, 0, {310, 56}, 10, 0, 11)), (Sizes{{168, 78}, {168, 56}}));
    // Three ends 10 apart on a side long enough for them spread: the engine
    // spreads them there, growing would not.
    EXPECT_EQ(grown(fan({140, 20}, 0, 10, {310, 0}, 20, 0, 3)), (Sizes{{140, 78}, {140, 56}}));
    EXPECT_EQ(grown(fan({140, 10}, 0, 14, {300, 10}, 0, 15, 4)), (Sizes{{140, 78}, {140, 56}}));
    EXPECT_EQ(grown(fan({140, 10}, 0, 0, {300, 10}, 0, 0, 1)), (Sizes{{140, 78}, {140, 56}}));
    EXPECT_EQ(grown(fan({70, 30}, 0, 1, {370, 30}, 0, 1, 8)), (Sizes{{140, 78}, {140, 56}}));
}

// Laying out again to grow crowded sides draws on the first run's budget:
// a round that finds it spent is not run, one that runs out of it leaves
// the diagram of the round before, and the first run's errors pass.
TEST(ErLayout, GrowthRoundsShareOneBudget) {
    const std::vector<ErEntity> entities = {{"H", "H", {}}, {"O", "O", {}}};
    const std::vector<ErRelationship> relationships(11, rel("H", "O"));
    double now = 1000;
    std::vector<double> given;
    // Each run takes `took` seconds and ends the hub's lines 5 apart: on its
    // right side in the first run, on its top in the next, so every round
    // finds a side to grow.
    const auto run = [&](double took, std::function<void(int)> fail = {}) {
        return [&, took, fail](const Json& graph, double seconds) {
            const int round = static_cast<int>(given.size());
            given.push_back(seconds);
            now += took;
            if (fail) fail(round);
            Json out = graph;
            out["width"] = 600;
            out["height"] = 400;
            const double hubWidth = out["children"][0]["width"].get<double>();
            out["children"][0]["x"] = 10.0 * round;
            out["children"][0]["y"] = 0;
            out["children"][1]["x"] = 300;
            out["children"][1]["y"] = 0;
            for (std::size_t k = 0; k < out["edges"].size(); ++k) {
                const double along = 5 + 5 * static_cast<double>(k);
                const Json start = round == 0 ? Json{{"x", 10.0 * round + hubWidth}, {"y", along}}
                                              : Json{{"x", 10.0 * round + along}, {"y", 0}};
                out["edges"][k]["sections"] =
                    Json::array({{{"startPoint", start}, {"endPoint", {{"x", 300}, {"y", 10 + 10 * k}}}}});
            }
            return out;
        };
    };
    const auto clock = [&] { return now; };

    // Rounds of 12 seconds: the second gets the 18 left, the third the 6.
    PositionedErDiagram d = detail::layoutErDiagram(entities, relationships, run(12), clock);
    EXPECT_EQ(given, (std::vector<double>{30, 18, 6}));
    EXPECT_EQ(d.entities[0].x, 20);
    // Rounds of 20: the second gets 10, and the third none, so is not run.
    given.clear();
    d = detail::layoutErDiagram(entities, relationships, run(20), clock);
    EXPECT_EQ(given, (std::vector<double>{30, 10}));
    EXPECT_EQ(d.entities[0].x, 10);
    // A round out of time keeps the diagram before it.
    given.clear();
    const auto timeOutAfterFirst = [](int round) {
        if (round > 0) throw kavel::VAZ::Error::timedOut(30);
    };
    d = detail::layoutErDiagram(entities, relationships, run(12, timeOutAfterFirst), clock);
    EXPECT_EQ(given.size(), 2u);
    EXPECT_EQ(d.entities[0].x, 0);
    // Other errors of a round, and every error of the first run, pass.
    given.clear();
    EXPECT_THROW(detail::layoutErDiagram(entities, relationships,
                                         run(1,
                                             [](int round) {
                                                 if (round > 0) throw kavel::VAZ::Error::runtimeError("broken");
                                             }),
                                         clock),
                 kavel::VAZ::Error);
    given.clear();
    EXPECT_THROW(detail::layoutErDiagram(entities, relationships,
                                         run(31, [](int) { throw kavel::VAZ::Error::timedOut(30); }), clock),
                 kavel::VAZ::Error);
    EXPECT_EQ(given, (std::vector<double>{30}));
}

TEST(ErLayout, NoEntitiesRunsNoLayout) {
    EXPECT_EQ(layoutErDiagram({}, {rel("A", "B")}), PositionedErDiagram{});
}

}  // namespace
}  // namespace dravix::er::layout
