// Labels drawn in the font this machine resolves, measured by Pango, stay in
// the room their layout gave them: long node, edge, group, note, message,
// participant, block, class and entity labels, CJK and emoji included. The
// layouts size everything by the character table; whatever font is
// installed, the drawing shrinks a text that would not fit.
#include "diagrams/api/MermaidRenderer.h"
#include "diagrams/draw/CairoDrawingContext.h"
#include "diagrams/draw/DiagramRenderer.h"
#include "diagrams/flowchart/NodeSizes.h"
#include "diagrams/model/MultilineUtils.h"
#include "diagrams/model/TextMetrics.h"
#include "diagrams/sequence_xy/SequenceLayout.h"

#include "tests/diagrams/draw/RecordingContext.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <memory>

namespace dravix::testing {
namespace {

// Text measured by Pango as the drawing measures it.
class PangoMeasure {
public:
    // The surface of one pixel is never painted on; it exists because cairo needs a target before
    // a context for measuring can be made.
    PangoMeasure()
        : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1), cairo_surface_destroy),
          cairo_(cairo_create(surface_.get()), cairo_destroy),
          context_(std::make_shared<CairoDrawingContext>(cairo_.get())) {}
    // The returned function shares ownership of the drawing context, but not of the cairo objects
    // beneath it. Keep the PangoMeasure in scope for as long as the function is used, as both
    // tests do.
    RecordingContext::Measure measure() const {
        return [context = context_](std::string_view text, const DiagramFont& font) {
            return context->measureText(text, font);
        };
    }

private:
    // The order of these members matters: the constructor makes cairo_ from surface_ and context_
    // from cairo_, and members are initialised in the order of declaration and destroyed in
    // reverse.
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface_;
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cairo_;
    std::shared_ptr<CairoDrawingContext> context_;
};

// A line of a label and the span of x its layout gave it.
struct Room {
    std::string line;
    double minX;
    double maxX;
};

void addLines(std::vector<Room>& rooms, std::string_view label, double minX, double maxX) {
    // Tags for line breaks become line feeds first, so that the split gives the lines as they are
    // drawn. The text must stay alive during the loop, and each line is copied into its Room
    // because the text ends with this function.
    const std::string text = sequence::layout::breakAtBrTags(label);
    for (std::string_view line : multiline_utils::splitAtLineFeeds(text)) {
        // An empty line has no text to look for, and the test would report it as not drawn.
        if (!line.empty()) rooms.push_back({std::string(line), minX, maxX});
    }
}

// The width by the layouts' character table, not by Pango, at the size and weight of message and
// relation labels unless told otherwise.
double tableWidth(std::string_view label, double size = 11, int weight = 400) {
    return sequence::layout::widestLine(label, size, weight);
}

// Rebuilds, from the positions in the graph, the span that each label line may fill. A graph holds
// one kind of diagram, and the accessors of the other kinds give null, so each section starts by
// testing one pointer and then relies on the lists that belong to the same kind.
std::vector<Room> roomsOf(const PositionedGraph& graph) {
    std::vector<Room> rooms;
    if (const auto* nodes = graph.nodes()) {
        for (const PositionedNodePayload& node : *nodes) addLines(rooms, node.label, node.x, node.x + node.width);
        for (const PositionedEdgePayload& edge : *graph.edges()) {
            // An edge without a label, or whose label was given no place, has no room to check.
            if (!edge.label || !edge.labelPosition) continue;
            const double half = layout::edgeLabelTextRoom(layout::edgeLabelSize(*edge.label)) / 2;
            addLines(rooms, *edge.label, edge.labelPosition->x - half, edge.labelPosition->x + half);
        }
        // Groups nest to any depth, so they are walked with a stack of pointers into the graph.
        // The order in which they come out doesn't matter for the spans.
        std::vector<const PositionedGroupPayload*> groups;
        for (const PositionedGroupPayload& group : *graph.groups()) groups.push_back(&group);
        while (!groups.empty()) {
            const PositionedGroupPayload* group = groups.back();
            groups.pop_back();
            addLines(rooms, group->label, group->x, group->x + group->width);
            for (const PositionedGroupPayload& child : group->children) groups.push_back(&child);
        }
    }
    if (const auto* actors = graph.actors()) {
        for (const PositionedSequenceActor& actor : *actors) {
            // An actor's x is its centre, unlike the x of nodes, notes and blocks, which is the
            // left edge.
            addLines(rooms, actor.label, actor.x - actor.width / 2, actor.x + actor.width / 2);
        }
        for (const PositionedSequenceNote& note : graph.notes())
            addLines(rooms, note.text, note.x, note.x + note.width);
        for (const PositionedSequenceBlock& block : *graph.blocks()) {
            // The tab shows the block's type and label as one header, so the header is built by
            // the layout's own function and not taken from the label alone.
            addLines(rooms, sequence::layout::blockHeader(block.type, block.label), block.x, block.x + block.width);
        }
        for (const PositionedSequenceMessage& message : *graph.messages()) {
            // The message has no stored label width. Its room is the widest line by the table plus
            // 8, which is 4 on each side when centred between the two ends.
            const double room = tableWidth(message.label) + 8;
            const double mid = (message.x1 + message.x2) / 2;
            if (message.isSelf) {
                // A self-message's label stands to the right of its loop, so the room starts 32
                // from the lifeline and extends only to the right.
                addLines(rooms, message.label, message.x1 + 32, message.x1 + 32 + room);
            } else {
                addLines(rooms, message.label, mid - room / 2, mid + room / 2);
            }
        }
    }
    if (const auto* classes = graph.classes()) {
        for (const PositionedClassNode& node : *classes) addLines(rooms, node.label, node.x, node.x + node.width);
        for (const PositionedClassRelationship& relationship : *graph.classRelationships()) {
            if (!relationship.label || relationship.points.size() < 2) continue;
            // Without a position from the layout the label goes to the middle entry of the points:
            // the third of four, or the end point of two.
            const double x = relationship.labelPosition ? relationship.labelPosition->x
                                                        : relationship.points[relationship.points.size() / 2].x;
            const double half = (tableWidth(*relationship.label) + 8) / 2;
            addLines(rooms, *relationship.label, x - half, x + half);
        }
    }
    if (const auto* entities = graph.entities()) {
        for (const PositionedErEntity& entity : *entities)
            addLines(rooms, entity.label, entity.x, entity.x + entity.width);
        for (const PositionedErRelationship& relationship : *graph.erRelationships()) {
            // The relationship's points have a type of their own and are copied over for
            // polylineMidpoint, which gives the x that the label is centred on.
            std::vector<Point> points;
            for (const ErPoint& p : relationship.points) points.push_back({p.x, p.y});
            const double x = polylineMidpoint(points).x, half = (tableWidth(relationship.label) + 8) / 2;
            addLines(rooms, relationship.label, x - half, x + half);
        }
    }
    return rooms;
}

// Between them these sources reach every section of roomsOf, with wide letters, Korean text and
// emoji among the labels. A label added here must be drawn line by line as roomsOf splits it, or
// the test reports it as not drawn.
const char* const longLabels[] = {
    "flowchart TD\n"
    "  a[\"A very long node label that goes on and on and on to test wrapping behaviour\"] --> "
    "b[\"Another extremely long label with many words in it for the second node\"]\n"
    "  b -->|an edge label that is rather long, with Wide Words| c{Is this a rather long question?}\n"
    "  c --> d((A circle with a long label)) --> e{{A hexagon with a long label}}\n"
    "  subgraph s [서비스 그룹 with a Korean title that is rather long]\n"
    "    k[한국어 라벨이 있는 노드입니다] --> m[Deploy 🚀 to production 🎉 WWW]\n"
    "  end\n"
    "  e --> k\n",
    "sequenceDiagram\n"
    "  participant A as A participant with a rather long name\n"
    "  participant B as Bob\n"
    "  Note over A,B: A very long note that goes over both participants and on and on\n"
    "  loop Every minute\n"
    "    A->>B: a long message label between two participants WWW\n"
    "    B->>B: a self message with a long label\n"
    "  end\n"
    "  Note left of A: Wide Words Matter Most Now\n",
    "classDiagram\n"
    "  class VeryLongClassNameForTestingWidths\n"
    "  class B\n"
    "  VeryLongClassNameForTestingWidths --> B : a rather long relation label WWW\n",
    "erDiagram\n"
    "  CUSTOMER_ACCOUNT_HISTORY_ENTRY ||--o{ ORDER : \"places many orders over time\"\n",
};

TEST(TextFit, NoDrawnTextIsWiderThanItsRoom) {
    const PangoMeasure pango;
    for (const char* source : longLabels) {
        SCOPED_TRACE(source);
        const PositionedGraph graph = MermaidRenderer::layout(source, documentLayoutConfig);
        // Layout runs on the character table and the drawing on Pango, and the gap between the two
        // is what the test is about. With Pango passed to the recording context, both the
        // renderer's decision to shrink and the recorded boxes use the real font.
        RecordingContext context(pango.measure());
        DiagramRenderer(DiagramTheme::zincLight(), RenderConfig())
            .draw(graph, context, {0, 0, graph.width, graph.height});

        std::vector<Room> rooms = roomsOf(graph);
        ASSERT_FALSE(rooms.empty());
        // Each room is used up by one drawn text, so when two labels share a line, the second text
        // is checked against the second room instead of the first again.
        std::vector<bool> seen(rooms.size(), false);
        for (const Recorded& text : context.texts()) {
            const Rect box = text.deviceBox();
            for (std::size_t i = 0; i < rooms.size(); ++i) {
                // A tab draws its header whole; a line of a label is drawn
                // as that line.
                if (seen[i] || rooms[i].line != text.text) continue;
                seen[i] = true;
                // The hundredth allows for rounding in the measured widths and positions.
                EXPECT_GE(box.minX(), rooms[i].minX - 0.01) << text.text;
                EXPECT_LE(box.maxX(), rooms[i].maxX + 0.01) << text.text;
                break;
            }
        }
        // Without this a line that was dropped, or drawn with other text, would go unnoticed,
        // since the loop above checks only texts it could match.
        for (std::size_t i = 0; i < rooms.size(); ++i) EXPECT_TRUE(seen[i]) << "not drawn: " << rooms[i].line;
    }
}

// Where Inter is installed, the drawing uses it: the widths the layouts
// plan for are Inter's. (Measured the same as Inter asked for by name, and
// not as the generic sans-serif family.)
TEST(TextFit, TheSystemFontIsInterWhereInstalled) {
    if (!isInstalledFontFamily("Inter")) GTEST_SKIP() << "Inter is not installed";
    const PangoMeasure pango;
    const RecordingContext::Measure measure = pango.measure();
    const std::string text = "This is a rather long node label that wraps";
    // Size and weight are the same in all three measurements, so a difference in width can come
    // only from the family.
    const double system = measure(text, DiagramFont::system(13, FontWeight::medium)).width;
    EXPECT_DOUBLE_EQ(system, measure(text, {"Inter", 13, FontWeight::medium, false}).width);
    EXPECT_NE(system, measure(text, {"sans-serif", 13, FontWeight::medium, false}).width);
}

}  // namespace
}  // namespace dravix::testing
