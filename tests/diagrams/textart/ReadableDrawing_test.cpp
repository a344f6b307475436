// Dense flowcharts and state machines read as written in text art: every
// label whole, apart from the others and beside its own line, over no box,
// frame, title, other label or crossing; every box and frame closed, and no
// line along a frame; every head the source asks for drawn into its end and
// on no other edge's line. Checked over the corpus of realistic diagrams in
// both character sets, and on the cases that broke it.
#include "diagrams/textart/Grid.h"
#include "tests/diagrams/textart/DrawingChecks.h"
#include "tests/diagrams/textart/TextCells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <tuple>

namespace dravix::ascii {
namespace {

using testing::readingFaults;
using testing::TextCells;

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The flowcharts and state machines of the layout corpus and of the text-art
// corpus.
std::vector<std::string> corpusFiles() {
    std::vector<std::string> names;
    for (const char* folder : {"/corpus", "/textart/corpus"}) {
        for (const auto& entry : std::filesystem::directory_iterator(std::string(FOLIVO_TEST_DATA) + folder)) {
            const std::string name = entry.path().filename().string();
            if (entry.path().extension() != ".mmd") continue;
            if (std::string(folder) == "/corpus" && name.rfind("flowchart-", 0) != 0 && name.rfind("state-", 0) != 0)
                continue;
            names.push_back(std::string(folder).substr(1) + "/" + name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

index::AsciiRenderOptions charset(bool ascii) {
    index::AsciiRenderOptions options;
    options.useAscii = ascii;
    return options;
}

bool bottomToTop(const std::string& source) {
    const auto lines = index::parseMermaidWithDirection(source);
    return lines.direction == "BT";
}

class ReadableDrawing : public ::testing::TestWithParam<std::string> {};

TEST_P(ReadableDrawing, ReadsAsWritten) {
    const std::string source = readFile(std::string(FOLIVO_TEST_DATA) + "/" + GetParam());
    for (const bool ascii : {false, true}) {
        const index::FlowchartDrawing drawing = index::drawFlowchart(source, charset(ascii));
        ASSERT_FALSE(drawing.geometry.boxes.empty());
        // The geometry is the text's: what the entry returns.
        EXPECT_EQ(drawing.text, index::renderMermaidASCII(source, charset(ascii)));
        for (const std::string& fault : readingFaults(drawing, bottomToTop(source)))
            ADD_FAILURE() << GetParam() << (ascii ? " (ASCII)" : "") << ": " << fault << "\n" << drawing.text;
        for (const auto& label : drawing.geometry.labels) EXPECT_TRUE(label.clear) << GetParam() << ": " << label.text;
    }
}

std::string testName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param.substr(0, info.param.rfind('.'));
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c == '-' || c == '/'; }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Corpus, ReadableDrawing, ::testing::ValuesIn(corpusFiles()), testName);

// The row of the text that holds `text`, and its column in cells; -1, -1
// when no row does.
std::pair<std::int64_t, std::int64_t> where(const TextCells& cells, std::string_view text) {
    const std::int64_t y = cells.find(text);
    if (y < 0) return {-1, -1};
    const std::string& row = cells.row(y);
    return {y, static_cast<std::int64_t>(lineCharacters(row.substr(0, row.find(text))).size())};
}

TEST(ReadableDrawing, BusLabelsStayOffBoxesAndEachOther) {
    // "A0-A13" stood on a stretch of a box's border, and "Pin 27 A14" and
    // "A0-A13" interleaved where their lines run side by side.
    const std::string source =
        "flowchart LR\nBus[Address & Data Bus] -->|A15, A14, A0, R/W, PHI2, HALT| CPU[CPU]\n"
        "Bus -->|D0-D7| RAM[RAM]\nBus -->|D0-D7| ROM[ROM]\nBus -->|A0-A13| Cart[Cartridge]\n"
        "Bus -->|Pin 27 A14| Cart";
    for (const bool ascii : {false, true}) {
        const auto drawing = index::drawFlowchart(source, charset(ascii));
        EXPECT_EQ(readingFaults(drawing), std::vector<std::string>{}) << drawing.text;
        const TextCells cells(drawing.text);
        for (const char* label : {"A15, A14, A0, R/W, PHI2, HALT", "D0-D7", "A0-A13", "Pin 27 A14"})
            EXPECT_GE(cells.find(label), 0) << label << "\n" << drawing.text;
        // Four heads into the four boxes on the right, whatever shares one.
        std::int64_t heads = 0;
        for (std::int64_t y = 0; y < cells.rowCount(); ++y)
            for (std::int64_t x = 0; x < static_cast<std::int64_t>(lineCharacters(cells.row(y)).size()); ++x)
                heads += cells.at(x, y) == (ascii ? ">" : "►");
        EXPECT_GE(heads, 4) << drawing.text;
    }
}

TEST(ReadableDrawing, LabelsIntoACacheKeepOffTheFrame) {
    // Four dotted edges out of a subgraph, each labelled "weights": the
    // labels were written over the frame.
    const std::string members = "    M1[Embedder]\n    M2[Reranker]\n    M3[Chat model]\n    M4[Vision model]\n";
    const std::string edges =
        "M1 -.->|weights| C[(Model cache)]\nM2 -.->|weights| C\nM3 -.->|weights| C\nM4 -.->|weights| C\n";
    for (const std::string& source : {"flowchart TB\nsubgraph models [Local models]\n" + members + "end\n" + edges,
                                      "flowchart TB\nsubgraph models [Local models]\n" + edges + "end\n"}) {
        for (const bool ascii : {false, true}) {
            const auto drawing = index::drawFlowchart(source, charset(ascii));
            EXPECT_EQ(readingFaults(drawing), std::vector<std::string>{}) << drawing.text;
            ASSERT_EQ(drawing.geometry.frames.size(), 1u);
            const DrawnRect frame = drawing.geometry.frames.front().rect;
            for (const auto& label : drawing.geometry.labels) {
                EXPECT_TRUE(label.clear);
                for (DrawingCoord c : label.cells) EXPECT_FALSE(testing::onBorder(frame, c.x, c.y)) << drawing.text;
            }
            EXPECT_GE(TextCells(drawing.text).find("weights"), 0);
        }
    }
}

TEST(ReadableDrawing, LabelsStandBesideTheirLineNotOnACrossing) {
    // A state machine whose label sat on a crossing ("fires┼onTimeout"), and
    // a server whose "Other players" ran into a box's left border.
    const char* sources[] = {
        "stateDiagram-v2\n[*] --> Idle\nIdle --> Armed : start(duration)\nArmed --> Running : tick\n"
        "Running --> Paused : pause\nPaused --> Running : resume\nRunning --> Expired : fires onTimeout\n"
        "Running --> Idle : cancel\nPaused --> Idle : cancel\nExpired --> Idle : reset\nArmed --> Idle : cancel",
        "flowchart LR\nClient[Game client] -->|input frames| GW[Gateway]\nGW -->|commands| Sim[Simulation tick]\n"
        "Sim -->|snapshot| GW\nGW -->|broadcast| Others[Other players]\nOthers -->|input frames| GW\n"
        "Client -->|find match| MM[Matchmaker]\nMM -->|assign room| Sim",
    };
    for (const char* source : sources) {
        for (const bool ascii : {false, true}) {
            const auto drawing = index::drawFlowchart(source, charset(ascii));
            EXPECT_EQ(readingFaults(drawing), std::vector<std::string>{}) << drawing.text;
            const TextCells cells(drawing.text);
            for (const auto& label : drawing.geometry.labels) {
                const auto [y, x] = where(cells, label.text);
                EXPECT_GE(y, 0) << label.text << "\n" << drawing.text;
            }
        }
    }
}

TEST(ReadableDrawing, ALabelWithBlanksReadsAsWritten) {
    // The blanks of a label on its own line were the line's pieces:
    // "Pin─27─A14".
    for (const char* source : {"flowchart LR\nA -->|Pin 27 A14| B", "flowchart TD\nA -->|Pin 27 A14| B"}) {
        const auto drawing = index::drawFlowchart(source);
        EXPECT_EQ(readingFaults(drawing), std::vector<std::string>{}) << drawing.text;
        EXPECT_GE(TextCells(drawing.text).find("Pin 27 A14"), 0) << drawing.text;
    }
}

TEST(ReadableDrawing, ALoopWhoseSidesAreTakenIsStillDrawn) {
    // The loop of a node beside a frame found its preferred sides taken and
    // left and entered on one side: a path of one cell, no line, no head,
    // no label.
    const std::string source =
        "flowchart LR\nsubgraph G [Group]\nn0\nn1\nend\nn2 --> n3\nn2 --> n0\nn0 --> n2\nn4 -->|again| n4";
    for (const bool ascii : {false, true}) {
        const auto drawing = index::drawFlowchart(source, charset(ascii));
        EXPECT_EQ(readingFaults(drawing), std::vector<std::string>{}) << drawing.text;
        const auto& loop = drawing.graph.edges.back();
        ASSERT_EQ(loop.from.name, "n4");
        EXPECT_GE(loop.path.size(), 3u);
        EXPECT_NE(loop.startDir, loop.endDir);
    }
}

TEST(ReadableDrawing, BottomToTopTextsReadDown) {
    // Turning the drawing upside down turned its texts too: "two" read
    // above "one" in boxes, edge labels and frame titles.
    const std::string source =
        "flowchart BT\nsubgraph G [Input<br>stage]\nA[one<br>two]\nend\n"
        "A -->|up<br>here| B[three<br>four<br>five]";
    for (const bool ascii : {false, true}) {
        const auto drawing = index::drawFlowchart(source, charset(ascii));
        EXPECT_EQ(readingFaults(drawing, true), std::vector<std::string>{}) << drawing.text;
        const TextCells cells(drawing.text);
        for (const auto& [upper, lower] : std::vector<std::pair<const char*, const char*>>{
                 {"one", "two"}, {"three", "four"}, {"four", "five"}, {"up", "here"}, {"Input", "stage"}}) {
            const auto [y, x] = where(cells, upper);
            ASSERT_GE(y, 0) << upper << "\n" << drawing.text;
            EXPECT_EQ(where(cells, lower).first, y + 1) << upper << "\n" << drawing.text;
        }
        // The edge still runs upwards: A below B, the head under B.
        EXPECT_GT(cells.find("one"), cells.find("five")) << drawing.text;
        EXPECT_GE(cells.find(ascii ? "^" : "▲"), 0) << drawing.text;
    }
}

TEST(ReadableDrawing, BottomToTopBoxesKeepTheirOutline) {
    // A cylinder, a rounded box and a hexagon upside down stood inside out:
    // their bottom corners over the text, their top corners under it.
    const std::string source = "flowchart BT\nbase([Base]) --> store[(Layer cache)] --> scan{{Scan}} --> app(App)";
    const TextCells cells(index::drawFlowchart(source, charset(false)).text);
    for (const auto& [text, top, bottom] : std::vector<std::tuple<const char*, const char*, const char*>>{
             {"Layer cache", "╭", "╰"}, {"Scan", "⌜", "⌞"}, {"App", "╭", "╰"}}) {
        const auto [y, x] = where(cells, text);
        ASSERT_GE(y, 0) << text;
        // The box's left side runs up and down from the text's row to its corners.
        std::int64_t side = x - 1;
        while (side >= 0 && cells.at(side, y) != "│") --side;
        std::int64_t up = y, down = y;
        while (up > 0 && cells.at(side, up) == "│") --up;
        while (down + 1 < cells.rowCount() && cells.at(side, down) == "│") ++down;
        EXPECT_EQ(cells.at(side, up), top) << text << "\n" << index::renderMermaidASCII(source);
        EXPECT_EQ(cells.at(side, down), bottom) << text << "\n" << index::renderMermaidASCII(source);
    }
}

TEST(ReadableDrawing, AHeadAtTheSourceStandsOutsideItsBox) {
    // A head at an edge's source was drawn on its box's border ("│ CPU ◄──"),
    // which broke the box open, and lines that leave the box without a head
    // shared its cell, so they read as ending in it too ("CPU ◄──► Decoder"
    // for CPU --> Decoder).
    const std::string source =
        "flowchart LR\ncpu[CPU] <-->|D0-D7| ram[RAM]\ncpu -->|A0-A15| dec[Decoder]\ncpu <--> rom[ROM]\n"
        "cpu --> led[LED]";
    for (const bool ascii : {false, true}) {
        const auto drawing = index::drawFlowchart(source, charset(ascii));
        EXPECT_EQ(readingFaults(drawing), std::vector<std::string>{}) << drawing.text;
        const auto& g = drawing.geometry;
        const DrawnRect cpu = g.boxes.front().rect;
        ASSERT_EQ(drawing.graph.nodes[static_cast<std::size_t>(g.boxes.front().node)].name, "cpu");
        std::int64_t atSource = 0;
        for (const auto& head : g.heads) {
            if (head.atTarget) continue;
            ++atSource;
            // Beside the border, not on it.
            EXPECT_FALSE(testing::inRect(cpu, head.cell.x, head.cell.y)) << drawing.text;
            EXPECT_TRUE(testing::headInto(testing::canvasAt(drawing.graph.canvas, head.cell.x, head.cell.y), cpu,
                                          head.cell.x, head.cell.y))
                << drawing.text;
            for (std::size_t k = 0; k < g.edgeCells.size(); ++k) {
                if (drawing.graph.edges[k].hasArrowStart) continue;
                for (DrawingCoord c : g.edgeCells[k])
                    EXPECT_FALSE(c == head.cell) << drawing.graph.edges[k].to.name << "\n" << drawing.text;
            }
        }
        EXPECT_EQ(atSource, 2) << drawing.text;
    }
}

TEST(ReadableDrawing, NestedFramesKeepOffADiagonalNeighbour) {
    // G1 round G2 round n6 stands a level left of and below G0's members:
    // the corners of both frame nests reached into one gap, and moving G1's
    // side off G0 ran it through n6.
    const std::string source =
        "flowchart LR\nsubgraph S0 [G0]\nsubgraph S3 [G3]\ndirection TB\nn2 --> n7\nsubgraph S4 [G4]\n"
        "n0 --> n2\nn3\nn7 --> n5\nend\nend\nend\nsubgraph S1 [G1]\ndirection TB\nsubgraph S2 [G2]\nn6\nend\n"
        "end\nn6 --> n5\nn6 --> n1\nn0 --> n5\nn1 --> n5\nn5 --> n2\nn6 --> n2\nn7 --> n5\nn4 --> n2\n"
        "n1 --> n0\nn1 --> n2\nn6 --> n7\nn0 --> n3";
    for (const bool ascii : {false, true}) {
        const auto drawing = index::drawFlowchart(source, charset(ascii));
        EXPECT_EQ(readingFaults(drawing), std::vector<std::string>{}) << drawing.text;
        // Two frames are apart or one holds the other: none crosses another.
        const auto& frames = drawing.geometry.frames;
        auto holds = [](const DrawnRect& outer, const DrawnRect& inner) {
            return outer.min.x < inner.min.x && inner.max.x < outer.max.x && outer.min.y < inner.min.y &&
                   inner.max.y < outer.max.y;
        };
        for (const auto& a : frames)
            for (const auto& b : frames) {
                if (&a == &b || holds(a.rect, b.rect) || holds(b.rect, a.rect)) continue;
                const bool apart = a.rect.max.x < b.rect.min.x || b.rect.max.x < a.rect.min.x ||
                                   a.rect.max.y < b.rect.min.y || b.rect.max.y < a.rect.min.y;
                EXPECT_TRUE(apart) << drawing.text;
            }
    }
}

TEST(ReadableDrawing, FrameTitlesAreShownWhole) {
    // "Continuous i": a frame as narrow as its one member cut its title at
    // the side, nested or not; "Kubernetes│cluster": a line into the frame
    // ran through the title's words; "┌Developer─laptop──": a line in the
    // margin above the first row ran along the title of a frame there; a
    // title of more than three lines ran down over its members' boxes.
    const char* sources[] = {
        "flowchart TD\nsubgraph ci [\"one<br/>two<br/>three<br/>four<br/>five\"]\nchecks --> review\nend",
        "flowchart LR\nsubgraph ci [\"one<br/>two<br/>three<br/>four<br/>five\"]\nsubgraph inner [\"a<br/>b<br/>c<br/>"
        "d\"]\nchecks --> review\nend\nend\na[Above] --> checks\nreview --> c[Right]",
        "flowchart TD\na --> pr\nsubgraph ci [Continuous integration]\npr2[pr] --> checks\nend\na --> pr2",
        "flowchart TD\nsubgraph outer [A much longer outer title than its frame]\nsubgraph inner [Inner title, long "
        "too]\nx --> y\nend\nend",
        "flowchart LR\nsubgraph cluster [Kubernetes cluster]\ndirection TB\ning[Ingress] --> pay[Payments]\n"
        "users[Users] --> db[(Users DB)]\nend\nnet((Internet)) --> ing\nusers --> auth[Auth0]\n"
        "pay --> stripe[Stripe API]",
    };
    for (const char* source : sources) {
        for (const bool ascii : {false, true}) {
            const auto drawing = index::drawFlowchart(source, charset(ascii));
            EXPECT_EQ(readingFaults(drawing), std::vector<std::string>{}) << drawing.text;
        }
    }
}

// The width of every node's box, by node, as the layout draws the source;
// with every frame's title cut to one letter when asked.
std::map<std::string, std::int64_t> boxWidths(const std::string& source, bool shortTitles) {
    const auto parsed = index::parseMermaidWithDirection(source);
    AsciiConfig config;
    config.graphDirection = parsed.direction == "LR" || parsed.direction == "RL" ? "LR" : "TD";
    auto graph = index::buildFlowGraph(parsed, config);
    if (shortTitles)
        for (auto& s : graph->subgraphs) s->name = "x";
    grid::createMapping(*graph);
    std::map<std::string, std::int64_t> widths;
    for (const auto& node : graph->nodes)
        if (node->drawing) widths[node->name] = static_cast<std::int64_t>(node->drawing->size());
    return widths;
}

TEST(ReadableDrawing, TitlesWidenTheirFramesNotTheBoxes) {
    // A frame narrower than its title widened the column of its members:
    // their boxes stretched, and every box in that column outside the frame
    // too (a one-letter node 32 wide under it).
    std::vector<std::string> sources = {
        "flowchart TD\nsubgraph S [A frame title far wider than its member]\nA\nend\nA --> B\nB --> C",
        "flowchart LR\nsubgraph outer [An outer title that is longer still]\nsubgraph inner [Inner title, long "
        "too]\nx --> y\nend\nend\nz --> x\nz --> w",
    };
    for (const std::string& name : corpusFiles())
        sources.push_back(readFile(std::string(FOLIVO_TEST_DATA) + "/" + name));
    for (const std::string& source : sources) {
        EXPECT_EQ(boxWidths(source, false), boxWidths(source, true)) << source;
        for (const bool ascii : {false, true}) {
            const auto drawing = index::drawFlowchart(source, charset(ascii));
            EXPECT_EQ(readingFaults(drawing, bottomToTop(source)), std::vector<std::string>{}) << drawing.text;
        }
    }
    // The box under the frame is as wide as its letter needs.
    EXPECT_EQ(boxWidths(sources.front(), false).at("C"), 5);
}

// Loops beside fans and lines out of the same side: a state with a loop
// and four ways on, a server with two loops and a line back to its client,
// a state with a loop, a way back and an end.
const char* const kLoopCases[] = {
        "stateDiagram-v2\n[*] --> Idle\nIdle --> Running : start\nRunning --> Running : tick\n"
        "Running --> Done : finish\nRunning --> Failed : error\nRunning --> Cancelled : cancel\n"
        "Running --> TimedOut : deadline\nFailed --> [*]\nDone --> [*]",
        "flowchart TD\nClient --> Server\nServer --> Server\nServer -->|self check| Server\nServer --> Cache\n"
        "Server --> Client\nCache --> DB",
        "stateDiagram-v2\n[*] --> Idle\nIdle --> Running : start\nRunning --> Idle : stop\n"
        "Running --> Running : tick\nRunning --> [*]",
};

TEST(ReadableDrawing, HeadsStandOnNoOtherLine) {
    // A loop's head on a line that other edges leave by made them read as
    // coming in: "Running ├◄──────┼──┬────┐" (Failed, Cancelled...),
    // "Locked ├◄────" (unlock); two loops came back on the Server→Client
    // line, so "self check" read as that edge's label; "▲ tick" stood on the
    // line to the end state though Running's left side was free. A head at
    // a frame stood on the line running along it, and a crowded state left
    // no side free for the edges routed last.
    std::vector<const char*> sources(std::begin(kLoopCases), std::end(kLoopCases));
    sources.insert(sources.end(), {
        "stateDiagram-v2\ndirection LR\n[*] --> Closed\nClosed --> Open : open\nOpen --> Closed : close\n"
        "Closed --> Locked : lock\nLocked --> Closed : unlock\nLocked --> Locked : wrong code",
        "stateDiagram-v2\n[*] --> Idle\nIdle --> Up : call\nUp --> Doors : reached\nstate Doors {\n"
        "[*] --> Opening\nOpening --> Closing\n}\nDoors --> Idle\nIdle --> Out : alarm\nOut --> Idle : reset",
        // Four loops on one state with lines in and out on every side.
        "stateDiagram-v2\n[*] --> S\nS --> S : a\nS --> S : b\nS --> S : c\nS --> S : d\nS --> T : go\n"
        "T --> S : back\nS --> U : up\nU --> S : down\nS --> [*]",
        "flowchart LR\nA <--> B\nA --> A\nB --> A\nA --> C\nC --> A\nA <-->|both| C\nA --> D\nD --> A\n"
        "A -->|x| A",
    });
    for (const char* source : sources) {
        for (const bool ascii : {false, true}) {
            const auto drawing = index::drawFlowchart(source, charset(ascii));
            EXPECT_EQ(readingFaults(drawing), std::vector<std::string>{}) << drawing.text;
            // Every loop is drawn: it leaves and comes back on two sides.
            for (const auto& edge : drawing.graph.edges) {
                if (edge.from.name != edge.to.name) continue;
                EXPECT_GE(edge.path.size(), 3u) << edge.from.name << "\n" << drawing.text;
                EXPECT_NE(edge.startDir, edge.endDir) << edge.from.name << "\n" << drawing.text;
            }
        }
    }
}

TEST(ReadableDrawing, ALabelGetsItsRoomBesideItsLineNotFromABox) {
    // The label widened the column its line runs down: VH-113's box was 47
    // wide for a six-letter name, and every box of its column with it.
    const std::string label = "tag team VLANs, native management as required";
    const struct {
        std::string source;
        std::int64_t width;  // of VH-113's box: its name's, or Gateway's in its column, and the padding
    } cases[] = {
        {"flowchart TD\nS -->|" + label + "| V[VH-113]", 10},
        {"flowchart LR\nS -->|" + label + "| V[VH-113]", 10},
        // Between neighbours the gaps beside the line widen instead.
        {"flowchart TD\nA[Gateway] --> B[Auth]\nA --> C[Orders]\nA --> D[Billing]\nC -->|" + label +
             "| V[VH-113]\nB --> V\nD --> V",
         11},
    };
    for (const auto& c : cases) {
        for (const bool ascii : {false, true}) {
            const auto drawing = index::drawFlowchart(c.source, charset(ascii));
            EXPECT_EQ(readingFaults(drawing), std::vector<std::string>{}) << drawing.text;
            for (const auto& box : drawing.geometry.boxes) {
                if (drawing.graph.nodes[static_cast<std::size_t>(box.node)].name != "V") continue;
                EXPECT_EQ(box.rect.max.x - box.rect.min.x + 1, c.width) << drawing.text;
            }
            ASSERT_EQ(drawing.geometry.labels.size(), 1u) << drawing.text;
            EXPECT_TRUE(drawing.geometry.labels.front().clear) << drawing.text;
        }
    }
}

TEST(ReadableDrawing, NoLinePassesAHeadBeforeAFrame) {
    // The queue's line to the worker inside the frame ran through the cell
    // before the frame where its line to the frame has its head: "queue
    // ├──►┼►│ Worker", the head on the other line.
    for (const char* direction : {"LR", "TD"}) {
        for (const char* edge : {"queue --> w1", "queue -->|retry| w1"}) {
            const std::string source = std::string("flowchart ") + direction +
                                       "\nsubgraph workers [Workers]\nw1[Worker]\nend\n"
                                       "queue[Job queue] --> workers\n" +
                                       edge;
            for (const bool ascii : {false, true}) {
                const auto drawing = index::drawFlowchart(source, charset(ascii));
                EXPECT_EQ(readingFaults(drawing), std::vector<std::string>{}) << drawing.text;
            }
        }
    }
}

TEST(ReadableDrawing, ALabelKeepsABlankFromOtherLines) {
    // "Green ├───fault┼─►": the label ran on into the line that crosses its
    // own, and read as part of it, though its line had room a step away.
    const char* sources[] = {
        "stateDiagram-v2\n[*] --> Red\nRed --> Green : 30 s\nGreen --> Yellow : 25 s\nYellow --> Red : 5 s\n"
        "Red --> Flashing : fault\nGreen --> Flashing : fault\nYellow --> Flashing : fault\n"
        "Flashing --> Red : reset",
        "stateDiagram-v2\ndirection LR\n[*] --> Off\nOff --> Scanning : enable\nScanning --> Pairing : device "
        "found\nPairing --> Connected : PIN ok\nPairing --> Scanning : PIN wrong\nConnected --> Scanning : link "
        "lost\nConnected --> Off : disable\nScanning --> Off : disable",
    };
    for (const char* source : sources) {
        for (const bool ascii : {false, true}) {
            const auto drawing = index::drawFlowchart(source, charset(ascii));
            EXPECT_EQ(readingFaults(drawing), std::vector<std::string>{}) << drawing.text;
            const auto edgeAt = testing::edgesByCell(drawing.geometry);
            const auto& edges = drawing.graph.edges;
            for (const auto& label : drawing.geometry.labels) {
                const auto lines = splitLines(label.text);
                for (std::size_t l = 0; l < lines.size() && l < label.origins.size(); ++l) {
                    const DrawingCoord o = label.origins[l];
                    const auto n = static_cast<std::int64_t>(lineCharacters(lines[l]).size());
                    for (const std::int64_t x : {o.x - 1, o.x + n}) {
                        auto on = edgeAt.find({x, o.y});
                        if (on == edgeAt.end()) continue;
                        for (const std::int64_t k : on->second)
                            EXPECT_TRUE(k == label.edge || edges[static_cast<std::size_t>(k)].text == label.text)
                                << label.text << " against the line of " << edges[static_cast<std::size_t>(k)].from.name
                                << "->" << edges[static_cast<std::size_t>(k)].to.name << "\n"
                                << drawing.text;
                    }
                }
            }
        }
    }
}

TEST(ReadableDrawing, LabelsOfParallelEdgesStandWholeAndApart) {
    // Three labelled edges between the same two nodes wrote one label over
    // another: "threene", "betgamma", "first labethird".
    const std::vector<std::vector<std::string>> cases = {
        {"one", "two", "three"},
        {"alpha", "beta", "gamma"},
        {"first label", "second label", "third label"},
        {"a", "bb", "ccc", "dddd", "eeeee"},
    };
    for (const auto& labels : cases) {
        for (const char* direction : {"LR", "TD"}) {
            std::string source = std::string("flowchart ") + direction + "\n";
            for (const std::string& label : labels) source += "A -->|" + label + "| B\n";
            for (const bool ascii : {false, true}) {
                const auto drawing = index::drawFlowchart(source, charset(ascii));
                EXPECT_EQ(readingFaults(drawing), std::vector<std::string>{}) << drawing.text;
                for (const auto& label : drawing.geometry.labels) EXPECT_TRUE(label.clear) << drawing.text;
                if (std::string(direction) != "LR") continue;
                // Along the line, in the order written, with line between.
                const TextCells cells(drawing.text);
                const auto [row, first] = where(cells, labels.front());
                ASSERT_GE(row, 0) << drawing.text;
                std::int64_t after = first;
                for (const std::string& label : labels) {
                    const auto [y, x] = where(cells, label);
                    EXPECT_EQ(y, row) << label << "\n" << drawing.text;
                    EXPECT_GE(x, after) << label << "\n" << drawing.text;
                    EXPECT_EQ(cells.at(x - 1, y), ascii ? "-" : "─") << label << "\n" << drawing.text;
                    after = x + static_cast<std::int64_t>(lineCharacters(label).size());
                }
            }
        }
    }
}

TEST(ReadableDrawing, ChecksFailOnWhatTheRecordLacks) {
    // The checks read the drawing's own record: a box, frame or head drawn
    // but missing from it is a fault, not an end to skip.
    const std::string source = "flowchart LR\nsubgraph G [Group]\nA <--> B\nend\nB --> C";
    const auto whole = index::drawFlowchart(source);
    ASSERT_EQ(readingFaults(whole), std::vector<std::string>{}) << whole.text;
    using Drop = void (*)(DrawnGeometry&);
    const std::pair<Drop, const char*> drops[] = {
        {[](DrawnGeometry& g) { g.boxes.erase(g.boxes.begin()); }, "has no recorded box or frame"},
        {[](DrawnGeometry& g) { g.boxes.pop_back(); }, "is drawn but not recorded"},
        {[](DrawnGeometry& g) { g.frames.clear(); }, "frame Group is drawn but not recorded"},
        {[](DrawnGeometry& g) { g.heads.pop_back(); }, "is not recorded"},
        {[](DrawnGeometry& g) { g.heads.front().cell.x += 1; }, "is not drawn"},
        {[](DrawnGeometry& g) { g.boxes.back().rect.max.x += 1; }, "wide where its column needs"},
        {[](DrawnGeometry& g) { g.boxes.back().rect.max.y += 1; }, "high where its row needs"},
    };
    for (const auto& [drop, fault] : drops) {
        auto drawing = whole;
        drop(drawing.geometry);
        const auto faults = readingFaults(drawing);
        EXPECT_TRUE(std::any_of(faults.begin(), faults.end(), [&](const std::string& f) {
            return f.find(fault) != std::string::npos;
        })) << fault;
    }
}

TEST(ReadableDrawing, ALoopReadsAsALoop) {
    // The loop of Running left its bottom with the fan below it and turned up
    // where the line to Failed turns down: "┼" joined the loop's head to
    // Failed's, and both read as one line between them. "error" and
    // "cancel" stood on the fan's shared row, "cancel" by the loop, and
    // "deadline" ran left, under every box and back right to TimedOut. The
    // loops of the other two came back along a line another edge leaves by.
    for (const char* source : kLoopCases) {
        for (const bool ascii : {false, true}) {
            const auto drawing = index::drawFlowchart(source, charset(ascii));
            EXPECT_EQ(readingFaults(drawing), std::vector<std::string>{}) << drawing.text;
            if (source != kLoopCases[0]) continue;
            // No line goes round the drawing: each is at most two gaps
            // longer each way than the way between its boxes.
            const auto& g = drawing.geometry;
            auto boxOf = [&](const AsciiNode& node) {
                for (const auto& box : g.boxes)
                    if (drawing.graph.nodes[static_cast<std::size_t>(box.node)].name == node.name) return box.rect;
                ADD_FAILURE() << node.name;
                return DrawnRect{};
            };
            for (std::size_t k = 0; k < drawing.graph.edges.size(); ++k) {
                const AsciiEdge& edge = drawing.graph.edges[k];
                if (edge.from.name == edge.to.name) continue;
                const DrawnRect a = boxOf(edge.from);
                const DrawnRect b = boxOf(edge.to);
                const std::int64_t between = std::max<std::int64_t>({a.min.x - b.max.x, b.min.x - a.max.x, 0}) +
                                             std::max<std::int64_t>({a.min.y - b.max.y, b.min.y - a.max.y, 0});
                const std::set<testing::Cell> cells = [&] {
                    std::set<testing::Cell> out;
                    for (DrawingCoord c : g.edgeCells[k]) out.insert(testing::cellOf(c));
                    return out;
                }();
                EXPECT_LE(static_cast<std::int64_t>(cells.size()), between + 12) << edge.to.name << "\n"
                                                                                 << drawing.text;
            }
        }
    }
}

// A drawing sketched by hand, for the checks' own sake: the rows as drawn,
// boxes by their corners and edges by the points their lines pass, the
// last one the head's cell, with labels by the cell they start at.
struct Sketch {
    struct Box {
        std::string name;
        DrawnRect rect;
    };
    struct Edge {
        std::string from, to;
        std::vector<DrawingCoord> points;
        std::string text;
        DrawingCoord labelAt{};
    };
    std::vector<std::string> rows;
    std::vector<Box> boxes;
    std::vector<Edge> edges;
};

index::FlowchartDrawing sketched(const Sketch& sketch) {
    index::FlowchartDrawing d;
    std::size_t columns = 0;
    for (const std::string& row : sketch.rows) columns = std::max(columns, lineCharacters(row).size());
    d.graph.canvas =
        mkCanvas(static_cast<std::int64_t>(columns) - 1, static_cast<std::int64_t>(sketch.rows.size()) - 1);
    for (std::size_t y = 0; y < sketch.rows.size(); ++y) {
        const auto characters = lineCharacters(sketch.rows[y]);
        for (std::size_t x = 0; x < characters.size(); ++x) d.graph.canvas[x][y] = characters[x];
    }
    auto node = [&](const std::string& name) {
        AsciiNode n;
        n.name = name;
        return n;
    };
    for (std::size_t k = 0; k < sketch.boxes.size(); ++k) {
        d.graph.nodes.push_back(node(sketch.boxes[k].name));
        d.geometry.boxes.push_back({static_cast<std::int64_t>(k), sketch.boxes[k].rect});
    }
    auto inBox = [&](DrawingCoord c) {
        return std::any_of(sketch.boxes.begin(), sketch.boxes.end(),
                           [&](const Sketch::Box& b) { return testing::inRect(b.rect, c.x, c.y); });
    };
    for (std::size_t k = 0; k < sketch.edges.size(); ++k) {
        const Sketch::Edge& e = sketch.edges[k];
        AsciiEdge edge;
        edge.from = node(e.from);
        edge.to = node(e.to);
        edge.text = e.text;
        d.graph.edges.push_back(edge);
        std::vector<DrawingCoord> cells;
        for (std::size_t i = 0; i < e.points.size(); ++i) {
            DrawingCoord at = e.points[i];
            if (i == 0 || at != cells.back()) cells.push_back(at);
            if (i + 1 == e.points.size()) break;
            const DrawingCoord to = e.points[i + 1];
            while (at != to) {
                at.x += at.x < to.x ? 1 : at.x > to.x ? -1 : 0;
                at.y += at.y < to.y ? 1 : at.y > to.y ? -1 : 0;
                cells.push_back(at);
            }
        }
        std::erase_if(cells, inBox);
        d.geometry.edgeCells.push_back(cells);
        d.geometry.heads.push_back({static_cast<std::int64_t>(k), true, e.points.back()});
        if (e.text.empty()) continue;
        DrawnGeometry::Label label{static_cast<std::int64_t>(k), e.text, {e.labelAt}, {}, true};
        for (std::size_t c = 0; c < lineCharacters(e.text).size(); ++c)
            label.cells.push_back({e.labelAt.x + static_cast<std::int64_t>(c), e.labelAt.y});
        d.geometry.labels.push_back(label);
    }
    return d;
}

TEST(ReadableDrawing, ChecksFailOnALineThatReadsOnIntoAnother) {
    // A loop of R and two more edges leave R's bottom on one trunk; the
    // loop turns up where the line to F turns down.
    const std::vector<std::string> crossing = {
        "  ╭───╮           ",  //
        "  │ R │◄───┐      ",  //
        "  ╰─┬─╯    │      ",  //
        "    │      │      ",  //
        "    └──────┼─────┐",  //
        "           │     │",  //
        "           ▼     ▼",  //
        "         ╭───╮ ╭───╮", "         │ F │ │ C │", "         ╰───╯ ╰───╯",
    };
    std::vector<std::string> fork = crossing;  // the same without C
    fork[4] = "    └──────┤";
    fork[5] = "           │";
    fork[6] = "           ▼";
    fork[7] = "         ╭───╮";
    fork[8] = "         │ F │";
    fork[9] = "         ╰───╯";
    const std::vector<Sketch::Box> boxes = {
        {"R", {{2, 0}, {6, 2}}}, {"F", {{9, 7}, {13, 9}}}, {"C", {{15, 7}, {19, 9}}}};
    const Sketch::Edge toF{"R", "F", {{4, 2}, {4, 4}, {11, 4}, {11, 6}}, "", {}};
    const Sketch::Edge toC{"R", "C", {{4, 2}, {4, 4}, {17, 4}, {17, 6}}, "", {}};
    auto up = [](const std::string& to) {
        return Sketch::Edge{"R", to, {{4, 2}, {4, 4}, {11, 4}, {11, 1}, {7, 1}}, "", {}};
    };
    const std::string loopIntoF =
        "the line from the head of R->R at 7,1 runs straight on into the line of R->F at 11,5";
    const std::string fIntoLoop =
        "the line from the head of R->F at 11,6 runs straight on into the line of R->R at 11,3";
    const struct {
        const char* what;
        Sketch sketch;
        std::vector<std::string> faults;
    } cases[] = {
        // "┼" reads as a crossing: the loop's line goes on straight into
        // F's, and F's into the loop's; C's line passes it as its own.
        {"loop at a crossing", {crossing, boxes, {up("R"), toF, toC}}, {loopIntoF, fIntoLoop}},
        // Along a fork's bar a loop and F's line read as one line; F's
        // head reads back to the fork, which branches off the trunk.
        {"loop along a fork", {fork, boxes, {up("R"), toF}}, {loopIntoF}},
        // A fan's branches joined along a bar read as the fan they are.
        {"fan along a fork", {fork, boxes, {up("G"), toF}}, {}},
        // Another node's branch at a crossing reads on into F's all the
        // same.
        {"fan at a crossing",
         {crossing, boxes, {up("G"), toF, toC}},
         {"the line from the head of R->G at 7,1 runs straight on into the line of R->F at 11,5",
          "the line from the head of R->F at 11,6 runs straight on into the line of R->G at 11,3"}},
    };
    for (const auto& c : cases) EXPECT_EQ(testing::lineReadingFaults(sketched(c.sketch)), c.faults) << c.what;
}

TEST(ReadableDrawing, ChecksFailOnALabelByASharedTrunk) {
    // R's edges to A and B share a trunk down to the fork.
    const std::vector<std::string> rows = {
        "  ╭───╮       ",  //
        "  │ R │       ",  //
        "  ╰─┬─╯       ",  //
        "    │         ",  //
        "    │         ",  //
        "    ├──────┐  ",  //
        "    │      │  ",  //
        "    │      │  ",  //
        "    ▼      ▼  ",  //
        "  ╭───╮  ╭───╮",  //
        "  │ A │  │ B │",  //
        "  ╰───╯  ╰───╯",
    };
    const std::vector<Sketch::Box> boxes = {
        {"R", {{2, 0}, {6, 2}}}, {"A", {{2, 9}, {6, 11}}}, {"B", {{9, 9}, {13, 11}}}};
    auto sketch = [&](DrawingCoord at, std::vector<std::string> shown) {
        for (std::size_t c = 0; c < 2; ++c) {
            auto characters = lineCharacters(shown[static_cast<std::size_t>(at.y)]);
            characters[static_cast<std::size_t>(at.x) + c] = std::string(1, "go"[c]);
            std::string row;
            for (const auto& character : characters) row += character;
            shown[static_cast<std::size_t>(at.y)] = row;
        }
        return sketched(
            {shown,
             boxes,
             {{"R", "A", {{4, 2}, {4, 8}}, "go", at}, {"R", "B", {{4, 2}, {4, 5}, {11, 5}, {11, 8}}, "", {}}}});
    };
    const std::vector<std::string> shared = {
        "label \"go\" of R->A stands by a line it shares, though its own has room"};
    // By the trunk the label reads as B's as well; by A's own line it
    // does not.
    EXPECT_EQ(testing::labelBranchFaults(sketch({6, 3}, rows)), shared);
    EXPECT_EQ(testing::labelBranchFaults(sketch({6, 7}, rows)), std::vector<std::string>{});
    // With no room by its own line the trunk is where it goes.
    std::vector<std::string> crowded = rows;
    for (const std::int64_t y : {6, 7}) {
        auto characters = lineCharacters(crowded[static_cast<std::size_t>(y)]);
        characters[0] = characters[1] = "x";
        characters[6] = characters[7] = "x";
        std::string row;
        for (const auto& character : characters) row += character;
        crowded[static_cast<std::size_t>(y)] = row;
    }
    EXPECT_EQ(testing::labelBranchFaults(sketch({6, 3}, crowded)), std::vector<std::string>{});
}

}  // namespace
}  // namespace dravix::ascii
