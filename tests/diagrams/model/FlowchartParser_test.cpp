#include "diagrams/model/FlowchartParser.h"

#include "ModelDump.h"
#include "base/Unicode.h"

#include <gtest/gtest.h>

namespace dravix::parser {
namespace {

using testing::describeEdges;
using testing::describeNodes;
using testing::describeStyles;
using testing::describeSubgraphs;

types::MermaidGraph flowchart(const std::string& body) {
    MermaidGraph graph = parseFlowchartOrState("graph TD\n" + body);
    EXPECT_EQ(graph.type, DiagramType::flowchart);
    return std::get<types::MermaidGraph>(graph.payload);
}

struct Case {
    const char* source;
    const char* nodes;
    const char* edges;
};

class FlowchartNodesAndEdges : public ::testing::TestWithParam<Case> {};

TEST_P(FlowchartNodesAndEdges, ParsesStatement) {
    const Case& c = GetParam();
    types::MermaidGraph graph = flowchart(c.source);
    EXPECT_EQ(describeNodes(graph), c.nodes) << c.source;
    EXPECT_EQ(describeEdges(graph), c.edges) << c.source;
}

INSTANTIATE_TEST_SUITE_P(
    Statements, FlowchartNodesAndEdges,
    ::testing::Values(
        // Bracket forms, each with its shape.
        Case{"A(((x)))", "A=doublecircle'x'", ""}, Case{"A([x])", "A=stadium'x'", ""},
        Case{"A((x))", "A=circle'x'", ""}, Case{"A[[x]]", "A=subroutine'x'", ""}, Case{"A[(x)]", "A=cylinder'x'", ""},
        Case{"A[/x\\]", "A=trapezoid'x'", ""}, Case{"A[\\x/]", "A=trapezoid-alt'x'", ""},
        Case{"A>x]", "A=asymmetric'x'", ""}, Case{"A{{x}}", "A=hexagon'x'", ""}, Case{"A[x]", "A=rectangle'x'", ""},
        Case{"A(x)", "A=rounded'x'", ""}, Case{"A{x}", "A=diamond'x'", ""}, Case{"A[/x/]", "A=rectangle'/x/'", ""},
        // A label ends at the first closer of its form: the forms opened
        // with "[" at the first "]", as the plain box does.
        Case{"A[/In/] --> B[\\Out\\]", "A=rectangle'/In/', B=rectangle'\\Out\\'", "A-solid->B"},
        Case{"A[(optional) step] --> B[(DB)]", "A=rectangle'(optional) step', B=cylinder'DB'", "A-solid->B"},
        Case{"A[/a]b\\]", "A=rectangle'/a'", ""}, Case{"A[/\"a[0]\"\\]", "A=trapezoid'a[0]'", ""},
        Case{"A([f(x)])", "A=stadium'f(x)'", ""},
        // A node named first by its bare id takes the label and shape its
        // source gives it further down; a label once given stays.
        Case{"A --> B\nB[Label]", "A=rectangle'A', B=rectangle'Label'", "A-solid->B"},
        Case{"A --> B\nB((Label))\nB[Other]", "A=rectangle'A', B=circle'Label'", "A-solid->B"},
        Case{"B[Label]\nA --> B", "B=rectangle'Label', A=rectangle'A'", "A-solid->B"},
        Case{"B[Label]\nB(Other) --> A", "B=rectangle'Label', A=rectangle'A'", "B-solid->A"},
        // Arrows.
        Case{"A --> B", "A=rectangle'A', B=rectangle'B'", "A-solid->B"},
        Case{"A --- B", "A=rectangle'A', B=rectangle'B'", "A-solid-B"},
        Case{"A <--> B", "A=rectangle'A', B=rectangle'B'", "A<-solid->B"},
        Case{"A -.-> B", "A=rectangle'A', B=rectangle'B'", "A-dotted->B"},
        Case{"A -.- B", "A=rectangle'A', B=rectangle'B'", "A-dotted-B"},
        Case{"A ==> B", "A=rectangle'A', B=rectangle'B'", "A-thick->B"},
        Case{"A === B", "A=rectangle'A', B=rectangle'B'", "A-thick-B"},
        Case{"A ---> B", "A=rectangle'A', B=rectangle'B'", "A-solid->B"},
        // Labels in both notations, a blank allowed before the bars.
        Case{"A -->|yes| B", "A=rectangle'A', B=rectangle'B'", "A-solid->B|yes|"},
        Case{"A -- yes --> B", "A=rectangle'A', B=rectangle'B'", "A-solid->B|yes|"},
        Case{"A --> |yes| B", "A=rectangle'A', B=rectangle'B'", "A-solid->B|yes|"},
        Case{"A -->|| B", "A=rectangle'A', B=rectangle'B'", "A-solid->B"},
        Case{"A -. maybe .-> B", "A=rectangle'A', B=rectangle'B'", "A-dotted->B|maybe|"},
        Case{"A == sure ==> B", "A=rectangle'A', B=rectangle'B'", "A-thick->B|sure|"},
        Case{"A <-- both --> B", "A=rectangle'A', B=rectangle'B'", "A<-solid->B|both|"},
        Case{"A -- no head --- B", "A=rectangle'A', B=rectangle'B'", "A-solid-B|no head|"},
        Case{"A -->|a<br/>b| B", "A=rectangle'A', B=rectangle'B'", "A-solid->B|a\nb|"},
        // Arrows without blanks: an id never takes the hyphens of an arrow.
        Case{"A-->B", "A=rectangle'A', B=rectangle'B'", "A-solid->B"},
        Case{"A---B", "A=rectangle'A', B=rectangle'B'", "A-solid-B"},
        Case{"A-.->B", "A=rectangle'A', B=rectangle'B'", "A-dotted->B"},
        Case{"A-->B[x]", "A=rectangle'A', B=rectangle'x'", "A-solid->B"},
        Case{"A-- yes -->B", "A=rectangle'A', B=rectangle'B'", "A-solid->B|yes|"},
        Case{"A==>B", "A=rectangle'A', B=rectangle'B'", "A-thick->B"},
        Case{"A[x]-->B", "A=rectangle'x', B=rectangle'B'", "A-solid->B"},
        Case{"sub-1 --> a-b-c", "sub-1=rectangle'sub-1', a-b-c=rectangle'a-b-c'", "sub-1-solid->a-b-c"},
        Case{"A- --> B", "A-=rectangle'A-', B=rectangle'B'", "A--solid->B"},
        // Labelled arrows with or without blanks around the label.
        Case{"A -.opt-in.-> B", "A=rectangle'A', B=rectangle'B'", "A-dotted->B|opt-in|"},
        Case{"A-.opt-in.->B", "A=rectangle'A', B=rectangle'B'", "A-dotted->B|opt-in|"},
        Case{"A--text-->F", "A=rectangle'A', F=rectangle'F'", "A-solid->F|text|"},
        Case{"A==text==>B", "A=rectangle'A', B=rectangle'B'", "A-thick->B|text|"},
        Case{"A--a-b---B", "A=rectangle'A', B=rectangle'B'", "A-solid-B|a-b|"},
        Case{"A<--both-->B", "A=rectangle'A', B=rectangle'B'", "A<-solid->B|both|"},
        Case{"A[x]--go-->B-.back.->A", "A=rectangle'x', B=rectangle'B'", "A-solid->B|go|, B-dotted->A|back|"},
        Case{"A -. a.b .->B", "A=rectangle'A', B=rectangle'B'", "A-dotted->B|a.b|"},
        // Chains, groups and what is left over.
        Case{"A --> B --> C", "A=rectangle'A', B=rectangle'B', C=rectangle'C'", "A-solid->B, B-solid->C"},
        Case{"A & B --> C & D", "A=rectangle'A', B=rectangle'B', C=rectangle'C', D=rectangle'D'",
             "A-solid->C, A-solid->D, B-solid->C, B-solid->D"},
        Case{"A & --> B", "A=rectangle'A', B=rectangle'B'", "A-solid->B"},
        Case{"A --> B %% why", "A=rectangle'A', B=rectangle'B'", "A-solid->B"},
        // Longer arrows read as their short forms; an invisible link places
        // its nodes and draws nothing.
        Case{"A ----> B", "A=rectangle'A', B=rectangle'B'", "A-solid->B"},
        Case{"A ---- B", "A=rectangle'A', B=rectangle'B'", "A-solid-B"},
        Case{"A -..-> B", "A=rectangle'A', B=rectangle'B'", "A-dotted->B"},
        Case{"A ====> B", "A=rectangle'A', B=rectangle'B'", "A-thick->B"},
        Case{"A -- go ----> B", "A=rectangle'A', B=rectangle'B'", "A-solid->B|go|"},
        Case{"A -. go ..-> B", "A=rectangle'A', B=rectangle'B'", "A-dotted->B|go|"},
        Case{"A ~~~ B --> C", "A=rectangle'A', B=rectangle'B', C=rectangle'C'", "B-solid->C"},
        // Statements a picture shows nothing of: links, texts for screen
        // readers, a direction outside every subgraph (the header's holds).
        Case{"click A callback", "", ""}, Case{"click A href \"https://x.org\" _blank", "", ""},
        Case{"accTitle: Orders", "", ""}, Case{"accDescr: How orders flow", "", ""},
        Case{"accDescr {\nHow orders\nflow\n}\nA", "A=rectangle'A'", ""}, Case{"direction LR", "", ""},
        Case{"end", "", ""}, Case{"click --> B", "click=rectangle'click', B=rectangle'B'", "click-solid->B"},
        // Labels pass through the normaliser.
        Case{"A[\"quoted **bold**\"]", "A=rectangle'quoted <b>bold</b>'", ""},
        Case{"A[x;y] --> B", "A=rectangle'x;y', B=rectangle'B'", "A-solid->B"},
        // A quoted label runs to its closing quote, brackets, bars and
        // arrows inside it and all.
        Case{"A[\"Store [obj_A] shared\"] --> B", "A=rectangle'Store [obj_A] shared', B=rectangle'B'", "A-solid->B"},
        Case{"P[\"Plasma Store<br/>[obj_A][obj_B]<br/>shared\"] --> Q",
             "P=rectangle'Plasma Store\n[obj_A][obj_B]\nshared', Q=rectangle'Q'", "P-solid->Q"},
        Case{"A([\"a]) b\"]) & B{\"Go on? {y}\"} & C((\"x))\"))",
             "A=stadium'a]) b', B=diamond'Go on? {y}', C=circle'x))'", ""},
        Case{"A -->|\"a|b\"| B", "A=rectangle'A', B=rectangle'B'", "A-solid->B|a|b|"},
        Case{"A -- \"x --> y\" --> B", "A=rectangle'A', B=rectangle'B'", "A-solid->B|x --> y|"},
        Case{"A -- \"x --o y\" --> B", "A=rectangle'A', B=rectangle'B'", "A-solid->B|x --o y|"},
        Case{"A -->|a;b| B", "A=rectangle'A', B=rectangle'B'", "A-solid->B|a;b|"},
        Case{"A -->|x\vy| B", "A=rectangle'A', B=rectangle'B'", "A-solid->B|x y|"},
        // A quote not closed before the closer: the label ends at the first
        // closer, as unquoted ones do.
        Case{"A[\"a\"b] --> B", "A=rectangle'\"a\"b', B=rectangle'B'", "A-solid->B"},
        // Unicode ids; ids compare in NFC while labels keep what was written.
        Case{"caf\xC3\xA9 --> cafe\xCC\x81", "caf\xC3\xA9=rectangle'caf\xC3\xA9'", "caf\xC3\xA9-solid->caf\xC3\xA9"},
        Case{"\xE8\x8A\x82\xE7\x82\xB9 --> B",
             "\xE8\x8A\x82\xE7\x82\xB9=rectangle'\xE8\x8A\x82\xE7\x82\xB9', B=rectangle'B'",
             "\xE8\x8A\x82\xE7\x82\xB9-solid->B"}));

// What a statement leaves that cannot be read is left out, the rest of the
// statement with it; everything read before it is drawn.
TEST(FlowchartParser, WhatCannotBeReadIsLeftOut) {
    struct Unread {
        const char* statement;
        const char* nodes;
        const char* edges;
    };
    const Unread cases[] = {
        {"A --> B C", "A=rectangle'A', B=rectangle'B'", "A-solid->B"},
        {"A -->", "A=rectangle'A'", ""},
        {"--> B", "", ""},
        // Cross and circle ends: never a labelled arrow to the node after
        // the next arrow, nor a line to a node "oB".
        {"A --x B", "A=rectangle'A'", ""},
        {"A --x B --> C", "A=rectangle'A'", ""},
        {"P --> Q --o R --> S", "P=rectangle'P', Q=rectangle'Q'", "P-solid->Q"},
        {"A -- no --x B --> C", "A=rectangle'A'", ""},
        {"A--no--xB-->C", "A=rectangle'A'", ""},
        {"A---oB", "A=rectangle'A'", ""},
        {"A x--x B", "A=rectangle'A'", ""},
        {"A <-.-o B ==> C", "A=rectangle'A'", ""},
        {"A ==o B", "A=rectangle'A'", ""},
        {"A -. no .-x B -.-> C", "A=rectangle'A'", ""},
        // An edge's id is passed over and its edge drawn; the option block
        // given to it draws nothing. A node's option block is not read: the
        // node is drawn by its id, and the statement goes on after the block.
        {"B e1@--> C[End]\ne1@{ animate: true }", "B=rectangle'B', C=rectangle'End'", "B-solid->C"},
        {"A e1@==> B e2@-.-> C", "A=rectangle'A', B=rectangle'B', C=rectangle'C'", "A-thick->B, B-dotted->C"},
        {"e1@--> B", "", ""},
        {"A@{ shape: diamond } --> B", "A=rectangle'A', B=rectangle'B'", "A-solid->B"},
        {"X --> A@{ shape: circle } --> B", "X=rectangle'X', A=rectangle'A', B=rectangle'B'", "X-solid->A, A-solid->B"},
        {"A & B@{ shape: circle } --> C", "A=rectangle'A', B=rectangle'B', C=rectangle'C'", "A-solid->C, B-solid->C"},
        {"D@{ shape: rect, label: \"No } way\" } --> E[Yes]", "D=rectangle'D', E=rectangle'Yes'", "D-solid->E"},
        {"D@{ label: \"x\" }\nD[Later]", "D=rectangle'Later'", ""},
        {"e1@{ animate: true }", "e1=rectangle'e1'", ""},
        // A block whose quote never closes: the node, and nothing after it.
        {"A@{ label: \"x } --> B", "A=rectangle'A'", ""},
        // An option block over several lines: none of its lines is a node,
        // and what follows it is read again.
        {"B e1@--> C\ne1@{\n  animate: true\n  curve: linear\n}\nC --> D",
         "B=rectangle'B', C=rectangle'C', D=rectangle'D'", "B-solid->C, C-solid->D"},
        {"N@{ shape: doc,\n  label: \"Run } book\" }\nN --> M", "N=rectangle'N', M=rectangle'M'", "N-solid->M"},
        {"A[\"mail@{x\"] --> B\nC --> D", "A=rectangle'mail@{x', B=rectangle'B', C=rectangle'C', D=rectangle'D'",
         "A-solid->B, C-solid->D"},
        // A keyword statement its own pattern does not read is no node
        // named after the keyword.
        {"classDef a,b fill:red\nclass A, B warn\nstyle A\nlinkStyle 0\ndirection XY", "", ""},
        // A quote never closed: the label ends at the first "]".
        {"A[\"Store [obj_A] shared --> B", "A=rectangle'\"Store [obj_A'", ""},
        {"A ~~~", "A=rectangle'A'", ""},
        // A bracket or class that does not follow its id at once.
        {"A [x]", "A=rectangle'A'", ""},
        {"C :::x", "C=rectangle'C'", ""},
    };
    for (const Unread& c : cases) {
        const types::MermaidGraph graph = flowchart(c.statement);
        EXPECT_EQ(describeNodes(graph), c.nodes) << c.statement;
        EXPECT_EQ(describeEdges(graph), c.edges) << c.statement;
    }
}

TEST(FlowchartParser, ClassShorthandNeedsNoBlank) {
    types::MermaidGraph graph = flowchart("A:::warn --> B[b]:::ok");
    EXPECT_EQ(describeEdges(graph), "A-solid->B");
    EXPECT_EQ(describeStyles(graph), "class A=warn class B=ok");
    EXPECT_EQ(describeNodes(graph), "A=rectangle'A', B=rectangle'b'");
}

TEST(FlowchartParser, StyleStatements) {
    types::MermaidGraph graph = flowchart(
        "classDef warn fill:#f9f,stroke:#333;\n"
        "classDef warn fill:red\n"
        "class A,,B warn\n"
        "style A fill:#fff, color:blue\n"
        "style A fill:#000\n"
        "linkStyle 0,2 stroke:red\n"
        "linkStyle 2 stroke:blue,stroke-width:2px\n"
        "linkStyle default color:gray\n"
        "linkStyle 1,,3 , 1 5, 99999999999999999999 opacity:0.5");
    EXPECT_EQ(describeStyles(graph),
              "classDef warn{fill:red} class A=warn class B=warn style A{color:blue;fill:#000} "
              "linkStyle -1{color:gray} linkStyle 0{stroke:red} linkStyle 1{opacity:0.5} "
              "linkStyle 2{stroke:blue;stroke-width:2px} linkStyle 3{opacity:0.5}");
    EXPECT_EQ(describeNodes(graph), "");
}

TEST(FlowchartParser, StylePropertyText) {
    using M = types::StyleMap;
    EXPECT_EQ(parseStyleProps("no colon here"), M{});
    EXPECT_EQ(parseStyleProps("a:b:c"), (M{{"a", "b:c"}}));
    EXPECT_EQ(parseStyleProps(":x, y:, z : 1 ;  "), (M{{"z", "1"}}));
    EXPECT_EQ(parseStyleProps("fill:rgb(0, 128, 0),stroke:red"), (M{{"fill", "rgb(0, 128, 0)"}, {"stroke", "red"}}));
    EXPECT_EQ(parseStyleProps("a:1,a:2"), (M{{"a", "2"}}));
}

TEST(FlowchartParser, Subgraphs) {
    struct SubCase {
        const char* source;
        const char* subgraphs;
        const char* nodes;
    };
    const SubCase cases[] = {
        {"subgraph My Group\nA\nend", "My_Group'My Group'(A)", "A=rectangle'A'"},
        {"subgraph sub-1\nA\nend", "sub1'sub-1'(A)", "A=rectangle'A'"},
        {"subgraph s1 [Title]\nA\nend", "s1'Title'(A)", "A=rectangle'A'"},
        {"subgraph s1[\"A <br> title\"]\nend", "s1'A \n title'()", ""},
        // Ids made from titles never collide and are never empty.
        {"subgraph Group A\nend\nsubgraph Group A\nend\nsubgraph Group_A_2 [x]\nend\nsubgraph ---\nend",
         "Group_A'Group A'() Group_A_3'Group A'() Group_A_2'x'() subgraph'---'()", ""},
        // An id given twice: the second group gets an id of its own.
        {"subgraph two [T]\nend\nsubgraph two [U]\nB\nend", "two'T'() two_2'U'(B)", "B=rectangle'B'"},
        // A node declared with a group's id keeps it; the group takes another.
        {"subgraph client\nsubgraph ui\nend\nui[I]\nend", "client'client'(ui){ui_2'ui'()}", "ui=rectangle'I'"},
        // Nesting, own directions, membership of the innermost group only.
        {"subgraph outer\nA\nsubgraph inner\ndirection LR\nB --> A\nend\nC\nend",
         "outer'outer'(A,C){inner'inner'LR(B)}", "A=rectangle'A', B=rectangle'B', C=rectangle'C'"},
        // A bare reference inside a subgraph brings in a node that no
        // subgraph holds yet, as a bracket form does (with its label); a node
        // another subgraph holds stays where it was first placed.
        {"A\nsubgraph s\nA --> B\nA[x]\nend", "s's'(A,B)", "A=rectangle'x', B=rectangle'B'"},
        {"A --> B\nsubgraph s\nB\nend", "s's'(B)", "A=rectangle'A', B=rectangle'B'"},
        {"subgraph a\nA\nend\nsubgraph b\nA --> B\nend", "a'a'(A) b'b'(B)", "A=rectangle'A', B=rectangle'B'"},
        {"A\nsubgraph o\nA\nsubgraph i\nA\nB\nend\nend", "o'o'(A){i'i'(B)}", "A=rectangle'A', B=rectangle'B'"},
        {"subgraph s\nX@{ shape: rect }\nend", "s's'(X)", "X=rectangle'X'"},
        // A subgraph id named before its block is no node.
        {"X --> later\nsubgraph later\nY\nend", "later'later'(Y)", "X=rectangle'X', Y=rectangle'Y'"},
        {"subgraph open\nA\n", "", "A=rectangle'A'"},
        {"end\nsubgraph s\nend\nend", "s's'()", ""},
    };
    for (const SubCase& c : cases) {
        types::MermaidGraph graph = flowchart(c.source);
        EXPECT_EQ(describeSubgraphs(graph), c.subgraphs) << c.source;
        EXPECT_EQ(describeNodes(graph), c.nodes) << c.source;
    }
}

TEST(FlowchartParser, SubgraphIdAsEdgeEnd) {
    types::MermaidGraph graph = flowchart("subgraph s1 [One]\nA\nend\nB --> s1");
    EXPECT_EQ(describeEdges(graph), "B-solid->s1");
    EXPECT_EQ(describeNodes(graph), "A=rectangle'A', B=rectangle'B'");
}

// A group left open at the end is dropped with what it holds, its nodes
// staying; an edge naming it, or a group inside it, ends at a node of that
// name instead of at nothing.
TEST(FlowchartParser, EdgesToUnclosedSubgraphsEndAtNodes) {
    struct GroupCase {
        const char* source;
        const char* nodes;
        const char* edges;
    };
    const GroupCase cases[] = {
        {"A-->C\nsubgraph C", "A=rectangle'A', C=rectangle'C'", "A-solid->C"},
        {"subgraph C\nB\nA-->C", "B=rectangle'B', A=rectangle'A', C=rectangle'C'", "A-solid->C"},
        {"A-->C & X\nsubgraph X\nsubgraph C\nB\nend", "A=rectangle'A', B=rectangle'B', C=rectangle'C', X=rectangle'X'",
         "A-solid->C, A-solid->X"},
        // A closed group, even an empty one, stays the edge's end.
        {"A-->C\nsubgraph C\nend", "A=rectangle'A'", "A-solid->C"},
    };
    for (const GroupCase& c : cases) {
        const types::MermaidGraph graph = flowchart(c.source);
        EXPECT_EQ(describeNodes(graph), c.nodes) << c.source;
        EXPECT_EQ(describeEdges(graph), c.edges) << c.source;
    }
    const MermaidGraph state = parseFlowchartOrState("stateDiagram-v2\n[*] --> C\nstate C {\nX --> Y");
    const auto& model = std::get<types::MermaidGraph>(state.payload);
    EXPECT_TRUE(model.subgraphs.empty());
    EXPECT_EQ(describeNodes(model), "_start=state-start'', X=rounded'X', Y=rounded'Y', C=rounded'C'");
}

TEST(FlowchartParser, Headers) {
    struct HeaderCase {
        const char* header;
        std::optional<types::Direction> direction;
    };
    const HeaderCase cases[] = {
        {"graph lr", types::Direction::LR},
        {"flowchart TB", types::Direction::TB},
        {"graph TD", types::Direction::TD},
        {"FLOWCHART bt  ", types::Direction::BT},
        {"graph", std::nullopt},
        {"graph XY", std::nullopt},
        {"flowchart-xyz TD", std::nullopt},
    };
    for (const HeaderCase& c : cases) {
        if (c.direction) {
            MermaidGraph graph = parseFlowchartOrState(c.header);
            EXPECT_EQ(std::get<types::MermaidGraph>(graph.payload).direction, *c.direction) << c.header;
            continue;
        }
        try {
            parseFlowchartOrState(std::string(c.header) + "\nA --> B");
            ADD_FAILURE() << c.header;
        } catch (const ParserEntryError& e) {
            EXPECT_EQ(e.kind(), ParserEntryError::Kind::invalidHeader);
            EXPECT_EQ(e.line(), base::trimWhitespaceAndNewlines(c.header));
        }
    }
}

}  // namespace
}  // namespace dravix::parser
