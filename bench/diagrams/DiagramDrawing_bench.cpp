// Drawing a large positioned flowchart (500 nodes, 800 edges with labels on
// every fourth, 40 groups) into a 4000 x 4000 pixel surface at device scale 2,
// with the measuring of its labels timed apart, and the operations alone
// into a context that only counts them; also a sequence diagram of 50
// participants and 1,000 messages, and a chart whose dot grid hits its cap.
#include "diagrams/draw/CairoDrawingContext.h"
#include "diagrams/draw/DiagramRenderer.h"
#include "diagrams/model/MermaidParser.h"
#include "diagrams/model/SequenceParser.h"
#include "diagrams/sequence_xy/SequenceLayout.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <string>

namespace {

using namespace dravix;

// 25 x 20 gives the 500 nodes. A cell is larger than its node by 40 across and 46 down, and the
// edges run in those gaps, so their middle points at 20 and 23 must follow any change here.
constexpr int columns = 25, rows = 20;
constexpr double cellWidth = 160, cellHeight = 90, nodeWidth = 120, nodeHeight = 44;

// Indexed by i % 10, so the list must keep ten entries. A row has 25 nodes, so each row starts
// five shapes further on: row 1 begins with "subroutine".
const char* const shapes[] = {"rectangle",  "rounded", "diamond",  "stadium",    "circle",
                              "subroutine", "hexagon", "cylinder", "asymmetric", "trapezoid"};

PositionedGraph largeFlowchart() {
    FlowchartContent c;
    for (int i = 0; i < columns * rows; ++i) {
        // Nodes are numbered row by row: node 27 is column 2, row 1, at x = 40 + 2 * 160 = 360 and
        // y = 60 + 90 = 150.
        const double x = 40 + (i % columns) * cellWidth, y = 60 + (i / columns) * cellHeight;
        std::map<std::string, std::string> style;
        if (i % 17 == 0) style = {{"fill", "#fde68a"}, {"stroke", "#b45309"}};
        c.nodes.push_back({"n" + std::to_string(i),
                           i % 9 == 0 ? "Node " + std::to_string(i) + "\nsecond line" : "Node " + std::to_string(i),
                           shapes[i % 10], x, y, nodeWidth, nodeHeight, style});
    }
    // Right neighbours first, then the node below, until there are 800.
    for (int pass = 0; pass < 2 && c.edges.size() < 800; ++pass) {
        // The first pass gives 24 edges in each of 20 rows, 480 in all; the second adds 320
        // downward ones and stops at the limit after node 319, in row 12.
        for (int i = 0; i < columns * rows && c.edges.size() < 800; ++i) {
            const int col = i % columns, row = i / columns;
            // The last column has no right neighbour, and without this the edge would end where no
            // node stands.
            if (pass == 0 && col + 1 == columns) continue;
            if (pass == 1 && row + 1 == rows) continue;
            const PositionedNodePayload& a = c.nodes[static_cast<std::size_t>(i)];
            PositionedEdgePayload e;
            // The size is read before the push, so it is this edge's own index. Seven is tested
            // first: edge 77 is dotted, edge 11 thick.
            e.style = c.edges.size() % 7 == 0 ? "dotted" : (c.edges.size() % 11 == 0 ? "thick" : "solid");
            if (pass == 0) {
                const double y = a.y + nodeHeight / 2;
                // From the middle of the right side to the left side of the next node, which
                // starts one cell width on.
                e.points = {{a.x + nodeWidth, y}, {a.x + nodeWidth + 20, y}, {a.x + cellWidth, y}};
            } else {
                const double x = a.x + nodeWidth / 2;
                e.points = {{x, a.y + nodeHeight}, {x, a.y + nodeHeight + 23}, {x, a.y + cellHeight}};
            }
            // Edges 0, 4, up to 796 get a label, 200 in all, each placed on the middle point of
            // its line.
            if (c.edges.size() % 4 == 0) {
                e.label = "edge " + std::to_string(c.edges.size());
                e.labelPosition = e.points[1];
            }
            c.edges.push_back(std::move(e));
        }
    }
    // 40 groups of 5 x 2 nodes.
    for (int g = 0; g < 40; ++g) {
        // Five groups across cover the 25 columns, eight down cover rows 0 to 15, so the last four
        // rows stay ungrouped. Group 0 spans x 30 to 810 around nodes from 40 to 800, and its 26
        // high header ends at 56, above the nodes at 60.
        const double x = 30 + (g % 5) * 5 * cellWidth, y = 30 + (g / 5) * 2 * cellHeight;
        c.groups.push_back({"g" + std::to_string(g),
                            "Group " + std::to_string(g),
                            x,
                            y,
                            5 * cellWidth - 20,
                            2 * cellHeight - 10,
                            26,
                            {}});
    }
    const double width = 80 + columns * cellWidth, height = 100 + rows * cellHeight;
    return PositionedGraph(MermaidGraph{DiagramType::flowchart, {}}, width, height,
                           PositionedContent(std::in_place_index<0>, std::move(c)));
}

struct Surface {
    // The member initializer runs before the constructor's body, so the scale is set on a surface
    // that already exists.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4000, 4000);
    // At scale 2 the 4000 pixels a side become 2000 units, hence the 2000 x 2000 rectangle the
    // drawings are given.
    Surface() { cairo_surface_set_device_scale(surface, 2, 2); }
    ~Surface() { cairo_surface_destroy(surface); }
};

// The graph, surface and renderer are made before the timed loop, so only drawing is measured. The
// surface is kept from one iteration to the next, while each gets a new cairo context and so
// starts from default drawing state.
void drawInto(benchmark::State& state, const PositionedGraph& graph) {
    Surface target;
    const DiagramRenderer renderer(DiagramTheme::githubLight(), RenderConfig());
    for (auto _ : state) {
        cairo_t* cairo = cairo_create(target.surface);
        renderer.draw(graph, cairo, {0, 0, 2000, 2000});
        cairo_destroy(cairo);
        // Makes cairo finish any pending drawing, so that its cost falls within the iteration that
        // caused it.
        cairo_surface_flush(target.surface);
    }
}

void BM_DrawFlowchart(benchmark::State& state) {
    drawInto(state, largeFlowchart());
}
BENCHMARK(BM_DrawFlowchart)->Unit(benchmark::kMillisecond);

// Measuring every label the drawing measures, once each, in the fonts the
// drawing uses.
void BM_MeasureFlowchartLabels(benchmark::State& state) {
    const PositionedGraph graph = largeFlowchart();
    const RenderConfig config;
    Surface target;
    cairo_t* cairo = cairo_create(target.surface);
    CairoDrawingContext context(cairo);
    std::size_t measured = 0;
    for (auto _ : state) {
        for (const PositionedNodePayload& node : *graph.nodes()) {
            benchmark::DoNotOptimize(context.measureText(node.label, config.nodeLabelFont()));
        }
        for (const PositionedEdgePayload& edge : *graph.edges()) {
            if (edge.label) benchmark::DoNotOptimize(context.measureText(*edge.label, config.edgeLabelFont()));
        }
        for (const PositionedGroupPayload& group : *graph.groups()) {
            benchmark::DoNotOptimize(context.measureText(group.label, config.groupHeaderFont()));
        }
        // 500 + 800 / 4 + 40 = 740. The quarter repeats the labelling rule of largeFlowchart
        // rather than counting labels, so the two must change together.
        measured = graph.nodes()->size() + graph.edges()->size() / 4 + graph.groups()->size();
    }
    state.counters["labels"] = static_cast<double>(measured);
    cairo_destroy(cairo);
}
BENCHMARK(BM_MeasureFlowchartLabels)->Unit(benchmark::kMillisecond);

// The renderer's own work: every operation issued to a context that paints
// nothing and measures text by a fixed rule.
class CountingContext final : public DrawingContext {
public:
    // Counts fills, strokes and texts; state changes and measuring leave it alone. A combined fill
    // and stroke counts once.
    std::size_t operations = 0;
    void saveState() override {}
    void restoreState() override {}
    void translate(double, double) override {}
    void scale(double, double) override {}
    void rotate(double) override {}
    void setFillColor(const Color&) override {}
    void setStrokeColor(const Color&) override {}
    void setLineWidth(double) override {}
    void setLineCap(LineCap) override {}
    void setLineJoin(LineJoin) override {}
    void setLineDash(double, const std::vector<double>&) override {}
    void setAlpha(double) override {}
    void fillPath(const Path&, FillRule) override { ++operations; }
    void strokePath(const Path&) override { ++operations; }
    void fillAndStrokePath(const Path&, FillRule) override { ++operations; }
    Size measureText(std::string_view text, const DiagramFont& font) override {
        // Width goes by bytes, line breaks included, and the height is always one line: 18 bytes
        // at size 10 give 90 x 12.5.
        return {static_cast<double>(text.size()) * font.size * 0.5, font.size * 1.25};
    }
    void drawText(std::string_view, const DiagramFont&, const Color&, const Rect&) override { ++operations; }
    TextLineMetrics measureTextLine(std::string_view text, const DiagramFont& font) override {
        return {static_cast<double>(text.size()) * font.size * 0.5, font.size * 0.8, font.size * 0.2};
    }
    void drawTextLine(std::string_view, const DiagramFont&, const Color&, Point) override { ++operations; }
};

void BM_FlowchartOperationsOnly(benchmark::State& state) {
    const PositionedGraph graph = largeFlowchart();
    const DiagramRenderer renderer(DiagramTheme::githubLight(), RenderConfig());
    std::size_t operations = 0;
    for (auto _ : state) {
        // A new context for each iteration restarts the count, so the counter reports one drawing,
        // not the sum over the run.
        CountingContext context;
        renderer.draw(graph, context, {0, 0, 2000, 2000});
        operations = context.operations;
    }
    state.counters["operations"] = static_cast<double>(operations);
}
BENCHMARK(BM_FlowchartOperationsOnly)->Unit(benchmark::kMillisecond);

void BM_DrawSequenceDiagram(benchmark::State& state) {
    std::string source = "sequenceDiagram\n";
    for (int p = 0; p < 50; ++p)
        source += "participant P" + std::to_string(p) + " as Participant " + std::to_string(p) + "\n";
    for (int m = 0; m < 1000; ++m) {
        // A loop opens before messages 0, 100 and so on and closes after 99, 199 and so on. The
        // message count must stay a multiple of 100 for the last one to be closed.
        if (m % 100 == 0) source += "loop Round " + std::to_string(m / 100) + "\n";
        // Message 10 reads "P20-->>P31: message 10<br>second line". Sender and receiver never
        // coincide: that would need 6m + 1 divisible by 50, and 6m + 1 is odd.
        source += "P" + std::to_string((m * 7) % 50) + (m % 2 ? "->>" : "-->>") + "P" +
                  std::to_string((m * 13 + 1) % 50) + ": message " + std::to_string(m) +
                  (m % 10 == 0 ? "<br>second line" : "") + "\n";
        if (m % 100 == 99) source += "end\n";
    }
    // Parsing and layout happen once, ahead of the timed loop in drawInto.
    const PositionedSequenceDiagram d = sequence::layout::layoutSequenceDiagram(
        sequence::parser::parseSequenceDiagram(MermaidParser::prepareLines(source)));
    drawInto(state,
             PositionedGraph(MermaidGraph{DiagramType::sequenceDiagram, {}}, d.width, d.height,
                             SequenceContent{d.actors, d.messages, d.blocks, d.lifelines, d.activations, d.notes}));
}
BENCHMARK(BM_DrawSequenceDiagram)->Unit(benchmark::kMillisecond);

// A plot of 100,000 x 100,000 units: the dot grid stops at its cap.
void BM_DrawHugeXYChartGrid(benchmark::State& state) {
    PositionedXYChart chart = emptyPositionedXYChart();
    chart.width = chart.height = 100000;
    chart.plotArea = {0, 0, 100000, 100000};
    // The huge extent is in the chart alone; the graph's own size is 1 x 1 and the target
    // rectangle is the same as for the other drawings.
    drawInto(state, PositionedGraph(MermaidGraph{DiagramType::xyChart, {}}, 1, 1, chart));
}
BENCHMARK(BM_DrawHugeXYChartGrid)->Unit(benchmark::kMillisecond);

}  // namespace
