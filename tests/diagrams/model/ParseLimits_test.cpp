// The bounds on a diagram are met while its source is read, before what they
// count is built: every road (image, SVG, text art) refuses the same sources
// with the same bound, and a source at a bound is still drawn.
#include "diagrams/api/MermaidImageRenderer.h"
#include "diagrams/api/SvgEntry.h"
#include "diagrams/model/DiagramLimits.h"
#include "diagrams/model/MermaidParser.h"
#include "diagrams/textart/Index.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace dravix {
namespace {

using Limit = LimitError::Limit;

std::string numbered(const char* prefix, int i) {
    return prefix + std::to_string(i);
}

// Writes the "&" form that lets one statement join every node on its left to every node on its
// right: group("a", 3) gives "a0 & a1 & a2". Two groups around an arrow stand for the product of
// their counts. A count of zero gives an empty string.
std::string group(const char* prefix, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += (i ? " & " : "") + numbered(prefix, i);
    return out;
}

// The roads a source can take, each to its end.
const std::vector<std::pair<const char*, std::function<void(const std::string&)>>>& roads() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for every caller.
    static const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> all{
        {"parse", [](const std::string& s) { MermaidParser::parse(s); }},
        {"image",
         [](const std::string& s) {
             MermaidImageRenderer(DiagramTheme::zincLight(), documentLayoutConfig).prepare(s);
         }},
        {"svg", [](const std::string& s) { index::renderDiagramSvg(s, {}); }},
        {"text art", [](const std::string& s) { ascii::index::renderMermaidASCII(s); }},
    };
    return all;
}

// Runs the source down every road and expects a LimitError with the given limit. A road that
// returns normally is reported by name and the loop goes on, so one run shows every road that
// disagrees. An exception of another type is not caught here and fails the test.
void expectRefusedEverywhere(const std::string& source, Limit limit, const char* what) {
    for (const auto& [road, run] : roads()) {
        try {
            run(source);
            ADD_FAILURE() << what << " drawn on the " << road << " road";
        } catch (const LimitError& error) {
            EXPECT_EQ(error.limit(), limit) << what << " on the " << road << " road: " << error.what();
        }
    }
}

TEST(ParseLimits, RefusedWhileReading) {
    struct Case {
        const char* what;
        // A function rather than a string, so each large source is built only when its case runs
        // and is freed before the next one.
        std::function<std::string()> source;
        Limit limit;
    };
    const Case cases[] = {
        // 45 x 45 edges from 90 nodes: counted before one edge is made.
        {"groups joined",
         [] {
             // 45 x 45 is 2025, just over the bound of 2000 edges. The names stand without blanks
             // around "&", so the tight form is covered as well.
             return "flowchart TD\na0&a1&a2&a3&a4&a5&a6&a7&a8&a9&a10&a11&a12&a13&a14&a15&a16&a17&a18&a19&a20&a21&a22&"
                    "a23&a24&a25&a26&a27&a28&a29&a30&a31&a32&a33&a34&a35&a36&a37&a38&a39&a40&a41&a42&a43&a44-->b0&b1&"
                    "b2&b3&b4&b5&b6&b7&b8&b9&b10&b11&b12&b13&b14&b15&b16&b17&b18&b19&b20&b21&b22&b23&b24&b25&b26&b27&"
                    "b28&b29&b30&b31&b32&b33&b34&b35&b36&b37&b38&b39&b40&b41&b42&b43&b44";
         },
         Limit::edgeCount},
        // Groups far beyond every bound: their product would not fit in a
        // machine word.
        {"huge groups",
         [] { return "flowchart TD\n" + group("a", 900) + " --> " + group("b", 100) + " --> " + group("a", 900); },
         Limit::edgeCount},
        {"one node joined to a long group",
         [] {
             // B and 2001 mentions of C make 2002 edges between only three nodes: a target named
             // again counts again.
             std::string s = "flowchart TD\nA --> B";
             for (int i = 0; i < 2001; ++i) s += " & C";
             return s;
         },
         Limit::edgeCount},
        {"a source over a megabyte",
         [] { return "flowchart TD\nA --> B\n%%" + std::string(limits::kMaxSourceBytes, 'x'); }, Limit::sourceSize},
        {"subgraphs of one name",
         [] {
             // The loop runs to the bound inclusive, which is one opening too many. All share one
             // name and none is closed, so it is openings that count, not distinct or finished
             // subgraphs.
             std::string s = "flowchart TD\n";
             for (int i = 0; i <= limits::kMaxNodes; ++i) s += "subgraph s\n";
             return s;
         },
         Limit::nodeCount},
        {"composite states",
         [] {
             // Each composite is closed at once, so the total counts and not the depth of nesting.
             std::string s = "stateDiagram-v2\n";
             for (int i = 0; i <= limits::kMaxNodes; ++i) s += "state X" + std::to_string(i) + " {\n}\n";
             return s;
         },
         Limit::nodeCount},
        {"transitions",
         [] {
             // The same transition is repeated; repeats are not merged before they are counted.
             std::string s = "stateDiagram-v2\n";
             for (int i = 0; i <= limits::kMaxEdges; ++i) s += "a --> b\n";
             return s;
         },
         Limit::edgeCount},
        {"participants of one note",
         [] {
             // p0 is written before the loop, so i from 1 to the bound makes one participant too
             // many, all on a single line.
             std::string s = "sequenceDiagram\nNote over p0";
             for (int i = 1; i <= limits::kMaxNodes; ++i) s += "," + numbered("p", i);
             return s + ": x";
         },
         Limit::nodeCount},
        {"messages and blocks",
         [] {
             std::string s = "sequenceDiagram\n";
             // Even turns open a loop and odd turns send a message. With a bound of 2000 that is
             // 1001 loops and 1000 messages: neither passes it alone, and only a count shared by
             // both reaches 2001.
             for (int i = 0; i <= limits::kMaxEdges; ++i) s += i % 2 ? "A->>B: x\n" : "loop\n";
             return s;
         },
         Limit::edgeCount},
        {"class members",
         [] {
             std::string s = "classDiagram\nclass A {\n";
             // Every member is the same line, so the bound is on members read and not on distinct
             // names.
             for (int i = 0; i <= limits::kMaxMembers; ++i) s += "+int f\n";
             return s + "}";
         },
         Limit::memberCount},
        {"relationships",
         [] {
             std::string s = "classDiagram\n";
             for (int i = 0; i <= limits::kMaxEdges; ++i) s += "A <|-- B\n";
             return s;
         },
         Limit::edgeCount},
        {"entity attributes",
         [] {
             // Attributes of an entity are held to the same bound as members of a class.
             std::string s = "erDiagram\nA {\n";
             for (int i = 0; i <= limits::kMaxMembers; ++i) s += "int f\n";
             return s + "}";
         },
         Limit::memberCount},
        {"chart values over several series",
         [] {
             std::string s = "xychart-beta\n";
             for (int k = 0; k < 3; ++k) {
                 // Each series has one value plus a third of the bound, rounded down, so none
                 // passes it alone. For a bound n the three together hold at least n + 1 values,
                 // which only a count across series can refuse.
                 s += "bar [1";
                 for (int i = 0; i < limits::kMaxChartValues / 3; ++i) s += ",1";
                 s += "]\n";
             }
             return s;
         },
         Limit::chartValues},
    };
    for (const Case& c : cases) expectRefusedEverywhere(c.source(), c.limit, c.what);
}

TEST(ParseLimits, SourcesAtTheBoundsAreDrawn) {
    // 40 x 50 edges: exactly the bound.
    const std::string product = "flowchart LR\n" + group("a", 40) + " --> " + group("b", 50);
    const auto graph = std::get<types::MermaidGraph>(MermaidParser::parse(product).payload);
    // Ties the literal 40 x 50 to the constant: if the bound moves, this line fails and shows that
    // the group sizes must move with it.
    EXPECT_EQ(static_cast<std::int64_t>(graph.edges.size()), limits::kMaxEdges);
    EXPECT_NO_THROW(index::renderDiagramSvg(product, {}));

    // A source of exactly a megabyte is read (a comment fills it).
    std::string full = "flowchart TD\nA --> B\n%%";
    // The fill is the bound less what is already written, so the header and the edge stay in front
    // of it and every road still has something to draw.
    full += std::string(static_cast<std::size_t>(limits::kMaxSourceBytes) - full.size(), 'x');
    // Checks the length before the roads run; a source shorter than the bound would pass below
    // without testing it.
    ASSERT_EQ(static_cast<std::int64_t>(full.size()), limits::kMaxSourceBytes);
    for (const auto& [road, run] : roads()) EXPECT_NO_THROW(run(full)) << road;
}

// Class and ER boxes that alone make a drawing larger than the text-art
// bound are refused before their relationships are routed over them.
TEST(ParseLimits, TextArtBoxesAreMeasuredBeforeRouting) {
    for (const char* header : {"classDiagram\n", "erDiagram\n"}) {
        std::string s = header;
        const bool er = std::string_view(header) == "erDiagram\n";
        // Each turn names two new boxes, giving 600 boxes with names of over 300 characters but
        // only 300 relationships. The drawing's size is thus what must be refused, not a count of
        // nodes or edges.
        for (int i = 0; i < 300; ++i) {
            const std::string name = numbered("Box", i) + std::string(300, 'x');
            const std::string other = numbered("Other", i) + std::string(300, 'x');
            s += er ? name + " ||--o{ " + other + " : has\n" : name + " <|-- " + other + "\n";
        }
        try {
            // Only the text-art road is run, as the expected limit is on the cells of its output.
            ascii::index::renderMermaidASCII(s);
            ADD_FAILURE() << header;
        } catch (const LimitError& error) {
            EXPECT_EQ(error.limit(), Limit::outputCells) << header;
        }
    }
}

}  // namespace
}  // namespace dravix
