/*
 * Builds the sample graphs that drawing tests share. Flowchart, state, class and ER samples are
 * written out with fixed coordinates: small helpers fill in the nodes, edges and boxes, and
 * graphOf wraps the content with its type and size. Box heights are computed from their rows while
 * the connecting lines are typed in by hand, so a change to a row, a header or a position means
 * moving the line ends too. The sequence and chart samples take Mermaid source instead and run it
 * through the real parser and layout.
 */
#include "tests/diagrams/draw/Fixtures.h"

#include "diagrams/model/MermaidParser.h"
#include "diagrams/model/SequenceParser.h"
#include "diagrams/model/XYChartParser.h"
#include "diagrams/sequence_xy/SequenceLayout.h"
#include "diagrams/sequence_xy/XYChartLayout.h"

namespace dravix::testing {

namespace {

// The label fills the first two fields, so it is also the node's id. Nodes with an empty label,
// such as the start and end states, therefore share an empty id.
PositionedNodePayload node(std::string label, std::string shape, double x, double y, double w, double h,
                           std::map<std::string, std::string> style = {}) {
    return {label, label, std::move(shape), x, y, w, h, std::move(style)};
}

// Sets only the path, the style and the label; the remaining fields keep their defaults, and a
// sample that needs an arrow start or an inline style sets it afterwards by index.
PositionedEdgePayload edge(std::vector<PositionedPointPayload> points, std::string style = "solid",
                           std::optional<std::string> label = std::nullopt,
                           std::optional<PositionedPointPayload> labelAt = std::nullopt) {
    PositionedEdgePayload e;
    e.points = std::move(points);
    e.style = std::move(style);
    e.label = std::move(label);
    e.labelPosition = labelAt;
    return e;
}

ClassMember member(std::string visibility, std::string name, std::optional<std::string> type, bool method = false,
                   std::optional<std::string> params = std::nullopt, bool isStatic = false, bool isAbstract = false) {
    // The order differs from the parameters: the method flag comes before static and abstract in
    // the call, but after them in the struct. All three are bools, so a swap would still compile.
    return {std::move(visibility), std::move(name), std::move(type), isStatic, isAbstract, method, std::move(params)};
}

// Works out the box height from its rows. Animal has an annotation, two attributes and two
// methods, so it gets 48 + 48 + 48 = 144 and, starting at y = 40, ends at 184, where the
// inheritance lines meet it.
PositionedClassNode classBox(std::string label, std::optional<std::string> annotation,
                             std::vector<ClassMember> attributes, std::vector<ClassMember> methods, double x, double y,
                             double width) {
    const double header = annotation ? 48 : 32;
    // An empty section still takes 8, so a class without members, like Cat, is 32 + 8 + 8 = 48
    // high.
    const auto section = [](std::size_t rows) { return rows == 0 ? 8.0 : static_cast<double>(rows) * 20 + 8; };
    // The heights must be taken before the lists are moved into the result below; a moved-from
    // list could no longer be relied on for its row count.
    const double attrHeight = section(attributes.size()), methodHeight = section(methods.size());
    return {label,
            label,
            std::move(annotation),
            std::move(attributes),
            std::move(methods),
            x,
            y,
            width,
            header + attrHeight + methodHeight,
            header,
            attrHeight,
            methodHeight};
}

// The label's position is not set here: a sample that passes a label has to place it itself
// afterwards.
PositionedClassRelationship relation(std::string type, std::string markerAt, std::vector<ClassPoint> points,
                                     std::optional<std::string> label = std::nullopt,
                                     std::optional<std::string> fromCardinality = std::nullopt,
                                     std::optional<std::string> toCardinality = std::nullopt) {
    PositionedClassRelationship r;
    r.type = std::move(type);
    r.markerAt = std::move(markerAt);
    r.points = std::move(points);
    r.label = std::move(label);
    r.fromCardinality = std::move(fromCardinality);
    r.toCardinality = std::move(toCardinality);
    return r;
}

PositionedErEntity entity(std::string label, std::vector<ErAttribute> attributes, double x, double y, double width) {
    const double header = 34, row = 22;
    // An entity without attributes keeps the room of one row, so NOTE is 34 + 22 = 56 high.
    // CUSTOMER, with three, is 34 + 66 = 100 and ends at y = 140, where its line to NOTE starts.
    const double rows = attributes.empty() ? 1 : static_cast<double>(attributes.size());
    return {label, label, std::move(attributes), x, y, width, header + rows * row, header, row};
}

}  // namespace

// The source graph carries the type and is otherwise empty; what there is to draw sits in the
// content, which must be of the kind the type names.
PositionedGraph graphOf(DiagramType type, double width, double height, PositionedContent content) {
    return PositionedGraph(MermaidGraph{type, {}}, width, height, std::move(content));
}

PositionedGraph sampleFlowchart() {
    FlowchartContent c;
    PositionedGroupPayload backend{"backend", "Backend services", 240, 120, 280, 350, 28, {}};
    backend.children.push_back({"storage", "Storage", 260, 280, 180, 170, 24, {}});
    // The group is copied here, so its children have to be added first; a later change to backend
    // would not reach the content.
    c.groups = {backend};
    // Each node has a different shape, one carries inline colours and one has a label of two
    // lines, so a single drawing passes through many cases.
    c.nodes = {
        node("Start", "stadium", 60, 40, 120, 40),
        node("Valid input?", "diamond", 50, 130, 140, 80),
        node("Ask again", "rounded", 40, 270, 160, 44, {{"fill", "#fde68a"}, {"stroke", "#b45309"}}),
        node("API", "subroutine", 290, 190, 120, 44),
        node("Orders DB", "cylinder", 290, 314, 120, 60),
        node("Cache", "hexagon", 290, 394, 120, 44),
        node("Done", "doublecircle", 90, 480, 60, 60),
        node("Audit\nlog", "trapezoid", 440, 190, 70, 50),
    };
    // The paths end on the node borders: Start spans x from 60 to 180 and ends at y = 80, so its
    // edge leaves at (120, 80).
    c.edges = {
        edge({{120, 80}, {120, 130}}),
        edge({{120, 210}, {120, 270}}, "solid", "no", PositionedPointPayload{120, 240}),
        edge({{190, 170}, {350, 170}, {350, 190}}, "solid", "yes", PositionedPointPayload{270, 170}),
        edge({{350, 234}, {350, 314}}, "dotted", "query", PositionedPointPayload{350, 262}),
        edge({{350, 374}, {350, 394}}, "thick"),
        edge({{40, 292}, {20, 292}, {20, 170}, {50, 170}}, "solid"),
        edge({{290, 416}, {120, 416}, {120, 480}}, "solid", "cached", PositionedPointPayload{205, 416}),
        edge({{410, 212}, {440, 212}}, "solid"),
    };
    // These indices follow the order of the list above: 6 is the "cached" edge and 5 the
    // unlabelled one leading back to the diamond. Inserting an edge before them would shift both.
    c.edges[6].hasArrowStart = true;
    c.edges[5].inlineStyle = std::map<std::string, std::string>{{"stroke", "#dc2626"}, {"stroke-width", "2px"}};
    // Flowcharts and state diagrams hold the same content type, so the alternative is chosen by
    // index: 0 here and 1 for states. Converting from the type alone would be ambiguous.
    return graphOf(DiagramType::flowchart, 540, 560, PositionedContent(std::in_place_index<0>, std::move(c)));
}

PositionedGraph sampleStateDiagram() {
    FlowchartContent c;
    c.nodes = {
        node("", "state-start", 96, 20, 28, 28),
        node("Idle", "rounded", 60, 90, 100, 40),
        node("Running", "rounded", 60, 180, 100, 40),
        node("", "state-end", 96, 270, 28, 28),
    };
    c.edges = {
        edge({{110, 48}, {110, 90}}),
        edge({{110, 130}, {110, 180}}, "solid", "start", PositionedPointPayload{110, 155}),
        edge({{110, 220}, {110, 270}}, "solid", "stop", PositionedPointPayload{110, 245}),
    };
    // Index 1 marks the content as a state diagram's, in step with the type passed beside it.
    return graphOf(DiagramType::stateDiagram, 220, 320, PositionedContent(std::in_place_index<1>, std::move(c)));
}

PositionedGraph sampleClassDiagram() {
    ClassContent c;
    c.classes = {
        classBox("Animal", "abstract", {member("+", "name", "String"), member("#", "age", "int")},
                 {member("+", "speak", "String", true, "", false, true), member("+", "count", "int", true, "", true)},
                 200, 40, 200),
        classBox("Dog", std::nullopt, {member("-", "breed", "String")}, {member("+", "fetch", "void", true, "ball")},
                 60, 300, 180),
        classBox("Cat", std::nullopt, {}, {}, 340, 300, 140),
        classBox("Owner", "entity", {member("+", "pets", "List<Animal>")}, {}, 560, 40, 180),
        classBox("Kennel", std::nullopt, {member("", "size", "int")}, {}, 560, 300, 160),
    };
    c.relationships = {
        relation("inheritance", "to", {{150, 300}, {150, 240}, {260, 240}, {260, 184}}),
        relation("realization", "to", {{410, 300}, {410, 240}, {340, 240}, {340, 184}}),
        relation("association", "to", {{560, 100}, {400, 100}}, "owns", "1", "*"),
        relation("composition", "from", {{640, 300}, {640, 124}}, "houses", "1", "0..n"),
        relation("aggregation", "from", {{560, 330}, {480, 330}}),
        relation("dependency", "to", {{240, 340}, {340, 340}}, "chases"),
    };
    // The three labelled relationships get the middle of their line: "owns" runs from x = 560 to
    // 400, so its label sits at 480. The indices follow the list above.
    c.relationships[2].labelPosition = ClassPoint{480, 100};
    c.relationships[3].labelPosition = ClassPoint{640, 212};
    c.relationships[5].labelPosition = ClassPoint{290, 340};
    return graphOf(DiagramType::classDiagram, 780, 440, std::move(c));
}

PositionedGraph sampleErDiagram() {
    ErContent c;
    c.entities = {
        entity("CUSTOMER",
               {{"string", "name", {}, std::nullopt},
                {"int", "id", {"PK"}, std::nullopt},
                {"string", "email", {"UK"}, "login"}},
               40, 40, 200),
        entity("ORDER",
               {{"int", "id", {"PK"}, std::nullopt},
                {"int", "customer_id", {"FK"}, std::nullopt},
                {"date", "placed", {}, std::nullopt}},
               400, 40, 220),
        entity("LINE-ITEM", {{"int", "order_id", {"PK", "FK"}, std::nullopt}, {"int", "qty", {}, std::nullopt}}, 400,
               280, 220),
        entity("NOTE", {}, 40, 300, 160),
    };
    // The first two names must match entity labels, which serve as ids. Each path starts and ends
    // on a border: ORDER spans y from 40 to 140, so its line to LINE-ITEM leaves at 140 and
    // arrives at 280.
    c.relationships = {
        {"CUSTOMER", "ORDER", "one", "zero-many", "places", true, {{240, 95}, {400, 95}}, std::nullopt},
        {"ORDER", "LINE-ITEM", "one", "many", "contains", true, {{510, 140}, {510, 280}}, std::nullopt},
        {"CUSTOMER", "NOTE", "zero-one", "zero-many", "writes", false, {{120, 140}, {120, 300}}, std::nullopt},
    };
    return graphOf(DiagramType::erDiagram, 660, 420, std::move(c));
}

PositionedGraph sequenceFromSource(std::string_view source) {
    // Runs in three steps: the source is split into prepared lines, these are parsed, and the
    // result is laid out.
    const PositionedSequenceDiagram d = sequence::layout::layoutSequenceDiagram(
        sequence::parser::parseSequenceDiagram(MermaidParser::prepareLines(source)));
    // The lists are given in the order of the struct's fields, while the width and height go to
    // the graph itself.
    SequenceContent c{d.actors, d.messages, d.blocks, d.lifelines, d.activations, d.notes};
    return graphOf(DiagramType::sequenceDiagram, d.width, d.height, std::move(c));
}

PositionedGraph xyChartFromSource(std::string_view source) {
    const PositionedXYChart chart = layoutXYChart(parseXYChart(MermaidParser::prepareLines(source)));
    // The laid-out chart is itself the content, so it is passed whole, and its size is also handed
    // to the graph.
    return graphOf(DiagramType::xyChart, chart.width, chart.height, chart);
}

}  // namespace dravix::testing
