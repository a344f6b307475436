// Edge labels stand on one pill on both roads, the bitmap and the SVG, and
// that pill is the box the layout kept room for: on diagrams whose labels
// the layout packs side by side, no drawn pill covers another or a node.
#include "diagrams/api/MermaidRenderer.h"
#include "diagrams/draw/DiagramRenderer.h"
#include "diagrams/flowchart/FlowchartSvg.h"
#include "diagrams/flowchart/NodeSizes.h"
#include "diagrams/model/Theme.h"
#include "tests/diagrams/draw/RecordingContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace dravix::testing {
namespace {

// Shares its name with the namespace used in theme::DiagramColors below. That still compiles
// because a name before "::" is looked up among namespaces and types only, never variables.
const DiagramTheme theme = DiagramTheme::zincLight();

struct LabelledEdge {
    std::string label;
    Point centre;
};

// Keeps the edge order and skips edges with no label, an empty one or no position. Both pill lists
// are matched to this one by index, so the filter has to agree with what the SVG draws. The edges
// are dereferenced unchecked, so the graph must be of a kind that has them.
std::vector<LabelledEdge> labelledEdges(const PositionedGraph& graph) {
    std::vector<LabelledEdge> out;
    for (const PositionedEdgePayload& e : *graph.edges()) {
        if (e.label && !e.label->empty() && e.labelPosition)
            out.push_back({*e.label, {e.labelPosition->x, e.labelPosition->y}});
    }
    return out;
}

// No points give infinite, inverted bounds. Their centre then works out as NaN, which fails each
// distance test, so an empty shape is never taken for a pill.
Rect boundsOf(const std::vector<Point>& points) {
    double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    for (const Point& p : points) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// The background-filled shape centred on each label, as the bitmap road
// paints it.
std::vector<Rect> bitmapPills(const PositionedGraph& graph) {
    RecordingContext context;
    DiagramRenderer(theme, RenderConfig())
        .drawFlowchartContents(context, *graph.groups(), *graph.edges(), *graph.nodes());
    std::vector<Rect> pills;
    for (const LabelledEdge& e : labelledEdges(graph)) {
        std::optional<Rect> found;
        for (const Recorded& op : context.paints()) {
            // Colour alone does not identify a pill, as other shapes may be filled the same way;
            // the centre test below narrows it down. If several shapes match, the one painted last
            // wins.
            if (op.kind != Recorded::Kind::fill || op.state.fill != theme.groupFillColor()) continue;
            const Rect box = boundsOf(op.devicePoints());
            if (std::abs(box.x + box.width / 2 - e.centre.x) < 1e-6 &&
                std::abs(box.y + box.height / 2 - e.centre.y) < 1e-6)
                found = box;
        }
        // A missing pill is reported but still gets an empty box, so the list stays in step with
        // the labels.
        EXPECT_TRUE(found) << "no pill under \"" << e.label << "\"";
        pills.push_back(found.value_or(Rect{}));
    }
    return pills;
}

// Text that does not parse leaves the NaN in place, and NaN fails the later EXPECT_NEAR checks
// instead of passing as zero.
double number(const std::string& text) {
    double value = NAN;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The value of the attribute in the element text.
double attribute(std::string_view element, std::string_view name) {
    // The leading space and the trailing equals sign and quote make the match exact: "x" does not
    // hit rx, and "width" does not hit stroke-width.
    const std::string key = " " + std::string(name) + "=\"";
    const std::size_t at = element.find(key);
    if (at == std::string_view::npos) return NAN;
    const std::size_t from = at + key.size();
    return number(std::string(element.substr(from, element.find('"', from) - from)));
}

// The box of each edge-label group of the SVG, in edge order.
std::vector<Rect> svgPills(const PositionedGraph& graph) {
    // Only the geometry of the rectangles is read back, so these colours are not compared with the
    // bitmap's.
    const theme::DiagramColors colours{"#FFFFFF", "#27272A", {}, {}, {}, {}, {}};
    const std::string svg = renderer::renderFlowchartSvg(graph, colours, "Inter", false);
    std::vector<Rect> pills;
    // Searching again from at + 1 steps past the group just found; from at itself the loop would
    // never end.
    for (std::size_t at = svg.find("<g class=\"edge-label\""); at != std::string::npos;
         at = svg.find("<g class=\"edge-label\"", at + 1)) {
        // Takes the first rectangle after the group opens, so each label group must hold its own;
        // without one, this would pick up a later shape.
        const std::size_t rect = svg.find("<rect ", at);
        const std::string_view element = std::string_view(svg).substr(rect, svg.find("/>", rect) - rect);
        pills.push_back({attribute(element, "x"), attribute(element, "y"), attribute(element, "width"),
                         attribute(element, "height")});
    }
    return pills;
}

// The boxes must share more than 0.01 in both directions. Boxes that only touch do not count:
// spans 0 to 10 and 10 to 20 share min(10, 20) - max(0, 10) = 0.
bool overlap(const Rect& a, const Rect& b) {
    return std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x) > 0.01 &&
           std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y) > 0.01;
}

// Labels the layout stacks side by side: four "weights" into one cache, a
// data bus to every chip, a state machine with a transition per state.
const char* const packedLabels[] = {
    R"(flowchart TB
    subgraph models [Models]
        M1[Embedder]
        M2[Reranker]
        M3[Chat model]
        M4[Vision model]
    end
    M1 -.->|weights| C[(Model cache)]
    M2 -.->|weights| C
    M3 -.->|weights| C
    M4 -.->|weights| C)",
    R"(flowchart LR
    cpu[CPU] <-->|D0-D7| rom[ROM]
    cpu <-->|D0-D7| ram[RAM]
    cpu <-->|D0-D7| pio[PIO]
    cpu -->|HALT| led[LED]
    cpu -->|A0-A15| dec[Decoder])",
    R"(stateDiagram-v2
    [*] --> Idle
    Idle --> Busy : job queued
    Busy --> Idle : job done
    Busy --> Failed : driver error
    Failed --> Idle : reset
    Busy --> Paused : out of paper)",
};

TEST(EdgeLabelPills, BothRoadsDrawThePillTheLayoutKeptRoomFor) {
    for (const char* source : packedLabels) {
        const PositionedGraph graph = MermaidRenderer::layout(source, documentLayoutConfig);
        const std::vector<LabelledEdge> labels = labelledEdges(graph);
        // Without labels the loops below would check nothing and the test would pass.
        ASSERT_FALSE(labels.empty()) << source;
        const std::vector<Rect> bitmap = bitmapPills(graph);
        const std::vector<Rect> svg = svgPills(graph);
        // The bitmap list has one entry per label by construction; the SVG list is found by
        // searching, so its size is checked before it is indexed.
        ASSERT_EQ(svg.size(), labels.size()) << source;
        std::vector<Rect> kept;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const layout::BoxSize room = layout::edgeLabelSize(labels[i].label);
            // Turns the label's centre into a top-left corner: a centre at 100 with a width of 40
            // starts at 80.
            const Rect expected{labels[i].centre.x - room.width / 2, labels[i].centre.y - room.height / 2, room.width,
                                room.height};
            for (const Rect& drawn : {bitmap[i], svg[i]}) {
                EXPECT_NEAR(drawn.x, expected.x, 1e-6) << labels[i].label;
                EXPECT_NEAR(drawn.y, expected.y, 1e-6) << labels[i].label;
                EXPECT_NEAR(drawn.width, expected.width, 1e-6) << labels[i].label;
                EXPECT_NEAR(drawn.height, expected.height, 1e-6) << labels[i].label;
            }
            kept.push_back(expected);
        }
        // Testing the SVG boxes covers both roads, since the loop above has already held the
        // bitmap boxes to the same expected places.
        for (std::size_t i = 0; i < svg.size(); ++i) {
            for (std::size_t j = i + 1; j < svg.size(); ++j)
                EXPECT_FALSE(overlap(svg[i], svg[j]))
                    << "\"" << labels[i].label << "\" and \"" << labels[j].label << "\" cover each other in " << source;
            for (const PositionedNodePayload& n : *graph.nodes())
                EXPECT_FALSE(overlap(svg[i], {n.x, n.y, n.width, n.height}))
                    << "\"" << labels[i].label << "\" covers " << n.id << " in " << source;
        }
    }
}

TEST(EdgeLabelPills, TheBitmapFitsItsTextInsideThePill) {
    // A drawing font much wider than the measuring table: the text is set
    // smaller, the pill keeps its size.
    RecordingContext wide([](std::string_view text, const DiagramFont& font) {
        // Width grows with the font size, so setting the text smaller does narrow it: "weights" at
        // size 10 measures 7 * 10 * 1.2 = 84.
        return Size{static_cast<double>(text.size()) * font.size * 1.2, font.size * 1.25};
    });
    DiagramRenderer(theme, RenderConfig()).drawEdgeLabel("weights", wide, {100, 50});
    const layout::BoxSize room = layout::edgeLabelSize("weights");
    bool sawPill = false;
    for (const Recorded& op : wide.paints()) {
        // Every fill is held to the pill's size, so drawing a label may fill nothing else.
        if (op.kind != Recorded::Kind::fill) continue;
        const Rect box = boundsOf(op.devicePoints());
        EXPECT_NEAR(box.width, room.width, 1e-9);
        EXPECT_NEAR(box.height, room.height, 1e-9);
        sawPill = true;
    }
    EXPECT_TRUE(sawPill);
    const Recorded text = wide.textNamed("weights");
    // The text must leave at least 8 of the pill's width free; the tiny extra term only absorbs
    // rounding.
    EXPECT_LE(text.box.width, room.width - 8 + 1e-9);
}

// A caller's padding reaches the pill: the text with the padding either
// side and half of it above and below; the default draws the layout's room.
TEST(EdgeLabelPills, ThePillsPaddingComesFromTheConfig) {
    const layout::BoxSize room = layout::edgeLabelSize("weights");
    for (const double padding : {8.0, 14.0, 0.0, -3.0}) {
        RenderConfig config;
        config.edgeLabelPadding = padding;
        RecordingContext context;
        DiagramRenderer(theme, config).drawEdgeLabel("weights", context, {100, 50});
        // Negative padding counts as none, so -3 must give the same pill as 0.
        const double p = std::max(padding, 0.0);
        std::optional<Rect> pill;
        for (const Recorded& op : context.paints())
            if (op.kind == Recorded::Kind::fill) pill = boundsOf(op.devicePoints());
        ASSERT_TRUE(pill) << padding;
        // The layout's room already holds the default padding of 8 on either side and 4 above and
        // below, so 16 and 8 come off before the configured amount goes on. With 14, the pill is
        // 12 wider and 6 taller than the room.
        EXPECT_NEAR(pill->width, room.width - 16 + 2 * p, 1e-9) << padding;
        EXPECT_NEAR(pill->height, room.height - 8 + p, 1e-9) << padding;
        // The pill grows evenly around the point given, whatever the padding.
        EXPECT_NEAR(pill->x + pill->width / 2, 100, 1e-9);
        EXPECT_NEAR(pill->y + pill->height / 2, 50, 1e-9);
    }
}

}  // namespace
}  // namespace dravix::testing
