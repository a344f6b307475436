// The class-diagram SVG writer: the whole document against a reviewed golden
// file, and the numbers and texts the writer fixes (markers, anchors, line
// offsets, escaping) checked on their own.
#include "diagrams/class_er/ClassRenderer.h"

#include "tests/diagrams/sequence_xy/SvgSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace dravix::class_::renderer {
namespace {

using dravix::testing::isWellFormedXml;

// This is a plain substring search, so a part also matches inside a longer number or attribute.
// Expected parts need enough text around them to be unambiguous.
bool contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

ClassMember attribute(std::string visibility, std::string name, std::optional<std::string> type) {
    return {std::move(visibility), std::move(name), std::move(type), false, false, false, std::nullopt};
}

// The third flag marks a method. With absent parameters the row still shows empty parentheses.
ClassMember method(std::string visibility, std::string name, std::optional<std::string> params,
                   std::optional<std::string> type) {
    return {std::move(visibility), std::move(name), std::move(type), false, false, true, std::move(params)};
}

// Label, label position and cardinalities stay unset, so a test gets only the texts it adds
// itself.
PositionedClassRelationship relationship(std::string type, std::string markerAt, std::vector<ClassPoint> points) {
    PositionedClassRelationship r;
    r.from = "A";
    r.to = "B";
    r.type = std::move(type);
    r.markerAt = std::move(markerAt);
    r.points = std::move(points);
    return r;
}

// Three boxes, one of every relationship kind the marker table names and
// one it does not, labels of one and two lines, cardinalities at both ends.
PositionedClassDiagram sampleDiagram() {
    PositionedClassDiagram diagram;
    diagram.width = 520;
    diagram.height = 376.5;

    // The last three numbers are the section heights and add up to the height: 48 + 48 + 28 = 124.
    // The writer takes them as given, so they have to be kept consistent by hand.
    PositionedClassNode animal{"Animal", "Animal", "interface", {}, {}, 40, 40, 180, 124, 48, 48, 28};
    // The empty type of the second attribute leaves the colon out of its drawn row, although
    // memberText still puts one in the measured text.
    animal.attributes = {attribute("+", "name", "String"), attribute("-", "age", "")};
    ClassMember move = method("+", "move", "int meters", "void");
    move.isAbstract = true;
    animal.methods = {move};

    // The sections add up to 32 + 28 + 28.5 = 88.5, which brings a fraction into the output. The
    // label holds a line break and markup.
    PositionedClassNode duck{"Duck", "Duck\n<b>bird</b>", std::nullopt, {}, {}, 40, 250, 140, 88.5, 32, 28, 28.5};
    duck.attributes = {attribute("", "a<b", std::nullopt)};
    ClassMember count = method("", "count", std::nullopt, "int");
    count.isStatic = true;
    count.isAbstract = true;
    duck.methods = {count};

    // The quote in the id must be escaped inside an attribute, and the ampersand in the label
    // everywhere. The relationships that end here have to repeat the id exactly as written.
    PositionedClassNode zoo{"Zoo\"1", "Zoo & Co", std::nullopt, {}, {}, 300, 250, 120, 48, 32, 8, 8};

    diagram.classes = {animal, duck, zoo};

    // The route runs from the top of Duck at y 250 to the bottom of Animal at 40 + 124 = 164.
    auto inherit = relationship("inheritance", "to", {{110, 250}, {110, 164}});
    inherit.from = "Duck";
    inherit.to = "Animal";
    // The capitals are deliberate input: kind and side are matched without regard to case.
    auto compose = relationship("Composition", "FROM", {{360, 250}, {360, 200}, {200, 200}, {200, 164}});
    compose.from = "Zoo\"1";
    compose.to = "Animal";
    // No label position is set, so the anchor is derived from the route. Of four points the third
    // is used, (200, 200), and the label goes 8 above it.
    compose.label = "keeps\nmany";
    compose.fromCardinality = "1";
    compose.toCardinality = "0..*";
    auto depend = relationship("Dependency", "to", {{180, 290}, {240, 290}, {300, 290}});
    depend.from = "Duck";
    depend.to = "Zoo\"1";
    depend.label = "<i>visits</i> & \"more\"";
    // A given position is used in place of the one derived from the route.
    depend.labelPosition = ClassPoint{240, 280.5};
    auto link = relationship("link", "none", {{180, 320}, {300, 320}});
    // One point makes no line, so neither this relationship nor its label may appear in the
    // document.
    auto lonely = relationship("association", "to", {{10, 10}});
    lonely.label = "never drawn";
    diagram.relationships = {inherit, compose, depend, link, lonely};
    return diagram;
}

TEST(ClassRenderer, GoldenDocument) {
    const std::string svg = renderClassSvg(sampleDiagram(), dravix::testing::zincLight(), "Inter", false);
    EXPECT_TRUE(isWellFormedXml(svg));
    dravix::testing::expectGolden("class-diagram.svg", svg);

    // What the golden holds, in the writer's own numbers: markers by kind
    // and side, dashes for the two dashed kinds, the single point left out.
    EXPECT_TRUE(contains(svg,
                         "data-type=\"inheritance\" data-marker-at=\"to\" points=\"110.0,250.0 110.0,164.0\" "
                         "fill=\"none\" stroke=\"var(--_line)\" stroke-width=\"1.0\" "
                         "marker-end=\"url(#cls-inherit)\" />"));
    // The type is written with the capital it came with, while the side is written in lower case.
    EXPECT_TRUE(contains(svg, "data-type=\"Composition\" data-marker-at=\"from\""));
    EXPECT_TRUE(contains(svg, "marker-start=\"url(#cls-composition)\""));
    EXPECT_TRUE(contains(svg, "stroke-dasharray=\"6 4\" marker-end=\"url(#cls-arrow)\" />"));
    EXPECT_FALSE(contains(svg, "never drawn"));
    // This relies on the substring search, so a new sample point such as 110,10 would match as
    // well and fail the check.
    EXPECT_FALSE(contains(svg, "10.0,10.0"));
}

TEST(ClassRenderer, EmptyDiagramHasSixPieces) {
    const theme::DiagramColors colors = dravix::testing::zincLight();
    const std::string svg = renderClassSvg({}, colors, "Inter", true);
    const std::string style = theme::svgStyleBlock("Inter", true);
    const std::string prefix = theme::svgOpenTag(colors, true, 0, 0) + "\n" + style + "\n<defs>\n  <marker ";
    // The checks below depend on this prefix: it guarantees that the opening defs tag is found. If
    // the document is shorter, substr returns what there is and the comparison fails cleanly.
    ASSERT_EQ(svg.substr(0, prefix.size()), prefix);
    EXPECT_TRUE(svg.ends_with("  </marker>\n</defs>\n</svg>"));
    EXPECT_TRUE(isWellFormedXml(svg));
    // Twelve marker lines between <defs> and </defs>.
    const std::size_t begin = svg.find("<defs>\n") + 7;
    const std::string markers = svg.substr(begin, svg.find("\n</defs>") - begin);
    // The cut ends before the line break in front of the closing tag, so twelve lines hold eleven
    // breaks.
    EXPECT_EQ(std::count(markers.begin(), markers.end(), '\n'), 11);
}

TEST(ClassRenderer, MarkersByKindAndSide) {
    struct Case {
        std::string_view type, markerAt, dash, marker, side;
    };
    // A side other than from, here none, is treated as to. The side chooses between marker-start
    // and marker-end. A kind without a marker, here link, still gets its side written as data.
    const Case cases[] = {
        {"Dependency", "to", " stroke-dasharray=\"6 4\"", " marker-end=\"url(#cls-arrow)\"", "to"},
        {"realization", "to", " stroke-dasharray=\"6 4\"", " marker-end=\"url(#cls-inherit)\"", "to"},
        {"aggregation", "FROM", "", " marker-start=\"url(#cls-aggregation)\"", "from"},
        {"association", "none", "", " marker-end=\"url(#cls-arrow)\"", "to"},
        {"link", "from", "", "", "from"},
    };
    for (const Case& c : cases) {
        const std::string line =
            renderRelationshipLine(relationship(std::string(c.type), std::string(c.markerAt), {{0, 0}, {0, 50}}));
        EXPECT_TRUE(
            contains(line, "data-type=\"" + std::string(c.type) + "\" data-marker-at=\"" + std::string(c.side) + "\""))
            << line;
        // Matching the end of the line fixes the order, dash before marker, and shows that nothing
        // else follows. For link the line must close straight after the stroke width.
        EXPECT_TRUE(line.ends_with("stroke-width=\"1.0\"" + std::string(c.dash) + std::string(c.marker) + " />"))
            << line;
    }
    // A line needs at least two points; with one the result is an empty string, not an element
    // without length.
    EXPECT_EQ(renderRelationshipLine(relationship("association", "to", {{0, 0}})), "");
}

TEST(ClassRenderer, RelationshipTextsAndAnchors) {
    // A from-cardinality on a segment running left, a to-cardinality on one
    // running down towards the end.
    auto r = relationship("association", "to", {{100, 50}, {40, 50}, {40, 120}, {100, 120}, {100, 190}});
    r.fromCardinality = "1";
    r.toCardinality = "many";
    // An empty label writes no text element, so the exact comparison below holds only the two
    // cardinalities.
    r.label = "";
    // The first text goes 14 along the segment from (100, 50) and 10 above it, to (86, 40). The
    // second goes 14 back from the end (100, 190) and 14 left, to (86, 176). The shift of 3.85 is
    // 0.35 x 11.
    const std::string texts = renderRelationshipLabels(r);
    EXPECT_EQ(texts,
              "<text x=\"86.0\" y=\"40.0\" font-size=\"11.0\" text-anchor=\"middle\" font-weight=\"400\" "
              "fill=\"var(--_text-muted)\" dy=\"3.8499999999999996\">1</text>\n"
              "<text x=\"86.0\" y=\"176.0\" font-size=\"11.0\" text-anchor=\"middle\" font-weight=\"400\" "
              "fill=\"var(--_text-muted)\" dy=\"3.8499999999999996\">many</text>");

    // A first segment running down puts the cardinality 14 left and 14 in.
    auto down = relationship("association", "to", {{100, 50}, {100, 120}});
    down.fromCardinality = "1";
    EXPECT_TRUE(renderRelationshipLabels(down).starts_with("<text x=\"86.0\" y=\"64.0\""));

    // Without a label position the label sits 8 above the middle point.
    auto four = relationship("association", "to", {{0, 0}, {10, 0}, {20, 30}, {40, 0}});
    four.label = "L";
    // The middle is the point at index 4 / 2 = 2, which is (20, 30), so y is 30 - 8 = 22.
    EXPECT_TRUE(renderRelationshipLabels(four).starts_with("<text x=\"20.0\" y=\"22.0\""));
    auto three = relationship("association", "to", {{0, 0}, {10, 40}, {20, 30}});
    three.label = "L";
    // With three points the index is 3 / 2 = 1, rounded down, so the anchor is (10, 40) and y is
    // 32.
    EXPECT_TRUE(renderRelationshipLabels(three).starts_with("<text x=\"10.0\" y=\"32.0\""));

    // Two lines centre on the anchor; an absent label with no cardinality
    // writes nothing.
    three.label = "a\nb";
    // The first line moves up by half a step of 14.3 from the usual shift: 3.85 - 7.15 = -3.3. The
    // long decimals are the exact double, so even a reordered sum can change the last digits and
    // fail here.
    EXPECT_TRUE(contains(renderRelationshipLabels(three),
                         "<tspan x=\"10.0\" dy=\"-3.3000000000000007\">a</tspan><tspan x=\"10.0\" "
                         "dy=\"14.3\">b</tspan>"));
    three.label.reset();
    EXPECT_EQ(renderRelationshipLabels(three), "");
}

TEST(ClassRenderer, ClassBox) {
    // The annotation is present but empty. It still counts: the header is 48 high, the attribute
    // is written, and the brackets are drawn with nothing between them.
    PositionedClassNode node{"C\"1", "One\nTwo", std::string(), {}, {}, 10, 20, 120, 64, 48, 8, 8};
    // The two name lines are 1.3 x 13 = 16.9 apart, and the first is shifted by 4.55 - 8.45 = -3.9
    // so that the pair stays centred.
    const std::string box = renderClassBox(node);
    EXPECT_TRUE(
        box.starts_with("<g class=\"class-node\" data-id=\"C&quot;1\" data-label=\"One\nTwo\" "
                        "data-annotation=\"\">"));
    EXPECT_TRUE(contains(box, "font-style=\"italic\" fill=\"var(--_text-muted)\">&lt;&lt;&gt;&gt;</text>"));
    // The name moves 6 down for the annotation: 0.5 x 48 + 20 + 6.
    EXPECT_TRUE(contains(box,
                         "<text x=\"70.0\" y=\"50.0\" text-anchor=\"middle\" font-size=\"13.0\" "
                         "font-weight=\"700\" fill=\"var(--_text)\"><tspan x=\"70.0\" "
                         "dy=\"-3.9000000000000012\">One</tspan><tspan x=\"70.0\" "
                         "dy=\"16.900000000000002\">Two</tspan></text>"));
    // Both dividers, also without members.
    EXPECT_TRUE(contains(box, "<line x1=\"10.0\" y1=\"68.0\" x2=\"130.0\" y2=\"68.0\""));
    // The dividers follow from the section heights: 20 + 48 = 68, then 68 + 8 = 76. They span the
    // full box, from 10 to 10 + 120.
    EXPECT_TRUE(contains(box, "<line x1=\"10.0\" y1=\"76.0\" x2=\"130.0\" y2=\"76.0\""));
    // The wrapper gives the fragment a root element, so it can be checked like a whole document.
    EXPECT_TRUE(isWellFormedXml("<svg xmlns=\"http://www.w3.org/2000/svg\">" + box + "</svg>"));

    // Member rows: 20 apart, the first 14 below its divider.
    node.attributes = {attribute("+", "a", "int"), attribute("+", "b", "int")};
    node.methods = {method("", "m", std::nullopt, std::nullopt)};
    // The writer does not derive this height from the members. Two rows need 2 x 20 + 8 = 48, and
    // with the old 8 the second divider would stay at 76, above the first row.
    node.attrHeight = 48;
    const std::string rows = renderClassBox(node);
    // The text starts 8 inside the box, and 68 + 14 = 82.
    EXPECT_TRUE(contains(rows, "<text x=\"18.0\" y=\"82.0\""));
    EXPECT_TRUE(contains(rows, "<text x=\"18.0\" y=\"102.0\""));
    EXPECT_TRUE(contains(rows, "<line x1=\"10.0\" y1=\"116.0\""));
    // The method row counts from the second divider: 116 + 14 = 130.
    EXPECT_TRUE(contains(rows, "<text x=\"18.0\" y=\"130.0\""));
}

TEST(ClassRenderer, MemberRows) {
    ClassMember run = method("", "run", std::nullopt, std::nullopt);
    run.isStatic = true;
    run.isAbstract = true;
    // Both flags style the whole row, so they sit on the text element and not on a piece. Without
    // a visibility no piece is written for it, and the name with its parentheses comes first.
    EXPECT_EQ(renderMember(run, 8, 30),
              "<text x=\"8.0\" y=\"30.0\" class=\"mono\" dy=\"0.35em\" font-size=\"11.0\" font-weight=\"400\" "
              "font-style=\"italic\" text-decoration=\"underline\"><tspan fill=\"var(--_text-sec)\">run()</tspan>"
              "</text>");
    // Each piece is escaped on its own. The visibility carries its trailing space and the colon
    // its own, so the pieces join without further spacing.
    EXPECT_EQ(renderMember(attribute("#", "a<b", "List<T>"), 0, 0),
              "<text x=\"0.0\" y=\"0.0\" class=\"mono\" dy=\"0.35em\" font-size=\"11.0\" font-weight=\"400\">"
              "<tspan fill=\"var(--_text-faint)\"># </tspan><tspan fill=\"var(--_text-sec)\">a&lt;b</tspan>"
              "<tspan fill=\"var(--_text-faint)\">: </tspan><tspan fill=\"var(--_text-muted)\">List&lt;T&gt;</tspan>"
              "</text>");
    // An empty type writes no type pieces.
    EXPECT_FALSE(contains(renderMember(attribute("", "x", ""), 0, 0), ": "));
}

}  // namespace
}  // namespace dravix::class_::renderer
