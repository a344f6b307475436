// The flowchart SVG writer against the texts its format fixes: document
// order, groups, node shapes, labels, edges and markers.
#include "diagrams/flowchart/FlowchartSvg.h"

#include "diagrams/model/Theme.h"
#include "tests/diagrams/sequence_xy/SvgSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace dravix::renderer {
namespace {

using testing::isWellFormedXml;

// Index 0 selects the flowchart alternative of the positioned content. A graph built without this
// argument, as in the first test, stands for content of another kind.
PositionedGraph flowchart(FlowchartContent content, double width = 200, double height = 100) {
    return PositionedGraph(MermaidGraph{DiagramType::flowchart, {}}, width, height,
                           PositionedContent(std::in_place_index<0>, std::move(content)));
}

// Keeps empty lines, which the document order test relies on: "a\n\nb" gives "a", "" and "b". A
// final line feed yields a last empty entry, and empty text yields one empty entry, so the result
// is never empty.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        out.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) return out;
        start = end + 1;
    }
}

const theme::DiagramColors colours{"#FFFFFF", "#27272A", {}, {}, {}, {}, {}};

// An absent label and an empty one are different inputs: the empty string still produces a label
// group, while std::nullopt produces none.
PositionedEdgePayload edge(std::vector<PositionedPointPayload> points, std::optional<std::string> label = {},
                           std::optional<std::map<std::string, std::string>> style = {}) {
    PositionedEdgePayload e;
    e.source = "A";
    e.target = "B";
    e.style = "solid";
    e.points = std::move(points);
    e.label = std::move(label);
    e.inlineStyle = std::move(style);
    return e;
}

TEST(FlowchartSvg, EmptyContentIsTheFrameAlone) {
    const std::string svg = renderFlowchartSvg(flowchart({}), colours, "Inter", false);
    // The expected text is put together from the writer's own helpers, so this pins how the pieces
    // are joined, not what each one says. With no records, </defs> is followed directly by </svg>,
    // without a blank line.
    const std::string expected = theme::svgOpenTag(colours, false, 200, 100) + "\n" +
                                 theme::svgStyleBlock("Inter", false) + "\n<defs>\n" + renderDefaultArrowMarkers() +
                                 "\n</defs>\n</svg>";
    EXPECT_EQ(svg, expected);
    EXPECT_TRUE(isWellFormedXml(svg));
    // Content of another kind writes no records either.
    const PositionedGraph sequence(MermaidGraph{DiagramType::sequenceDiagram, {}}, 200, 100);
    // The same expected text fits because this graph also measures 200 by 100.
    EXPECT_EQ(renderFlowchartSvg(sequence, colours, "Inter", false), expected);
}

TEST(FlowchartSvg, DocumentOrderAndColourMarkers) {
    FlowchartContent content;
    // Nodes are added first and groups last, the reverse of the order expected in the output, so
    // the checks cannot pass by following the order of insertion across kinds.
    content.nodes.push_back({"A", "A", "rectangle", 0, 0, 60, 36, {}});
    content.edges.push_back(
        edge({{0, 0}, {0, 50}}, std::nullopt, std::map<std::string, std::string>{{"stroke", "#ff0000"}}));
    content.edges.push_back(edge({{5, 5}}, std::string("")));  // one point: an empty line, but its label
    content.edges.push_back(
        edge({{0, 0}, {9, 9}}, std::nullopt, std::map<std::string, std::string>{{"stroke", "#00ff00"}}));
    // Repeats the first edge's colour to show that a colour shared by edges gets a single marker
    // pair.
    content.edges.push_back(
        edge({{1, 1}, {2, 2}}, std::nullopt, std::map<std::string, std::string>{{"stroke", "#ff0000"}}));
    content.groups.push_back({"g", "G", 0, 0, 100, 80, 99, {}});
    const std::string svg = renderFlowchartSvg(flowchart(content), colours, "Inter", true);
    EXPECT_TRUE(isWellFormedXml(svg));
    const std::vector<std::string> l = lines(svg);
    // Gives the first line holding the text, or -1. As -1 is below every line index, a text
    // missing on the right-hand side of EXPECT_LT fails the check.
    auto index = [&](std::string_view needle) {
        for (std::size_t i = 0; i < l.size(); ++i)
            if (l[i].find(needle) != std::string::npos) return static_cast<long>(i);
        return -1L;
    };
    // Two colours, two pairs, each after the shared pair and before </defs>.
    EXPECT_LT(index("id=\"arrowhead-start\""), index("id=\"arrowhead-23ff0000\""));
    // Pairs follow the first use of each colour among the edges. Sorted by text, #00ff00 would
    // come before #ff0000, so this order tells the two apart.
    EXPECT_LT(index("id=\"arrowhead-23ff0000\""), index("id=\"arrowhead-2300ff00\""));
    EXPECT_LT(index("id=\"arrowhead-2300ff00\""), index("</defs>"));
    // First and last match at the same place mean the id occurs once. Searching with id=" in front
    // keeps the url(#...) references on the edges from counting as matches.
    EXPECT_EQ(svg.find("id=\"arrowhead-23ff0000\""), svg.rfind("id=\"arrowhead-23ff0000\""));
    // Groups, edges (the one-point edge an empty line), labels, nodes.
    const long group = index("class=\"subgraph\""), firstEdge = index("class=\"edge\"");
    EXPECT_LT(index("</defs>"), group);
    EXPECT_LT(group, firstEdge);
    // The second edge has one point and therefore no polyline, but its line is kept, so the record
    // right after the first edge is empty.
    EXPECT_EQ(l.at(static_cast<std::size_t>(firstEdge) + 1), "");
    EXPECT_LT(firstEdge, index("class=\"edge-label\""));
    EXPECT_LT(index("class=\"edge-label\""), index("class=\"node\""));
    EXPECT_EQ(l.back(), "</svg>");
    // The header band is 28 high whatever the payload says.
    EXPECT_NE(svg.find("width=\"100.0\" height=\"28.0\" rx=\"0\" ry=\"0\" fill=\"var(--_group-hdr)\""),
              std::string::npos);
}

TEST(FlowchartSvg, GroupsNestWithHeaderText) {
    PositionedGroupPayload parent{"p\"&", "A\nB", 10, 20, 300, 200, 28, {}};
    // The child shares its parent's x, y and header height, so both header texts have the same
    // anchor and differ only in their dy values.
    parent.children.push_back({"c", "A", 10, 20, 100, 50, 28, {}});
    const std::string markup = renderGroup(readSvgGroup(parent), "Inter");
    EXPECT_TRUE(isWellFormedXml("<svg>" + markup + "</svg>"));
    // Cuts at the first '>', which ends the opening tag because neither the id nor the label
    // contains that character. The quote and ampersand are escaped, the line feed is not.
    EXPECT_EQ(markup.substr(0, markup.find('>') + 1),
              "<g class=\"subgraph\" data-id=\"p&quot;&amp;\" data-label=\"A\nB\">");
    // The label's line feed stays in the attribute: the markup's lines start
    // after it.
    const std::vector<std::string> l = lines(markup.substr(markup.find('>') + 2));
    // Nine lines: three for the parent's own shapes and text, the child's opening tag, its three,
    // and the two closing tags. ASSERT stops the test here, so the indexing below stays in range.
    ASSERT_EQ(l.size(), 9u);
    // The anchor is 12 right of the frame's x and halfway down the band: 20 + 28 / 2 = 34. The
    // offsets fit a line step of 1.3 and a baseline shift of 0.35 times the font size: 12 * 0.35 -
    // 15.6 / 2 is about -3.6, then 15.6. The long decimals are exact double results, so even
    // reordering the writer's arithmetic can break this text.
    EXPECT_EQ(l[2],
              "  <text x=\"22.0\" y=\"34.0\" font-size=\"12.0\" font-weight=\"600\" fill=\"var(--_text-sec)\">"
              "<tspan x=\"22.0\" dy=\"-3.6000000000000014\">A</tspan>"
              "<tspan x=\"22.0\" dy=\"15.600000000000001\">B</tspan></text>");
    // The child starts in the first column, inside its parent.
    EXPECT_EQ(l[3], "<g class=\"subgraph\" data-id=\"c\" data-label=\"A\">");
    EXPECT_EQ(l[6],
              "  <text x=\"22.0\" y=\"34.0\" font-size=\"12.0\" font-weight=\"600\" fill=\"var(--_text-sec)\" "
              "dy=\"4.199999999999999\">A</text>");
    EXPECT_EQ(l[7], "</g>");
    EXPECT_EQ(l[8], "</g>");
}

TEST(FlowchartSvg, NodeShapes) {
    struct Case {
        const char* shape;
        double x, y, w, h;
        std::string expected;
    };
    const std::string paint = "fill=\"var(--_node-fill)\" stroke=\"var(--_node-stroke)\" stroke-width=\"0.75\"";
    // Each row gives a shape, its box and the exact markup. A parallelogram is drawn as a plain
    // rectangle. The stadium's radius is half its height (30 gives 15), and the circle's is half
    // the shorter side (40 by 30 gives 15, centred at 20, 15). The cylinder's body runs from 7 to
    // 43, leaving 7 for the ellipse at each end; the order of its pieces matters because SVG
    // paints later elements over earlier ones, so the top ellipse comes last. Fixed radii are
    // written as "6", computed ones as "15.0".
    const Case cases[] = {
        {"rectangle", 0, 0, 100, 40,
         "<rect x=\"0.0\" y=\"0.0\" width=\"100.0\" height=\"40.0\" rx=\"0\" ry=\"0\" " + paint + " />"},
        {"parallelogram", 0, 0, 100, 40,
         "<rect x=\"0.0\" y=\"0.0\" width=\"100.0\" height=\"40.0\" rx=\"0\" ry=\"0\" " + paint + " />"},
        {"diamond", 0, 0, 80, 60, "<polygon points=\"40.0,0.0 80.0,30.0 40.0,60.0 0.0,30.0\" " + paint + " />"},
        {"rounded", 1, 2, 3, 4,
         "<rect x=\"1.0\" y=\"2.0\" width=\"3.0\" height=\"4.0\" rx=\"6\" ry=\"6\" " + paint + " />"},
        {"stadium", 0, 0, 80, 30,
         "<rect x=\"0.0\" y=\"0.0\" width=\"80.0\" height=\"30.0\" rx=\"15.0\" ry=\"15.0\" " + paint + " />"},
        {"circle", 0, 0, 40, 30, "<circle cx=\"20.0\" cy=\"15.0\" r=\"15.0\" " + paint + " />"},
        {"doublecircle", 0, 0, 40, 40,
         "<circle cx=\"20.0\" cy=\"20.0\" r=\"20.0\" " + paint + " />\n<circle cx=\"20.0\" cy=\"20.0\" r=\"15.0\" " +
             paint + " />"},
        {"subroutine", 0, 0, 100, 40,
         "<rect x=\"0.0\" y=\"0.0\" width=\"100.0\" height=\"40.0\" rx=\"0\" ry=\"0\" " + paint +
             " />\n<line x1=\"8.0\" y1=\"0.0\" x2=\"8.0\" y2=\"40.0\" stroke=\"var(--_node-stroke)\" "
             "stroke-width=\"0.75\" />\n<line x1=\"92.0\" y1=\"0.0\" x2=\"92.0\" y2=\"40.0\" "
             "stroke=\"var(--_node-stroke)\" stroke-width=\"0.75\" />"},
        {"hexagon", 0, 0, 100, 40,
         "<polygon points=\"10.0,0.0 90.0,0.0 100.0,20.0 90.0,40.0 10.0,40.0 0.0,20.0\" " + paint + " />"},
        {"asymmetric", 0, 0, 100, 40,
         "<polygon points=\"12.0,0.0 100.0,0.0 100.0,40.0 12.0,40.0 0.0,20.0\" " + paint + " />"},
        {"trapezoid", 0, 0, 100, 40, "<polygon points=\"15.0,0.0 85.0,0.0 100.0,40.0 0.0,40.0\" " + paint + " />"},
        {"trapezoid-alt", 0, 0, 100, 40, "<polygon points=\"0.0,0.0 100.0,0.0 85.0,40.0 15.0,40.0\" " + paint + " />"},
        {"cylinder", 0, 0, 100, 50,
         "<rect x=\"0.0\" y=\"7.0\" width=\"100.0\" height=\"36.0\" fill=\"var(--_node-fill)\" stroke=\"none\" />\n"
         "<line x1=\"0.0\" y1=\"7.0\" x2=\"0.0\" y2=\"43.0\" stroke=\"var(--_node-stroke)\" stroke-width=\"0.75\" />\n"
         "<line x1=\"100.0\" y1=\"7.0\" x2=\"100.0\" y2=\"43.0\" stroke=\"var(--_node-stroke)\" "
         "stroke-width=\"0.75\" />\n<ellipse cx=\"50.0\" cy=\"43.0\" rx=\"50.0\" ry=\"7.0\" " +
             paint + " />\n<ellipse cx=\"50.0\" cy=\"7.0\" rx=\"50.0\" ry=\"7.0\" " + paint + " />"},
        {"state-end", 0, 0, 28, 28,
         "<circle cx=\"14.0\" cy=\"14.0\" r=\"12.0\" fill=\"none\" stroke=\"var(--_text)\" stroke-width=\"1.5\" />\n"
         "<circle cx=\"14.0\" cy=\"14.0\" r=\"8.0\" fill=\"var(--_text)\" stroke=\"none\" />"},
    };
    for (const Case& c : cases) {
        // All rows fail on this same line, so the shape name is added to the message to tell them
        // apart.
        EXPECT_EQ(renderNodeShape({"n", "", c.shape, c.x, c.y, c.w, c.h, {}}), c.expected) << c.shape;
    }
}

TEST(FlowchartSvg, NodeGroupLabelsAndInlineStyle) {
    const SvgNode plain{"A", "Hello", "rectangle", 0, 0, 100, 40, {}};
    // The label is anchored at the centre of the box, (50, 20), and dy 4.55 is 13 * 0.35, which
    // lowers the baseline so the text looks vertically centred.
    EXPECT_EQ(renderNode(plain),
              "<g class=\"node\" data-id=\"A\" data-label=\"Hello\" data-shape=\"rectangle\">\n"
              "  <rect x=\"0.0\" y=\"0.0\" width=\"100.0\" height=\"40.0\" rx=\"0\" ry=\"0\" "
              "fill=\"var(--_node-fill)\" stroke=\"var(--_node-stroke)\" stroke-width=\"0.75\" />\n"
              "  <text x=\"50.0\" y=\"20.0\" text-anchor=\"middle\" font-size=\"13.0\" font-weight=\"500\" "
              "fill=\"var(--_text)\" dy=\"4.55\">Hello</text>\n</g>");
    // Multi-line shapes are indented on every line.
    const std::string cylinder = renderNode({"C", "", "cylinder", 0, 0, 100, 50, {}});
    // The opening tag, five shape pieces and the closing tag make seven; the eighth line is there
    // even though the label is empty, unlike the state-start node below.
    EXPECT_EQ(lines(cylinder).size(), 8u);
    for (std::size_t i = 1; i < 6; ++i) EXPECT_EQ(lines(cylinder)[i].substr(0, 3), "  <") << i;

    // Collects the dy values in document order; the 4 skips the characters dy=" to reach the value
    // itself.
    auto dys = [](const std::string& label) {
        const std::string text = renderNodeLabel({"A", label, "rectangle", 0, 0, 100, 40, {}});
        std::vector<std::string> out;
        for (std::size_t at = text.find("dy=\""); at != std::string::npos; at = text.find("dy=\"", at + 1)) {
            out.push_back(text.substr(at + 4, text.find('"', at + 4) - at - 4));
        }
        return out;
    };
    // The first offset lifts the block by half its extra height and later ones step down from the
    // line before. At size 13 a step is 16.9, so two lines start at 4.55 - 8.45 = -3.9 and three
    // at 4.55 - 16.9 = -12.35.
    EXPECT_EQ(dys("a\nb"), (std::vector<std::string>{"-3.9000000000000012", "16.900000000000002"}));
    EXPECT_EQ(dys("a\nb\nc"),
              (std::vector<std::string>{"-12.350000000000001", "16.900000000000002", "16.900000000000002"}));

    // The quote inside the fill value checks that inline styles are escaped. No stroke is given,
    // so that one falls back to the theme variable while fill and width are replaced; color goes
    // to the text, not the shape.
    const SvgNode styled{"A", "x", "rectangle", 0,
                         0,   10,  10,          {{"fill", "#f00\""}, {"stroke-width", "2"}, {"color", "#00f"}}};
    const std::string node = renderNode(styled);
    EXPECT_NE(node.find("fill=\"#f00&quot;\" stroke=\"var(--_node-stroke)\" stroke-width=\"2\""), std::string::npos);
    EXPECT_NE(node.find("font-weight=\"500\" fill=\"#00f\""), std::string::npos);
    EXPECT_TRUE(isWellFormedXml("<svg>" + node + "</svg>"));

    // Start and end states without labels have no text and ignore inline paint.
    const std::string start = renderNode({"s", "", "state-start", 0, 0, 28, 28, {{"fill", "#f00"}}});
    EXPECT_EQ(start,
              "<g class=\"node\" data-id=\"s\" data-label=\"\" data-shape=\"state-start\">\n"
              "  <circle cx=\"14.0\" cy=\"14.0\" r=\"12.0\" fill=\"var(--_text)\" stroke=\"none\" />\n</g>");
    EXPECT_NE(renderNode({"s", "Go", "state-start", 0, 0, 28, 28, {}}).find(">Go</text>"), std::string::npos);
}

TEST(FlowchartSvg, EdgePolylines) {
    // The base edge of this test: the variants below are copies with a few fields changed. Having
    // no label, it gets no data-label attribute.
    SvgEdge e{"A", "B", std::nullopt, "solid", false, true, {{0, 0}, {0, 50}}, std::nullopt, std::nullopt};
    EXPECT_EQ(renderEdge(e),
              "<polyline class=\"edge\" data-from=\"A\" data-to=\"B\" data-style=\"solid\" data-arrow-start=\"false\" "
              "data-arrow-end=\"true\" points=\"0.0,0.0 0.0,50.0\" fill=\"none\" stroke=\"var(--_line)\" "
              "stroke-width=\"1.0\" marker-end=\"url(#arrowhead)\" />");
    SvgEdge dotted = e;
    dotted.style = "dotted";
    dotted.hasArrowStart = true;
    dotted.inlineStyle = std::map<std::string, std::string>{{"stroke", "#f00"}};
    const std::string line = renderEdge(dotted);
    // The suffix 23f00 must equal the one in the ids that renderColorArrowMarkers writes for the
    // same colour, or the reference would find no marker.
    EXPECT_EQ(line.substr(line.find("stroke=\"#f00\"")),
              "stroke=\"#f00\" stroke-width=\"1.0\" stroke-dasharray=\"4 4\" marker-end=\"url(#arrowhead-23f00)\" "
              "marker-start=\"url(#arrowhead-start-23f00)\" />");

    SvgEdge thick = e;
    thick.style = "thick";
    EXPECT_NE(renderEdge(thick).find("stroke-width=\"2.0\""), std::string::npos);
    // An inline width replaces the thick default of 2.0 and is written as given, with its unit.
    thick.inlineStyle = std::map<std::string, std::string>{{"stroke-width", "3px"}};
    EXPECT_NE(renderEdge(thick).find("stroke-width=\"3px\""), std::string::npos);

    SvgEdge bare = e;
    bare.hasArrowEnd = false;
    bare.label = "a \"b\"\nc";
    const std::string plain = renderEdge(bare);
    EXPECT_EQ(plain.find("marker-"), std::string::npos);
    EXPECT_NE(plain.find("data-arrow-end=\"false\" data-label=\"a &quot;b&quot;\nc\""), std::string::npos);
    // Fewer than two points draw no line, even with a label set; the label is written separately
    // by renderEdgeLabel.
    bare.points = {{1, 1}};
    EXPECT_EQ(renderEdge(bare), "");

    // Coordinates that are not numbers are written as 0.
    SvgEdge broken = e;
    // One bad coordinate does not drop its point: the finite partner is kept, and the replacement
    // is a bare "0" rather than "0.0".
    broken.points = {{std::numeric_limits<double>::quiet_NaN(), 1}, {2, std::numeric_limits<double>::infinity()}};
    EXPECT_NE(renderEdge(broken).find("points=\"0,1.0 2.0,0\""), std::string::npos);
}

TEST(FlowchartSvg, EdgeLabels) {
    // Midway is measured by length, not by point count: the path is 40 + 60 = 100 long, so 50
    // falls 10 into the second segment.
    EXPECT_EQ(polylineMidpoint({{0, 0}, {0, 40}, {60, 40}}), (SvgPoint{10, 40}));
    EXPECT_EQ(polylineMidpoint({}), (SvgPoint{0, 0}));
    EXPECT_EQ(polylineMidpoint({{3, 4}}), (SvgPoint{3, 4}));
    // Two equal points give a path of length zero, which must yield the point itself and not a
    // division by zero.
    EXPECT_EQ(polylineMidpoint({{3, 4}, {3, 4}}), (SvgPoint{3, 4}));

    // No label position is set, so the text goes to the polyline's midpoint, (10, 40).
    SvgEdge e{"A",          "B",         std::string("yes"), "solid", false, true, {{0, 0}, {0, 40}, {60, 40}},
              std::nullopt, std::nullopt};
    const std::vector<std::string> l = lines(renderEdgeLabel(e));
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[0], "<g class=\"edge-label\" data-from=\"A\" data-to=\"B\" data-label=\"yes\">");
    // Only the end of the pill's markup is compared, which leaves its position and size open here.
    EXPECT_NE(l[1].find("rx=\"2\" ry=\"2\" fill=\"var(--bg)\" stroke=\"var(--_inner-stroke)\" stroke-width=\"1\" />"),
              std::string::npos);
    EXPECT_EQ(l[2],
              "  <text x=\"10.0\" y=\"40.0\" text-anchor=\"middle\" font-size=\"11.0\" font-weight=\"400\" "
              "fill=\"var(--_text-sec)\" dy=\"3.8499999999999996\">yes</text>");
    EXPECT_EQ(l[3], "</g>");

    e.label = "a\nb";
    // A given position takes precedence over the midpoint, for each tspan's x as well.
    e.labelPosition = SvgPoint{5, 6};
    const std::string two = renderEdgeLabel(e);
    EXPECT_NE(two.find("<text x=\"5.0\" y=\"6.0\""), std::string::npos);
    // At size 11 a step is 14.3, so the first of two lines starts at 3.85 - 7.15 = -3.3.
    EXPECT_NE(two.find("dy=\"-3.3000000000000007\">a</tspan><tspan x=\"5.0\" dy=\"14.3\">b</tspan>"),
              std::string::npos);
}

TEST(FlowchartSvg, MarkerIds) {
    // Punctuation and spaces become their lowercase hex codes, so '#' turns into 23; letters and
    // digits stay. Case is kept, so the same colour in another case gets its own id.
    EXPECT_EQ(markerIdSuffix("#ff0000"), "23ff0000");
    EXPECT_EQ(markerIdSuffix("#FF0000"), "23FF0000");
    // Here ( is 28, each comma 2c, each space 20 and ) is 29.
    EXPECT_EQ(markerIdSuffix("rgb(1, 2, 3)"), "rgb2812c2022c20329");
    EXPECT_EQ(markerIdSuffix("\"#;"), "22233b");
    // Characters outside ASCII pass through unchanged.
    EXPECT_EQ(markerIdSuffix("grün"), "grün");
    const std::string pair = renderColorArrowMarkers("#ff0000");
    EXPECT_NE(pair.find("id=\"arrowhead-23ff0000\""), std::string::npos);
    EXPECT_NE(pair.find("id=\"arrowhead-start-23ff0000\""), std::string::npos);
    EXPECT_NE(pair.find("fill=\"#ff0000\" stroke=\"#ff0000\""), std::string::npos);
    // The same colour is encoded in two ways: hex in the id, XML escaping in the paint attributes.
    const std::string quoted = renderColorArrowMarkers("a\"b");
    EXPECT_NE(quoted.find("id=\"arrowhead-a22b\""), std::string::npos);
    EXPECT_NE(quoted.find("fill=\"a&quot;b\""), std::string::npos);
    EXPECT_TRUE(isWellFormedXml("<svg>" + quoted + "</svg>"));
    // The start marker opens on the fourth line, after the three of the marker before it. With
    // auto-start-reverse, SVG turns the marker round at the start of a line, so it points away
    // from the line.
    EXPECT_EQ(lines(renderDefaultArrowMarkers())[3],
              "  <marker id=\"arrowhead-start\" markerWidth=\"8.0\" markerHeight=\"5.0\" refX=\"7.0\" refY=\"2.5\" "
              "orient=\"auto-start-reverse\">");
}

}  // namespace
}  // namespace dravix::renderer
