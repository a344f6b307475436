// Edges whose end is a subgraph or a composite state are drawn to its frame:
// every edge of the source is found on the drawn canvas as a line from its
// source (box or frame) to an arrow head that points at its target's border,
// walked cell by cell over the drawn characters; no line runs through a box.
#include "diagrams/textart/Canvas.h"
#include "diagrams/textart/Converter.h"
#include "diagrams/textart/Draw.h"
#include "diagrams/textart/Grid.h"
#include "diagrams/textart/Index.h"
#include "tests/diagrams/textart/TextCells.h"

#include <gtest/gtest.h>

#include <cctype>
#include <deque>
#include <set>
#include <string>
#include <vector>

namespace dravix::ascii {
namespace {

struct Rect {
    std::int64_t left = 0, top = 0, right = -1, bottom = -1;
    bool onBorder(std::int64_t x, std::int64_t y) const {
        const bool inside = x >= left && x <= right && y >= top && y <= bottom;
        return inside && (x == left || x == right || y == top || y == bottom);
    }
    bool interior(std::int64_t x, std::int64_t y) const { return x > left && x < right && y > top && y < bottom; }
};

// A flowchart or state source laid out and drawn, with each source edge's
// two ends as rectangles on the canvas.
struct Drawing {
    AsciiGraph graph;
    struct Edge {
        std::string name;
        Rect from, to;
    };
    std::vector<Edge> edges;
    std::vector<Rect> boxes;
};

Drawing draw(const std::string& source, bool useAscii = false) {
    const auto parsed = index::parseMermaidWithDirection(source);
    AsciiConfig config;
    config.useAscii = useAscii;
    config.graphDirection = parsed.direction == "LR" || parsed.direction == "RL" ? "LR" : "TD";
    auto flow = index::buildFlowGraph(parsed, config);
    grid::createMapping(*flow);
    Drawing out{index::makeDrawGraph(*flow), {}, {}};
    drawGraph(out.graph);
    auto box = [](const AsciiNode& node) {
        const auto columns = static_cast<std::int64_t>(node.drawing->size());
        const auto rows = static_cast<std::int64_t>(node.drawing->front().size());
        return Rect{node.drawingCoord->x, node.drawingCoord->y, node.drawingCoord->x + columns - 1,
                    node.drawingCoord->y + rows - 1};
    };
    auto frame = [&](std::int64_t i) {
        const AsciiSubgraph& s = out.graph.subgraphs[static_cast<std::size_t>(i)];
        return Rect{s.minX, s.minY, s.maxX, s.maxY};
    };
    for (const AsciiEdge& edge : out.graph.edges) {
        const std::string from = edge.fromFrame ? out.graph.subgraphs[*edge.fromFrame].name : edge.from.displayLabel;
        const std::string to = edge.toFrame ? out.graph.subgraphs[*edge.toFrame].name : edge.to.displayLabel;
        out.edges.push_back({from + " -> " + to, edge.fromFrame ? frame(*edge.fromFrame) : box(edge.from),
                             edge.toFrame ? frame(*edge.toFrame) : box(edge.to)});
    }
    for (const AsciiNode& node : out.graph.nodes)
        if (node.drawingCoord && node.drawing) out.boxes.push_back(box(node));
    return out;
}

constexpr int kDx[] = {1, -1, 0, 0};  // right, left, down, up
constexpr int kDy[] = {0, 0, 1, -1};

// The directions a line character reaches out to; a crossing is marked, as
// a walk goes straight through it.
struct Arms {
    bool arm[4] = {false, false, false, false};
    bool crossing = false;
};

Arms armsOf(const std::string& c) {
    static const std::vector<std::pair<std::string, std::string>> table = {
        {"─", "rl"}, {"┄", "rl"}, {"━", "rl"},  {"-", "rl"},  {".", "rl"},  {"=", "rl"},  {"│", "du"},
        {"┆", "du"}, {"┃", "du"}, {"|", "du"},  {":", "du"},  {"‖", "du"},  {"┌", "rd"},  {"┐", "ld"},
        {"└", "ru"}, {"┘", "lu"}, {"├", "rdu"}, {"┤", "ldu"}, {"┬", "rld"}, {"┴", "rlu"}, {"+", "rldu"},
    };
    Arms out;
    if (c == "┼") {
        out.crossing = true;
        for (bool& a : out.arm) a = true;
        return out;
    }
    for (const auto& [character, arms] : table) {
        if (character != c) continue;
        for (char a : arms) out.arm[std::string("rldu").find(a)] = true;
    }
    return out;
}

// The direction an arrow head points, -1 for none.
int pointing(const std::string& c) {
    if (c == "►" || c == ">") return 0;
    if (c == "◄" || c == "<") return 1;
    if (c == "▼" || c == "v") return 2;
    if (c == "▲" || c == "^") return 3;
    return -1;
}

// Whether some arrow head points straight at the target's border and a line
// leads back from it, through corners, crossings, fan junctions and labels,
// to the source's border.
bool connected(const Drawing& d, const Drawing::Edge& edge) {
    const Canvas& canvas = d.graph.canvas;
    const RoleCanvas& roles = d.graph.roleCanvas;
    const auto width = static_cast<std::int64_t>(canvas.size());
    const auto height = static_cast<std::int64_t>(canvas.front().size());
    auto at = [&](std::int64_t x, std::int64_t y) -> std::string {
        if (x < 0 || y < 0 || x >= width || y >= height) return " ";
        return canvas[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
    };
    auto role = [&](std::int64_t x, std::int64_t y) -> std::optional<CharRole> {
        if (x < 0 || y < 0 || x >= width || y >= height) return std::nullopt;
        return roles[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
    };
    auto inBox = [&](std::int64_t x, std::int64_t y) {
        return std::any_of(d.boxes.begin(), d.boxes.end(), [&](const Rect& r) { return r.interior(x, y); });
    };
    struct State {
        std::int64_t x, y;
        int dir;
    };
    for (std::int64_t x = 0; x < width; ++x) {
        for (std::int64_t y = 0; y < height; ++y) {
            const int p = pointing(at(x, y));
            if (p < 0 || role(x, y) != CharRole::arrow || !edge.to.onBorder(x + kDx[p], y + kDy[p])) continue;
            // Back along the line from the head.
            const int back = p ^ 1;
            std::deque<State> open{{x, y, back}};
            std::set<std::tuple<std::int64_t, std::int64_t, int>> seen;
            while (!open.empty()) {
                const State s = open.front();
                open.pop_front();
                std::int64_t nx = s.x + kDx[s.dir], ny = s.y + kDy[s.dir];
                if (edge.from.onBorder(nx, ny)) return true;
                // A label stands on the line: go straight across it.
                for (int skip = 0; role(nx, ny) == CharRole::text && !inBox(nx, ny) && skip < 40; ++skip)
                    nx += kDx[s.dir], ny += kDy[s.dir];
                if (edge.from.onBorder(nx, ny)) return true;
                const Arms arms = armsOf(at(nx, ny));
                if (!arms.arm[s.dir ^ 1]) continue;  // the line does not come this way
                for (int next = 0; next < 4; ++next) {
                    if (!arms.arm[next] || next == (s.dir ^ 1)) continue;
                    if (arms.crossing && next != s.dir) continue;
                    if (seen.insert({nx, ny, next}).second) open.push_back({nx, ny, next});
                }
            }
        }
    }
    return false;
}

// Every source edge drawn and connected, and no line, corner or arrow inside
// a box, where it would cross the box's text.
void expectAllEdgesDrawn(const std::string& source, std::size_t edgeCount, bool useAscii = false) {
    const Drawing d = draw(source, useAscii);
    ASSERT_EQ(d.edges.size(), edgeCount) << source;
    for (const auto& edge : d.edges)
        EXPECT_TRUE(connected(d, edge)) << edge.name << "\n" << canvasToString(d.graph.canvas);
    for (const Rect& box : d.boxes) {
        for (std::int64_t x = box.left + 1; x < box.right; ++x) {
            for (std::int64_t y = box.top + 1; y < box.bottom; ++y) {
                const auto r = d.graph.roleCanvas[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
                EXPECT_TRUE(!r || *r == CharRole::text || *r == CharRole::border)
                    << "a line in a box at " << x << "," << y << "\n"
                    << canvasToString(d.graph.canvas);
            }
        }
    }
}

const char* const kDoor =
    "stateDiagram-v2\n"
    "    [*] --> Unlocked\n"
    "    state Unlocked {\n"
    "        [*] --> Opened\n"
    "        Opened --> Shut : close\n"
    "        Shut --> Opened : open\n"
    "    }\n"
    "    state Locked {\n"
    "        [*] --> Bolted\n"
    "    }\n"
    "    Unlocked --> Locked : lock\n"
    "    Locked --> Unlocked : unlock\n";

const char* const kMediaPlayer =
    "stateDiagram-v2\n"
    "    [*] --> Off\n"
    "    Off --> On : power\n"
    "    state On {\n"
    "        [*] --> Stopped\n"
    "        Stopped --> Playing : play\n"
    "        state Playing {\n"
    "            [*] --> Normal\n"
    "            Normal --> Fast : ff\n"
    "            Fast --> Normal : release\n"
    "        }\n"
    "        Playing --> Paused : pause\n"
    "        Paused --> Playing : resume\n"
    "        Playing --> Stopped : stop\n"
    "        Paused --> Stopped : stop\n"
    "    }\n"
    "    On --> Off : power\n"
    "    Playing --> Error : fail\n"
    "    Error --> On : reset\n"
    "    On --> [*]\n";

const char* const kArchitecture =
    "flowchart LR\n"
    "    user[User] --> web[Web app]\n"
    "    web --> api[API]\n"
    "    subgraph storage [Storage]\n"
    "        db[(Database)]\n"
    "        files[Files]\n"
    "    end\n"
    "    subgraph backup [Backup bucket]\n"
    "        snap[Snapshots]\n"
    "    end\n"
    "    api --> db\n"
    "    api --> files\n"
    "    storage --> backup\n";

// Every run of letters in the drawing is one of the words given: labels
// written over each other (two "stop" labels on one line read "ststop")
// make a word that is none of them.
void expectOnlyWords(const std::string& text, const std::set<std::string>& words) {
    std::string run;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : ' ';
        if (std::isalpha(static_cast<unsigned char>(c))) {
            run += c;
            continue;
        }
        if (!run.empty()) {
            EXPECT_TRUE(words.contains(run)) << run << "\n" << text;
        }
        run.clear();
    }
}

TEST(FrameEdges, StateMachinesKeepTheirTransitionsToCompositeStates) {
    expectAllEdgesDrawn(kDoor, 7);
    expectAllEdgesDrawn(kMediaPlayer, 15);
    // Both stop transitions end in one line into Stopped: one label names
    // them, instead of two written over each other.
    expectOnlyWords(canvasToString(draw(kMediaPlayer).graph.canvas),
                    {"Off", "On", "Stopped", "Playing", "Normal", "Fast", "Paused", "Error", "power", "play", "ff",
                     "release", "pause", "resume", "stop", "fail", "reset"});
    // The lock and unlock transitions leave and enter the composite frames:
    // an exit tee on one frame, an arrow head at the other.
    const Drawing door = draw(kDoor);
    const std::string text = canvasToString(door.graph.canvas);
    EXPECT_NE(text.find("lock"), std::string::npos) << text;
    EXPECT_NE(text.find("unlock"), std::string::npos) << text;
}

TEST(FrameEdges, ArchitectureReachesTheBackupBucket) {
    for (const char* direction : {"LR", "TD"}) {
        std::string source = kArchitecture;
        source.replace(source.find("LR"), 2, direction);
        expectAllEdgesDrawn(source, 5);
        // The bucket's frame is met on the side facing Storage's frame.
        const Drawing d = draw(source);
        const Rect storage = d.edges.back().from;
        const Rect bucket = d.edges.back().to;
        if (std::string(direction) == "LR")
            EXPECT_LT(storage.right, bucket.left);
        else
            EXPECT_LT(storage.bottom, bucket.top);
    }
    expectAllEdgesDrawn(kArchitecture, 5, true);
}

TEST(FrameEdges, EdgesInsideAndAroundNestedFrames) {
    const struct {
        const char* source;
        std::size_t edges;
    } cases[] = {
        // A subgraph to its own member and back, to its parent, to itself,
        // and an outside node into a nested frame.
        {"flowchart LR\nsubgraph outer [Outer]\na[A] --> b[B]\nsubgraph inner [Inner]\nc[C]\nend\nend\n"
         "outer --> a\ninner --> outer\nc --> inner\nouter --> outer\nx[X] --> inner\n",
         6},
        {"flowchart TD\nclient --> lb\nsubgraph app [App tier]\napi1\napi2\nend\nlb --> app\n"
         "subgraph data [Data tier]\ndb\ncache\nend\napi1 --> db\napi2 --> cache\ndata --> backup\napp -.-> logs\n",
         6},
        // Two frames side by side joined by one short line.
        {"flowchart LR\nsubgraph one [One]\na\nend\nsubgraph two [Two]\nb\nend\none --> two\ntwo --> one\n", 2},
    };
    for (const auto& c : cases) expectAllEdgesDrawn(c.source, c.edges);
}

TEST(FrameEdges, EmptySubgraphAnEdgeNamesIsDrawnAsAFrame) {
    // Closed with "end", the subgraph is drawn and the edge reaches it.
    for (const char* source : {"flowchart TD\nA-->C\nsubgraph C\nend\n"}) {
        const std::string text = index::renderMermaidASCII(source);
        const testing::TextCells cells(text);
        const std::int64_t title = cells.find(" C ");
        ASSERT_GE(title, 1) << text;
        EXPECT_NE(cells.row(title - 1).find("┌"), std::string::npos) << text;
        EXPECT_NE(cells.row(title - 2).find("▼"), std::string::npos) << text;
    }
    expectAllEdgesDrawn("flowchart TD\nA-->C\nsubgraph C\nend\n", 1);
    // Left open at the end of the source, it is no group: C stands as a
    // node, and the edge reaches it.
    const std::string open = index::renderMermaidASCII("flowchart TD\nA-->C\nsubgraph C");
    EXPECT_NE(open.find("│ C │"), std::string::npos) << open;
    expectAllEdgesDrawn("flowchart TD\nA-->C\nsubgraph C", 1);
}

TEST(FrameEdges, ConversionResolvesSubgraphEnds) {
    using namespace converter;
    MermaidGraphInput input;
    for (const char* id : {"A", "B", "S"}) input.nodes.push_back({id, {id, "rectangle"}});
    input.subgraphs.push_back(std::make_shared<MermaidSubgraphInput>(
        "Group", std::vector<std::string>{"B"}, std::vector<SubgraphInputRef>{}, std::nullopt, "G"));
    input.subgraphs.push_back(std::make_shared<MermaidSubgraphInput>(
        "Named like a node", std::vector<std::string>{}, std::vector<SubgraphInputRef>{}, std::nullopt, "S"));
    input.subgraphs.push_back(std::make_shared<MermaidSubgraphInput>(
        "Empty", std::vector<std::string>{}, std::vector<SubgraphInputRef>{}, std::nullopt, "E"));
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"A", "G"}, {"G", "A"}, {"A", "S"}, {"A", "missing"}, {"A", "E"}})
        input.edges.push_back({from, to, std::nullopt, std::nullopt, false, true});
    const auto graph = convertToAsciiGraph(input, {});
    ASSERT_EQ(graph->edges.size(), 4u);
    // To and from the subgraph, through its member.
    EXPECT_EQ(graph->edges[0]->toFrame, graph->subgraphs[0]);
    EXPECT_EQ(graph->edges[0]->to->name, "B");
    EXPECT_EQ(graph->edges[1]->fromFrame, graph->subgraphs[0]);
    EXPECT_EQ(graph->edges[1]->from->name, "B");
    // A node's id wins over a subgraph's.
    EXPECT_FALSE(graph->edges[2]->toFrame);
    EXPECT_EQ(graph->edges[2]->to->name, "S");
    // The empty subgraph gets a placeholder member, which draws nothing.
    EXPECT_EQ(graph->edges[3]->toFrame, graph->subgraphs[2]);
    ASSERT_EQ(graph->subgraphs[2]->nodes.size(), 1u);
    EXPECT_TRUE(graph->subgraphs[2]->nodes[0]->placeholder);
    EXPECT_EQ(graph->nodes.size(), 4u);
}

}  // namespace
}  // namespace dravix::ascii
