// The ER-diagram SVG writer: the whole document against a reviewed golden
// file, and the crow's-foot geometry, key badges, labels and escaping checked
// in the writer's own numbers.
#include "diagrams/class_er/ErRenderer.h"

#include "tests/diagrams/sequence_xy/SvgSupport.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <string>
#include <string_view>

namespace dravix::er::renderer {
namespace {

using dravix::testing::isWellFormedXml;

// Checks the ER writer both piece by piece and as a whole, on diagrams whose positions are set by
// hand, so no layout runs. Small helpers build the relationships and a sample diagram, and the
// tests compare the returned SVG text with exact strings, with the golden file or, for titles,
// with what libxml2 reads back. Coordinates are matched as printed, so a change in number
// formatting, attribute order or line joining fails here even where the picture would look the
// same.
bool contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

// The entity ids are fixed to A and B, and no label position is set, so a label falls back to the
// midpoint of the points.
PositionedErRelationship relationship(std::string c1, std::string c2, std::vector<ErPoint> points,
                                      std::string label = "", bool identifying = true) {
    return {"A", "B", std::move(c1), std::move(c2), std::move(label), identifying, std::move(points), std::nullopt};
}

// The golden file depends on each value here. Box heights follow the header and row heights: three
// attributes give 34 + 3 × 22 = 100, and a box without attributes keeps one row, 34 + 22 = 56.
PositionedErDiagram sampleDiagram() {
    PositionedErDiagram diagram;
    diagram.width = 560;
    diagram.height = 246;
    PositionedErEntity customer{"CUSTOMER", "Customer", {}, 40, 40, 160.4, 100, 34, 22};
    customer.attributes = {
        {"string", "id", {"PK"}, std::nullopt},
        {"string", "name", {}, "full<br/>legal name"},
        {"int", "order_id", {"PK", "FK"}, std::nullopt},
    };
    const PositionedErEntity order{"ORDER", "Order\n<b>placed</b>", {}, 290, 60, 140, 56, 34, 22};
    const PositionedErEntity item{"ITEM&1", "Line \"item\"", {}, 290, 150, 140, 56, 34, 22};
    diagram.entities = {customer, order, item};
    // The first two routes start on the customer's right side, 40 + 160.4 = 200.4, and end halfway
    // down the left side of their target, such as 60 + 28 = 88. The third joins two boxes
    // vertically with cardinalities that need escaping, and the last has too few points for a
    // line.
    diagram.relationships = {
        relationship("one", "zero-many", {{200.4, 90}, {245, 90}, {245, 88}, {290, 88}}, "places"),
        relationship("zero-one", "many", {{200.4, 120}, {245, 120}, {245, 178}, {290, 178}}, "has <b>lines</b>\n& more",
                     false),
        relationship("one<x>", "\"many\"", {{360, 116}, {360, 150}}),
        relationship("one", "one", {{5, 5}}, "alone"),
    };
    diagram.relationships[0].entity1 = "CUSTOMER";
    diagram.relationships[0].entity2 = "ORDER";
    return diagram;
}

TEST(ErRenderer, GoldenDocument) {
    const std::string svg = renderErSvg(sampleDiagram(), dravix::testing::zincLight(), "Inter", false);
    EXPECT_TRUE(isWellFormedXml(svg));
    dravix::testing::expectGolden("er-diagram.svg", svg);

    EXPECT_TRUE(contains(svg,
                         "<polyline class=\"er-relationship\" data-entity1=\"CUSTOMER\" data-entity2=\"ORDER\" "
                         "data-cardinality1=\"one\" data-cardinality2=\"zero-many\" data-identifying=\"true\" "
                         "data-label=\"places\" points=\"200.4,90.0 245.0,90.0 245.0,88.0 290.0,88.0\" "
                         "fill=\"none\" stroke=\"var(--_line)\" stroke-width=\"1.0\" />"));
    // Markup in the label is escaped, while its line feed stays a plain character inside the
    // attribute.
    EXPECT_TRUE(contains(svg, "data-identifying=\"false\" data-label=\"has &lt;b&gt;lines&lt;/b&gt;\n&amp; more\""));
    // Cardinalities that are no mark name are still escaped in the line.
    EXPECT_TRUE(contains(svg, "data-cardinality1=\"one&lt;x&gt;\" data-cardinality2=\"&quot;many&quot;\""));
}

TEST(ErRenderer, EmptyDiagramHasFivePiecesAndLonePointsLeaveEmptyLines) {
    const theme::DiagramColors colors = dravix::testing::zincLight();
    // The pieces are joined by single line feeds: the open tag, the style block, the two defs tags
    // and the closing tag.
    const std::string head =
        theme::svgOpenTag(colors, false, 0, 0) + "\n" + theme::svgStyleBlock("Inter", true) + "\n<defs>\n</defs>\n";
    EXPECT_EQ(renderErSvg({}, colors, "Inter", false), head + "</svg>");

    PositionedErDiagram lone;
    lone.relationships = {relationship("one", "many", {{1, 1}}, "label")};
    // One point gives no direction and no length, so even the label text is left out. The empty
    // pieces still take part in the joining, which accounts for the three extra line feeds.
    EXPECT_EQ(renderErSvg(lone, colors, "Inter", false), head + "\n\n\n</svg>");
}

// The line runs straight down from p, so a mark's distance from the box is its y minus 50 and its
// spread is its x around 100. That lets the offsets be read directly from the expected strings.
TEST(ErRenderer, CrowsFootGeometry) {
    const ErPoint p{100, 50}, q{100, 150};
    struct Case {
        std::string_view cardinality;
        std::string expected;
    };
    const std::string tail = " stroke=\"var(--_line)\" stroke-width=\"1.25\" />";
    const std::string bars = "<line x1=\"106.0\" y1=\"54.0\" x2=\"94.0\" y2=\"54.0\"" + tail +
                             "\n<line x1=\"106.0\" y1=\"58.0\" x2=\"94.0\" y2=\"58.0\"" + tail;
    // Three strokes start 4 from the end, at 7 to either side and in the middle, and meet 16 from
    // it.
    const std::string foot = "<line x1=\"107.0\" y1=\"54.0\" x2=\"100.0\" y2=\"66.0\"" + tail +
                             "\n<line x1=\"100.0\" y1=\"54.0\" x2=\"100.0\" y2=\"66.0\"" + tail +
                             "\n<line x1=\"93.0\" y1=\"54.0\" x2=\"100.0\" y2=\"66.0\"" + tail;
    // Only the centre's distance varies. With radius 4, the circle at 62 begins at the second bar
    // (58), and the one at 70 begins where the foot's strokes meet (66).
    auto circle = [](std::string_view cy) {
        return "<circle cx=\"100.0\" cy=\"" + std::string(cy) +
               "\" r=\"4\" fill=\"var(--bg)\" stroke=\"var(--_line)\" stroke-width=\"1.25\" />";
    };
    const Case cases[] = {
        {"one", bars},       {"zero-one", bars + "\n" + circle("62.0")},
        {"many", foot},      {"zero-many", foot + "\n" + circle("70.0")},
        {"exactly-one", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(renderCrowsFoot(c.cardinality, p, q), c.expected) << c.cardinality;
    // Two equal points have no direction to place a mark along, so the result is empty.
    EXPECT_EQ(renderCrowsFoot("one", p, p), "");

    // Both ends of a route: the first point with the second, the last with
    // the one before.
    const std::string marks = renderCardinalityMarks(relationship("one", "many", {{0, 0}, {0, 100}, {50, 100}}));
    EXPECT_TRUE(marks.starts_with("<line x1=\"6.0\" y1=\"4.0\" x2=\"-6.0\" y2=\"4.0\""));
    // The last segment runs left from (50, 100), so the foot is turned: it starts at 50 - 4 = 46,
    // spreads in y to 107, and meets at 50 - 16 = 34.
    EXPECT_TRUE(contains(marks, "<line x1=\"46.0\" y1=\"107.0\" x2=\"34.0\" y2=\"100.0\""));
}

TEST(ErRenderer, AttributeRowsAndKeyBadges) {
    // The row spans 40 to 200 and is centred on y 85. The badge starts 6 in, the type 8 after the
    // badge (46 + 22.31 + 8 = 76.31), and the name ends 8 before the right edge, at 192.
    const std::string pk = renderAttributeRow({"string", "id", {"PK"}, std::nullopt}, 40, 85, 160);
    EXPECT_EQ(pk,
              "<rect x=\"46.0\" y=\"78.0\" width=\"22.31\" height=\"14\" rx=\"2\" ry=\"2\" "
              "fill=\"var(--_key-badge)\" />\n"
              "<text x=\"57.155\" y=\"85.0\" text-anchor=\"middle\" dy=\"0.35em\" font-size=\"9.0\" "
              "font-weight=\"600\" fill=\"var(--_text-sec)\">PK</text>\n"
              "<text x=\"76.31\" y=\"85.0\" class=\"mono\" dy=\"0.35em\" font-size=\"11.0\" font-weight=\"400\">"
              "<tspan fill=\"var(--_text-muted)\">string</tspan></text>\n"
              "<text x=\"192.0\" y=\"85.0\" class=\"mono\" text-anchor=\"end\" dy=\"0.35em\" font-size=\"11.0\" "
              "font-weight=\"400\"><tspan fill=\"var(--_text-sec)\">id</tspan></text>");
    // Several keys share one badge, joined by a comma.
    EXPECT_TRUE(contains(renderAttributeRow({"int", "x", {"PK", "FK"}, std::nullopt}, 0, 0, 100), ">PK,FK</text>"));
    // Without keys the type starts 8 in; values are escaped.
    const std::string plain = renderAttributeRow({"map<K,V>", "a&b", {"<U>"}, std::nullopt}, 0, 0, 100);
    EXPECT_TRUE(contains(plain, ">&lt;U&gt;</text>"));
    EXPECT_TRUE(contains(plain, ">map&lt;K,V&gt;</tspan>"));
    EXPECT_TRUE(contains(plain, ">a&amp;b</tspan>"));
    EXPECT_TRUE(contains(renderAttributeRow({"int", "n", {}, std::nullopt}, 0, 0, 100), "<text x=\"8.0\""));
}

// The text of the first <title> in the document, as an XML reader sees it.
std::string firstTitleText(const std::string& svg) {
    // Reading the output back with a real parser shows what a viewer would get once escapes are
    // resolved, which string comparison cannot. Malformed input yields a null document, reported
    // by a marker text that differs from the one for a missing title.
    xmlDocPtr document = xmlReadMemory(svg.data(), static_cast<int>(svg.size()), "out.svg", "UTF-8",
                                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!document) return "<not well-formed>";
    std::string text = "<no title>";
    std::vector<xmlNodePtr> stack{xmlDocGetRootElement(document)};
    while (!stack.empty()) {
        xmlNodePtr node = stack.back();
        stack.pop_back();
        if (!node) continue;
        if (node->type == XML_ELEMENT_NODE && std::string_view(reinterpret_cast<const char*>(node->name)) == "title") {
            // libxml2 allocates this text for the caller, so it is copied into the string and then
            // released with xmlFree.
            xmlChar* content = xmlNodeGetContent(node);
            text = reinterpret_cast<const char*>(content);
            xmlFree(content);
            break;
        }
        // Children are pushed from last to first so that the first is popped next; this keeps
        // document order and makes the title found the first one.
        for (xmlNodePtr child = node->last; child; child = child->prev) stack.push_back(child);
    }
    xmlFreeDoc(document);
    return text;
}

TEST(ErRenderer, CommentTitlesKeepTheirLineBreaksWithoutIndentation) {
    PositionedErEntity entity{"E", "E", {{"int", "n", {}, "a<br/>b & <c>"}}, 0, 0, 140, 56, 34, 22};
    const std::string box = renderEntityBox(entity);
    // The break is written as a character reference, so the title stays on one source line and the
    // box's two-space indentation cannot end up inside the comment's text.
    EXPECT_TRUE(contains(box, "\n  <g><title>a&#10;b &amp; &lt;c&gt;</title>\n  <text x=\"8.0\""));
    EXPECT_TRUE(contains(box, "</text>\n  </g>\n</g>"));
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\">\n" + box + "\n</svg>";
    EXPECT_EQ(firstTitleText(svg), "a\nb & <c>");
    // A comment already holding a line feed (the parser's form) reads the same.
    entity.attributes[0].comment = "a\nb & <c>";
    EXPECT_EQ(firstTitleText("<svg xmlns=\"http://www.w3.org/2000/svg\">" + renderEntityBox(entity) + "</svg>"),
              "a\nb & <c>");
}

TEST(ErRenderer, EntityWithoutAttributes) {
    // The header ends at 20 + 34 = 54, where the dividing line lies. The placeholder is centred in
    // the single row below it, at 54 + 22 / 2 = 65, and across the box at 10 + 70 = 80.
    const std::string box = renderEntityBox({"E", "E", {}, 10, 20, 140, 56, 34, 22});
    EXPECT_TRUE(contains(box, "<line x1=\"10.0\" y1=\"54.0\" x2=\"150.0\" y2=\"54.0\""));
    EXPECT_TRUE(contains(box,
                         "  <text x=\"80.0\" y=\"65.0\" text-anchor=\"middle\" dy=\"0.35em\" font-size=\"11.0\" "
                         "fill=\"var(--_text-faint)\" font-style=\"italic\">(no attributes)</text>\n</g>"));
}

TEST(ErRenderer, LabelsAndMidpoints) {
    const std::string label = renderRelationshipLabel(relationship("one", "one", {{0, 0}, {0, 10}, {30, 10}}, "a\nb"));
    // Midpoint (10, 10); two lines are 2 x 14.3 + 6 high.
    EXPECT_TRUE(
        label.starts_with("<rect x=\"2.205\" y=\"-7.300000000000001\" width=\"15.59\" height=\"34.6\" "
                          "rx=\"2\" ry=\"2\" fill=\"var(--bg)\" stroke=\"var(--_inner-stroke)\" "
                          "stroke-width=\"0.5\" />\n"));
    // The first baseline is raised by half a line and lowered by 0.35 of the font size: -14.3 / 2
    // + 0.35 × 11 = -3.3. The long decimals are the exact double results, so reordering the
    // arithmetic can change the text.
    EXPECT_TRUE(contains(label,
                         "<text x=\"10.0\" y=\"10.0\" text-anchor=\"middle\" font-size=\"11.0\" "
                         "font-weight=\"400\" fill=\"var(--_text-muted)\"><tspan x=\"10.0\" "
                         "dy=\"-3.3000000000000007\">a</tspan><tspan x=\"10.0\" dy=\"14.3\">b</tspan>"));
    EXPECT_EQ(renderRelationshipLabel(relationship("one", "one", {{0, 0}, {0, 10}})), "");
    // Where the layout placed the label, it is drawn there, not on the
    // midpoint.
    PositionedErRelationship placed = relationship("one", "one", {{0, 0}, {0, 10}, {30, 10}}, "a");
    placed.labelPosition = ErPoint{50, 70};
    EXPECT_TRUE(contains(renderRelationshipLabel(placed), "<text x=\"50.0\" y=\"70.0\""));

    struct Case {
        std::vector<ErPoint> points;
        ErPoint expected;
    };
    // The midpoint is measured along the route, not taken from the middle point: lengths 10 and 30
    // put it 20 along, which is 10 into the second segment. Segments of no length must not be
    // divided by, whether they make up the whole route or only its start.
    const Case cases[] = {
        {{}, {0, 0}},
        {{{3, 4}}, {3, 4}},
        {{{0, 0}, {0, 10}, {30, 10}}, {10, 10}},
        {{{5, 5}, {5, 5}}, {5, 5}},
        {{{0, 0}, {0, 0}, {0, 8}}, {0, 4}},
    };
    for (const Case& c : cases) EXPECT_EQ(polylineMidpoint(c.points), c.expected);
}

TEST(ErRenderer, LineDashesFollowIdentification) {
    // Only the non-identifying line carries a dash pattern. An empty label also leaves out
    // data-label, so points follows data-identifying directly.
    EXPECT_TRUE(
        renderRelationshipLine(relationship("one", "many", {{0, 0}, {1, 1}}, "", false))
            .ends_with("data-identifying=\"false\" points=\"0.0,0.0 1.0,1.0\" fill=\"none\" stroke=\"var(--_line)\" "
                       "stroke-width=\"1.0\" stroke-dasharray=\"6 4\" />"));
    EXPECT_EQ(renderRelationshipLine(relationship("one", "many", {{0, 0}})), "");
    EXPECT_TRUE(contains(renderRelationshipLine(relationship("one", "many", {{0, 0}, {1, 1}}, "a & \"b\"")),
                         "data-label=\"a &amp; &quot;b&quot;\""));
}

}  // namespace
}  // namespace dravix::er::renderer
