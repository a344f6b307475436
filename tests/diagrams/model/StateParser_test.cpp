#include "diagrams/model/FlowchartParser.h"

#include "ModelDump.h"

#include <gtest/gtest.h>

namespace dravix::parser {
namespace {

using testing::describeEdges;
using testing::describeNodes;
using testing::describeStyles;
using testing::describeSubgraphs;

types::MermaidGraph stateDiagram(const std::string& body) {
    MermaidGraph graph = parseFlowchartOrState("stateDiagram-v2\n" + body);
    EXPECT_EQ(graph.type, DiagramType::stateDiagram);
    return std::get<types::MermaidGraph>(graph.payload);
}

struct Case {
    const char* source;
    const char* nodes;
    const char* edges;
    const char* subgraphs;
};

class StateStatements : public ::testing::TestWithParam<Case> {};

TEST_P(StateStatements, ParsesStatement) {
    const Case& c = GetParam();
    types::MermaidGraph graph = stateDiagram(c.source);
    EXPECT_EQ(describeNodes(graph), c.nodes) << c.source;
    EXPECT_EQ(describeEdges(graph), c.edges) << c.source;
    EXPECT_EQ(describeSubgraphs(graph), c.subgraphs) << c.source;
}

INSTANTIATE_TEST_SUITE_P(
    Statements, StateStatements,
    ::testing::Values(Case{"[*] --> A\nA --> [*]", "_start=state-start'', A=rounded'A', _end=state-end''",
                           "_start-solid->A, A-solid->_end", ""},
                      // Every "[*]" is a new pseudo-state, counted over the whole diagram.
                      Case{"[*] --> A\nA --> [*]\nstate C {\n[*] --> B\nB --> [*]\n}\nB --> [*]",
                           "_start=state-start'', A=rounded'A', _end=state-end'', _start2=state-start'', B=rounded'B', "
                           "_end2=state-end'', _end3=state-end''",
                           "_start-solid->A, A-solid->_end, _start2-solid->B, B-solid->_end2, B-solid->_end3",
                           "C'C'(_start2,B,_end2)"},
                      Case{"A-->B", "A=rounded'A', B=rounded'B'", "A-solid->B", ""},
                      Case{"A --> B : go<br>now", "A=rounded'A', B=rounded'B'", "A-solid->B|go\nnow|", ""},
                      Case{"A --> B :", "", "", ""},
                      // A description names a state only when it is first mentioned.
                      Case{"A : Waiting\nA --> B", "A=rounded'Waiting', B=rounded'B'", "A-solid->B", ""},
                      Case{"[*] --> A\nA : Waiting", "_start=state-start'', A=rounded'A'", "_start-solid->A", ""},
                      Case{"state \"Long name\" as L\nL --> M", "L=rounded'Long name', M=rounded'M'", "L-solid->M", ""},
                      Case{"caf\xC3\xA9 --> cafe\xCC\x81 : loop", "caf\xC3\xA9=rounded'caf\xC3\xA9'",
                           "caf\xC3\xA9-solid->caf\xC3\xA9|loop|", ""},
                      Case{"a-b --> c", "a-b=rounded'a-b', c=rounded'c'", "a-b-solid->c", ""},
                      // A composite id with a hyphen is no statement; its "}" closes the outer one.
                      Case{"state Outer {\nstate in-ner {\nX\n}\nY : y\n}", "Y=rounded'y'", "", "Outer'Outer'()"},
                      Case{"state Outer {\nstate Inner {\nX : inner\n}\n}", "X=rounded'inner'", "",
                           "Outer'Outer'(){Inner'Inner'(X)}"},
                      Case{"state \"Busy time\" as Busy {\nWork\n}", "", "", "Busy'Busy time'()"},
                      // An existing state named again inside a composite joins it too.
                      Case{"A --> B\nstate C {\nA --> D\n}", "A=rounded'A', B=rounded'B', D=rounded'D'",
                           "A-solid->B, A-solid->D", "C'C'(A,D)"},
                      // A state opened as a composite stops being a node everywhere.
                      Case{"state P {\nS --> T\n}\nstate Q {\nS --> U\nstate S {\nV\n}\n}",
                           "T=rounded'T', U=rounded'U'", "S-solid->T, S-solid->U", "P'P'(T) Q'Q'(U){S'S'()}"},
                      // After the composite opened, transitions make no node of it, but a
                      // description declares one again: the state keeps the id and the
                      // composite takes one of its own.
                      Case{"state S {\n}\nS --> A\nS : again", "A=rounded'A', S=rounded'again'", "S-solid->A",
                           "S_2'S'()"},
                      Case{"direction LR\nstate C {\ndirection bt\nX : x\n}", "X=rounded'x'", "", "C'C'BT(X)"},
                      // Ignored: chains, bare names, notes, stray braces, unclosed composites.
                      Case{"A --> B --> C\nA\nnote right of A : hi\n}", "", "", ""},
                      Case{"state Open {\nA : a", "A=rounded'a'", "", ""},
                      // What is not drawn makes no state, transition or label: the
                      // lines of a note over several lines, texts for screen readers,
                      // a class given to a state.
                      Case{"state S {\nnote right of A\nRetry: after 5 s\nA --> B\n}\nend note\nA --> C\n}",
                           "A=rounded'A', C=rounded'C'", "A-solid->C", "S'S'(A,C)"},
                      Case{"note right of A\nB : b", "B=rounded'b'", "", ""},
                      Case{"accTitle: Orders\naccDescr {\nWhy: x\n}\naccDescr: y\nA --> B",
                           "A=rounded'A', B=rounded'B'", "A-solid->B", ""},
                      Case{"[*] --> A:::warn\nA:::warn --> B : go\nA:::warn",
                           "_start=state-start'', A=rounded'A', B=rounded'B'", "_start-solid->A, A-solid->B|go|", ""}));

TEST(StateParser, DiagramDirectionAndLinkStyle) {
    types::MermaidGraph graph = stateDiagram("direction LR\nA --> B\nlinkStyle 0 stroke:red");
    EXPECT_EQ(graph.direction, types::Direction::LR);
    EXPECT_EQ(describeStyles(graph), "linkStyle 0{stroke:red}");
    EXPECT_EQ(stateDiagram("").direction, types::Direction::TD);
}

TEST(StateParser, HeaderVariants) {
    EXPECT_EQ(parseFlowchartOrState("STATEDIAGRAM-V2\nA --> B").type, DiagramType::stateDiagram);
    EXPECT_EQ(parseFlowchartOrState("stateDiagram").type, DiagramType::stateDiagram);
    try {
        parseFlowchartOrState("stateDiagram-v3\nA --> B");
        ADD_FAILURE();
    } catch (const ParserEntryError& e) {
        EXPECT_EQ(e.kind(), ParserEntryError::Kind::invalidHeader);
        EXPECT_EQ(e.line(), "stateDiagram-v3");
    }
}

}  // namespace
}  // namespace dravix::parser
