/*
 * Takes Mermaid source through kind detection, parsing, layout, drawing and colouring, and checks
 * the resulting text. Some output is compared with files on disk, while options and directions are
 * largely checked by comparing one rendering with another. The adapter tests stop between stages:
 * buildFlowGraph turns the parsed model into a layout graph, grid::createMapping places it, and
 * makeDrawGraph then copies the placed result for drawing. Seeded random flowcharts check that
 * rendering repeats exactly, also when several threads render at once.
 */
#include "diagrams/textart/Index.h"
#include "diagrams/model/DrawableContent.h"
#include "diagrams/model/FlowchartParser.h"
#include "diagrams/textart/Canvas.h"
#include "diagrams/textart/Grid.h"
#include "diagrams/textart/MultilineUtils.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace dravix::ascii::index {
namespace {

// A file that cannot be opened yields an empty string rather than an error, which is why the
// golden tests check the source for emptiness first. Binary mode keeps line endings as they are on
// disk, so the comparison is byte for byte.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string dataPath(const std::string& name) {
    return std::string(FOLIVO_TEST_DATA) + "/textart/" + name;
}

// Only two roles are given a colour; the remaining ones fall back to the default theme.
AsciiRenderOptions htmlOptions() {
    AsciiRenderOptions options;
    options.colorMode = ExplicitColorMode{AsciiThemeColorMode::html};
    options.theme = AsciiTheme{{{"fg", "#1d4ed8"}, {"arrow", "#dc2626"}}};
    return options;
}

TEST(TextArtEntry, Goldens) {
    AsciiRenderOptions ascii;
    ascii.useAscii = true;
    const std::pair<const char*, AsciiRenderOptions> cases[] = {
        {"td_basic", {}},  {"lr_ascii", ascii}, {"bt", {}},
        {"subgraphs", {}}, {"state", {}},       {"coloured_html", htmlOptions()},
    };
    for (const auto& [name, options] : cases) {
        const std::string source = readFile(dataPath(std::string(name) + ".mmd"));
        const std::string expected = readFile(dataPath(std::string(name) + ".txt"));
        ASSERT_FALSE(source.empty()) << name;
        // The renderer returns no final newline but the files end with one, so it is added here. A
        // missing expected file reads as empty and fails, since the left side has at least that
        // newline.
        EXPECT_EQ(renderMermaidASCII(source, options) + "\n", expected) << name;
    }
}

// The self-laid-out kinds, each in Unicode (name.txt) and ASCII
// (name_ascii.txt).
TEST(TextArtEntry, GoldensOfTheOtherKinds) {
    AsciiRenderOptions ascii;
    ascii.useAscii = true;
    for (const char* name : {"sequence", "class", "er", "xychart", "xychart_horizontal"}) {
        const std::string source = readFile(dataPath(std::string(name) + ".mmd"));
        ASSERT_FALSE(source.empty()) << name;
        // With default options the drawing uses Unicode characters; the same source is then
        // rendered again with useAscii for the second file.
        EXPECT_EQ(renderMermaidASCII(source) + "\n", readFile(dataPath(std::string(name) + ".txt"))) << name;
        EXPECT_EQ(renderMermaidASCII(source, ascii) + "\n", readFile(dataPath(std::string(name) + "_ascii.txt")))
            << name;
    }
}

TEST(TextArtEntry, Options) {
    const std::string source = "graph TD\nA[Hello] -->|go| B[World]";
    const std::string plain = renderMermaidASCII(source);
    EXPECT_NE(plain.find("┌"), std::string::npos);
    // Without a colour mode the text holds neither terminal escapes nor HTML tags. The label and
    // arrow in the source contain no '<', so one in the output could only come from markup.
    EXPECT_EQ(plain.find('\x1b'), std::string::npos);
    EXPECT_EQ(plain.find('<'), std::string::npos);
    // The two other entry names must give exactly the same text as renderMermaidASCII.
    EXPECT_EQ(renderMermaidAscii(source), plain);
    EXPECT_EQ(renderDiagramText(source), plain);

    AsciiRenderOptions autoMode;
    autoMode.colorMode = AutoColorMode{};
    // Automatic mode is expected to settle on no colour here, so it matches the plain text.
    EXPECT_EQ(renderMermaidASCII(source, autoMode), plain);

    AsciiRenderOptions tight;
    tight.paddingY = 0;
    tight.boxBorderPadding = 0;
    const std::string compact = renderMermaidASCII(source, tight);
    EXPECT_LT(compact.size(), plain.size());
    AsciiRenderOptions negative;
    // Negative paddings count as zero: -7 and -3 must give the same drawing as the two zeros
    // above.
    negative.paddingY = -7;
    negative.boxBorderPadding = -3;
    EXPECT_EQ(renderMermaidASCII(source, negative), compact);

    // Only "fg" given: text takes it, the other roles keep their defaults.
    AsciiRenderOptions coloured;
    coloured.colorMode = ExplicitColorMode{AsciiThemeColorMode::truecolor};
    coloured.theme = AsciiTheme{{{"fg", "#010203"}}};
    const std::string truecolor = renderMermaidASCII(source, coloured);
    // The hex pairs become decimal parts of the escape: #010203 turns into 1;2;3, placed directly
    // before the text it colours.
    EXPECT_NE(truecolor.find("\x1b[38;2;1;2;3mHello"), std::string::npos);
    EXPECT_NE(truecolor.find("\x1b[38;2;161;161;170m"), std::string::npos);  // border #a1a1aa
    EXPECT_NE(truecolor.find("\x1b[38;2;82;82;91m▼"), std::string::npos);    // arrow #52525b
    // A flowchart has no use for these two roles, so setting them must leave the output unchanged.
    coloured.theme->values["accent"] = "#ff0000";
    coloured.theme->values["bg"] = "#00ff00";
    EXPECT_EQ(renderMermaidASCII(source, coloured), truecolor);

    const AsciiTheme merged = DEFAULT_ASCII_THEME().merged(AsciiTheme{{{"fg", "#fff"}}});
    // The merged theme lists only the key that was given. Defaults for the other roles are filled
    // in by resolveAsciiTheme, as ThemeResolution shows with an empty map.
    EXPECT_EQ(merged.values, (std::map<std::string, std::string>{{"fg", "#fff"}}));
    EXPECT_EQ(base::fromRawValue<AsciiThemeColorMode>("truecolor"), AsciiThemeColorMode::truecolor);
    // Automatic mode is a type of its own, AutoColorMode, and not a value of this enum, so the
    // word has no match.
    EXPECT_FALSE(base::fromRawValue<AsciiThemeColorMode>("auto"));
}

TEST(TextArtEntry, ThemeResolution) {
    // An empty map yields the default colours. The corner colour has no default and stays unset,
    // so it can be told apart from one the caller chose.
    const auto defaults = resolveAsciiTheme({}, true);
    EXPECT_EQ(defaults.fg, "#27272a");
    EXPECT_EQ(defaults.arrow, "#52525b");
    EXPECT_FALSE(defaults.corner);
    // The flag decides whether "accent" is taken over: with false it is dropped, with true it is
    // kept. "corner" is accepted without the flag, and the unknown key "x" causes no error.
    const auto extras = resolveAsciiTheme({{"accent", "#123456"}, {"corner", "#654321"}, {"x", "#000"}}, false);
    EXPECT_FALSE(extras.accent);
    EXPECT_EQ(extras.corner, "#654321");
    EXPECT_EQ(resolveAsciiTheme({{"accent", "#123456"}}, true).accent, "#123456");
}

// The kind is the one the image and SVG roads see: comment lines (an init
// directive too) are skipped and the header word decides.
TEST(TextArtEntry, KindDetection) {
    // The table covers leading blank lines, any letter case, words after the header, a version
    // suffix and a carriage return at the line end. State diagrams and empty input both count as
    // "flowchart", which is the fallback kind.
    const std::pair<const char*, const char*> cases[] = {
        {"\n\n  SequenceDiagram   \nA->>B: hi", "sequence"},
        {"sequenceDiagram more\nA->>B: hi", "sequence"},
        {"classDiagram\nA <|-- B", "class"},
        {"classDiagram-v2\nA <|-- B", "class"},
        {"erDiagram\r\nA ||--o{ B : has", "er"},
        {"XYCHART-beta horizontal\nx-axis [a]", "xychart"},
        {"stateDiagram-v2\n[*] --> A", "flowchart"},
        {"%% note\nsequenceDiagram", "sequence"},
        {"%%{init: {\"theme\": \"dark\"}}%%\nsequenceDiagram\nA->>B: hi", "sequence"},
        {"", "flowchart"},
    };
    for (const auto& [source, kind] : cases) EXPECT_EQ(detectDiagramType(source), kind) << source;
    // Fixes the bare number of this kind, so renumbering the kinds makes the test fail.
    EXPECT_EQ(detectDiagramKind("erDiagram"), 3);
}

TEST(TextArtEntry, DispatchToTheOtherKinds) {
    AsciiRenderOptions coloured;
    coloured.colorMode = ExplicitColorMode{AsciiThemeColorMode::truecolor};
    coloured.theme = AsciiTheme{{{"fg", "#010203"}}};
    const std::string sources[] = {"sequenceDiagram\nAlice->>Bob: hi", "classDiagram\nclass Alice",
                                   "erDiagram\nAlice ||--o{ Bob : has"};
    for (const std::string& source : sources) {
        const std::string text = renderMermaidASCII(source, coloured);
        // Each of these kinds draws the name in the "fg" colour, so the escape stands right before
        // it. That shows the theme reaches the separate renderers too.
        EXPECT_NE(text.find("\x1b[38;2;1;2;3mAlice"), std::string::npos) << source;
        // Only an XY chart reads "accent" and "bg".
        AsciiRenderOptions extras = coloured;
        extras.theme->values["accent"] = "#ff0000";
        extras.theme->values["bg"] = "#000000";
        EXPECT_EQ(renderMermaidASCII(source, extras), text) << source;
    }
    const std::string chart = "xychart-beta\nx-axis [a]\ny-axis 0 --> 10\nbar [5]";
    // A copy is changed so that "coloured" stays without an accent; the last chart check needs it
    // that way to see the default bar colour 59;130;246 instead of 255;0;0.
    AsciiRenderOptions accent = coloured;
    accent.theme->values["accent"] = "#ff0000";
    EXPECT_NE(renderMermaidASCII(chart, accent).find("\x1b[38;2;255;0;0m█"), std::string::npos);
    EXPECT_NE(renderMermaidASCII(chart, coloured).find("\x1b[38;2;59;130;246m█"), std::string::npos);

    // Kinds differ on empty content: a sequence diagram with only its header throws, while a chart
    // without categories gives an empty string.
    EXPECT_THROW(renderMermaidASCII("sequenceDiagram"), NothingToDrawError);
    EXPECT_EQ(renderMermaidASCII("xychart-beta\nx-axis []"), "");
}

TEST(TextArtEntry, ParserErrorsReachTheCaller) {
    // Written as try and catch because the kind inside the exception is checked as well as its
    // type. ADD_FAILURE is reached only when nothing was thrown.
    try {
        renderMermaidASCII("  \n%% only a comment\n");
        ADD_FAILURE();
    } catch (const parser::ParserEntryError& e) {
        EXPECT_EQ(e.kind(), parser::ParserEntryError::Kind::emptyDiagram);
    }
    // A header with an unknown direction is a different error type from an empty diagram.
    EXPECT_THROW(renderMermaidASCII("graph XY\nA --> B"), ParseError);
    // A comment line before the header hides nothing: the kind is the one
    // the image and SVG roads see.
    EXPECT_EQ(renderMermaidASCII("%% c\nsequenceDiagram\nA->>B: hi"), renderMermaidASCII("sequenceDiagram\nA->>B: hi"));
}

TEST(TextArtEntry, Directions) {
    const std::string body = "\nA[One] --> B[Two]\nA --> C[Three]\nB --> D\n";
    const std::string td = renderMermaidASCII("graph TD" + body);
    EXPECT_EQ(renderMermaidASCII("graph TB" + body), td);
    // RL is drawn just like LR; the text is not mirrored.
    EXPECT_EQ(renderMermaidASCII("graph LR" + body), renderMermaidASCII("flowchart RL" + body));
    EXPECT_NE(renderMermaidASCII("graph LR" + body), td);
    EXPECT_EQ(renderMermaidASCII("%% comment\ngraph LR" + body), renderMermaidASCII("graph LR" + body));
    // Semicolons separate statements just as line breaks do, the header included.
    EXPECT_EQ(renderMermaidASCII("graph LR;A[One] --> B[Two];A --> C[Three];B --> D"),
              renderMermaidASCII("graph LR" + body));

    // BT is TD turned upside down with mirrored characters.
    const auto rows = splitLines(td);
    // mkCanvas takes the largest indices, hence the minus one on both sides. The width comes from
    // the first row, which is enough because rows of plain output are equally long.
    Canvas canvas = mkCanvas(characterCount(rows.front()) - 1, static_cast<std::int64_t>(rows.size()) - 1);
    for (std::size_t y = 0; y < rows.size(); ++y) {
        // Box characters take several bytes in UTF-8, so a row is split into characters and not
        // bytes. The canvas is indexed by column first, then row.
        const auto characters = lineCharacters(rows[y]);
        for (std::size_t x = 0; x < characters.size(); ++x) canvas[x][y] = characters[x];
    }
    const std::string bt = renderMermaidASCII("graph BT" + body);
    EXPECT_EQ(bt, canvasToString(flipCanvasVertically(canvas)));
    EXPECT_NE(bt.find("▲"), std::string::npos);

    // Only the header's direction token counts.
    EXPECT_EQ(renderMermaidASCII("graph TD\nA[Go LR] --> B[X RL]"),
              renderMermaidASCII("graph TB\nA[Go LR] --> B[X RL]"));
    // The label contains "LR", which must not be mistaken for a direction. Lower-case tokens in
    // the header are accepted and returned in capitals.
    EXPECT_EQ(parseMermaidWithDirection("flowchart TD\nA[Go LR]").direction, "TD");
    EXPECT_EQ(parseMermaidWithDirection("flowchart td\nA").direction, "TD");
    EXPECT_EQ(parseMermaidWithDirection("graph bt\nA").direction, "BT");
    // A direction statement in the body does not change this field: the state diagram header names
    // no direction, so it stays TD.
    EXPECT_EQ(parseMermaidWithDirection("stateDiagram-v2\ndirection LR\n[*] --> A").direction, "TD");
    // Detection reports state diagrams as "flowchart" so that they share the renderer, but the
    // parsed graph still knows its own type.
    EXPECT_EQ(parseMermaidWithDirection("stateDiagram-v2\n[*] --> A").graph.type, DiagramType::stateDiagram);
}

TEST(TextArtAdapters, ParsedModelToLayoutGraph) {
    // A model without content must give an empty layout graph, not an error.
    ParsedMermaid empty{"TD", dravix::MermaidGraph{}};
    auto nothing = buildFlowGraph(empty, {});
    EXPECT_TRUE(nothing->nodes.empty() && nothing->edges.empty() && nothing->subgraphs.empty());

    // A and B are declared inside the subgraph and C only after its end, so the group holds two of
    // the three nodes. The style lines are there to show that the adapter gets past them.
    const ParsedMermaid parsed = parseMermaidWithDirection(
        "flowchart LR\n"
        "subgraph s1 [Group]\ndirection TB\nA((Circle)) --> B[\\Alt/]\nend\n"
        "B -.-> C\nstyle C fill:#f00\nlinkStyle 0 stroke:red\n");
    auto graph = buildFlowGraph(parsed, {});
    ASSERT_EQ(graph->nodes.size(), 3u);
    EXPECT_EQ(graph->nodes[0]->shape, "circle");
    EXPECT_EQ(graph->nodes[1]->shape, "trapezoid-alt");
    // An edge without a label has empty text in the layout graph.
    EXPECT_EQ(graph->edges[0]->text, "");
    EXPECT_EQ(graph->edges[1]->style, "dotted");
    ASSERT_EQ(graph->subgraphs.size(), 1u);
    EXPECT_EQ(graph->subgraphs[0]->name, "Group");
    // The layout graph writes TB as TD, whereas the input made by convertSubgraph below keeps the
    // TB of the source.
    EXPECT_EQ(graph->subgraphs[0]->direction, "TD");

    const auto model = std::get<dravix::types::MermaidGraph>(parsed.graph.payload);
    const auto input = convertSubgraph(model.subgraphs.at(0));
    EXPECT_EQ(input->label, "Group");
    EXPECT_EQ(input->direction, "TB");
    EXPECT_EQ(input->nodeIds, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(classAssignmentList({{"A", "hot"}}), (std::vector<std::pair<std::string, std::string>>{{"A", "hot"}}));

    // Style statements do not reach text art.
    EXPECT_EQ(renderMermaidASCII("graph TD\nA --> B\nstyle A fill:#f00\nlinkStyle 0 stroke:red"),
              renderMermaidASCII("graph TD\nA --> B"));
}

TEST(TextArtAdapters, LaidOutGraphToDrawingGraph) {
    const ParsedMermaid parsed =
        parseMermaidWithDirection("graph TD\nsubgraph outer\nA --> B\nsubgraph inner\nC\nend\nend\nA --> C");
    auto layout = buildFlowGraph(parsed, {});
    // Placement has to come first: the drawing graph takes over frames, coordinates, grid and
    // canvas as they stand at the time of the copy.
    grid::createMapping(*layout);
    // A style name the drawing side does not know falls back to solid, as checked below.
    layout->edges[0]->style = "dashed";
    const types::AsciiGraph drawing = makeDrawGraph(*layout);
    ASSERT_EQ(drawing.subgraphs.size(), 2u);
    // The drawing graph keeps both frames in the same order but flattens them: "inner" no longer
    // points to "outer", nor the other way round.
    for (const auto& s : drawing.subgraphs) {
        EXPECT_FALSE(s.parent);
        EXPECT_TRUE(s.children.empty());
    }
    EXPECT_EQ(drawing.subgraphs[1].nodes.size(), 1u);
    EXPECT_EQ(drawing.subgraphs[1].minX, layout->subgraphs[1]->minX);
    EXPECT_TRUE(drawing.bundles.empty());
    EXPECT_EQ(drawing.edges[0].style, types::AsciiEdgeStyle::solid);
    for (const auto& e : drawing.edges) {
        EXPECT_FALSE(e.bundle);
        EXPECT_FALSE(e.pathToJunction);
    }
    // The edge's end is compared with the laid-out node C, so it must carry the final position and
    // not merely the name.
    EXPECT_EQ(drawing.edges[1].to.name, "C");
    EXPECT_EQ(drawing.edges[1].to.drawingCoord, layout->nodes[2]->drawingCoord);
    EXPECT_EQ(drawing.grid.size(), layout->grid.size());
    EXPECT_EQ(drawing.grid.at("0,0").name, "A");
    // The role canvas gets the size of the drawing canvas but starts with no role set in any cell.
    ASSERT_EQ(drawing.roleCanvas.size(), drawing.canvas.size());
    ASSERT_EQ(drawing.roleCanvas[0].size(), drawing.canvas[0].size());
    for (const auto& column : drawing.roleCanvas)
        for (const auto& role : column) EXPECT_FALSE(role);
    EXPECT_EQ(drawing.canvas, layout->canvas);
}

// A seeded random flowchart: nodes of every shape, edges of every kind,
// labels, self-loops, cycles and nested subgraphs.
std::string randomFlowchart(std::mt19937& rng, int nodes) {
    // The moduli used below must match the lengths of these tables: 5 directions, 12 shapes and 7
    // arrows.
    static const char* const directions[] = {"TD", "LR", "BT", "RL", "TB"};
    static const char* const shapes[][2] = {{"[", "]"},   {"(", ")"},    {"{", "}"},    {"((", "))"},
                                            {"([", "])"}, {"[[", "]]"},  {"[(", ")]"},  {"{{", "}}"},
                                            {">", "]"},   {"[/", "\\]"}, {"[\\", "/]"}, {"(((", ")))"}};
    static const char* const arrows[] = {
        " --> ", " --- ", " -.-> ", " ==> ", " <--> ", " -->|label| ", " -- two words --> "};
    std::string source = std::string("flowchart ") + directions[rng() % 5] + "\n";
    auto node = [&](int i) { return "n" + std::to_string(i); };
    // Counts subgraphs that still need an "end". A subgraph opens just before a node is written
    // and closes only after one, so none is empty; those left open are closed after the loop,
    // before the edges.
    int open = 0;
    for (int i = 0; i < nodes; ++i) {
        if (rng() % 9 == 0) {
            source += "subgraph g" + std::to_string(i) + (rng() % 2 ? " [Group " + std::to_string(i) + "]" : "") + "\n";
            if (rng() % 3 == 0) source += rng() % 2 ? "direction LR\n" : "direction TB\n";
            ++open;
        }
        const auto& shape = shapes[rng() % 12];
        source +=
            node(i) + shape[0] + (rng() % 4 == 0 ? "Two<br>lines" : "Node " + std::to_string(i)) + shape[1] + "\n";
        if (open > 0 && rng() % 5 == 0) {
            source += "end\n";
            --open;
        }
    }
    while (open-- > 0) source += "end\n";
    // Between n and 2n edges for n nodes. At least one node is required, since both ends are drawn
    // modulo the node count; with a single node each edge is a self-loop.
    const int edges = nodes + static_cast<int>(rng() % (nodes + 1));
    // The compiler may choose the order in which the parts of the sum draw from rng, so one seed
    // can give different charts on different compilers. The callers only compare renderings of the
    // same source, so this does not affect them.
    for (int e = 0; e < edges; ++e)
        source +=
            node(static_cast<int>(rng() % nodes)) + arrows[rng() % 7] + node(static_cast<int>(rng() % nodes)) + "\n";
    return source;
}

TEST(TextArtEntry, RandomFlowchartsRender) {
    std::mt19937 rng(20240611);
    // Charts grow from 1 to 60 nodes. ASCII falls on every third round and colour on every fourth,
    // so some rounds, such as round 9, combine the two.
    for (int round = 0; round < 60; ++round) {
        const int nodes = 1 + round;
        const std::string source = randomFlowchart(rng, nodes);
        AsciiRenderOptions options;
        options.useAscii = round % 3 == 0;
        if (round % 4 == 1) options.colorMode = ExplicitColorMode{AsciiThemeColorMode::ansi256};
        const std::string first = renderMermaidASCII(source, options);
        EXPECT_FALSE(first.empty());
        // A second rendering must be identical, which would fail if the result depended on
        // addresses or leftover state.
        EXPECT_EQ(renderMermaidASCII(source, options), first) << source;
        // Every row of plain output is as long as the first.
        if (!options.colorMode) {
            // Coloured rounds are left out because escape sequences would count as characters and
            // make rows differ in length.
            const auto rows = splitLines(first);
            for (const auto& row : rows) ASSERT_EQ(characterCount(row), characterCount(rows.front())) << source;
        }
    }
}

TEST(TextArtEntry, RendersInParallel) {
    std::mt19937 rng(7);
    std::vector<std::string> sources;
    // The sources are made before any thread starts, so the generator is used by one thread only.
    for (int i = 0; i < 4; ++i) sources.push_back(randomFlowchart(rng, 20));
    std::vector<std::string> expected;
    for (const auto& s : sources) expected.push_back(renderMermaidASCII(s));
    // Sized in advance: each thread writes to its own element and the vector never reallocates
    // while they run. The index is captured by value because the loop variable changes after the
    // thread has started.
    std::vector<std::string> results(sources.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < sources.size(); ++i)
        threads.emplace_back([&, i] { results[i] = renderMermaidASCII(sources[i]); });
    // Every thread must be joined before the results are read, and a std::thread destroyed while
    // still joinable would end the program.
    for (auto& t : threads) t.join();
    EXPECT_EQ(results, expected);
}

}  // namespace
}  // namespace dravix::ascii::index
