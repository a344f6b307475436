#include "tests/layout/layered/hierarchy/CompoundChecks.h"

#include <cmath>
#include <map>
#include <optional>

namespace kavel::testing {

using nlohmann::json;

namespace {

constexpr double kTolerance = 1e-6;

struct Point {
    double x, y;
};

struct Tree {
    std::map<std::string, Box> boxes;           // nodes and ports, absolute
    std::map<std::string, std::string> parent;  // node or port id -> parent node id
    std::map<std::string, bool> isPort;
    std::map<std::string, std::vector<std::string>> children;
    std::vector<std::pair<const json*, std::string>> edges;  // edge and its container
};

double number(const json& map, const char* key) {
    return map.contains(key) && map[key].is_number() ? map[key].get<double>() : 0.0;
}

void collect(const json& node, const std::string& parentId, double ox, double oy, Tree& tree) {
    std::string id = node["id"];
    Box box{ox + number(node, "x"), oy + number(node, "y"), number(node, "width"), number(node, "height")};
    tree.boxes[id] = box;
    tree.parent[id] = parentId;
    tree.isPort[id] = false;
    if (!parentId.empty()) tree.children[parentId].push_back(id);
    if (node.contains("ports")) {
        for (const json& port : node["ports"]) {
            std::string portId = port["id"];
            tree.boxes[portId] = Box{box.x + number(port, "x"), box.y + number(port, "y"), number(port, "width"),
                                     number(port, "height")};
            tree.parent[portId] = id;
            tree.isPort[portId] = true;
        }
    }
    if (node.contains("edges")) {
        for (const json& edge : node["edges"]) tree.edges.emplace_back(&edge, id);
    }
    if (node.contains("children")) {
        for (const json& child : node["children"]) collect(child, id, box.x, box.y, tree);
    }
}

Tree read(const json& root) {
    Tree tree;
    collect(root, "", 0, 0, tree);
    return tree;
}

bool onBorder(const Point& p, const Box& b) {
    bool withinX = p.x >= b.x - kTolerance && p.x <= b.right() + kTolerance;
    bool withinY = p.y >= b.y - kTolerance && p.y <= b.bottom() + kTolerance;
    bool onVertical = std::fabs(p.x - b.x) < kTolerance || std::fabs(p.x - b.right()) < kTolerance;
    bool onHorizontal = std::fabs(p.y - b.y) < kTolerance || std::fabs(p.y - b.bottom()) < kTolerance;
    return withinX && withinY && (onVertical || onHorizontal);
}

bool overlap(const Box& a, const Box& b) {
    return a.x < b.right() - kTolerance && b.x < a.right() - kTolerance && a.y < b.bottom() - kTolerance &&
           b.y < a.bottom() - kTolerance;
}

std::string text(const Point& p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

}  // namespace

Box absoluteBox(const json& laidOut, const std::string& id) {
    Tree tree = read(laidOut);
    auto it = tree.boxes.find(id);
    return it == tree.boxes.end() ? Box{} : it->second;
}

std::vector<std::string> compoundLayoutProblems(const json& input, const json& laidOut) {
    std::vector<std::string> problems;
    Tree before = read(input);
    Tree after = read(laidOut);

    for (const auto& [id, parent] : before.parent) {
        auto it = after.parent.find(id);
        if (it == after.parent.end()) {
            problems.push_back(id + " is missing");
        } else if (it->second != parent) {
            problems.push_back(id + " moved from " + parent + " to " + it->second);
        }
    }
    if (after.parent.size() != before.parent.size()) problems.push_back("the tree has other elements");

    for (const auto& [parentId, children] : after.children) {
        const Box& outer = after.boxes[parentId];
        for (std::size_t i = 0; i < children.size(); ++i) {
            const Box& inner = after.boxes[children[i]];
            if (parentId != laidOut["id"] &&
                (inner.x < outer.x - kTolerance || inner.y < outer.y - kTolerance ||
                 inner.right() > outer.right() + kTolerance || inner.bottom() > outer.bottom() + kTolerance)) {
                problems.push_back(children[i] + " leaves " + parentId);
            }
            for (std::size_t j = i + 1; j < children.size(); ++j) {
                if (overlap(inner, after.boxes[children[j]])) {
                    problems.push_back(children[i] + " overlaps " + children[j]);
                }
            }
        }
    }

    for (const auto& [edge, container] : after.edges) {
        std::string id = (*edge)["id"];
        if (!edge->contains("sections") || (*edge)["sections"].size() != 1) {
            problems.push_back(id + " has no single section");
            continue;
        }
        const json& section = (*edge)["sections"][0];
        const Box& frame = after.boxes[container];
        std::vector<Point> points;
        auto add = [&](const json& p) {
            points.push_back({frame.x + p["x"].get<double>(), frame.y + p["y"].get<double>()});
        };
        add(section["startPoint"]);
        if (section.contains("bendPoints")) {
            for (const json& p : section["bendPoints"]) add(p);
        }
        add(section["endPoint"]);

        std::string source = (*edge)["sources"][0];
        std::string target = (*edge)["targets"][0];
        if (!onBorder(points.front(), after.boxes[source])) {
            problems.push_back(id + " starts at " + text(points.front()) + ", off " + source);
        }
        if (!onBorder(points.back(), after.boxes[target])) {
            problems.push_back(id + " ends at " + text(points.back()) + ", off " + target);
        }
        for (std::size_t i = 1; i < points.size(); ++i) {
            bool vertical = std::fabs(points[i].x - points[i - 1].x) < kTolerance;
            bool horizontal = std::fabs(points[i].y - points[i - 1].y) < kTolerance;
            if (!vertical && !horizontal) {
                problems.push_back(id + " runs diagonally from " + text(points[i - 1]) + " to " + text(points[i]));
            }
        }
    }
    return problems;
}

}  // namespace kavel::testing
