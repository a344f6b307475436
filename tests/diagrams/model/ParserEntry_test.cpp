#include "diagrams/model/FlowchartParser.h"

#include "ModelDump.h"

#include <gtest/gtest.h>

#include <random>

namespace dravix::parser {
namespace {

using Lines = std::vector<std::string>;

TEST(ParserEntry, CutsStatements) {
    const std::pair<const char*, Lines> cases[] = {
        {"graph TD;A --> B;B --> C", {"graph TD", "A --> B", "B --> C"}},
        // ";" inside brackets and quotes belongs to the label.
        {"A[x;y];B(\"a;b\");C{p;q}", {"A[x;y]", "B(\"a;b\")", "C{p;q}"}},
        {"A[x;y", {"A[x;y"}},
        {"A]x;y", {"A]x", "y"}},
        // So does a flowchart's edge label between bars.
        {"A -->|a;b| B;C", {"A -->|a;b| B", "C"}},
        // Every line break splits, a lone CR included.
        {"graph TD\rA --> B\r\nB --> C\u2028C", {"graph TD", "A --> B", "B --> C", "C"}},
        // A comment is the whole line.
        {"  %% note; A --> B\nA --> B %% tail\n;;\n \t", {"A --> B %% tail"}},
        {"A; %% comment", {"A"}},
    };
    for (const auto& [source, expected] : cases) EXPECT_EQ(statementLines(source), expected) << source;
    // Elsewhere a bar belongs to a relationship and holds nothing.
    EXPECT_EQ(splitStatements("A <|-- B;C <|-- D").size(), 2u);
}

// A vertical tab, form feed or Unicode line break inside quotes or brackets
// is a blank of the label; outside them it still ends the line.
TEST(ParserEntry, LineBreaksInsideLabelsAreBlanks) {
    const std::pair<const char*, Lines> cases[] = {
        {"graph TD\nA[\"a\vb\"] --> B", {"graph TD", "A[\"a b\"] --> B"}},
        {"A[a\fb]-->B\vB --> C", {"A[a b]-->B", "B --> C"}},
        {"A(x\u2028y)\fC{p\u0085q}\u2029D", {"A(x y)", "C{p q}", "D"}},
        {"A -->|a\vb| B\vC", {"A -->|a b| B", "C"}},
        // A quote or bracket left open holds to the end of its line only.
        {"A[\"open\vquote\nB\vC", {"A[\"open quote", "B", "C"}},
        // In a state diagram braces open composites: no label there.
        {"stateDiagram-v2\nstate X {\vA --> B : go\fon\n}",
         {"stateDiagram-v2", "state X {", "A --> B : go", "on", "}"}},
        {"stateDiagram\nstate \"Long\vname\" as L", {"stateDiagram", "state \"Long name\" as L"}},
    };
    for (const auto& [source, expected] : cases) EXPECT_EQ(statementLines(source), expected) << source;

    // The edge is kept, and the label reads with a blank.
    MermaidGraph graph = parseFlowchartOrState("flowchart LR\nA[\"a\vb\"] --> B\fB --> C");
    auto& model = std::get<types::MermaidGraph>(graph.payload);
    EXPECT_EQ(testing::describeNodes(model), "A=rectangle'a b', B=rectangle'B', C=rectangle'C'");
    EXPECT_EQ(testing::describeEdges(model), "A-solid->B, B-solid->C");
}

TEST(ParserEntry, EmptyDiagram) {
    for (const char* source : {"", "  \n\t\n", "%% only a comment\n%%another", ";;;"}) {
        try {
            parseFlowchartOrState(source);
            ADD_FAILURE() << source;
        } catch (const ParserEntryError& e) {
            EXPECT_EQ(e.kind(), ParserEntryError::Kind::emptyDiagram);
            EXPECT_STREQ(e.what(), "The diagram has no statements.");
        }
    }
}

TEST(ParserEntry, ErrorTexts) {
    try {
        parseFlowchartOrState("graph XY\nA");
        ADD_FAILURE();
    } catch (const ParseError& e) {
        EXPECT_STREQ(e.what(),
                     "Invalid flowchart header. Expected 'graph' or 'flowchart' and a direction, found 'graph XY'.");
    }
    EXPECT_THROW(parseFlowchart({}), ParserEntryError);
}

TEST(ParserEntry, CarriageReturnLinesParse) {
    MermaidGraph graph = parseFlowchartOrState("graph LR\rA --> B\rB --> C\r");
    auto& model = std::get<types::MermaidGraph>(graph.payload);
    EXPECT_EQ(model.direction, types::Direction::LR);
    EXPECT_EQ(testing::describeEdges(model), "A-solid->B, B-solid->C");
}

TEST(ParserEntry, MatchGroupsRule) {
    auto groups = matchGroups("(a)(x)?(b)", "zzab");
    ASSERT_TRUE(groups);
    EXPECT_EQ(*groups, (Lines{"ab", "a", "", "b"}));
    EXPECT_FALSE(matchGroups("(a", "a"));
    EXPECT_FALSE(matchGroups("^b", "ab"));
    EXPECT_TRUE(matchGroups("^GRAPH", "graph", true));
}

// Random and cut-off sources must parse or fail with a parse error, never
// crash or hang.
TEST(ParserEntry, SurvivesRandomAndTruncatedSources) {
    const std::vector<std::string> samples = {
        "graph TD\nA[Start] --> B{Is it?}\nB -->|Yes| C((OK))\nB -- No --> D>Stop]\nsubgraph s1 [One]\n"
        "direction LR\nC & D -.-> E[(db)]\nend\nclassDef warn fill:#f9f;\nclass C warn\nstyle D fill:red\n"
        "linkStyle 0,1 stroke:blue\nE:::warn ==> F{{hex}}",
        "stateDiagram-v2\n[*] --> Still\nstate \"Moving fast\" as Moving\nStill --> Moving : push\n"
        "state Composite {\ndirection LR\n[*] --> Inner\nInner --> [*]\n}\nMoving --> [*]",
    };
    const std::string alphabet = "AB-->|[](){}<>=.&:;\"*~\\/%\n subgraphendstate ";
    std::mt19937 rng(20240611);
    for (int round = 0; round < 400; ++round) {
        const std::string& sample = samples[static_cast<std::size_t>(round) % samples.size()];
        std::string source = sample.substr(0, rng() % (sample.size() + 1));
        if (round % 2 == 1) {
            for (int k = 0; k < 12; ++k) {
                std::size_t at = source.empty() ? 0 : rng() % source.size();
                source.insert(at, 1, alphabet[rng() % alphabet.size()]);
            }
        }
        if (round % 7 == 0) source += "\xF0\x9F\x98\x80\xCC\x81\xFF";  // emoji, stray mark, invalid byte
        try {
            MermaidGraph graph = parseFlowchartOrState(source);
            EXPECT_TRUE(graph.hasPayload());
        } catch (const ParseError&) {
        }
    }
}

}  // namespace
}  // namespace dravix::parser
