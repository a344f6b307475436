// The class-diagram layout without the engine: box sizes, the layout graph
// handed to the engine, and canned laid-out trees read back.
#include "diagrams/class_er/ClassLayout.h"

#include "diagrams/model/DiagramLimits.h"
#include "diagrams/model/TextMetrics.h"
#include "layout/kavel.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace dravix::class_::layout {
namespace {

// The three flags are passed by position, as are the last two optionals. The third flag stays
// false and the parameters stay absent, and that makes this an attribute. All the flags are plain
// bools, so a change in their order would still compile.
ClassMember attr(std::string visibility, std::string name, std::optional<std::string> type) {
    return {std::move(visibility), std::move(name), std::move(type), false, false, false, std::nullopt};
}

// Absent parameters and given ones are both valid for a method: memberText writes empty
// parentheses for the first and the text between them for the second.
ClassMember method(std::string visibility, std::string name, std::optional<std::string> params,
                   std::optional<std::string> type) {
    return {std::move(visibility), std::move(name), std::move(type), false, false, true, std::move(params)};
}

// Type and marker side are fixed because the layout graph carries neither. An absent label and an
// empty one are different inputs, and both are used below.
ClassRelationship rel(std::string from, std::string to, std::optional<std::string> label = std::nullopt) {
    return {std::move(from), std::move(to), "association", "to", std::move(label), std::nullopt, std::nullopt};
}

TEST(ClassLayout, MemberTexts) {
    struct Case {
        ClassMember member;
        std::string text;
    };
    ClassMember staticOne = attr("-", "count", "int");
    staticOne.isStatic = true;
    staticOne.isAbstract = true;
    // An absent type ends the text after the name, while a type that is present but empty still
    // adds the colon and space. An empty visibility also drops the space after it. The static and
    // abstract flags leave the text as it is.
    const Case cases[] = {
        {attr("", "name", std::nullopt), "name"},
        {attr("", "name", ""), "name: "},
        {method("+", "save", "id", "bool"), "+ save(id): bool"},
        {method("", "run", std::nullopt, std::nullopt), "run()"},
        {staticOne, "- count: int"},
    };
    for (const Case& c : cases) EXPECT_EQ(memberText(c.member), c.text);
}

TEST(ClassLayout, BoxSizes) {
    // Without members: 120 wide, sections of 8, a taller header with an
    // annotation even when it is empty.
    EXPECT_EQ(classBoxSize({"A", "A", {}, {}, std::nullopt}), (ClassBoxSize{120, 48, 32, 8, 8}));
    // The total is the sum of the three sections: 48 + 8 + 8 = 64 here, against 32 + 8 + 8 = 48
    // without the annotation.
    EXPECT_EQ(classBoxSize({"A", "A", {}, {}, ""}), (ClassBoxSize{120, 64, 48, 8, 8}));

    // Members of 9 and 14 characters are 59.4 and 92.4 wide: still 120.
    const ClassNode two{"A", "A", {attr("+", "id", "int"), attr("-", "name", "String")}, {}, std::nullopt};
    EXPECT_EQ(memberText(two.attributes[0]), "+ id: int");
    EXPECT_EQ(memberText(two.attributes[1]), "- name: String");
    // Two attributes take 2 x 20 + 8 = 48, so the height is 32 + 48 + 8 = 88. The wider text needs
    // 92.4 + 16 = 108.4, which is below the minimum of 120.
    EXPECT_EQ(classBoxSize(two), (ClassBoxSize{120, 88, 32, 48, 8}));

    // A member wider than 104 widens the box: 16 characters are 105.6 wide.
    const ClassNode wide{"A", "A", {}, {method("+", "save", "id", "bool")}, std::nullopt};
    // 105.6 + 16 = 121.6, just past the minimum, so the text now decides the width. The
    // visibility, parentheses and type count towards the 16 characters.
    EXPECT_DOUBLE_EQ(classBoxSize(wide).width, 105.6 + 16);
    // User-perceived characters count, not bytes.
    const ClassNode accents{"A", "A", {attr("", "naïve_café_ü_ß_é_x", std::nullopt)}, {}, std::nullopt};
    // The name has 18 characters at 6.6 each, so the box is 118.8 + 16 = 134.8 wide. A count of
    // UTF-8 bytes would give more, because each accented letter takes at least two.
    EXPECT_DOUBLE_EQ(classBoxSize(accents).width, 18 * 11 * 0.6 + 16);
    // A long name sets the width from its measured text.
    const std::string name = "AVeryLongClassNameThatIsWide";
    EXPECT_DOUBLE_EQ(classBoxSize({"A", name, {}, {}, std::nullopt}).width,
                     text_metrics::measureTextWidth(name, 13, 500) + 16);
}

TEST(ClassLayout, LayoutGraph) {
    // The first A alone would be 48 high. The last one has an annotation and is 64 high, so the
    // two differ enough to show which of them sets the size.
    const std::vector<ClassNode> classes = {{"A", "A", {}, {}, std::nullopt},
                                            {"B", "B", {attr("", "x", "int")}, {}, std::nullopt},
                                            {"A", "A", {}, {}, "later"}};
    // The three labels cover two lines, a present but empty text, and markup.
    const std::vector<ClassRelationship> relationships = {rel("A", "B", "one\ntwo"), rel("B", "A", ""),
                                                          rel("B", "A", "<b>bold</b>")};
    const ClassLayoutGraph built = buildClassLayoutGraph(classes, relationships);
    const Json& g = built.graph;

    EXPECT_EQ(g["id"], "root");
    // The whole object is compared, so an extra option fails as surely as a missing one. Numbers
    // are sent as strings with one decimal.
    EXPECT_EQ(g["layoutOptions"], Json({{"vaz.algorithm", "layered"},
                                        {"vaz.direction", "DOWN"},
                                        {"vaz.spacing.nodeNode", "40.0"},
                                        {"vaz.layered.spacing.nodeNodeBetweenLayers", "60.0"},
                                        {"vaz.padding", "[top=40.0,left=40.0,bottom=40.0,right=40.0]"},
                                        {"vaz.edgeRouting", "ORTHOGONAL"},
                                        {"vaz.edgeLabels.placement", "CENTER"},
                                        {"vaz.layered.edgeLabels.sideSelection", "ALWAYS_DOWN"},
                                        {"vaz.layered.spacing.nodeSelfLoop", "24.0"}}));
    // A repeated id takes the size of its last class in every child.
    EXPECT_EQ(g["children"], Json::parse(R"([{"id":"A","width":120.0,"height":64.0},
                                             {"id":"B","width":120.0,"height":68.0},
                                             {"id":"A","width":120.0,"height":64.0}])"));
    EXPECT_EQ(built.sizes.at("A"), (ClassBoxSize{120, 64, 48, 8, 8}));

    // A wrong count has to stop the test here, because the lines below index the array without
    // checking its length.
    ASSERT_EQ(g["edges"].size(), 3u);
    // The id is the letter e and the position in the relationship list. The reader finds its way
    // back from an edge to a relationship through this id alone, so both sides must change
    // together.
    EXPECT_EQ(g["edges"][0]["id"], "e0");
    EXPECT_EQ(g["edges"][0]["sources"], Json::array({"A"}));
    EXPECT_EQ(g["edges"][0]["targets"], Json::array({"B"}));
    EXPECT_EQ(g["edges"][0]["labels"][0]["text"], "one\ntwo");
    // Each line adds 14.3 and the label 6 once: 28.6 + 6 = 34.6.
    EXPECT_DOUBLE_EQ(g["edges"][0]["labels"][0]["height"].get<double>(), 2 * 14.3 + 6);
    // Text, width and height are the only keys; no position is sent.
    EXPECT_EQ(g["edges"][0]["labels"][0].size(), 3u);
    EXPECT_FALSE(g["edges"][1].contains("labels"));
    // Measured without the tags, sent with them.
    const Json& bold = g["edges"][2]["labels"][0];
    EXPECT_EQ(bold["text"], "<b>bold</b>");
    EXPECT_DOUBLE_EQ(bold["width"].get<double>(), text_metrics::measureTextWidth("bold", 11, 400) + 8);
    EXPECT_DOUBLE_EQ(bold["height"].get<double>(), 14.3 + 6);
}

struct ReadFixture {
    std::vector<ClassNode> classes = {{"A", "Alpha", {attr("+", "x", "int")}, {}, "entity"},
                                      {"B", "Beta", {}, {}, std::nullopt}};
    std::vector<ClassRelationship> relationships = {rel("A", "B", "uses"), rel("B", "A"), rel("A", "A")};
    // This initializer reads the two members above, and members are initialized in declaration
    // order, so it must stay below them. A gets sections of 48, 28 and 8.
    ClassBoxSizes sizes = buildClassLayoutGraph(classes, relationships).sizes;
};

TEST(ClassLayout, ReadsBoxesFromTheTree) {
    ReadFixture f;
    // Entries that are no object, have no id or name an unknown class are skipped without an
    // error. The boxes come out in the order of the tree, B before A, not in that of the class
    // list.
    const Json result = Json::parse(R"({
        "id": "root", "width": 400, "height": 250.5,
        "children": [
            {"id": "B", "x": 10.5, "y": 20, "width": 130},
            "not a node",
            {"id": "Nobody", "x": 1, "y": 1},
            {"x": 5},
            {"id": "A", "height": 99}
        ]})");
    const PositionedClassDiagram d = readClassLayoutResult(result, f.classes, f.relationships, f.sizes);
    EXPECT_EQ(d.width, 400);
    EXPECT_EQ(d.height, 250.5);
    ASSERT_EQ(d.classes.size(), 2u);
    // The width of 130 comes from the tree and overrides the computed 120. The height is missing
    // there, so the computed 48 stands.
    EXPECT_EQ(d.classes[0], (PositionedClassNode{"B", "Beta", std::nullopt, {}, {}, 10.5, 20, 130, 48, 32, 8, 8}));
    // Missing numbers: position 0, size as computed; sections from the sizes.
    EXPECT_EQ(d.classes[1],
              (PositionedClassNode{"A", "Alpha", "entity", f.classes[0].attributes, {}, 0, 0, 120, 99, 48, 28, 8}));

    const PositionedClassDiagram bare = readClassLayoutResult(Json::object(), f.classes, f.relationships, f.sizes);
    EXPECT_EQ(bare.width, 600);
    EXPECT_EQ(bare.height, 400);
    EXPECT_TRUE(bare.classes.empty());
}

// Ids must match as whole strings: e01 is not read as 1, e7 lies past the last relationship, and a
// numeric id matches nothing. For a repeated id the first edge wins.
TEST(ClassLayout, PairsEdgesWithRelationshipsByTheirIds) {
    ReadFixture f;
    // e1 comes first, e0 has no bend points, e2 is missing, and a stray
    // edge and duplicates route nothing.
    const Json result = Json::parse(R"({
        "edges": [
            {"id": "e1", "sections": [{"startPoint": {"x": 1, "y": 2}, "endPoint": {"x": 3, "y": 4},
                                       "bendPoints": [{"x": 1, "y": 3}, {"x": "2", "y": 3}, {"x": 3, "y": 3}]},
                                      {"startPoint": {"x": 9, "y": 9}, "endPoint": {"x": 9, "y": 9}}]},
            {"id": "e0", "sections": [{"startPoint": {"x": 10, "y": 20}, "endPoint": {"x": 10, "y": 80}}],
             "labels": [{"x": 20, "y": 40, "width": 30, "height": 14}]},
            {"id": "e1", "sections": [{"startPoint": {"x": 0, "y": 0}, "endPoint": {"x": 5, "y": 5}}]},
            {"id": "e01", "sections": [{"startPoint": {"x": 0, "y": 0}, "endPoint": {"x": 5, "y": 5}}]},
            {"id": "e7", "sections": []},
            {"id": 2}
        ]})");
    const PositionedClassDiagram d = readClassLayoutResult(result, f.classes, f.relationships, f.sizes);
    ASSERT_EQ(d.relationships.size(), 3u);
    EXPECT_EQ(d.relationships[0].points, (std::vector<ClassPoint>{{10, 20}, {10, 80}}));
    // The position is the centre of the label box: 20 + 30 / 2 = 35 and 40 + 14 / 2 = 47.
    EXPECT_EQ(d.relationships[0].labelPosition, (ClassPoint{35, 47}));
    EXPECT_EQ(d.relationships[0].label, "uses");
    // Bend points that are no numbers are left out; only the first section
    // counts.
    EXPECT_EQ(d.relationships[1].points, (std::vector<ClassPoint>{{1, 2}, {1, 3}, {3, 3}, {3, 4}}));
    EXPECT_EQ(d.relationships[1].from, "B");
    // A relationship without an edge in the tree keeps its place and its ends but has no points,
    // so the result stays parallel to the input list.
    EXPECT_EQ(d.relationships[2].points, std::vector<ClassPoint>{});
    EXPECT_EQ(d.relationships[2].from, "A");
    EXPECT_EQ(d.relationships[2].to, "A");
}

TEST(ClassLayout, LabelPositions) {
    ReadFixture f;
    struct Case {
        const char* labels;
        std::optional<ClassPoint> position;
    };
    // A missing width or height counts as 0, which leaves the corner itself as the centre. A
    // missing coordinate gives no position at all. Only the first label is read: 10 + 8 / 2 = 14
    // and 20 + 6 / 2 = 23.
    const Case cases[] = {
        {R"([{"x": 10, "y": 20}])", ClassPoint{10, 20}},
        {R"([{"x": 10, "y": 20, "width": 8, "height": 6}, {"x": 0, "y": 0}])", ClassPoint{14, 23}},
        {R"([{"x": 10, "width": 8, "height": 6}])", std::nullopt},
        {R"([])", std::nullopt},
        {R"("no list")", std::nullopt},
    };
    for (const Case& c : cases) {
        // The edge has no sections, so these cases also show that a label position is read without
        // a route.
        Json result = {{"edges", Json::array({{{"id", "e0"}, {"labels", Json::parse(c.labels)}}})}};
        EXPECT_EQ(readClassLayoutResult(result, f.classes, f.relationships, f.sizes).relationships[0].labelPosition,
                  c.position)
            << c.labels;
    }
}

TEST(ClassLayout, RunsOnlyWithClassesAndPassesErrorsOn) {
    int runs = 0;
    auto counting = [&](const Json& graph) {
        ++runs;
        return graph;
    };
    const PositionedClassDiagram empty = detail::layOut({}, {rel("A", "B")}, counting);
    // With no classes the result is a default diagram, not the 600 by 400 that the reader falls
    // back to, and the relationship is dropped.
    EXPECT_EQ(empty, PositionedClassDiagram{});
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(layoutClassDiagram({}, {rel("A", "B")}), PositionedClassDiagram{});

    const std::vector<ClassNode> classes = {{"A", "A", {}, {}, std::nullopt}};
    // The lambda only throws, so its return type must be spelled out; it would otherwise be
    // deduced as void.
    EXPECT_THROW(detail::layOut(classes, {}, [](const Json&) -> Json { throw kavel::VAZ::Error::timedOut(30); }),
                 kavel::VAZ::Error);

    // The graph handed to the run is the one the builder makes.
    Json seen;
    detail::layOut(classes, {rel("A", "A")}, [&](const Json& graph) {
        seen = graph;
        return Json::object();
    });
    EXPECT_EQ(seen, buildClassLayoutGraph(classes, {rel("A", "A")}).graph);

    // Beyond the module's bounds before any layout.
    std::vector<ClassNode> many(limits::kMaxNodes + 1, ClassNode{"A", "A", {}, {}, std::nullopt});
    // All entries share one id, so the limit applies to the number of entries and not to distinct
    // ids.
    EXPECT_THROW(layoutClassDiagram(many, {}), LimitError);
}

}  // namespace
}  // namespace dravix::class_::layout
