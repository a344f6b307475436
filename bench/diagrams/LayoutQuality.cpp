// Layout quality of flowcharts beside Graphviz's dot: each flowchart given on
// the command line is laid out as the document lays it out, written as dot
// input with the same node sizes, spacings and clusters, and laid out by the
// installed `dot -Tplain` as a black box. For both drawings this program
// measures edge crossings, total edge length, the area of the drawing's
// content and the edges drawn against the flow, and prints one row per
// flowchart and the totals. With --edges, each flowchart's rows are followed
// by one row per edge: its length in both drawings, the shortest square
// route between its boxes in ours and our route's points, to tell length
// that comes from a route from length that comes from where boxes stand.
// The summary gives the median and worst of the per-flowchart length ratios
// and how many lie over 3, twice: against dot's measured lines, which stop
// where its arrow heads begin, and against its lines with the heads counted
// (arrowsize 1 draws a head 10 long at every edge's end), since our routes
// run on to the box and draw the head on them.
//
//   layout_quality [--edges] tests/data/corpus/flowchart-*.mmd
#include "diagrams/api/MermaidRenderer.h"
#include "diagrams/flowchart/NodeSizes.h"
#include "diagrams/flowchart/Subgraphs.h"
#include "diagrams/model/MermaidGraph.h"

#include <unistd.h>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

using namespace dravix;

struct Pt {
    double x = 0;
    double y = 0;
};

struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct Drawing {
    std::unordered_map<std::string, Pt> centres;
    std::unordered_map<std::string, Box> boxes;             // ours only: nodes and frames
    std::unordered_map<std::string, Pt> frames;             // subgraph centres, for edges that name one
    std::vector<std::pair<std::string, std::string>> ends;  // per edge
    std::vector<std::vector<Pt>> routes;                    // per edge
    std::vector<std::string> labels;                        // ours only: per edge
    double width = 0;
    double height = 0;
};

struct Figures {
    long crossings = 0;
    double length = 0;
    double area = 0;
    long backwards = 0;
    long ranks = 0;
};

double cross(Pt o, Pt a, Pt b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Whether the two segments cross at a point inside both.
bool properlyCross(Pt a, Pt b, Pt c, Pt d) {
    const double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
    const double eps = 1e-9;
    return ((d1 > eps && d2 < -eps) || (d1 < -eps && d2 > eps)) && ((d3 > eps && d4 < -eps) || (d3 < -eps && d4 > eps));
}

bool backwards(Pt s, Pt t, types::Direction direction) {
    switch (direction) {
        case types::Direction::LR:
            return t.x < s.x - 1;
        case types::Direction::RL:
            return t.x > s.x + 1;
        case types::Direction::BT:
            return t.y > s.y + 1;
        case types::Direction::TD:
        case types::Direction::TB:
            break;
    }
    return t.y < s.y - 1;
}

Figures measure(const Drawing& d, types::Direction direction) {
    Figures f;
    for (std::size_t i = 0; i < d.routes.size(); ++i) {
        const auto& r = d.routes[i];
        for (std::size_t k = 1; k < r.size(); ++k) f.length += std::hypot(r[k].x - r[k - 1].x, r[k].y - r[k - 1].y);
        for (std::size_t j = i + 1; j < d.routes.size(); ++j) {
            const auto& q = d.routes[j];
            for (std::size_t a = 1; a < r.size(); ++a)
                for (std::size_t b = 1; b < q.size(); ++b)
                    if (properlyCross(r[a - 1], r[a], q[b - 1], q[b])) ++f.crossings;
        }
        auto centre = [&](const std::string& id) -> std::optional<Pt> {
            if (auto it = d.centres.find(id); it != d.centres.end()) return it->second;
            if (auto it = d.frames.find(id); it != d.frames.end()) return it->second;
            return std::nullopt;
        };
        const auto s = centre(d.ends[i].first), t = centre(d.ends[i].second);
        if (s && t && d.ends[i].first != d.ends[i].second && backwards(*s, *t, direction)) ++f.backwards;
    }
    f.area = d.width * d.height;
    // Ranks: node centres along the flow, those within 2 pt of each other
    // counted once.
    const bool across = direction == types::Direction::LR || direction == types::Direction::RL;
    std::vector<double> along;
    for (const auto& [id, c] : d.centres) {
        if (!id.starts_with("empty_")) along.push_back(across ? c.x : c.y);
    }
    std::sort(along.begin(), along.end());
    for (std::size_t i = 0; i < along.size(); ++i)
        if (i == 0 || along[i] - along[i - 1] > 2) ++f.ranks;
    return f;
}

// Our drawing: node centres, routes, and the box around nodes, frames,
// routes and labels (the drawing without its padding).
Drawing ours(const PositionedGraph& graph) {
    Drawing d;
    double lowX = INFINITY, lowY = INFINITY, highX = -INFINITY, highY = -INFINITY;
    auto include = [&](double x0, double y0, double x1, double y1) {
        lowX = std::min(lowX, x0), lowY = std::min(lowY, y0), highX = std::max(highX, x1), highY = std::max(highY, y1);
    };
    for (const auto& n : *graph.nodes()) {
        d.centres[n.id] = {n.x + n.width / 2, n.y + n.height / 2};
        d.boxes[n.id] = {n.x, n.y, n.x + n.width, n.y + n.height};
        include(n.x, n.y, n.x + n.width, n.y + n.height);
    }
    std::vector<const PositionedGroupPayload*> stack;
    for (const auto& g : *graph.groups()) stack.push_back(&g);
    while (!stack.empty()) {
        const auto* g = stack.back();
        stack.pop_back();
        d.frames.try_emplace(g->id, Pt{g->x + g->width / 2, g->y + g->height / 2});
        d.boxes.try_emplace(g->id, Box{g->x, g->y, g->x + g->width, g->y + g->height});
        include(g->x, g->y, g->x + g->width, g->y + g->height);
        for (const auto& c : g->children) stack.push_back(&c);
    }
    for (const auto& e : *graph.edges()) {
        std::vector<Pt> route;
        for (const auto& p : e.points) {
            route.push_back({p.x, p.y});
            include(p.x, p.y, p.x, p.y);
        }
        if (e.label && e.labelPosition) {
            const layout::BoxSize size = layout::edgeLabelSize(*e.label);
            include(e.labelPosition->x - size.width / 2, e.labelPosition->y - size.height / 2,
                    e.labelPosition->x + size.width / 2, e.labelPosition->y + size.height / 2);
        }
        d.routes.push_back(std::move(route));
        d.ends.emplace_back(e.source, e.target);
        d.labels.push_back(e.label.value_or(""));
    }
    if (highX >= lowX) {
        d.width = highX - lowX;
        d.height = highY - lowY;
    }
    return d;
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c == '\n' ? ' ' : c;
    }
    return out + "\"";
}

std::string inches(double points) {
    char buffer[64];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, points / 72.0, std::chars_format::fixed, 4);
    return std::string(buffer, r.ptr);
}

// The flowchart as dot input: the same node boxes, spacings and clusters; an
// edge to or from a subgraph meets the subgraph's first node, clipped at its
// cluster.
std::string dotInput(const types::MermaidGraph& model) {
    std::ostringstream out;
    const char* rankdir = "TB";
    if (model.direction == types::Direction::LR) rankdir = "LR";
    if (model.direction == types::Direction::RL) rankdir = "RL";
    if (model.direction == types::Direction::BT) rankdir = "BT";
    out << "digraph G {\n  compound=true; rankdir=" << rankdir << "; nodesep=" << inches(28)
        << "; ranksep=" << inches(48) << ";\n  node [shape=box fixedsize=true label=\"\"];\n"
        << "  edge [fontsize=11];\n";
    const layout::SubgraphPlacement placement = layout::innermostSubgraphs(model.subgraphs);
    std::unordered_map<std::string, std::string> firstNode;
    std::unordered_map<const types::MermaidSubgraph*, std::vector<std::string>> members;
    for (const auto& [id, node] : model.nodesInOrder) {
        if (auto it = placement.find(id); it != placement.end()) members[it->second].push_back(id);
    }
    auto nodeLine = [&](const std::string& id, const types::MermaidNode& node) {
        const layout::BoxSize size = layout::nodeSizeForLabel(node.label, node.shape);
        out << "  " << quoted(id) << " [width=" << inches(size.width) << " height=" << inches(size.height) << "];\n";
    };
    std::unordered_map<std::string, const types::MermaidNode*> nodes;
    for (const auto& [id, node] : model.nodesInOrder) nodes[id] = &node;
    for (const auto& [id, node] : model.nodesInOrder) {
        if (!placement.contains(id)) nodeLine(id, node);
    }
    // Clusters, nested, without recursion.
    struct Frame {
        const types::MermaidSubgraph* subgraph;
        std::size_t next = 0;
    };
    std::vector<Frame> stack;
    auto open = [&](const types::MermaidSubgraph* s) {
        out << "subgraph " << quoted("cluster_" + s->id) << " {\n  label=" << quoted(s->label) << ";\n";
        for (const std::string& id : members[s]) nodeLine(id, *nodes.at(id));
        if (members[s].empty() && s->children.empty())
            out << "  " << quoted("empty_" + s->id) << " [width=0.01 height=0.01 style=invis];\n";
        stack.push_back({s});
    };
    for (const auto& top : model.subgraphs) {
        open(top.get());
        while (!stack.empty()) {
            Frame& f = stack.back();
            if (f.next < f.subgraph->children.size()) {
                open(f.subgraph->children[f.next++].get());
                continue;
            }
            out << "}\n";
            stack.pop_back();
        }
    }
    // The first node of every subgraph, for edges that name the subgraph.
    layout::forEachSubgraph(model.subgraphs, [&](const types::MermaidSubgraph& s) {
        std::vector<const types::MermaidSubgraph*> pending{&s};
        while (!pending.empty() && !firstNode.contains(s.id)) {
            const types::MermaidSubgraph* p = pending.back();
            pending.pop_back();
            if (!members[p].empty()) firstNode[s.id] = members[p].front();
            for (const auto& c : p->children) pending.push_back(c.get());
        }
        if (!firstNode.contains(s.id)) firstNode[s.id] = "empty_" + s.id;
    });
    for (const auto& e : model.edges) {
        std::string source = e.source, target = e.target, attributes;
        if (auto it = firstNode.find(e.source); it != firstNode.end() && !nodes.contains(e.source)) {
            source = it->second;
            attributes += " ltail=" + quoted("cluster_" + e.source);
        }
        if (auto it = firstNode.find(e.target); it != firstNode.end() && !nodes.contains(e.target)) {
            target = it->second;
            attributes += " lhead=" + quoted("cluster_" + e.target);
        }
        if (e.label && !e.label->empty()) attributes += " label=" + quoted(*e.label);
        out << "  " << quoted(source) << " -> " << quoted(target) << " [" << attributes << "];\n";
    }
    out << "}\n";
    return out.str();
}

// Reads one token of a line of dot's plain output (names may be quoted).
std::string token(std::istringstream& in) {
    in >> std::ws;
    std::string t;
    if (in.peek() == '"') {
        in.get();
        char c;
        while (in.get(c) && c != '"') {
            if (c == '\\' && in.get(c)) {
            }
            t += c;
        }
        return t;
    }
    in >> t;
    return t;
}

double number(std::istringstream& in) {
    const std::string t = token(in);
    double v = 0;
    std::from_chars(t.data(), t.data() + t.size(), v);
    return v;
}

Pt bezier(Pt p0, Pt p1, Pt p2, Pt p3, double t) {
    const double u = 1 - t;
    return {u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
            u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y};
}

// dot's drawing of the flowchart, in points with y down; empty when dot
// could not be run.
std::optional<Drawing> theirs(const std::string& input, std::size_t edgeCount) {
    char path[] = "/tmp/layout-quality-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return std::nullopt;
    close(fd);
    std::ofstream(path) << input;
    const std::string command = std::string("dot -Tplain ") + path + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    if (pipe) {
        char buffer[4096];
        std::size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
        pclose(pipe);
    }
    std::filesystem::remove(path);
    if (output.empty()) return std::nullopt;

    Drawing d;
    double graphHeight = 0;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        const std::string kind = token(in);
        if (kind == "graph") {
            number(in);
            d.width = number(in) * 72;
            graphHeight = number(in) * 72;
            d.height = graphHeight;
        } else if (kind == "node") {
            const std::string name = token(in);
            const double x = number(in) * 72, y = number(in) * 72;
            d.centres[name] = {x, graphHeight - y};
        } else if (kind == "edge") {
            const std::string tail = token(in), head = token(in);
            const int n = static_cast<int>(number(in));
            std::vector<Pt> control;
            for (int i = 0; i < n; ++i) {
                const double x = number(in) * 72, y = number(in) * 72;
                control.push_back({x, graphHeight - y});
            }
            std::vector<Pt> route;
            for (std::size_t i = 0; i + 3 < control.size(); i += 3) {
                for (int s = 0; s < 10; ++s)
                    route.push_back(bezier(control[i], control[i + 1], control[i + 2], control[i + 3], s / 10.0));
            }
            if (!control.empty()) route.push_back(control.back());
            d.routes.push_back(std::move(route));
            d.ends.emplace_back(tail, head);
        }
    }
    if (d.routes.size() != edgeCount) return std::nullopt;
    return d;
}

double routeLength(const std::vector<Pt>& route) {
    double length = 0;
    for (std::size_t k = 1; k < route.size(); ++k)
        length += std::hypot(route[k].x - route[k - 1].x, route[k].y - route[k - 1].y);
    return length;
}

// The shortest square route between the two boxes of our drawing, whatever
// lies between them: what is left of a length over it comes from the route,
// the rest from where the boxes were placed.
double gapBetween(const Drawing& d, const std::string& source, const std::string& target) {
    auto s = d.boxes.find(source), t = d.boxes.find(target);
    if (s == d.boxes.end() || t == d.boxes.end() || source == target) return 0;
    const Box& a = s->second;
    const Box& b = t->second;
    return std::max({0.0, b.x0 - a.x1, a.x0 - b.x1}) + std::max({0.0, b.y0 - a.y1, a.y0 - b.y1});
}

// One row per edge: its ends, its length in both drawings, the shortest
// square route between its boxes in ours, and our route. dot lists its edges
// in an order of its own: an edge is matched by its ends, the first unmatched
// one with those ends ("?" for one named by a subgraph).
void printEdges(const Drawing& a, const Drawing& b) {
    std::vector<bool> matched(b.routes.size());
    for (std::size_t i = 0; i < a.routes.size(); ++i) {
        std::optional<double> theirs;
        for (std::size_t j = 0; j < b.routes.size() && !theirs; ++j) {
            if (matched[j] || b.ends[j] != a.ends[i]) continue;
            matched[j] = true;
            theirs = routeLength(b.routes[j]);
        }
        std::ostringstream row;
        row << std::fixed << std::setprecision(0) << "    " << a.ends[i].first << " -> " << a.ends[i].second << "  "
            << routeLength(a.routes[i]) << " / ";
        if (theirs) {
            row << *theirs;
        } else {
            row << "?";
        }
        row << " / " << gapBetween(a, a.ends[i].first, a.ends[i].second) << "  ";
        if (i < a.labels.size() && !a.labels[i].empty()) row << quoted(a.labels[i]) << " ";
        for (const Pt& p : a.routes[i]) row << " (" << p.x << "," << p.y << ")";
        std::cout << row.str() << "\n";
    }
}

// The length of the arrow head dot draws beyond the end of its measured line.
constexpr double dotHeadLength = 10;

// Median, worst and count over 3 of the per-flowchart ratios, and the ratio
// of the totals.
template <class Ratio>
void printSummary(const char* what, double ours, double theirs, const std::vector<Ratio>& ratios,
                  double Ratio::*field) {
    if (ratios.empty() || theirs <= 0) return;
    std::vector<double> values;
    const Ratio* worst = &ratios.front();
    for (const Ratio& r : ratios) {
        values.push_back(r.*field);
        if (r.*field > worst->*field) worst = &r;
    }
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    const auto over = std::count_if(values.begin(), values.end(), [](double v) { return v > 3; });
    std::cout << std::fixed << std::setprecision(2) << what << ": median " << median << ", worst " << worst->*field
              << " (" << worst->name << "), " << over << " over 3, total " << std::setprecision(0) << ours << " / "
              << theirs << " = " << std::setprecision(2) << ours / theirs << "\n";
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

int main(int argc, char** argv) {
    const bool perEdge = argc > 1 && std::string_view(argv[1]) == "--edges";
    if (argc < 2 + (perEdge ? 1 : 0)) {
        std::cerr << "usage: layout_quality [--edges] flowchart.mmd...\n";
        return 2;
    }
    Figures oursTotal, dotTotal;
    std::cout << std::left << std::setw(40) << "flowchart" << std::right << std::setw(22) << "crossings ours/dot"
              << std::setw(22) << "length ours/dot" << std::setw(24) << "area ours/dot (kpt2)" << std::setw(20)
              << "backwards ours/dot" << std::setw(18) << "ranks ours/dot" << std::setw(14) << "ratio/+heads"
              << "\n";
    int measured = 0;
    struct Ratio {
        double plain, headed;
        std::string name;
    };
    std::vector<Ratio> ratios;
    double headsTotal = 0;
    for (int i = perEdge ? 2 : 1; i < argc; ++i) {
        const std::string source = readFile(argv[i]);
        MermaidGraph parsed;
        PositionedGraph laidOut(parsed, 0, 0);
        try {
            parsed = MermaidRenderer::parse(source);
            if (parsed.type != DiagramType::flowchart) continue;
            laidOut = MermaidRenderer::layout(source, documentLayoutConfig);
        } catch (const std::exception& e) {
            std::cerr << argv[i] << ": " << e.what() << "\n";
            continue;
        }
        const auto& model = std::get<types::MermaidGraph>(parsed.payload);
        const Figures a = measure(ours(laidOut), model.direction);
        const std::optional<Drawing> other = theirs(dotInput(model), model.edges.size());
        if (!other) {
            std::cerr << argv[i] << ": dot gave no drawing\n";
            continue;
        }
        const Figures b = measure(*other, model.direction);
        const double heads = dotHeadLength * static_cast<double>(other->routes.size());
        ++measured;
        headsTotal += heads;
        const std::string name = std::filesystem::path(argv[i]).filename().string();
        if (b.length > 0) ratios.push_back({a.length / b.length, a.length / (b.length + heads), name});
        oursTotal.crossings += a.crossings, dotTotal.crossings += b.crossings;
        oursTotal.length += a.length, dotTotal.length += b.length;
        oursTotal.area += a.area, dotTotal.area += b.area;
        oursTotal.backwards += a.backwards, dotTotal.backwards += b.backwards;
        oursTotal.ranks += a.ranks, dotTotal.ranks += b.ranks;
        auto pair = [](double x, double y, int precision) {
            std::ostringstream o;
            o << std::fixed << std::setprecision(precision) << x << " / " << y;
            return o.str();
        };
        std::cout << std::left << std::setw(40) << name << std::right << std::setw(22)
                  << pair(static_cast<double>(a.crossings), static_cast<double>(b.crossings), 0) << std::setw(22)
                  << pair(a.length, b.length, 0) << std::setw(24) << pair(a.area / 1000, b.area / 1000, 1)
                  << std::setw(20) << pair(static_cast<double>(a.backwards), static_cast<double>(b.backwards), 0)
                  << std::setw(18) << pair(static_cast<double>(a.ranks), static_cast<double>(b.ranks), 0)
                  << std::setw(14) << (b.length > 0 ? pair(a.length / b.length, a.length / (b.length + heads), 2) : "-")
                  << "\n";
        if (perEdge) printEdges(ours(laidOut), *other);
    }
    std::cout << std::left << std::setw(40) << ("total of " + std::to_string(measured)) << std::right << std::setw(22)
              << (std::to_string(oursTotal.crossings) + " / " + std::to_string(dotTotal.crossings)) << std::setw(22)
              << (std::to_string(std::lround(oursTotal.length)) + " / " + std::to_string(std::lround(dotTotal.length)))
              << std::setw(24)
              << (std::to_string(std::lround(oursTotal.area / 1000)) + " / " +
                  std::to_string(std::lround(dotTotal.area / 1000)))
              << std::setw(20) << (std::to_string(oursTotal.backwards) + " / " + std::to_string(dotTotal.backwards))
              << std::setw(18) << (std::to_string(oursTotal.ranks) + " / " + std::to_string(dotTotal.ranks)) << "\n";
    printSummary("length ours/dot", oursTotal.length, dotTotal.length, ratios, &Ratio::plain);
    printSummary("length ours/dot with dot's heads", oursTotal.length, dotTotal.length + headsTotal, ratios,
                 &Ratio::headed);
    return 0;
}
