// The class and ER bodies: relationship lines and markers, boxes and rows,
// cardinalities, crow's feet and label pills.
#include "diagrams/draw/DiagramRenderer.h"

#include "diagrams/model/TextMetrics.h"
#include "tests/diagrams/draw/Fixtures.h"
#include "tests/diagrams/draw/RecordingContext.h"

#include <gtest/gtest.h>

namespace dravix::testing {
namespace {

// The renderer and the expectations share this one theme, so colours are checked against what the
// theme yields and not against literal numbers.
const DiagramTheme theme = DiagramTheme::zincLight();

// Records the drawing of a whole class diagram and checks on the way that the renderer has
// restored each state it saved. The check is an EXPECT because gtest's ASSERT macros return
// without a value and so do not compile in a function that returns one.
RecordingContext drawClasses(const std::vector<PositionedClassNode>& classes,
                             const std::vector<PositionedClassRelationship>& relationships) {
    RecordingContext context;
    DiagramRenderer(theme, RenderConfig()).drawClassDiagramContents(context, classes, relationships);
    EXPECT_EQ(context.savedDepth(), 0u);
    return context;
}

// The ER counterpart of drawClasses, with the same check of the saved states.
RecordingContext drawEr(const std::vector<PositionedErEntity>& entities,
                        const std::vector<PositionedErRelationship>& relationships) {
    RecordingContext context;
    DiagramRenderer(theme, RenderConfig()).drawErDiagramContents(context, entities, relationships);
    EXPECT_EQ(context.savedDepth(), 0u);
    return context;
}

// Sets just what decides the line and its marker. Label, cardinalities and label position keep
// their defaults, so a test adds those it is about.
PositionedClassRelationship relation(std::string type, std::string markerAt, std::vector<ClassPoint> points) {
    PositionedClassRelationship r;
    r.type = std::move(type);
    r.markerAt = std::move(markerAt);
    r.points = std::move(points);
    return r;
}

Point centre(const Recorded& text) {
    const Rect box = text.deviceBox();
    return {box.x + box.width / 2, box.y + box.height / 2};
}

TEST(ClassDrawing, LinesAndMarkers) {
    // The tests below index these paints: the line comes first, its marker second.
    const auto draw = [](PositionedClassRelationship r) { return drawClasses({}, {std::move(r)}).paints(); };
    // The worked examples: a triangle at the last point along the last
    // segment, hollow (background) and outlined 1.5 wide.
    std::vector<Recorded> ops = draw(relation("inheritance", "to", {{0, 50}, {60, 50}, {100, 50}}));
    // An ASSERT, since the lines after it index ops[1] and must not run when the marker is absent.
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_TRUE(ops[0].state.dash.empty());
    // The tip lies on the end point; the base is 12 back along the line and 5 to either side: 100
    // - 12 = 88, 50 - 5 = 45, 50 + 5 = 55.
    EXPECT_TRUE(nearPoints(ops[1].devicePoints(), {{100, 50}, {88, 45}, {88, 55}}));
    EXPECT_EQ(ops[1].kind, Recorded::Kind::fillStroke);
    EXPECT_EQ(ops[1].state.fill, theme.background);
    EXPECT_EQ(ops[1].state.lineWidth, 1.5);
    // An empty marker end counts as "to". The line runs downwards here, so the triangle turns with
    // it: its base is at y = 50 - 12 = 38 and x = 100 + 5 and 100 - 5.
    ops = draw(relation("inheritance", "", {{100, 10}, {100, 50}}));
    EXPECT_TRUE(nearPoints(ops[1].devicePoints(), {{100, 50}, {105, 38}, {95, 38}}));
    // "from" puts it at the first point, pointing out of the line.
    ops = draw(relation("composition", "from", {{0, 0}, {50, 0}}));
    // The diamond is 12 long and 5 to either side at its middle. It starts at the first point and
    // lies over the line, towards the second one.
    EXPECT_TRUE(nearPoints(ops[1].devicePoints(), {{0, 0}, {6, 5}, {12, 0}, {6, -5}}));
    EXPECT_EQ(ops[1].state.fill, theme.arrowColor());
    EXPECT_EQ(ops[1].state.lineWidth, 1);
    // Aggregation and composition differ in the fill: the background here, the arrow colour above.
    EXPECT_EQ(draw(relation("aggregation", "to", {{0, 0}, {50, 0}}))[1].state.fill, theme.background);
    // Dashed with a hollow triangle; dashed with an open arrow; solid open.
    ops = draw(relation("realization", "to", {{0, 0}, {50, 0}}));
    EXPECT_EQ(ops[0].state.dash, (std::vector<double>{6, 4}));
    EXPECT_EQ(ops[1].kind, Recorded::Kind::fillStroke);
    ops = draw(relation("dependency", "to", {{0, 0}, {50, 0}}));
    EXPECT_EQ(ops[0].state.dash, (std::vector<double>{6, 4}));
    EXPECT_EQ(ops[1].kind, Recorded::Kind::stroke);
    // The open arrow is one stroke through its tip, with arms that end 8 back and 3 to either
    // side: 50 - 8 = 42.
    EXPECT_TRUE(nearPoints(ops[1].devicePoints(), {{42, -3}, {50, 0}, {42, 3}}));
    ops = draw(relation("association", "to", {{0, 0}, {50, 0}}));
    EXPECT_TRUE(ops[0].state.dash.empty());
    // One point: nothing, not even its label.
    PositionedClassRelationship lone = relation("inheritance", "to", {{5, 5}});
    lone.label = "x";
    // Looks at operations(), where a label would show up as well.
    EXPECT_TRUE(drawClasses({}, {lone}).operations().empty());
}

TEST(ClassDrawing, LabelsAndCardinalities) {
    PositionedClassRelationship r = relation("association", "to", {{0, 0}, {100, 0}});
    r.label = "owns";
    r.fromCardinality = "1";
    r.toCardinality = "*";
    RecordingContext context = drawClasses({}, {r});
    // The label is centred 8 above its anchor, here (100, 0).
    EXPECT_EQ(centre(context.textNamed("owns")), (Point{100, -8}));  // no position: the second point
    // On a horizontal line a cardinality sits 14 in from its end and 10 above the line, so the far
    // one is at 100 - 14 = 86.
    EXPECT_EQ(centre(context.textNamed("1")), (Point{14, -10}));
    EXPECT_EQ(centre(context.textNamed("*")), (Point{86, -10}));
    EXPECT_EQ(context.textNamed("owns").textColor, theme.mutedTextColor());

    // On a vertical line the cardinalities move to the left side: 14 away from the line and 14 in
    // from each end, which gives y = 14 and y = 100 - 14 = 86.
    r.points = {{0, 0}, {0, 100}};
    r.labelPosition = ClassPoint{30, 40};
    context = drawClasses({}, {r});
    // A position from the layout replaces the second point as the anchor, with the same lift of 8:
    // 40 - 8 = 32.
    EXPECT_EQ(centre(context.textNamed("owns")), (Point{30, 32}));
    EXPECT_EQ(centre(context.textNamed("1")), (Point{-14, 14}));
    EXPECT_EQ(centre(context.textNamed("*")), (Point{-14, 86}));
}

TEST(ClassDrawing, BoxesAndMemberRows) {
    PositionedClassNode node;
    node.label = "Animal";
    node.annotation = "abstract";
    node.x = 10, node.y = 20, node.width = 200, node.headerHeight = 48, node.attrHeight = 8;
    // Two rows that differ in each respect: "run" has a visibility, a type, a parameter and an
    // underline, while "nap" is italic, has neither visibility nor type, and is written without
    // parentheses.
    node.methods = {{"+", "run", "int", true, false, true, "a"}, {"", "nap", std::nullopt, false, true, false, {}}};
    node.height = 48 + 8 + 48;
    const RecordingContext context = drawClasses({node}, {});
    // Texts come in drawing order. A row is drawn in pieces, and a piece with nothing to say is
    // left out, so "nap" is a single text.
    EXPECT_EQ(context.textStrings(),
              (std::vector<std::string>{"<<abstract>>", "Animal", "+ ", "run(a)", ": ", "int", "nap"}));
    // The middle of the box is x = 10 + 200 / 2. With an annotation above it, the name sits 6
    // below the middle of the 48 high header.
    EXPECT_EQ(centre(context.textNamed("Animal")), (Point{110, 20 + 24 + 6}));
    EXPECT_EQ(context.textNamed("Animal").font, DiagramFont::system(13, FontWeight::bold));
    EXPECT_EQ(context.textNamed("<<abstract>>").font, DiagramFont::system(10, FontWeight::medium, true));
    // Both dividers, attrHeight apart, even with no attributes.
    std::vector<double> dividers;
    for (const Recorded& op : context.paints()) {
        // The line width 0.75 picks out the dividers. The first is at the header's end, 20 + 48 =
        // 68, the second at 68 + 8 = 76.
        if (op.state.lineWidth == 0.75) dividers.push_back(op.devicePoints()[0].y);
    }
    EXPECT_EQ(dividers, (std::vector<double>{68, 76}));
    // The first method row: centred 4 + 10 below the second divider; pieces
    // advance by characters x 11 x 0.6.
    const Recorded visibility = context.textNamed("+ ");
    // Rows start 8 inside the box: 10 + 8 = 18.
    EXPECT_EQ(visibility.box.x, 18);
    EXPECT_EQ(centre(visibility).y, 90);
    // Each piece starts after the characters before it: 2 for "+ ", then 6 for "run(a)" makes 8,
    // then 2 for ": " makes 10. The tolerance allows for rounding in the running sum.
    EXPECT_NEAR(context.textNamed("run(a)").box.x, 18 + 2 * 6.6, 1e-9);
    EXPECT_NEAR(context.textNamed(": ").box.x, 18 + 8 * 6.6, 1e-9);
    EXPECT_NEAR(context.textNamed("int").box.x, 18 + 10 * 6.6, 1e-9);
    EXPECT_EQ(context.textNamed("int").font, DiagramFont::monospaced(11, false));
    EXPECT_EQ(context.textNamed("nap").font, DiagramFont::monospaced(11, true));
    // The static member is underlined over its name text's six characters.
    for (const Recorded& op : context.paints()) {
        if (op.state.lineWidth == 1 && op.state.stroke == theme.secondaryTextColor()) {
            // Starts after "+ " (2 x 6.6 = 13.2) and lies 6 below the row's centre at 90.
            EXPECT_TRUE(nearPoints(op.devicePoints(), {{18 + 13.2, 96}, {18 + 13.2 + 6 * 6.6, 96}}));
        }
    }
}

TEST(ErDrawing, CrowsFeetWorkedExample) {
    const auto marks = [](std::string cardinality) {
        RecordingContext context;
        // The line ends at (100, 50) and comes from (60, 50), so distances back from the end are
        // subtracted from 100.
        DiagramRenderer(theme, RenderConfig()).drawCrowsFoot(cardinality, context, {100, 50}, {60, 50});
        std::vector<std::vector<Point>> out;
        for (const Recorded& op : context.paints()) out.push_back(op.devicePoints());
        return out;
    };
    // Two bars, 4 and 8 back from the end, reaching 6 to either side of the line.
    EXPECT_EQ(marks("one"), (std::vector<std::vector<Point>>{{{96, 56}, {96, 44}}, {{92, 56}, {92, 44}}}));
    EXPECT_EQ(marks("many"),
              (std::vector<std::vector<Point>>{{{96, 57}, {84, 50}}, {{96, 50}, {84, 50}}, {{96, 43}, {84, 50}}}));
    const std::vector<std::vector<Point>> zeroOne = marks("zero-one");
    ASSERT_EQ(zeroOne.size(), 3u);
    EXPECT_EQ(zeroOne[2].front(), (Point{92, 50}));  // the circle in (84, 46, 8, 8) starts at its right end
    // The foot already reaches back to 84, so the circle starts there and not at 92 as it does
    // behind the bars.
    EXPECT_EQ(marks("zero-many").back().front(), (Point{84, 50}));
    // Cardinality names are matched with their case; an unknown one draws nothing.
    EXPECT_TRUE(marks("One").empty());
    RecordingContext same;
    // Two equal points give no direction to draw along, and neither does a NaN coordinate.
    DiagramRenderer(theme, RenderConfig()).drawCrowsFoot("one", same, {5, 5}, {5, 5});
    DiagramRenderer(theme, RenderConfig()).drawCrowsFoot("one", same, {std::nan(""), 5}, {5, 5});
    EXPECT_TRUE(same.operations().empty());
}

TEST(ErDrawing, EntitiesAndRelationships) {
    PositionedErEntity customer{"c", "CUSTOMER", {}, 0, 0, 200, 100, 34, 22};
    // The fourth field, "hidden", must not turn up among the drawn texts; several keys are joined
    // with a comma into one badge.
    customer.attributes = {{"int", "id", {"PK", "FK"}, "hidden"}, {"string", "name", {}, std::nullopt}};
    PositionedErEntity empty{"n", "NOTE", {}, 300, 0, 160, 56, 34, 22};
    PositionedErRelationship dashed{"c", "n", "one", "many", "writes", false, {{200, 50}, {300, 50}}, std::nullopt};
    // An unknown cardinality and an empty label add no text, and the relationship's line is still
    // drawn.
    PositionedErRelationship solid{"c", "n", "zero-one", "bogus", "", true, {{0, 0}, {0, 200}}, std::nullopt};
    PositionedErRelationship single{"c", "n", "one", "one", "alone", true, {{7, 9}}, std::nullopt};
    PositionedErRelationship placed{"c", "n", "one", "one", "placed", true, {{0, 300}, {100, 300}}, ErPoint{40, 320}};
    const RecordingContext context = drawEr({customer, empty}, {dashed, solid, single, placed});
    EXPECT_EQ(context.textStrings(),
              (std::vector<std::string>{"CUSTOMER", "PK,FK", "int", "id", "string", "name", "NOTE", "(no attributes)",
                                        "writes", "alone", "placed"}));
    // The relationship lines are painted before the entity boxes, while their labels come last in
    // the list of texts above.
    EXPECT_EQ(context.paints()[0].state.dash, (std::vector<double>{6, 4}));
    EXPECT_TRUE(context.paints()[1].state.dash.empty());
    // Badge 8 wider than the estimate of its text; the type after it.
    const double kw = text_metrics::measureTextWidth("PK,FK", 9, 600);
    // The badge starts at 6, so its middle is half its width further on.
    EXPECT_NEAR(centre(context.textNamed("PK,FK")).x, 6 + (kw + 8) / 2, 1e-9);
    // The badge ends at 6 + kw + 8, and the type follows after a gap of 8. A row without keys has
    // its type at 8 straight away.
    EXPECT_NEAR(context.textNamed("int").box.x, 8 + kw + 14, 1e-9);
    EXPECT_EQ(context.textNamed("string").box.x, 8);
    const Rect name = context.textNamed("name").box;
    // Names are aligned to the right, 8 inside the box: 200 - 8 = 192.
    EXPECT_EQ(name.x + name.width, 192);
    // Below the header (34) and the first row (22), at half of the second row (11).
    EXPECT_EQ(centre(context.textNamed("name")).y, 34 + 22 + 11);
    // The placeholder takes the place of the first row: x = 300 + 160 / 2, y = 34 + 22 / 2.
    EXPECT_EQ(centre(context.textNamed("(no attributes)")), (Point{380, 45}));
    EXPECT_TRUE(context.textNamed("(no attributes)").font.italic);
    // Labels ride on the polyline's midpoint (a lone point is its own)
    // unless the layout placed them.
    EXPECT_EQ(centre(context.textNamed("writes")), (Point{250, 50}));
    EXPECT_EQ(centre(context.textNamed("alone")), (Point{7, 9}));
    EXPECT_EQ(centre(context.textNamed("placed")), (Point{40, 320}));
}

TEST(ErDrawing, PolylineMidpoint) {
    EXPECT_EQ(polylineMidpoint({}), (Point{0, 0}));
    EXPECT_EQ(polylineMidpoint({{3, 4}}), (Point{3, 4}));
    // A length of zero must give the point itself, not a division by zero.
    EXPECT_EQ(polylineMidpoint({{3, 4}, {3, 4}}), (Point{3, 4}));
    // The middle is by length, not by point count: of 40 in all, 20 are walked, 10 to the corner
    // and 10 down.
    EXPECT_EQ(polylineMidpoint({{0, 0}, {10, 0}, {10, 30}}), (Point{10, 10}));
    // A segment of no length is passed over: half of 20 falls in the second one.
    EXPECT_EQ(polylineMidpoint({{0, 0}, {0, 0}, {20, 0}}), (Point{10, 0}));
}

}  // namespace
}  // namespace dravix::testing
