// What every road (image, SVG, text art) reads from the same source alike:
// the kind, the statements a ";" separates, the character references of a
// label, decoded by one decoder, and nothing of what a statement leaves
// unread.
#include "base/Regex.h"
#include "base/Unicode.h"
#include "diagrams/api/MermaidDiagram.h"
#include "diagrams/api/MermaidImageRenderer.h"
#include "diagrams/api/MermaidRenderer.h"
#include "diagrams/api/SvgEntry.h"
#include "diagrams/draw/DiagramRenderer.h"
#include "diagrams/model/DrawableContent.h"
#include "diagrams/model/MermaidParser.h"
#include "diagrams/textart/Index.h"
#include "tests/diagrams/api/RoadReading.h"
#include "tests/diagrams/draw/RecordingContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace dravix {
namespace {

SequenceDiagram sequenceOf(const MermaidGraph& graph) {
    return std::get<SequenceDiagram>(graph.payload);
}

TEST(SourceReading, SemicolonsSeparateStatementsOnEveryRoad) {
    struct Case {
        const char* source;
        std::vector<std::string> labels;  // of the messages, in order
    };
    const Case cases[] = {
        {"sequenceDiagram;A->>B: hi", {"hi"}},
        {"sequenceDiagram;A->>B: hi;B->>A: ho", {"hi", "ho"}},
        {"%% a comment; sequenceDiagram\nsequenceDiagram ; A->>B: hi", {"hi"}},
        // Brackets, quotes and character references keep their ";".
        {"sequenceDiagram\nA->>B: f(a; b)", {"f(a; b)"}},
        {"sequenceDiagram\nA->>B: say \"a; b\"", {"say \"a; b\""}},
        {"sequenceDiagram\nA->>B: a &lt; b &amp;amp; c", {"a < b &amp; c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        ASSERT_EQ(MermaidParser::detectType(c.source), DiagramType::sequenceDiagram);
        const SequenceDiagram diagram = sequenceOf(MermaidParser::parse(c.source));
        std::vector<std::string> labels;
        for (const SequenceMessage& message : diagram.messages) labels.push_back(message.label);
        EXPECT_EQ(labels, c.labels);

        const std::string svg = index::renderDiagramSvg(c.source, {});
        EXPECT_EQ(svg.find("class=\"actor\""), svg.find("class=\"actor\" data-id=\"A\""));
        for (const std::string& label : c.labels) {
            std::string escaped;
            for (char ch : label)
                escaped += ch == '&' ? "&amp;" : ch == '<' ? "&lt;" : ch == '"' ? "&quot;" : std::string(1, ch);
            EXPECT_NE(svg.find("data-label=\"" + escaped + "\""), std::string::npos) << svg;
        }

        const std::string art = ascii::index::renderMermaidASCII(c.source);
        for (const std::string& label : c.labels) EXPECT_NE(art.find(label), std::string::npos) << art;
    }

    // The other kinds read their statements the same way.
    const auto chart = std::get<XYChart>(MermaidParser::parse("xychart-beta;x-axis [a, b];bar [1, 2]").payload);
    ASSERT_EQ(chart.series.size(), 1u);
    EXPECT_EQ(chart.series[0].data.size(), 2u);
    const auto er = std::get<ErDiagram>(MermaidParser::parse("erDiagram;A ||--o{ B : has;B ||--|| C : is").payload);
    EXPECT_EQ(er.relationships.size(), 2u);
    EXPECT_NE(ascii::index::renderMermaidASCII("erDiagram;A ||--o{ B : has;B ||--|| C : is").find("C"),
              std::string::npos);
    // Braces hold a flowchart's label, but open a state diagram's composite.
    const auto flow = std::get<types::MermaidGraph>(MermaidParser::parse("flowchart LR;A{x;y}-->B").payload);
    EXPECT_EQ(flow.nodesInOrder.at(0).second.label, "x;y");
    EXPECT_EQ(flow.edges.size(), 1u);
    const auto state =
        std::get<types::MermaidGraph>(MermaidParser::parse("stateDiagram-v2;state A {;[*] --> B;};A --> C").payload);
    ASSERT_EQ(state.subgraphs.size(), 1u);
    EXPECT_EQ(state.subgraphs[0]->nodeIds.size(), 2u);
    EXPECT_EQ(state.edges.size(), 2u);
}

TEST(SourceReading, OneDecoderForEveryRoad) {
    // The picture, the SVG and the text art show the same label.
    const char* source = "flowchart LR\n  A[\"Tom &amp;lt;3 &apos;Jerry&#39; &amp; co\"] --> B";
    const std::string shown = "Tom &lt;3 'Jerry' & co";
    const auto graph = std::get<types::MermaidGraph>(MermaidParser::parse(source).payload);
    EXPECT_EQ(graph.nodesInOrder.at(0).second.label, shown);
    EXPECT_EQ(index::decodeCharacterReferences(source), MermaidParser::decodeEntities(source));
    const std::string svg = index::renderDiagramSvg(source, {});
    EXPECT_NE(svg.find("Tom &amp;lt;3 &#39;Jerry&#39; &amp; co"), std::string::npos) << svg;
    const std::string art = ascii::index::renderMermaidASCII(source);
    EXPECT_NE(art.find("Tom &lt;3 'Jerry' & co"), std::string::npos) << art;
}

// A front-matter block, directives over several lines and comments before
// the header are passed over alike on every road: the kind is the header's,
// every road draws what follows, and none shows a word of the block.
TEST(SourceReading, APreambleBeforeTheHeaderIsPassedOverOnEveryRoad) {
    struct Case {
        const char* source;
        DiagramType kind;
        std::vector<std::string> shown;
        std::vector<std::string> hidden;
    };
    const Case cases[] = {
        // As a tester met it: one real diagram of 113 was refused.
        {"---\ntitle: Order states\n---\nstateDiagram-v2\n    [*] --> Open\n    Open --> Paid\n    Paid --> [*]\n",
         DiagramType::stateDiagram,
         {"Open", "Paid"},
         {"Order states"}},
        {"---\nconfig:\n  theme: dark\n  look: handDrawn\n---\nerDiagram\n  CUSTOMER ||--o{ ORDER : places",
         DiagramType::erDiagram,
         {"CUSTOMER", "ORDER", "places"},
         {"dark", "handDrawn"}},
        // Blank lines first, the delimiter indented, CR LF line ends, and a
        // block that holds what would be a header and a statement.
        {"\r\n  ---  \r\ntitle: graph TD; Wrong-->Way\r\n---\r\nsequenceDiagram\r\nAlice->>Bob: hi",
         DiagramType::sequenceDiagram,
         {"Alice", "Bob", "hi"},
         {"Wrong", "Way"}},
        {"\xEF\xBB\xBF---\ntitle: Geometrie\n---\n%% drawn from the notes\nclassDiagram\n  Shape <|-- Circle",
         DiagramType::classDiagram,
         {"Shape", "Circle"},
         {"Geometrie"}},
        {"%%{\n  init: {\n    \"theme\": \"forest\"\n  }\n}%%\nflowchart LR\n  Start --> Stop",
         DiagramType::flowchart,
         {"Start", "Stop"},
         {"forest", "init"}},
        {"---\ntitle: Sales\n---\n%%{init: {\"theme\": \"dark\"}}%%\nxychart-beta\n  x-axis [Q1, Q2]\n  bar [3, 5]",
         DiagramType::xyChart,
         {"Q1", "Q2"},
         {"Sales"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(MermaidParser::detectType(c.source), c.kind);
        // The SVG and text-art entries pick their roads by the same kind.
        const std::size_t road = static_cast<std::size_t>(c.kind);
        const index::SvgDiagramKind svgKinds[] = {
            index::SvgDiagramKind::flowchartOrState,
            index::SvgDiagramKind::flowchartOrState,
            index::SvgDiagramKind::sequence,
            index::SvgDiagramKind::classDiagram,
            index::SvgDiagramKind::er,
            index::SvgDiagramKind::xyChart,
        };
        const int artKinds[] = {0, 0, 1, 2, 3, 4};
        EXPECT_EQ(index::detectSvgDiagramKind(c.source), svgKinds[road]);
        EXPECT_EQ(ascii::detectDiagramKind(c.source), artKinds[road]);
        const PositionedGraph graph = MermaidRenderer::layout(c.source, documentLayoutConfig);
        EXPECT_EQ(graph.diagram.type, c.kind);
        testing::RecordingContext picture;
        DiagramRenderer(DiagramTheme::zincLight(), RenderConfig())
            .draw(graph, picture, {0, 0, graph.width, graph.height});
        std::string drawn;
        for (const std::string& text : picture.textStrings()) drawn += text + "\n";
        const std::string svg = index::renderDiagramSvg(c.source, {});
        const std::string art = ascii::index::renderMermaidASCII(c.source);
        for (const std::string& word : c.shown) {
            EXPECT_NE(drawn.find(word), std::string::npos) << word << "\n" << drawn;
            EXPECT_NE(svg.find(word), std::string::npos) << word;
            EXPECT_NE(art.find(word), std::string::npos) << word << "\n" << art;
        }
        for (const std::string& word : c.hidden) {
            EXPECT_EQ(drawn.find(word), std::string::npos) << word << "\n" << drawn;
            EXPECT_EQ(svg.find(word), std::string::npos) << word;
            EXPECT_EQ(art.find(word), std::string::npos) << word << "\n" << art;
        }
    }
}

// A source of a kind this module does not draw, or whose first line names
// no kind, or whose front matter never closes, says so on every road, in
// the same words; not that its flowchart header is invalid.
TEST(SourceReading, ASourceThatIsNoDrawnDiagramSaysWhyOnEveryRoad) {
    using Kind = parser::ParserEntryError::Kind;
    struct Case {
        const char* source;
        Kind kind;
        const char* message;
    };
    const Case cases[] = {
        {"---\ntitle: Pets\n---\npie title Pets\n  \"Dogs\" : 386", Kind::unsupportedDiagram,
         "'pie' diagrams are not drawn: the kinds drawn are flowcharts, state, sequence, class and ER diagrams and "
         "XY charts."},
        {"---\nconfig:\n  theme: base\n---\nquadrantChart\n  title Reach", Kind::unsupportedDiagram,
         "'quadrantChart' diagrams are not drawn: the kinds drawn are flowcharts, state, sequence, class and ER "
         "diagrams and XY charts."},
        {"%%{init: {\"theme\": \"dark\"}}%%\ngantt\n  title A plan", Kind::unsupportedDiagram,
         "'gantt' diagrams are not drawn: the kinds drawn are flowcharts, state, sequence, class and ER diagrams and "
         "XY charts."},
        {"---\ntitle: Flow\n---\nA --> B", Kind::noDiagramKind,
         "The first line, 'A --> B', names no kind of diagram. A diagram begins with its kind, such as 'flowchart "
         "TD', 'sequenceDiagram' or 'erDiagram'."},
        {"---\ntitle: never closed\nstateDiagram-v2\n  A --> B", Kind::openFrontMatter,
         "The front matter that the first line '---' opens is never closed by a line '---'."},
        {"  ---  ", Kind::openFrontMatter,
         "The front matter that the first line '---' opens is never closed by a line '---'."},
        {"---\ntitle: nothing else\n---\n", Kind::emptyDiagram, "The diagram has no statements."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        try {
            MermaidParser::parse(c.source);
            ADD_FAILURE();
        } catch (const parser::ParserEntryError& e) {
            EXPECT_EQ(e.kind(), c.kind);
            EXPECT_STREQ(e.what(), c.message);
        }
        const auto says = [&](const auto& draw) {
            try {
                draw();
                return std::string("drawn");
            } catch (const ParseError& e) {
                return std::string(e.what());
            }
        };
        EXPECT_EQ(says([&] { return index::renderDiagramSvg(c.source, {}); }), c.message);
        EXPECT_EQ(says([&] { return ascii::index::renderMermaidASCII(c.source); }), c.message);
        EXPECT_EQ(says([&] {
                      return MermaidImageRenderer(DiagramTheme::zincLight(), documentLayoutConfig).render(c.source);
                  }),
                  c.message);
    }
}

// A quoted label holding brackets reads whole, with the edge after it, on
// every road.
TEST(SourceReading, QuotedLabelsReadWholeOnEveryRoad) {
    const std::pair<const char*, const char*> cases[] = {
        {"flowchart LR\nA[\"Store [obj_A] shared\"] --> B", "Store [obj_A] shared"},
        {"flowchart LR\nA[\"Plasma Store<br/>[obj_A][obj_B]<br/>shared\"] --> B", "[obj_A][obj_B]"},
    };
    for (const auto& [source, label] : cases) {
        SCOPED_TRACE(source);
        const std::string svg = index::renderDiagramSvg(source, {});
        EXPECT_NE(svg.find("data-from=\"A\" data-to=\"B\""), std::string::npos) << svg;
        EXPECT_NE(svg.find(label), std::string::npos) << svg;
        MermaidImageRenderer renderer(DiagramTheme::zincLight(), documentLayoutConfig);
        EXPECT_TRUE(renderer.render(source));
        const std::string art = ascii::index::renderMermaidASCII(source);
        EXPECT_NE(art.find(label), std::string::npos) << art;
        EXPECT_NE(art.find("B"), std::string::npos) << art;
    }
    // A quote never closed: the label ends at the first "]", as an unquoted
    // one does, and what follows is left out; the node is still drawn.
    const char* unclosed = "flowchart LR\nA[\"Store [obj_A] shared --> B";
    EXPECT_NE(index::renderDiagramSvg(unclosed, {}).find("Store [obj_A"), std::string::npos);
    EXPECT_NE(ascii::index::renderMermaidASCII(unclosed).find("Store [obj_A"), std::string::npos);
    EXPECT_TRUE(MermaidImageRenderer(DiagramTheme::zincLight(), documentLayoutConfig).render(unclosed));
}

// An edge to a group never closed (the SVG fuzz target's finding): every
// road draws the group's name as a node with the edge to it.
TEST(SourceReading, AnEdgeToAnUnclosedGroupIsDrawnOnEveryRoad) {
    for (const char* source : {"flowchart TD\nA-->C\nsubgraph C", "stateDiagram-v2\n[*] --> C\nstate C {"}) {
        SCOPED_TRACE(source);
        const std::string svg = index::renderDiagramSvg(source, {});
        EXPECT_NE(svg.find("data-id=\"C\""), std::string::npos) << svg;
        EXPECT_NE(svg.find("data-to=\"C\""), std::string::npos) << svg;
        MermaidImageRenderer renderer(DiagramTheme::zincLight(), documentLayoutConfig);
        EXPECT_TRUE(renderer.render(source));
        const std::string art = ascii::index::renderMermaidASCII(source);
        EXPECT_NE(art.find("C"), std::string::npos) << art;
        EXPECT_NE(art.find("\u25BC"), std::string::npos) << art;  // the edge's arrowhead
    }
}

// A group id given twice, or given to a node too (the SVG fuzz target's
// findings): every box is drawn and the edge ends at one of them, on every
// road. A node declared with a group's id gets it, and the group one of its own.
TEST(SourceReading, AGroupIdGivenTwiceIsDrawnOnEveryRoad) {
    struct Case {
        const char* source;
        const char* target;
        const char* renamed;
    };
    const Case cases[] = {
        {"flowchart TD\nsubgraph two[T]\nend\nsubgraph two[T]\nend\nA-->two\n", "two", "two_2"},
        {"flowchart TD\nsubgraph client\nsubgraph ui\nend\nui[I]\nend\ne --> client\n", "client", "ui_2"},
        {"stateDiagram-v2\nstate C {\nstate U {\nY\n}\nU : u\n}\nE --> C\n", "C", "U_2"},
        {"stateDiagram-v2\n[*] --> U\nstate U {\nstate U {\nO --> S\n}\n}\nL --> U\n", "U", "U_2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const std::string svg = index::renderDiagramSvg(c.source, {});
        EXPECT_NE(svg.find("data-to=\"" + std::string(c.target) + "\""), std::string::npos) << svg;
        EXPECT_NE(svg.find(c.renamed), std::string::npos) << svg;
        MermaidImageRenderer renderer(DiagramTheme::zincLight(), documentLayoutConfig);
        EXPECT_TRUE(renderer.render(c.source));
        EXPECT_NE(ascii::index::renderMermaidASCII(c.source).find("\u25BC"), std::string::npos);
    }
}

// What a statement leaves unread (a cross or circle end, an edge id, an
// option block, a note's lines, a class) is no box, line or label on any
// road: the positioned record the picture is drawn from and the SVG hold
// exactly the nodes and edges written, and neither they nor the text art
// show a word of the unread part.
TEST(SourceReading, WhatIsNotReadIsDrawnOnNoRoad) {
    struct Case {
        const char* source;
        std::vector<std::string> nodes;   // ids, sorted
        std::vector<std::string> edges;   // "from>to", "|label" after it, sorted
        std::vector<std::string> unread;  // words of the unread part
    };
    const Case cases[] = {
        {"flowchart LR\nB e1@--> C\ne1@{ animate: true }\nB --> D", {"B", "C", "D"}, {"B>C", "B>D"}, {"e1", "animate"}},
        {"flowchart LR\nAlpha --x Beta --> Gamma\nDelta --> Alpha",
         {"Alpha", "Delta"},
         {"Delta>Alpha"},
         {"Beta", "Gamma"}},
        // An option block written over several lines, as the incident
        // runbook a user wrote had it.
        {"flowchart LR\nwar e3@--> fix[Hotfix]\ne3@{\n  animate: true\n}\nfix --> post\npost --> done",
         {"done", "fix", "post", "war"},
         {"fix>post", "post>done", "war>fix"},
         {"animate", "true", "e3"}},
        {"flowchart LR\nPi --> Rho --o Sigma --> Tau", {"Pi", "Rho"}, {"Pi>Rho"}, {"Sigma", "Tau"}},
        // A node's option block is not read: the node is drawn by its id.
        {"flowchart LR\nStart --> Pick@{ shape: diamond, label: \"Which?\" } --> Done\nclassDef a,b fill:red",
         {"Done", "Pick", "Start"},
         {"Pick>Done", "Start>Pick"},
         {"Which", "diamond", "classDef"}},
        {"stateDiagram-v2\n[*] --> Idle:::calm\nnote right of Idle\nRetry: later\nIdle --> Lost\nend note\n"
         "Idle --> Busy : work",
         {"Busy", "Idle", "_start"},
         {"Idle>Busy|work", "_start>Idle"},
         {"calm", "Retry", "Lost"}},
    };
    static const base::Regex svgNode("<g class=\"node\" data-id=\"([^\"]*)\"");
    static const base::Regex svgEdge("<polyline class=\"edge\"[^>]*>");
    static const base::Regex svgLabel("data-label=\"([^\"]*)\"");
    const auto attribute = [](std::u16string_view element, const char* name) -> std::optional<std::string> {
        const base::Regex pattern(std::string(" ") + name + "=\"([^\"]*)\"");
        const auto m = pattern.firstMatch(element);
        if (!m) return std::nullopt;
        return base::toUtf8(m->group(element, 1));
    };
    const auto edgeText = [](const std::string& from, const std::string& to, const std::optional<std::string>& label) {
        return from + ">" + to + (label ? "|" + *label : "");
    };
    const auto sorted = [](std::vector<std::string> texts) {
        std::sort(texts.begin(), texts.end());
        return texts;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const PositionedGraph graph = MermaidRenderer::layout(c.source, documentLayoutConfig);
        std::vector<std::string> nodes, edges;
        for (const PositionedNodePayload& node : *graph.nodes()) nodes.push_back(node.id);
        for (const PositionedEdgePayload& edge : *graph.edges())
            edges.push_back(edgeText(edge.source, edge.target, edge.label));
        EXPECT_EQ(sorted(nodes), c.nodes);
        EXPECT_EQ(sorted(edges), c.edges);
        EXPECT_TRUE(MermaidImageRenderer(DiagramTheme::zincLight(), documentLayoutConfig).render(c.source));

        const std::u16string svg = base::toUtf16(index::renderDiagramSvg(c.source, {}));
        nodes.clear();
        edges.clear();
        for (const auto& m : svgNode.allMatches(svg)) nodes.push_back(base::toUtf8(m.group(svg, 1)));
        for (const auto& m : svgEdge.allMatches(svg)) {
            const std::u16string element = m.group(svg, 0);
            edges.push_back(edgeText(attribute(element, "data-from").value_or(""),
                                     attribute(element, "data-to").value_or(""), attribute(element, "data-label")));
        }
        EXPECT_EQ(sorted(nodes), c.nodes);
        EXPECT_EQ(sorted(edges), c.edges);

        const std::string art = ascii::index::renderMermaidASCII(c.source);
        for (const std::string& word : c.unread) {
            EXPECT_EQ(art.find(word), std::string::npos) << word << "\n" << art;
            for (const auto& m : svgLabel.allMatches(svg))
                EXPECT_EQ(base::toUtf8(m.group(svg, 1)).find(word), std::string::npos) << word;
        }
        for (const std::string& id : c.nodes) {
            if (id.starts_with('_')) continue;  // a start state has no text
            EXPECT_NE(art.find(id), std::string::npos) << id << "\n" << art;
        }
    }
}

// Every bracket form followed on its line by every other: both boxes with
// their own labels and shapes, and the line between them, on every road. A
// label ends at the first closer of its form, so a box never takes in the
// rest of the line ("A[/In/] --> B[\\Out\\]" was one box labelled
// "In/] --> B[\\Out").
TEST(SourceReading, EveryBracketFormBesideEveryOtherReadsAsTwoBoxes) {
    struct Form {
        const char* open;
        const char* close;
        const char* shape;
        bool keepsMarks;  // the slanted boxes are rectangles that show their slashes
    };
    const Form forms[] = {
        {"(((", ")))", "doublecircle", false}, {"([", "])", "stadium", false},    {"((", "))", "circle", false},
        {"[[", "]]", "subroutine", false},     {"[(", ")]", "cylinder", false},   {"[/", "\\]", "trapezoid", false},
        {"[\\", "/]", "trapezoid-alt", false}, {">", "]", "asymmetric", false},   {"{{", "}}", "hexagon", false},
        {"[", "]", "rectangle", false},        {"(", ")", "rounded", false},      {"{", "}", "diamond", false},
        {"[/", "/]", "rectangle", true},       {"[\\", "\\]", "rectangle", true},
    };
    const auto shown = [](const Form& form, const std::string& text) {
        if (!form.keepsMarks) return text;
        return std::string(form.open).substr(1) + text + std::string(form.close).substr(0, 1);
    };
    for (const Form& first : forms) {
        for (const Form& second : forms) {
            const std::string source = std::string("flowchart LR\nA") + first.open + "Read input" + first.close +
                                       " --> B" + second.open + "Write output" + second.close;
            SCOPED_TRACE(source);
            const std::map<std::string, std::string> labels{{"A", shown(first, "Read input")},
                                                            {"B", shown(second, "Write output")}};
            const std::map<std::string, std::string> shapes{{"A", first.shape}, {"B", second.shape}};
            const std::multiset<std::string> edges{"A>B"};
            const testing::RoadReading roads[] = {testing::readPicture(source), testing::readSvg(source),
                                                  testing::readTextArt(source)};
            for (const testing::RoadReading& road : roads) {
                EXPECT_EQ(road.labels, labels);
                EXPECT_EQ(road.edges, edges);
                for (const std::string& fault : road.faults) ADD_FAILURE() << fault;
            }
            EXPECT_EQ(roads[0].shapes, shapes);
            EXPECT_EQ(roads[1].shapes, shapes);
        }
    }
}

// A node written with an option block is a node: drawn by its id (the block
// is not read), with the statement's edges and the labels written for the
// other nodes, on every road; only an edge id's block draws nothing.
TEST(SourceReading, ANodeWithAnOptionBlockIsDrawnByItsId) {
    struct Case {
        const char* source;
        std::map<std::string, std::string> labels;
        std::multiset<std::string> edges;
        std::map<std::string, std::string> frames;
    };
    const Case cases[] = {
        {"flowchart LR\nA@{ shape: rect, label: \"x\" } --> B", {{"A", "A"}, {"B", "B"}}, {"A>B"}, {}},
        {"flowchart TD\nD@{ shape: diamond, label: \"Ok?\" } --> E[Yes]\nD --> F[No]",
         {{"D", "D"}, {"E", "Yes"}, {"F", "No"}},
         {"D>E", "D>F"},
         {}},
        {"flowchart LR\nsubgraph s [Store]\nX@{ shape: rect }\nend\nY --> X",
         {{"X", "X"}, {"Y", "Y"}},
         {"Y>X"},
         {{"X", "Store"}, {"Y", ""}}},
        // Over several lines, as an edge id's block is written too.
        {"flowchart LR\nA e1@--> B[Build]\ne1@{\n  animate: true\n}\nR@{ shape: doc,\n  label: \"Runbook\" }\nB --> R",
         {{"A", "A"}, {"B", "Build"}, {"R", "R"}},
         {"A>B", "B>R"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        for (const testing::RoadReading& road :
             {testing::readPicture(c.source), testing::readSvg(c.source), testing::readTextArt(c.source)}) {
            EXPECT_EQ(road.labels, c.labels);
            EXPECT_EQ(road.edges, c.edges);
            if (!c.frames.empty()) {
                EXPECT_EQ(road.frames, c.frames);
            }
            for (const std::string& fault : road.faults) ADD_FAILURE() << fault;
        }
    }
}

// The frame every node stands in, read back from the drawing on every road,
// whatever order the source groups in: a bare id inside a frame brings in a
// node that no frame holds yet, wherever it was first written; a node a
// frame already holds stays where it was first placed.
TEST(SourceReading, ANodeStandsInTheFrameThatListsItWhateverTheOrder) {
    struct Case {
        const char* what;
        const char* body;
        std::map<std::string, std::string> frames;
    };
    const Case cases[] = {
        {"edges first",
         "A --> B --> C\nsubgraph backend [Backend]\n  B\n  C\nend",
         {{"A", ""}, {"B", "Backend"}, {"C", "Backend"}}},
        {"frames first",
         "subgraph backend [Backend]\n  B\n  C\nend\nA --> B --> C",
         {{"A", ""}, {"B", "Backend"}, {"C", "Backend"}}},
        {"listed in two frames",
         "A --> B --> C\nsubgraph one [One]\n  B\nend\nsubgraph two [Two]\n  B\n  C\nend",
         {{"A", ""}, {"B", "One"}, {"C", "Two"}}},
        {"a frame nested in another",
         "A --> B --> C\nsubgraph outer [Outer]\n  B\n  subgraph inner [Inner]\n    C\n  end\nend",
         {{"A", ""}, {"B", "Outer"}, {"C", "Inner"}}},
        {"an edge inside a frame",
         "A --> B\nsubgraph s [Server]\n  B --> C\nend",
         {{"A", ""}, {"B", "Server"}, {"C", "Server"}}},
    };
    for (const Case& c : cases) {
        for (const char* direction : {"LR", "TD"}) {
            const std::string source = std::string("flowchart ") + direction + "\n" + c.body;
            SCOPED_TRACE(std::string(c.what) + "\n" + source);
            for (const testing::RoadReading& road :
                 {testing::readPicture(source), testing::readSvg(source), testing::readTextArt(source)}) {
                EXPECT_EQ(road.frames, c.frames);
                for (const std::string& fault : road.faults) ADD_FAILURE() << fault;
            }
        }
    }
}

// A diagram that reads but has nothing to draw says so, and why, on every
// road (the picture and its bytes, a prepared diagram, drawing into a
// context, the SVG and the text art), as one that cannot be drawn does:
// never a picture of its background alone, an SVG of 0 by 0 or blank text.
TEST(SourceReading, ADiagramWithNothingToDrawSaysSoOnEveryRoad) {
    const std::pair<const char*, const char*> cases[] = {
        {"flowchart LR", "The diagram has no nodes to draw."},
        {"graph TD\n%% nothing yet\nclick A callback\naccTitle: Empty", "The diagram has no nodes to draw."},
        {"stateDiagram-v2", "The diagram has no states to draw."},
        {"sequenceDiagram\nautonumber", "The diagram has no participants to draw."},
        {"classDiagram", "The diagram has no classes to draw."},
        {"erDiagram", "The diagram has no entities to draw."},
    };
    MermaidImageRenderer renderer(DiagramTheme::zincLight(), documentLayoutConfig);
    for (const auto& [source, message] : cases) {
        SCOPED_TRACE(source);
        const std::function<void()> roads[] = {
            [&] { renderer.render(source); },
            [&] { renderer.pngData(source); },
            [&] { MermaidRenderer::renderImage(source); },
            [&] {
                testing::RecordingContext context;
                MermaidRenderer::draw(source, context, {0, 0, 100, 100});
            },
            [&] { index::renderDiagramSvg(source, {}); },
            [&] { renderer.renderSVG(source); },
            [&] { ascii::index::renderMermaidASCII(source); },
        };
        for (const auto& road : roads) {
            try {
                road();
                ADD_FAILURE() << "no error";
            } catch (const NothingToDrawError& e) {
                EXPECT_STREQ(e.what(), message);
            }
        }
        const MermaidDiagram diagram(source, DiagramTheme::zincLight(), documentLayoutConfig);
        ASSERT_TRUE(diagram.parseError());
        EXPECT_EQ(diagram.parseError()->message, message);
        EXPECT_FALSE(diagram.preparedDiagram());
    }
    // An empty frame is drawn as a frame, but text art draws no empty frame,
    // so its text says there is nothing; an XY chart always has its axes.
    for (const char* frame : {"flowchart LR\nsubgraph s [Only a frame]\nend", "stateDiagram-v2\nstate S {\n}"}) {
        SCOPED_TRACE(frame);
        EXPECT_TRUE(renderer.render(frame));
        EXPECT_NE(index::renderDiagramSvg(frame, {}).find("class=\"subgraph\""), std::string::npos);
        EXPECT_THROW(ascii::index::renderMermaidASCII(frame), NothingToDrawError);
    }
    EXPECT_TRUE(renderer.render("xychart-beta"));
    EXPECT_FALSE(ascii::index::renderMermaidASCII("xychart-beta").empty());
}

}  // namespace
}  // namespace dravix
