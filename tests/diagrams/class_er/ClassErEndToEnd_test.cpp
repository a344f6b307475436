// Class and ER diagrams from source through the layout engine, checked for
// what a reader sees: every box at its computed size, boxes apart and inside
// the drawing, layers in the diagram's direction, orthogonal routes that end
// on the sides facing their neighbours, labels beside their routes, and SVG
// that an XML reader accepts.
#include "diagrams/api/GraphLayout.h"
#include "diagrams/class_er/ClassLayout.h"
#include "diagrams/class_er/ClassRenderer.h"
#include "diagrams/class_er/ErLayout.h"
#include "diagrams/class_er/ErRenderer.h"
#include "diagrams/flowchart/NodeSizes.h"
#include "diagrams/model/MermaidParser.h"
#include "tests/diagrams/sequence_xy/SvgSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <unordered_map>

namespace dravix {
namespace {

// Slack for comparing laid-out coordinates, in drawing units. Box sizes are compared without it,
// since the layout must keep them as computed.
constexpr double tolerance = 0.5;

// Twelve classes in four layers, no cycle: every kind of relationship,
// labels and cardinalities, members and annotations.
constexpr std::string_view classSource = R"(classDiagram
    class Shape {
        <<interface>>
        +area() double
        +perimeter() double
    }
    class Polygon {
        +List~Point~ vertices
        +int sides
    }
    class Circle {
        +Point centre
        +double radius
        +scale(double factor) void
    }
    Shape <|.. Polygon
    Shape <|.. Circle
    Polygon <|-- Triangle
    Polygon <|-- Rectangle
    Rectangle <|-- Square
    Canvas "1" *-- "many" Shape : draws
    Canvas o-- Layer : groups
    Layer --> Style
    Circle ..> Point : uses
    Polygon "1" --> "3..*" Point : vertices
    Style --> Colour
    Triangle --> Colour
)";

// Every relationship is written from left to right along a graph without a cycle, which the test
// of rightward layers depends on. PRODUCT, INVOICE, PAYMENT, WAREHOUSE and DELIVERY_ADDRESS have
// no attribute block and exist only through their relationships. The break in the email comment is
// looked for again in the SVG.
constexpr std::string_view erSource = R"(erDiagram
    CUSTOMER ||--o{ ORDER : places
    ORDER ||--|{ LINE_ITEM : contains
    PRODUCT ||--o{ LINE_ITEM : "ordered in"
    CUSTOMER }|..|{ DELIVERY_ADDRESS : uses
    ORDER ||--o| INVOICE : billed
    INVOICE ||--|{ PAYMENT : "settled by"
    WAREHOUSE ||--o{ PRODUCT : stocks
    CUSTOMER {
        string id PK
        string name
        string email UK "contact<br/>address"
    }
    ORDER {
        int id PK
        string customer_id FK
        date placed
    }
    LINE_ITEM {
        int order_id PK, FK
        int product_id PK, FK
        int quantity
    }
)";

// A common shape for classes and entities, so that the helpers below serve both. x and y are the
// top left corner, and y grows downward.
struct Box {
    double x, y, width, height;
};

// Two boxes are apart when, on at least one axis, one ends before the other begins. The tolerance
// lets them touch or overlap slightly: a box from 0 to 100 and one starting at 99.6 still pass,
// since 100 <= 100.1.
bool apart(const Box& a, const Box& b) {
    return a.x + a.width <= b.x + tolerance || b.x + b.width <= a.x + tolerance || a.y + a.height <= b.y + tolerance ||
           b.y + b.height <= a.y + tolerance;
}

// A segment fails only if it moves by more than the tolerance on both axes: (0, 0) to (0.3, 40)
// counts as vertical, (0, 0) to (3, 40) is slanted. A route of no points or one passes, so callers
// check the number of points themselves.
template <typename Point>
bool orthogonal(const std::vector<Point>& route) {
    for (std::size_t i = 1; i < route.size(); ++i)
        if (std::abs(route[i].x - route[i - 1].x) > tolerance && std::abs(route[i].y - route[i - 1].y) > tolerance)
            return false;
    return true;
}

// Whether p lies on the given side of the box, away from its corners.
enum class Side { top, bottom, left, right };

// Splits the point into a coordinate across the side, which must match the edge, and one along it,
// which must lie between the corners. The result carries the point's coordinates, so a failed
// EXPECT_TRUE prints them.
template <typename Point>
::testing::AssertionResult onSide(Point p, const Box& b, Side side) {
    const bool horizontal = side == Side::top || side == Side::bottom;
    const double edge = side == Side::top      ? b.y
                        : side == Side::bottom ? b.y + b.height
                        : side == Side::left   ? b.x
                                               : b.x + b.width;
    const double along = horizontal ? p.x : p.y;
    const double from = horizontal ? b.x : b.y, to = horizontal ? b.x + b.width : b.y + b.height;
    const double across = horizontal ? p.y : p.x;
    // Two units at each corner are excluded. On the top of a box with x 40 and width 100, a point
    // must have its x between 42 and 138.
    if (std::abs(across - edge) > tolerance || along < from + 2 || along > to - 2)
        return ::testing::AssertionFailure() << "(" << p.x << ", " << p.y << ") is not on that side";
    return ::testing::AssertionSuccess();
}

// Takes the shortest distance from p to any segment, not just to the bends. An empty route gives
// infinity, which fails any upper limit, and a route of one point gives the distance to that
// point.
template <typename Point>
double distanceToRoute(Point p, const std::vector<Point>& route) {
    double best = route.empty() ? INFINITY : std::hypot(p.x - route[0].x, p.y - route[0].y);
    for (std::size_t i = 1; i < route.size(); ++i) {
        const Point a = route[i - 1], b = route[i];
        const double dx = b.x - a.x, dy = b.y - a.y, length = dx * dx + dy * dy;
        // The projection of p on the segment, clamped to its ends. For the segment (0, 0) to (10,
        // 0) and p (13, 4), t is 1.3, clamped to 1, and the distance is 5. Repeated points make a
        // segment of length zero, where t stays 0 to avoid dividing by zero.
        const double t = length == 0 ? 0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0);
        best = std::min(best, std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)));
    }
    return best;
}

// Parses and lays out the class source once for the whole suite. The tests share the result and
// reach it through const accessors, so none of them can disturb another and their order does not
// matter.
class ClassEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        graph_ = new MermaidGraph(MermaidParser::parse(classSource));
        laidOut_ = new PositionedGraph(GraphLayout(documentLayoutConfig).layout(*graph_));
    }
    static void TearDownTestSuite() {
        delete laidOut_;
        delete graph_;
    }
    // std::get throws if the parser filled the payload with another kind of diagram, so a wrong
    // detection shows up here at once.
    const ClassDiagram& model() const { return std::get<ClassDiagram>(graph_->payload); }
    const std::vector<PositionedClassNode>& classes() const { return *laidOut_->classes(); }
    const std::vector<PositionedClassRelationship>& relationships() const { return *laidOut_->classRelationships(); }
    // The id must belong to a placed class, since the search result is dereferenced directly. The
    // tests pass only the ends of laid-out relationships.
    const PositionedClassNode& byId(const std::string& id) const {
        return *std::find_if(classes().begin(), classes().end(), [&](const auto& c) { return c.id == id; });
    }
    static Box box(const PositionedClassNode& c) { return {c.x, c.y, c.width, c.height}; }

    static MermaidGraph* graph_;
    static PositionedGraph* laidOut_;
};

MermaidGraph* ClassEndToEnd::graph_ = nullptr;
PositionedGraph* ClassEndToEnd::laidOut_ = nullptr;

TEST_F(ClassEndToEnd, EveryClassIsPlacedAtItsComputedSize) {
    // The counts must agree before the loop, which indexes both lists with the same i and so also
    // requires the layout to keep the model's order.
    ASSERT_EQ(classes().size(), model().classes.size());
    for (std::size_t i = 0; i < classes().size(); ++i) {
        const PositionedClassNode& c = classes()[i];
        EXPECT_EQ(c.id, model().classes[i].id);
        const class_::ClassBoxSize size = class_::layout::classBoxSize(model().classes[i]);
        EXPECT_DOUBLE_EQ(c.width, size.width) << c.id;
        EXPECT_DOUBLE_EQ(c.height, size.height) << c.id;
        // The three compartments fill the box exactly, with no gap left between them or at the
        // bottom.
        EXPECT_DOUBLE_EQ(c.headerHeight + c.attrHeight + c.methodHeight, c.height) << c.id;
    }
    ASSERT_EQ(relationships().size(), model().relationships.size());
}

TEST_F(ClassEndToEnd, BoxesAreApartAndInsideThePaddedDrawing) {
    for (std::size_t i = 0; i < classes().size(); ++i) {
        const PositionedClassNode& c = classes()[i];
        // The drawing keeps a padding of 40 on all four sides. In a drawing 500 wide, a box may
        // start at 39.5 at the least and end at 460.5 at the most, tolerance included.
        EXPECT_GE(c.x, 40 - tolerance) << c.id;
        EXPECT_GE(c.y, 40 - tolerance) << c.id;
        EXPECT_LE(c.x + c.width, laidOut_->width - 40 + tolerance) << c.id;
        EXPECT_LE(c.y + c.height, laidOut_->height - 40 + tolerance) << c.id;
        for (std::size_t j = i + 1; j < classes().size(); ++j)
            EXPECT_TRUE(apart(box(c), box(classes()[j]))) << c.id << " overlaps " << classes()[j].id;
    }
}

TEST_F(ClassEndToEnd, LayersRunDownwardAndRoutesAreOrthogonal) {
    for (const PositionedClassRelationship& r : relationships()) {
        const PositionedClassNode& from = byId(r.from);
        const PositionedClassNode& to = byId(r.to);
        // The gap from the bottom of one box to the top of the other is a lower limit, because a
        // relationship may span more than one layer. It can hold for every relationship only
        // because the source has no cycle.
        EXPECT_GE(to.y - (from.y + from.height), 60 - tolerance) << r.from << " -> " << r.to;
        EXPECT_GE(r.points.size(), 2u) << r.from << " -> " << r.to;
        EXPECT_TRUE(orthogonal(r.points)) << r.from << " -> " << r.to;
    }
}

TEST_F(ClassEndToEnd, RoutesEndOnTheSidesFacingTheirNeighbours) {
    for (const PositionedClassRelationship& r : relationships()) {
        // Stops the test before front() and back() are called on an empty route.
        ASSERT_GE(r.points.size(), 2u);
        // Layers run downward, so a route leaves through the bottom of its first box and enters
        // through the top of its second. Points stored in reverse order would fail both checks.
        EXPECT_TRUE(onSide(r.points.front(), box(byId(r.from)), Side::bottom)) << r.from << " -> " << r.to;
        EXPECT_TRUE(onSide(r.points.back(), box(byId(r.to)), Side::top)) << r.from << " -> " << r.to;
    }
}

TEST_F(ClassEndToEnd, LabelsSitOnTheirRoutes) {
    for (const PositionedClassRelationship& r : relationships()) {
        if (!r.label) continue;
        // The position is optional and is dereferenced below, so a label without one has to end
        // the test here.
        ASSERT_TRUE(r.labelPosition) << *r.label;
        const layout::BoxSize size = layout::relationLabelSize(*r.label);
        // The limit is half the label's longer side plus a gap of 2, which covers routes passing
        // beside the label as well as above or below it. A label of 60 by 20 may have its position
        // up to 32.5 from the route, tolerance included.
        EXPECT_LE(distanceToRoute(*r.labelPosition, r.points), std::max(size.width, size.height) / 2 + 2 + tolerance)
            << *r.label;
    }
}

TEST_F(ClassEndToEnd, TheSvgIsWellFormed) {
    const PositionedClassDiagram diagram{laidOut_->width, laidOut_->height, classes(), relationships()};
    const std::string svg = class_::renderer::renderClassSvg(diagram, dravix::testing::zincLight(), "Inter", false);
    EXPECT_TRUE(dravix::testing::isWellFormedXml(svg));
    // One line per routed relationship, one group per class.
    auto count = [&](std::string_view what) {
        std::size_t n = 0;
        for (std::size_t at = svg.find(what); at != std::string::npos; at = svg.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("<polyline class=\"class-relationship\""), relationships().size());
    EXPECT_EQ(count("<g class=\"class-node\""), classes().size());
    // Five relationships carry this marker at their start: the two written with <|.. and the three
    // with <|--.
    EXPECT_EQ(count("marker-start=\"url(#cls-inherit)\""), 5u);
}

TEST(ClassEndToEndSelfLoop, ASelfLoopLeavesAndReturnsToItsBox) {
    const MermaidGraph graph = MermaidParser::parse("classDiagram\n  A --> A : again\n  A --> B\n");
    const PositionedGraph laidOut = GraphLayout(documentLayoutConfig).layout(graph);
    // Taking the first entries relies on the layout keeping source order: the loop is the first
    // relationship written and A the first class named.
    const PositionedClassRelationship& loop = laidOut.classRelationships()->front();
    const PositionedClassNode& a = laidOut.classes()->front();
    ASSERT_EQ(a.id, "A");
    // Leaving a box and coming back at right angles takes at least three segments, out, along and
    // back in, and so four points.
    ASSERT_GE(loop.points.size(), 4u);
    EXPECT_TRUE(orthogonal(loop.points));
    const Box box{a.x, a.y, a.width, a.height};
    for (const ClassPoint end : {loop.points.front(), loop.points.back()}) {
        // Any side will do, as the test does not fix where the loop goes, but onSide still rules
        // out the corners.
        const bool onBorder = onSide(end, box, Side::top) || onSide(end, box, Side::bottom) ||
                              onSide(end, box, Side::left) || onSide(end, box, Side::right);
        EXPECT_TRUE(onBorder) << "(" << end.x << ", " << end.y << ")";
    }
}

// The same arrangement as the class fixture, for the ER source: one parse and one layout shared by
// all tests of the suite, freed after the last of them.
class ErEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        graph_ = new MermaidGraph(MermaidParser::parse(erSource));
        laidOut_ = new PositionedGraph(GraphLayout(documentLayoutConfig).layout(*graph_));
    }
    static void TearDownTestSuite() {
        delete laidOut_;
        delete graph_;
    }
    const ErDiagram& model() const { return std::get<ErDiagram>(graph_->payload); }
    const std::vector<PositionedErEntity>& entities() const { return *laidOut_->entities(); }
    const std::vector<PositionedErRelationship>& relationships() const { return *laidOut_->erRelationships(); }
    // As with classes, the id must belong to a placed entity.
    const PositionedErEntity& byId(const std::string& id) const {
        return *std::find_if(entities().begin(), entities().end(), [&](const auto& e) { return e.id == id; });
    }
    static Box box(const PositionedErEntity& e) { return {e.x, e.y, e.width, e.height}; }

    static MermaidGraph* graph_;
    static PositionedGraph* laidOut_;
};

MermaidGraph* ErEndToEnd::graph_ = nullptr;
PositionedGraph* ErEndToEnd::laidOut_ = nullptr;

TEST_F(ErEndToEnd, EveryEntityIsPlacedApartAtItsComputedSize) {
    ASSERT_EQ(entities().size(), model().entities.size());
    for (std::size_t i = 0; i < entities().size(); ++i) {
        const PositionedErEntity& e = entities()[i];
        EXPECT_EQ(e.id, model().entities[i].id);
        // The extra parentheses keep the macro from splitting its arguments at the comma inside
        // the braces. The sizes are compared exactly.
        EXPECT_EQ((er::layout::ErBoxSize{e.width, e.height}), er::layout::entityBoxSize(model().entities[i]));
        EXPECT_EQ(e.headerHeight, 34);
        EXPECT_EQ(e.rowHeight, 22);
        EXPECT_GE(e.x, 40 - tolerance) << e.id;
        EXPECT_GE(e.y, 40 - tolerance) << e.id;
        EXPECT_LE(e.x + e.width, laidOut_->width - 40 + tolerance) << e.id;
        EXPECT_LE(e.y + e.height, laidOut_->height - 40 + tolerance) << e.id;
        for (std::size_t j = i + 1; j < entities().size(); ++j)
            EXPECT_TRUE(apart(box(e), box(entities()[j]))) << e.id << " overlaps " << entities()[j].id;
    }
}

TEST_F(ErEndToEnd, LayersRunRightwardAndRoutesAreOrthogonal) {
    ASSERT_EQ(relationships().size(), model().relationships.size());
    for (const PositionedErRelationship& r : relationships()) {
        const PositionedErEntity& a = byId(r.entity1);
        const PositionedErEntity& b = byId(r.entity2);
        // ER layers run rightward, so the gap is measured from the right edge of the first entity
        // to the left edge of the second. It is at least 90 here, against 60 between class layers.
        EXPECT_GE(b.x - (a.x + a.width), 90 - tolerance) << r.entity1 << " -> " << r.entity2;
        EXPECT_GE(r.points.size(), 2u) << r.entity1 << " -> " << r.entity2;
        EXPECT_TRUE(orthogonal(r.points)) << r.entity1 << " -> " << r.entity2;
    }
}

TEST_F(ErEndToEnd, RoutesEndOnTheSidesFacingTheirNeighbours) {
    for (const PositionedErRelationship& r : relationships()) {
        ASSERT_GE(r.points.size(), 2u);
        // Routes leave on the right and enter on the left, the counterpart of bottom and top in
        // class diagrams.
        EXPECT_TRUE(onSide(r.points.front(), box(byId(r.entity1)), Side::right)) << r.entity1 << " -> " << r.entity2;
        EXPECT_TRUE(onSide(r.points.back(), box(byId(r.entity2)), Side::left)) << r.entity1 << " -> " << r.entity2;
    }
}

TEST_F(ErEndToEnd, TheSvgIsWellFormed) {
    const PositionedErDiagram diagram{laidOut_->width, laidOut_->height, entities(), relationships()};
    const std::string svg = er::renderer::renderErSvg(diagram, dravix::testing::zincLight(), "Inter", true);
    EXPECT_TRUE(dravix::testing::isWellFormedXml(svg));
    // The <br/> in the email attribute's comment becomes a line break, which has to appear in the
    // title as the reference &#10;.
    EXPECT_NE(svg.find("<g><title>contact&#10;address</title>"), std::string::npos);
}

// An entity two rows tall with nine relationships leaving its right side:
// the side grows until the cardinality marks there stand 14 apart, instead
// of merging into a comb some 8 apart; the other entities keep their size.
TEST(ErEndToEndCrowdedSide, MarksStandApartOnAGrownSide) {
    std::string source = "erDiagram\n    ORDER {\n        int id PK\n        string status\n    }\n";
    // One cardinality for the far end of each relationship, so the list must have as many entries
    // as the loop below has rounds. Each round names a new entity, LINE_0 to LINE_8, so nine
    // separate routes leave ORDER.
    const char* ends[] = {"o{", "o{", "||", "o{", "o|", "|{", "o{", "|o", "o{"};
    for (int i = 0; i < 9; ++i)
        source += "    ORDER ||--" + std::string(ends[i]) + " LINE_" + std::to_string(i) + " : has\n";
    const MermaidGraph graph = MermaidParser::parse(source);
    const ErDiagram& model = std::get<ErDiagram>(graph.payload);
    const PositionedGraph laidOut = GraphLayout(documentLayoutConfig).layout(graph);
    const std::vector<PositionedErEntity>& entities = *laidOut.entities();
    ASSERT_EQ(entities.front().id, "ORDER");
    const PositionedErEntity& order = entities.front();
    // The size from the content alone: a header of 34 and two rows of 22 make 78. Nine marks
    // divide that into ten gaps of only 7.8.
    EXPECT_EQ(er::layout::entityBoxSize(model.entities.front()).height, 34 + 2 * 22);
    // Nine marks leave ten gaps, eight between them and one at each end, so gaps of 14 need a
    // height of 140. Only the height grows; the width stays as computed.
    EXPECT_EQ(order.height, 14 * 10);
    EXPECT_EQ(order.width, er::layout::entityBoxSize(model.entities.front()).width);
    // Starts at 1 to pass over ORDER, the one entity that may differ from its computed size.
    for (std::size_t i = 1; i < entities.size(); ++i)
        EXPECT_EQ((er::layout::ErBoxSize{entities[i].width, entities[i].height}),
                  er::layout::entityBoxSize(model.entities[i]));

    std::vector<double> along;
    for (const PositionedErRelationship& r : *laidOut.erRelationships()) {
        ASSERT_GE(r.points.size(), 2u);
        EXPECT_TRUE(onSide(r.points.front(), {order.x, order.y, order.width, order.height}, Side::right));
        along.push_back(r.points.front().y);
    }
    // Relationships come in no promised vertical order, so the ends are sorted before neighbours
    // are compared.
    std::sort(along.begin(), along.end());
    // The allowance covers rounding only. The general tolerance of 0.5 would let marks 13.6 apart
    // pass.
    for (std::size_t k = 1; k < along.size(); ++k) EXPECT_GE(along[k] - along[k - 1], 14 - 1e-9) << k;

    // The SVG draws the grown box.
    const PositionedErDiagram diagram{laidOut.width, laidOut.height, entities, *laidOut.erRelationships()};
    const std::string svg = er::renderer::renderErSvg(diagram, dravix::testing::zincLight(), "Inter", false);
    EXPECT_NE(svg.find("height=\"140.0\""), std::string::npos);
}

// One const GraphLayout serves eight threads at once, four with each diagram. The expected answers
// are computed first on this thread, and every concurrent result must equal them.
TEST(ClassAndErLayouts, RunAtOnceOnSeveralThreadsWithOneAnswer) {
    const MermaidGraph classes = MermaidParser::parse(classSource);
    const MermaidGraph er = MermaidParser::parse(erSource);
    const GraphLayout layout(documentLayoutConfig);
    const PositionedContent classAnswer = layout.layout(classes).content;
    const PositionedContent erAnswer = layout.layout(er).content;
    // Sized in advance so that each thread writes to its own element and the vector never
    // reallocates while they run.
    std::vector<PositionedContent> answers(8, PositionedContent{});
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < answers.size(); ++i)
        threads.emplace_back([&, i] { answers[i] = layout.layout(i % 2 ? er : classes).content; });
    // All threads are joined before the answers are read. They also hold references to the locals
    // of this test, so none may outlive it.
    for (std::thread& t : threads) t.join();
    // Odd positions hold the ER layout and even ones the class layout, the same choice the threads
    // made.
    for (std::size_t i = 0; i < answers.size(); ++i) EXPECT_EQ(answers[i], i % 2 ? erAnswer : classAnswer) << i;
}

}  // namespace
}  // namespace dravix
