/*
 * Runs whole sources through `MermaidParser::parse` and checks which kind of diagram comes back
 * and what its payload holds. The result pairs a type tag with a variant payload: tests read it
 * with `std::get`, which throws when another alternative is held, or with `typedPayload()`, which
 * yields a value only when tag and payload agree. The text steps, `decodeEntities` and
 * `prepareLines`, are tested both alone and by their effect on parsed labels and messages. The
 * last tests look for stability instead of exact models, with damaged sources and with parsing on
 * several threads.
 */
#include "diagrams/model/MermaidParser.h"
#include "diagrams/model/ClassParser.h"
#include "diagrams/model/ErParser.h"
#include "diagrams/model/FlowchartParser.h"
#include "diagrams/model/SequenceParser.h"
#include "diagrams/model/XYChartParser.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

namespace dravix {
namespace {

using Lines = std::vector<std::string>;

// The sources vary what may surround a header: blanks at either side, another letter case, a
// comment and an empty line before it, and a semicolon instead of a line break after it. Both the
// tag and the kind derived from the typed payload must match, so a right tag on a wrong model
// fails too.
TEST(MermaidParser, RoutesByHeader) {
    const std::pair<const char*, DiagramType> cases[] = {
        {"  sequenceDiagram  \nA->>B: hi", DiagramType::sequenceDiagram},
        {"SEQUENCEDIAGRAM\nA->>B: hi", DiagramType::sequenceDiagram},
        {"%% a comment\n\nclassDiagram\nA --> B", DiagramType::classDiagram},
        {"erDiagram\nA ||--o{ B : has", DiagramType::erDiagram},
        {"xychart-beta\nbar [1,2]", DiagramType::xyChart},
        {"stateDiagram-v2\n[*] --> A", DiagramType::stateDiagram},
        {"graph TD\nA --> B", DiagramType::flowchart},
        {"flowchart LR;A-->B", DiagramType::flowchart},
    };
    for (auto [source, type] : cases) {
        MermaidGraph graph = MermaidParser::parse(source);
        EXPECT_EQ(graph.type, type) << source;
        auto typed = graph.typedPayload();
        // Stops this test before an empty result is dereferenced below.
        ASSERT_TRUE(typed) << source;
        EXPECT_EQ(kindOf(*typed), type) << source;
    }
}

TEST(MermaidParser, DecodesEntities) {
    const std::pair<const char*, const char*> cases[] = {
        {"&lt;&gt;&amp;&quot;&apos;&#39;&#x27;&#X27;", "<>&\"''''"},
        // Decoded once: a doubly encoded reference keeps one level.
        {"&amp;lt; &amp;amp; &amp;apos;", "&lt; &amp; &apos;"},
        {"&copy; &lt &LT; & ;&amp", "&copy; &lt &LT; & ;&amp"},
        {"", ""},
    };
    for (const auto& [text, decoded] : cases) EXPECT_EQ(MermaidParser::decodeEntities(text), decoded) << text;
    // Shows that `parse` decodes once over the whole path: `&amp;lt;` must end as `&lt;` in the
    // label, while a second pass would turn it into `<`. The semicolons closing the references
    // must not end the statement either.
    MermaidGraph graph = MermaidParser::parse("sequenceDiagram\nA->>B: a &amp;lt; b &lt;&gt;&quot;&#39; &apos;");
    EXPECT_EQ(std::get<SequenceDiagram>(graph.payload).messages.at(0).label, "a &lt; b <>\"' '");
}

TEST(MermaidParser, PreparesLines) {
    // CR LF counts as one break, and CR alone and U+2029 break lines as well. The pieces are
    // trimmed, then the comment and the pieces left empty are dropped, which leaves three lines.
    EXPECT_EQ(MermaidParser::prepareLines("a\r\n  b \r%% c\n\u2029d\n\t"), (Lines{"a", "b", "d"}));
    // Lines ending in CR alone reach the sequence parser as separate lines.
    MermaidGraph graph = MermaidParser::parse("sequenceDiagram\rA->>B: one\rB->>A: two\r");
    EXPECT_EQ(std::get<SequenceDiagram>(graph.payload).messages.size(), 2u);
}

// Inside quotes and brackets a vertical tab or form feed is a blank of the
// label in every kind the dispatcher prepares; outside it ends the line.
TEST(MermaidParser, LineBreaksInsideLabelsAreBlanks) {
    // The vertical tab sits inside quotes and U+2028 inside parentheses, so both become blanks;
    // the form feed stands outside and splits the text in two.
    EXPECT_EQ(MermaidParser::prepareLines("A->>B: say \"hi\vthere\"\fB->>A: (a\u2028b)"),
              (Lines{"A->>B: say \"hi there\"", "B->>A: (a b)"}));

    // The diagram is taken by value because the parsed graph is a temporary: a reference into its
    // payload would dangle after this statement.
    const ErDiagram er = std::get<ErDiagram>(
        MermaidParser::parse("erDiagram\nCUSTOMER ||--o{ ORDER : \"places\vand\fpays\"\vORDER ||--|{ LINE : has")
            .payload);
    ASSERT_EQ(er.relationships.size(), 2u);
    EXPECT_EQ(er.relationships[0].label, "places and pays");
    // The vertical tab after the closing quote ended the first relationship, so ORDER starts a
    // second one.
    EXPECT_EQ(er.relationships[1].entity1, "ORDER");

    const SequenceDiagram sequence = std::get<SequenceDiagram>(
        MermaidParser::parse("sequenceDiagram\nA->>B: save(draft,\vfinal)\nNote over A: [x\fy]").payload);
    ASSERT_EQ(sequence.messages.size(), 1u);
    EXPECT_EQ(sequence.messages[0].label, "save(draft, final)");
    ASSERT_EQ(sequence.notes.size(), 1u);
    EXPECT_EQ(sequence.notes[0].text, "[x y]");

    const auto classes = [](const char* source) {
        return std::get<ClassDiagram>(MermaidParser::parse(source).payload);
    };
    const ClassDiagram blank = classes("classDiagram\nclass Shape {\n+area(int scale) double\n}\nShape <|-- Square");
    // Guards the comparison below: two diagrams that had both lost the method would still be
    // equal.
    ASSERT_EQ(blank.classes.at(0).methods.size(), 1u);
    EXPECT_EQ(classes("classDiagram\nclass Shape {\n+area(int\vscale) double\n}\fShape <|-- Square"), blank);
}

TEST(MermaidParser, ErrorsPassThrough) {
    struct Case {
        const char* source;
        const char* message;
    };
    const Case cases[] = {
        {"", "The diagram has no statements."},
        {"%% only\n  \n", "The diagram has no statements."},
        {"sequenceDiagram autonumber\nA->>B: x",
         "Invalid sequence diagram header. Expected 'sequenceDiagram', found 'sequenceDiagram autonumber'."},
        {"classDiagram-v2\nA --> B", "Invalid class diagram header. Expected 'classDiagram', found 'classDiagram-v2'."},
        {"erDiagrams\nA ||--o{ B : x", "Invalid ER diagram header. Expected 'erDiagram', found 'erDiagrams'."},
        {"graph XY\nA --> B",
         "Invalid flowchart header. Expected 'graph' or 'flowchart' and a direction, found 'graph XY'."},
        // Kinds this module does not draw are named.
        {"pie title Pets\n\"Dogs\" : 386",
         "'pie' diagrams are not drawn: the kinds drawn are flowcharts, state, "
         "sequence, class and ER diagrams and XY charts."},
        {"  gantt\n  title A plan",
         "'gantt' diagrams are not drawn: the kinds drawn are flowcharts, state, "
         "sequence, class and ER diagrams and XY charts."},
        {"gitGraph:\ncommit",
         "'gitGraph' diagrams are not drawn: the kinds drawn are flowcharts, state, sequence, "
         "class and ER diagrams and XY charts."},
        {"sankey-beta\na,b,1",
         "'sankey-beta' diagrams are not drawn: the kinds drawn are flowcharts, state, "
         "sequence, class and ER diagrams and XY charts."},
        // A first line that names no kind is not told it is a bad
        // flowchart header; one that sets out to be one is.
        {"A --> B",
         "The first line, 'A --> B', names no kind of diagram. A diagram begins with its kind, such as "
         "'flowchart TD', 'sequenceDiagram' or 'erDiagram'."},
        {"flowchart-xyz TD\nA --> B",
         "Invalid flowchart header. Expected 'graph' or 'flowchart' and a direction, found 'flowchart-xyz TD'."},
    };
    for (const Case& c : cases) {
        try {
            // A call that returns reaches `ADD_FAILURE`, so a source accepted by mistake is
            // reported instead of passing silently.
            MermaidParser::parse(c.source);
            ADD_FAILURE() << c.source;
        } catch (const ParseError& e) {
            EXPECT_STREQ(e.what(), c.message) << c.source;
        }
    }
    try {
        // Calls the flowchart entry directly, where the error carries a kind and the offending
        // line instead of the finished message. The line keeps the letter case of the source.
        parser::parseFlowchartOrState("Pie");
        ADD_FAILURE();
    } catch (const parser::ParserEntryError& e) {
        EXPECT_EQ(e.kind(), parser::ParserEntryError::Kind::unsupportedDiagram);
        EXPECT_EQ(e.line(), "Pie");
    }
}

TEST(MermaidParser, TypedPayload) {
    // State diagrams and flowcharts share one payload type, so only the tag can tell them apart:
    // the same empty graph gives index 1 here and index 0 below.
    MermaidGraph state{DiagramType::stateDiagram, types::MermaidGraph{}};
    ASSERT_TRUE(state.typedPayload());
    EXPECT_EQ(state.typedPayload()->index(), 1u);
    MermaidGraph flow{DiagramType::flowchart, types::MermaidGraph{}};
    EXPECT_EQ(flow.typedPayload()->index(), 0u);
    // A payload that does not fit the tag gives an empty result, not an exception.
    EXPECT_FALSE((MermaidGraph{DiagramType::sequenceDiagram, ClassDiagram{}}).typedPayload());
    EXPECT_FALSE((MermaidGraph{DiagramType::sequenceDiagram, {}}).typedPayload());
    auto xy = (MermaidGraph{DiagramType::xyChart, XYChart{}}).typedPayload();
    ASSERT_TRUE(xy);
    EXPECT_TRUE(std::holds_alternative<XYChart>(*xy));
}

// Random and cut-off sources of every kind: each parser returns a model or
// throws a ParseError, and never crashes or hangs.
TEST(MermaidParser, SurvivesRandomAndTruncatedSources) {
    const std::vector<std::string> samples = {
        "sequenceDiagram\nparticipant A as Alice\nactor B\nloop Every day\nA->>+B: hi<br/>there\nalt ok\n"
        "B-->>-A: fine\nelse bad\nB--xA: no\nend\nend\nNote over A,B: a note\nA-)B: async",
        "classDiagram\nnamespace N {\nclass Animal~T~ {\n<<interface>>\n+int age\n+mate()$ bool\n}\n}\n"
        "Animal <|-- Dog\nCustomer \"1\" --> \"*\" Ticket : buys\nDog : +bark() void",
        "erDiagram\nCUSTOMER ||--o{ ORDER : places\nCUSTOMER {\nstring name PK \"the name\"\nint id PK, FK\n}\n"
        "ORDER }|..|{ ITEM : \"contains\"",
        "xychart-beta horizontal\ntitle \"Sales\"\nx-axis \"Month\" [jan, feb, mar]\ny-axis \"Revenue\" 0 --> 100\n"
        "bar [10, 20, 30]\nline [5, 15, 25]",
        "graph LR\nA[Start] -->|go| B{x}\nsubgraph S [Sub]\nB & C -.-> D\nend",
        "stateDiagram-v2\n[*] --> A\nstate C {\nA --> [*]\n}",
    };
    const std::string alphabet = "AB-->|[](){}<>=.&:;\"*~\\/%o\n +x)$#,";
    // The fixed seed makes each run produce the same sources, so a failing round can be repeated.
    std::mt19937 rng(987654);
    for (int round = 0; round < 600; ++round) {
        const std::string& sample = samples[static_cast<std::size_t>(round) % samples.size()];
        // The added one lets the cut fall anywhere from an empty source to the full sample.
        std::string source = sample.substr(0, rng() % (sample.size() + 1));
        if (round % 3 != 0) {
            for (int k = 0; k < 10; ++k) {
                // An empty source must insert at 0, since a remainder by zero is undefined.
                std::size_t at = source.empty() ? 0 : rng() % source.size();
                source.insert(at, 1, alphabet[rng() % alphabet.size()]);
            }
        }
        // Adds a combining mark, a byte that UTF-8 never uses, a four-byte character and a doubly
        // encoded reference. As 5 and 6 share no factor, each of the six samples gets this tail in
        // 20 of its 100 rounds.
        if (round % 5 == 0) source += "\xCC\x81\xFF\xF0\x9F\x98\x80 &amp;lt;";
        try {
            MermaidGraph graph = MermaidParser::parse(source);
            EXPECT_TRUE(graph.typedPayload());
        } catch (const ParseError&) {
        }
        // The direct entries take line lists of their own.
        Lines lines = MermaidParser::prepareLines(source);
        // The same lines go to parsers of other kinds too, so these also meet foreign headers and
        // empty lists.
        try {
            sequence::parser::parseSequenceDiagram(lines);
        } catch (const ParseError&) {
        }
        try {
            class_::parser::parseClassDiagram(lines);
        } catch (const ParseError&) {
        }
        try {
            er::parser::parseErDiagram(lines);
        } catch (const ParseError&) {
        }
        // Stands outside any `try`: an exception here fails the test.
        parseXYChart(lines);
    }
}

}  // namespace
}  // namespace dravix

namespace dravix {
namespace {

// Parsers share only patterns compiled once; threads parsing at once get the
// same models as one thread alone.
TEST(MermaidParser, ParsesOnSeveralThreadsAtOnce) {
    const std::vector<std::string> sources = {
        "graph TD\nA[caf\xC3\xA9] --> B{x}\nsubgraph S\nB --> C\nend",
        "stateDiagram-v2\n[*] --> A\nA --> [*]",
        "sequenceDiagram\nA->>B: hi",
        "classDiagram\nA <|-- B",
        "erDiagram\nA ||--o{ B : x",
        "xychart-beta\nbar [1, 2]",
    };
    // Reduces each model to a short text: the payload's variant index and, for graphs, node and
    // edge counts. The first source has nodes A, B and C and two edges, so `3/2` follows its
    // index.
    auto describe = [&] {
        std::string out;
        for (const std::string& source : sources) {
            MermaidGraph graph = MermaidParser::parse(source);
            out += std::to_string(graph.payload.index()) + ":";
            if (auto* flow = std::get_if<types::MermaidGraph>(&graph.payload)) {
                out += std::to_string(flow->nodesInOrder.size()) + "/" + std::to_string(flow->edges.size());
            }
            out += ";";
        }
        return out;
    };
    const std::string expected = describe();
    // Sized before the threads start, so each one writes its own element without a lock and the
    // vector never reallocates under them.
    std::vector<std::string> results(4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < results.size(); ++t) {
        // `t` is copied because the loop goes on changing it; the other captures are references to
        // locals that outlive the joins.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) results[t] = describe();
        });
    }
    // Joining comes before the results are read, which makes the threads' writes visible here;
    // destroying a thread still joinable would terminate the program.
    for (std::thread& thread : threads) thread.join();
    for (const std::string& result : results) EXPECT_EQ(result, expected);
}

}  // namespace
}  // namespace dravix
