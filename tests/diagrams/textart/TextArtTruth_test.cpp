// Text art draws what the source says and nothing else: no two unrelated
// edges on one line, edges at their boxes, labels whole and by their own
// edge, frames round their own nodes only, boxes closed round wide text,
// letters kept when turned upside down, no tags and no control characters in
// any output. Each property is checked on the case that broke it.
#include "diagrams/model/DiagramLimits.h"
#include "diagrams/model/MermaidParser.h"
#include "diagrams/model/ParseError.h"
#include "diagrams/model/XYChartParser.h"
#include "diagrams/sequence_xy/XYChartLayout.h"
#include "diagrams/sequence_xy/XYChartRenderer.h"
#include "diagrams/sequence_xy/XYChartTicks.h"
#include "diagrams/textart/Grid.h"
#include "diagrams/textart/Index.h"
#include "tests/diagrams/textart/TextCells.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

namespace dravix::ascii {
namespace {

using testing::TextCells;

std::shared_ptr<converter::AsciiGraph> laidOut(const std::string& source) {
    const auto parsed = index::parseMermaidWithDirection(source);
    AsciiConfig config;
    config.graphDirection = parsed.direction == "LR" || parsed.direction == "RL" ? "LR" : "TD";
    auto graph = index::buildFlowGraph(parsed, config);
    grid::createMapping(*graph);
    return graph;
}

// The free grid cells an edge's path passes, with the axes it uses in each:
// 1 along a row, 2 along a column, 3 where it turns.
std::map<std::pair<std::int64_t, std::int64_t>, int> cellsOf(const converter::AsciiGraph& graph,
                                                             const std::vector<GridCoord>& path) {
    std::vector<GridCoord> unit;
    for (const GridCoord& p : path) {
        if (unit.empty()) {
            unit.push_back(p);
            continue;
        }
        GridCoord at = unit.back();
        while (at.x != p.x) unit.push_back(at = {at.x + (at.x < p.x ? 1 : -1), at.y});
        while (at.y != p.y) unit.push_back(at = {at.x, at.y + (at.y < p.y ? 1 : -1)});
    }
    std::map<std::pair<std::int64_t, std::int64_t>, int> out;
    for (std::size_t i = 0; i < unit.size(); ++i) {
        if (graph.grid.contains(gridKey(unit[i]))) continue;
        int& axes = out[{unit[i].x, unit[i].y}];
        if (i > 0) axes |= unit[i - 1].y == unit[i].y ? 1 : 2;
        if (i + 1 < unit.size()) axes |= unit[i + 1].y == unit[i].y ? 1 : 2;
    }
    return out;
}

// Pairs of edges that share neither end yet share a cell other than by
// crossing straight through it.
std::vector<std::string> unrelatedSharing(const converter::AsciiGraph& graph) {
    std::vector<std::string> found;
    std::vector<std::map<std::pair<std::int64_t, std::int64_t>, int>> cells;
    for (const auto& edge : graph.edges) cells.push_back(cellsOf(graph, edge->path));
    for (std::size_t a = 0; a < graph.edges.size(); ++a) {
        for (std::size_t b = a + 1; b < graph.edges.size(); ++b) {
            const auto& e = *graph.edges[a];
            const auto& f = *graph.edges[b];
            if (e.from == f.from || e.to == f.to) continue;
            for (const auto& [cell, axes] : cells[a]) {
                auto other = cells[b].find(cell);
                if (other == cells[b].end()) continue;
                if ((axes | other->second) == 3 && axes != 3 && other->second != 3) continue;  // a crossing
                found.push_back(e.from->name + "->" + e.to->name + " and " + f.from->name + "->" + f.to->name);
            }
        }
    }
    // Where an edge turns, every edge through the cell joins it: they must be
    // one fan, all from one node or all into one.
    std::map<std::pair<std::int64_t, std::int64_t>, std::vector<std::size_t>> users;
    std::set<std::pair<std::int64_t, std::int64_t>> corners;
    for (std::size_t k = 0; k < cells.size(); ++k) {
        for (const auto& [cell, axes] : cells[k]) {
            users[cell].push_back(k);
            if (axes == 3) corners.insert(cell);
        }
    }
    for (const auto& cell : corners) {
        const auto& at = users[cell];
        auto all = [&](auto same) {
            return std::all_of(at.begin(), at.end(),
                               [&](std::size_t k) { return same(*graph.edges[k], *graph.edges[at[0]]); });
        };
        const bool oneSource = all([](const auto& e, const auto& f) { return e.from == f.from; });
        const bool oneTarget = all([](const auto& e, const auto& f) { return e.to == f.to; });
        if (!oneSource && !oneTarget)
            found.push_back("a corner at " + std::to_string(cell.first) + "," + std::to_string(cell.second) +
                            " joins edges of different fans");
    }
    return found;
}

TEST(TextArtTruth, UnrelatedEdgesNeverShareALine) {
    const char* sources[] = {
        // Services whose edges ran along each other and read as pay→inv.
        "flowchart LR\norders[Orders svc] --> inv[Inventory svc]\npay[Payments svc] --> notif[Notifications]\n"
        "api[API gateway] --> orders\napi --> pay\norders --> pay\ninv --> notif\npay --> inv",
        // A state machine whose opposite transitions shared one line.
        "stateDiagram-v2\n[*] --> Closed\nClosed --> Open : open\nOpen --> Closed : close\n"
        "Closed --> Locked : lock\nLocked --> Closed : unlock",
        // Fans in and out of one node beside a crossing edge; two fans that
        // met in one corner read as B→E.
        "flowchart TD\nA & B & C --> X\nX --> D & E\nA --> E\nB --> D",
        "flowchart TD\nA & B --> C & D\nA --> E",
        "flowchart TD\nstart([Start]) --> check{Ready?}\ncheck -->|yes| ship[Ship]\ncheck -->|no| fix[Fix]\n"
        "fix --> check\nship --> done((Done))",
    };
    for (const char* source : sources) {
        const auto graph = laidOut(source);
        EXPECT_EQ(unrelatedSharing(*graph), std::vector<std::string>{}) << source;
    }
}

TEST(TextArtTruth, EdgesStartAtTheirBoxes) {
    // The long label widens the column right of Sec's box; the line still
    // leaves the box's border, with no gap between them.
    const TextCells cells(index::renderMermaidASCII(
        "flowchart LR\nA[Start] --> B[Sec]\nB -->|yes| C[Staging]\nB -->|a much longer label here| D[Fail]"));
    const std::int64_t row = cells.find(" Sec ");
    ASSERT_GE(row, 0);
    EXPECT_NE(cells.row(row).find("│ Sec ├──"), std::string::npos) << cells.row(row);
    EXPECT_NE(cells.row(row).find("yes"), std::string::npos);
}

// For each labelled edge, the edges that run through its label's cells.
std::vector<std::string> labelNeighbours(const converter::AsciiGraph& graph, bool relatedToo) {
    std::vector<std::string> found;
    for (std::size_t k = 0; k < graph.edges.size(); ++k) {
        const auto& edge = *graph.edges[k];
        if (edge.text.empty()) continue;
        const auto own = cellsOf(graph, edge.labelLine);
        for (std::size_t j = 0; j < graph.edges.size(); ++j) {
            const auto& other = *graph.edges[j];
            if (j == k || (!relatedToo && (other.from == edge.from || other.to == edge.to))) continue;
            for (const auto& [cell, axes] : cellsOf(graph, other.path))
                if (own.contains(cell)) found.push_back(edge.text + " on " + other.from->name + "->" + other.to->name);
        }
    }
    return found;
}

TEST(TextArtTruth, LabelsStandOnTheirOwnEdge) {
    // "open" stood at the arrow head of "close": no label shares its cells
    // with an edge that is not its edge's sibling in a fan...
    const std::string states =
        "stateDiagram-v2\n[*] --> Closed\nClosed --> Open : open\nOpen --> Closed : close\n"
        "Closed --> Locked : lock\nLocked --> Closed : unlock";
    EXPECT_EQ(labelNeighbours(*laidOut(states), false), std::vector<std::string>{});
    const std::string text = index::renderMermaidASCII(states);
    for (const char* label : {"open", "close", "lock", "unlock"}) EXPECT_NE(text.find(label), std::string::npos);
    // ...and where the edge has a segment of its own, none at all.
    const std::string decision =
        "flowchart TD\ncheck{Ready?} -->|yes| ship[Ship]\ncheck -->|no| fix[Fix]\nfix --> check\nfix -->|retry| ship";
    EXPECT_EQ(labelNeighbours(*laidOut(decision), true), std::vector<std::string>{});
}

// Members inside their frames, everything else outside them.
void expectFramesHoldTheirOwn(const converter::AsciiGraph& graph, const std::string& source) {
    for (const auto& s : graph.subgraphs) {
        if (s->nodes.empty()) continue;
        std::set<const converter::AsciiNode*> members;
        for (const auto& m : s->nodes) members.insert(m.get());
        for (const auto& node : graph.nodes) {
            if (!node->drawingCoord || !node->drawing) continue;
            const auto x0 = node->drawingCoord->x;
            const auto y0 = node->drawingCoord->y;
            const auto x1 = x0 + static_cast<std::int64_t>(node->drawing->size()) - 1;
            const auto y1 = y0 + static_cast<std::int64_t>(node->drawing->front().size()) - 1;
            if (members.contains(node.get()))
                EXPECT_TRUE(x0 > s->minX && x1 < s->maxX && y0 > s->minY && y1 < s->maxY)
                    << node->name << " outside " << s->name << "\n"
                    << source;
            else
                EXPECT_FALSE(x0 <= s->maxX && x1 >= s->minX && y0 <= s->maxY && y1 >= s->minY)
                    << node->name << " inside " << s->name << "\n"
                    << source;
        }
    }
}

TEST(TextArtTruth, FramesHoldTheirOwnNodesOnly) {
    // Placed by the flow, Z stood under X and the frame round Y and Z took X
    // in; and deeply nested frames ran over the next node.
    expectFramesHoldTheirOwn(*laidOut("flowchart TD\nX\nsubgraph S\nY --> Z\nend"), "X, Y, Z");
    const std::string nested =
        "flowchart TD\nsubgraph S0\nn1\nsubgraph S1\nsubgraph S2\nn3\nend\nend\nend\nn1 --> n2\nn3 --> n1\nn0 --> n2";
    expectFramesHoldTheirOwn(*laidOut(nested), nested);
    // Seeded random diagrams with subgraphs, nested or side by side.
    for (int seed = 0; seed < 40; ++seed) {
        std::mt19937 rng(static_cast<unsigned>(seed));
        const int n = 4 + static_cast<int>(rng() % 8);
        const int groups = 1 + static_cast<int>(rng() % 3);
        const bool nest = rng() % 2;
        std::string source = rng() % 2 ? "flowchart TD\n" : "flowchart LR\n";
        std::vector<int> owner(static_cast<std::size_t>(n));
        for (int& o : owner) o = rng() % 3 ? static_cast<int>(rng() % static_cast<unsigned>(groups)) : -1;
        for (int g = 0; g < groups; ++g) {
            source += "subgraph S" + std::to_string(g) + "\n";
            for (int i = 0; i < n; ++i)
                if (owner[static_cast<std::size_t>(i)] == g) source += "n" + std::to_string(i) + "\n";
            if (!nest || g == groups - 1) source += "end\n";
        }
        for (int g = 0; nest && g + 1 < groups; ++g) source += "end\n";
        for (int e = 0; e < n + 2; ++e)
            source += "n" + std::to_string(rng() % static_cast<unsigned>(n)) + " --> n" +
                      std::to_string(rng() % static_cast<unsigned>(n)) + "\n";
        expectFramesHoldTheirOwn(*laidOut(source), source);
    }
}

TEST(TextArtTruth, ErLinesKeepOutOfBoxes) {
    // A relationship between A and C passed through B's box; a long label
    // was cut to the gap ("exa").
    const std::string line =
        index::renderMermaidASCII("erDiagram\nA ||--o{ B : has\nB ||--|| C : is\nA |o--o| C : \"exactly one\"");
    for (const char* label : {"has", "is", "exactly one"}) EXPECT_NE(line.find(label), std::string::npos) << label;
    for (const char* box : {"│ A │", "│ B │", "│ C │"}) EXPECT_NE(line.find(box), std::string::npos) << box;

    // A hundred entities, each with its key row, all related to the first:
    // every row survives the lines.
    std::string schema = "erDiagram\n";
    for (int i = 0; i < 100; ++i) schema += "E" + std::to_string(i) + " {\nint id PK\nstring name\n}\n";
    for (int i = 1; i < 100; ++i) schema += "E0 ||--o{ E" + std::to_string(i) + " : owns\n";
    const std::string big = index::renderMermaidASCII(schema);
    std::size_t rows = 0;
    for (std::size_t at = big.find("PK int id"); at != std::string::npos; at = big.find("PK int id", at + 1)) ++rows;
    EXPECT_EQ(rows, 100u);
}

TEST(TextArtTruth, ClassDiagramsDrawWhatIsDeclared) {
    const std::string text = index::renderMermaidASCII(
        "classDiagram\nclass Repository~T~\nRepository~T~ <|.. UserRepository\nShape <|-- Circle\n"
        "UserRepository --> Shape : calls");
    // One box for the generic class, under its generic label.
    std::size_t boxes = 0;
    for (std::size_t at = text.find("Repository<T>"); at != std::string::npos; at = text.find("Repository<T>", at + 1))
        ++boxes;
    EXPECT_EQ(boxes, 1u);
    EXPECT_EQ(text.find("Repository~T~"), std::string::npos);
    EXPECT_NE(text.find("calls"), std::string::npos);
    // Every box row closes: its border stands in the same column on every row
    // of the box, and no line ends loose in a stray corner.
    const TextCells cells(text);
    const std::int64_t top = cells.find("Shape");
    ASSERT_GT(top, 0);
    const auto left =
        static_cast<std::int64_t>(lineCharacters(cells.row(top).substr(0, cells.row(top).find("│ Shape"))).size());
    EXPECT_EQ(cells.span(left, top - 1, 9), "┌───────┐");
    EXPECT_EQ(cells.span(left, top, 9), "│ Shape │");
    EXPECT_EQ(cells.span(left, top + 1, 9), "└───────┘");
}

TEST(TextArtTruth, BottomToTopKeepsLetters) {
    const std::string text = index::renderMermaidASCII("flowchart BT\nA[Drivers] --> B[vivid ^top^]");
    EXPECT_NE(text.find("Drivers"), std::string::npos);
    EXPECT_NE(text.find("vivid ^top^"), std::string::npos);
    EXPECT_NE(text.find("▲"), std::string::npos);  // the arrow itself turns
}

TEST(TextArtTruth, FormattingMarksAreNotShownAsTags) {
    const std::string flow = index::renderMermaidASCII("flowchart LR\nA[2**10 * 3**2] --> B[one<br>two]");
    EXPECT_EQ(flow.find('<'), std::string::npos);
    EXPECT_NE(flow.find("210 * 32"), std::string::npos);
    const TextCells broken(flow);
    EXPECT_EQ(broken.find("two"), broken.find("one") + 1);

    const std::string sequence = index::renderMermaidASCII(
        "sequenceDiagram\nparticipant A as First<br/>Name\nA->>A: hello<br>world\n"
        "loop every<br>day\nA->>A: <b>bold</b>\nend");
    EXPECT_EQ(sequence.find('<'), std::string::npos);
    for (const char* piece : {"First", "Name", "hello", "world", "every", "bold"})
        EXPECT_NE(sequence.find(piece), std::string::npos) << piece;
}

// The display width of a text row: a wide character counts two columns.
std::int64_t displayWidth(const std::string& row) {
    return characterCount(row);
}

TEST(TextArtTruth, BoxesCloseRoundWideCharacters) {
    const char* sources[] = {
        "flowchart TD\nA[日本語のラベル] --> B[😀 emoji]",
        "sequenceDiagram\nparticipant A as 東京\nA->>A: 你好",
        "classDiagram\nclass 車 {\n+名前: 文字列\n}",
        "erDiagram\n顧客 ||--o{ 注文 : 持つ",
    };
    for (const char* source : sources) {
        const TextCells cells(index::renderMermaidASCII(source));
        // Every row of a drawing is as wide on screen as the first: a box
        // whose border stood a column early would make its row narrower.
        for (std::int64_t y = 1; y < cells.rowCount(); ++y)
            EXPECT_EQ(displayWidth(cells.row(y)), displayWidth(cells.row(0))) << source << "\n" << cells.row(y);
    }
}

TEST(TextArtTruth, ControlCharactersNeverReachTheOutput) {
    const std::string esc = "\x1b[31mred\x1b[0m";
    const std::string c1 =
        "\xc2\x9b"
        "2J";
    const std::vector<std::string> sources = {
        "flowchart TD\nA[" + esc + c1 + "] -->|" + esc + "| B",
        "sequenceDiagram\nA->>B: " + esc + c1,
        "classDiagram\nA --> B : " + esc,
        "erDiagram\nA ||--o{ B : \"" + esc + "\"",
        "xychart-beta\ntitle \"" + esc + "\"\nx-axis [a" + esc + ", b]\nbar [1, 2]",
    };
    using Mode = index::AsciiThemeColorMode;
    for (const std::string& source : sources) {
        for (Mode mode : {Mode::none, Mode::ansi16, Mode::ansi256, Mode::truecolor, Mode::html}) {
            index::AsciiRenderOptions options;
            options.colorMode = index::ExplicitColorMode{mode};
            const std::string text = index::renderMermaidASCII(source, options);
            EXPECT_EQ(text.find("\xc2\x9b"), std::string::npos) << source;
            for (char c : text) {
                const auto u = static_cast<unsigned char>(c);
                // The only control characters are line feeds and the colour
                // sequences a colour mode writes itself.
                EXPECT_TRUE(u >= 0x20 || c == '\n' || (c == '\x1b' && mode != Mode::none && mode != Mode::html))
                    << source << " " << static_cast<int>(u);
            }
        }
    }
    // Nor an error message: a byte-order mark, NUL bytes and an escape in a
    // header line show as replacement characters.
    for (const std::string& header : {std::string("\xef\xbb\xbf"
                                                  "classDiagram2"),
                                      std::string("sequence\0x", 10), std::string("flow\x1b[2Jchart")}) {
        try {
            index::renderMermaidASCII(header + "\nA --> B");
            ADD_FAILURE() << "no error for " << header;
        } catch (const ParseError& error) {
            const std::string message = error.what();
            EXPECT_EQ(message.find('\0'), std::string::npos);
            EXPECT_EQ(message.find('\x1b'), std::string::npos);
            EXPECT_EQ(message.find("\xef\xbb\xbf"), std::string::npos);
        }
    }
}

TEST(TextArtTruth, ChartTicksTellTheirValuesApart) {
    // Ticks 0.8 to 1.1 by 0.05 read "0.9 0.9 1 1.1 1.1"; an x range of
    // 1001 to 1003 over five points read "1001 1002 1002 1002 1003".
    auto distinct = [](const std::vector<std::string>& texts) {
        return std::adjacent_find(texts.begin(), texts.end()) == texts.end();
    };
    EXPECT_EQ(xyChartTickTexts(xyChartNiceTicks(0.8, 1.1)),
              (std::vector<std::string>{"0.80", "0.85", "0.90", "0.95", "1.00", "1.05", "1.10"}));
    XYChart chart;
    chart.xAxis.range = XYRange{1001, 1003};
    EXPECT_EQ(xyChartXAxisLabels(chart, 5),
              (std::vector<std::string>{"1001.0", "1001.5", "1002.0", "1002.5", "1003.0"}));
    EXPECT_EQ(xyChartTickTexts({0, 20, 40}), (std::vector<std::string>{"0", "20", "40"}));
    // The same texts on the chart, as text and as SVG.
    const std::string source =
        "xychart-beta\ny-axis 0.8 --> 1.1\nx-axis 1001 --> 1003\nline [0.9, 1.0, 0.85, 1.05, 0.95]";
    const std::string text = index::renderMermaidASCII(source);
    for (const char* label : {"0.85", "0.90", "1001.5", "1002.5"}) EXPECT_NE(text.find(label), std::string::npos);
    const auto positioned = layoutXYChart(parseXYChart(MermaidParser::prepareLines(source)));
    std::vector<std::string> ticks;
    for (const auto& tick : positioned.yAxis.ticks) ticks.push_back(tick.label);
    EXPECT_TRUE(distinct(ticks));
}

TEST(TextArtTruth, HorizontalChartLineFollowsItsCategories) {
    // Categories run down the side, values across: fitted along the values
    // the spline looped above the chart; along the categories its curve
    // stays between the first and the last category.
    const std::vector<LinePoint> points{{100, 10, 0, {}}, {400, 30, 0, {}}, {150, 50, 0, {}}, {380, 70, 0, {}}};
    for (const XYChartCurve& c : xyChartSplineCurves(points, true)) {
        for (double y : {c.y1, c.y2, c.y}) {
            EXPECT_GE(y, 10);
            EXPECT_LE(y, 70);
        }
    }
    const auto chart = layoutXYChart(parseXYChart(
        MermaidParser::prepareLines("xychart-beta horizontal\nx-axis [a, b, c, d]\nline [10, 90, 15, 85]")));
    const std::string svg = renderXYChartSvg(chart, {}, "Inter", false, false);
    EXPECT_NE(svg.find(xyChartSmoothLinePath(chart.lines.front().points, true)), std::string::npos);
}

TEST(TextArtTruth, LimitsStopLargeSourcesWithTheirNames) {
    index::AsciiRenderOptions padded;
    padded.boxBorderPadding = limits::kMaxPadding + 1;
    std::string hub = "flowchart TD\n";
    for (int i = 0; i < limits::kMaxNodes; ++i) hub += "hub --> c" + std::to_string(i) + "\n";
    std::string chain = "flowchart TD\n";
    for (int i = 0; i <= limits::kMaxEdges; ++i)
        chain += "n" + std::to_string(i % 500) + " --> n" + std::to_string((i + 1) % 500) + "\n";
    // Thirty boxes side by side, each two hundred characters high and wide.
    std::string wide = "flowchart TD\n";
    for (int i = 0; i < 30; ++i) wide += "n" + std::to_string(i) + "\n";
    index::AsciiRenderOptions large;
    large.boxBorderPadding = limits::kMaxPadding;
    // A long chain with a label of nearly a thousand lines: the drawing
    // fits, the label standing out above and below it would not.
    std::string tallLabel = "flowchart LR\nn0 -->|x";
    for (int i = 1; i < 990; ++i) tallLabel += "<br>x";
    tallLabel += "| n1\n";
    for (int i = 1; i < 120; ++i) tallLabel += "n" + std::to_string(i) + " --> n" + std::to_string(i + 1) + "\n";
    std::string values = "xychart-beta\nbar [";
    for (int i = 0; i <= limits::kMaxChartValues; ++i) values += (i ? ",1" : "1");
    struct Case {
        std::string source;
        index::AsciiRenderOptions options;
        LimitError::Limit limit;
        const char* named;
    };
    const Case cases[] = {
        {"flowchart TD\nA[" + std::string(limits::kMaxLabelCharacters + 1, 'x') + "]",
         {},
         LimitError::Limit::labelLength,
         "label"},
        {hub, {}, LimitError::Limit::nodeCount, "nodes"},
        {chain, {}, LimitError::Limit::edgeCount, "edges"},
        {"flowchart TD\nA --> B", padded, LimitError::Limit::padding, "boxBorderPadding"},
        {wide, large, LimitError::Limit::outputCells, "characters"},
        {tallLabel, {}, LimitError::Limit::outputCells, "characters"},
        {values + "]", {}, LimitError::Limit::chartValues, "values"},
    };
    for (const Case& c : cases) {
        try {
            index::renderMermaidASCII(c.source, c.options);
            ADD_FAILURE() << "drawn: " << c.named;
        } catch (const LimitError& error) {
            EXPECT_EQ(error.limit(), c.limit) << c.named;
            EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos) << error.what();
        }
    }
    // The SVG roads stop at the same bounds.
    EXPECT_THROW(layoutXYChart(parseXYChart(MermaidParser::prepareLines(values + "]"))), LimitError);
}

}  // namespace
}  // namespace dravix::ascii
