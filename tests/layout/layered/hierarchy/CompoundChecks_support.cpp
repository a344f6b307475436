/*
 * Flattens a nested JSON graph into id-keyed maps with absolute coordinates, then tests geometry
 * on those maps. Reading runs through `read` and `collect`, which turn parent-relative positions
 * into absolute ones. `compoundLayoutProblems` reads the input and the result this way, compares
 * their hierarchy, then checks containment, sibling overlap, edge lines and labels on the result
 * alone. The small geometric helpers carry the tolerances, so rounding noise and touching borders
 * do not count as problems. Broken properties are gathered as texts and the checks go on, so one
 * run can report several.
 */
#include "tests/layout/layered/hierarchy/CompoundChecks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

namespace kavel::testing {

using nlohmann::json;

namespace {

// Slack for comparing coordinates as equal or ordered; `crossesInside` uses a larger inset of its
// own.
constexpr double kTolerance = 1e-6;

struct Point {
    double x, y;
};

// Flat index of one graph. `collect` gives nodes and ports an entry in `boxes`, `parent` and
// `isPort`, but lists only nodes in `nodes` and `children`, so ports are exempt from the
// containment, overlap and run-through checks.
struct Tree {
    std::vector<std::string> nodes;             // in the order of the tree
    std::map<std::string, Box> boxes;           // nodes and ports, absolute
    // The root maps to an empty string, which is what ends the upward walk in `selfAndAncestors`.
    std::map<std::string, std::string> parent;  // node or port id -> parent node id
    std::map<std::string, bool> isPort;
    std::map<std::string, std::vector<std::string>> children;
    // The pointers refer into the JSON that was read, so that document must outlive the tree and
    // stay unmodified.
    std::vector<std::pair<const json*, std::string>> edges;  // edge and its container
};

// A missing or non-numeric value counts as 0. The `contains` test must come first, because
// `operator[]` on a const object requires the key to exist.
double number(const json& map, const char* key) {
    return map.contains(key) && map[key].is_number() ? map[key].get<double>() : 0.0;
}

// Depth first, parent before children. `ox` and `oy` are the absolute origin of the parent: with a
// parent at (10, 20), a child at (5, 5) lands at (15, 25), and that child's port at (3, 0) lands
// at (18, 25).
void collect(const json& node, const std::string& parentId, double ox, double oy, Tree& tree) {
    std::string id = node["id"];
    Box box{ox + number(node, "x"), oy + number(node, "y"), number(node, "width"), number(node, "height")};
    tree.boxes[id] = box;
    tree.parent[id] = parentId;
    tree.isPort[id] = false;
    tree.nodes.push_back(id);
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

// Being level with a side is not enough; the point must also lie within the side's extent. For a
// box from (0, 0) to (10, 10), (10, 4) passes, (10, 14) fails the range test and (5, 5) touches no
// side.
bool onBorder(const Point& p, const Box& b) {
    bool withinX = p.x >= b.x - kTolerance && p.x <= b.right() + kTolerance;
    bool withinY = p.y >= b.y - kTolerance && p.y <= b.bottom() + kTolerance;
    bool onVertical = std::fabs(p.x - b.x) < kTolerance || std::fabs(p.x - b.right()) < kTolerance;
    bool onHorizontal = std::fabs(p.y - b.y) < kTolerance || std::fabs(p.y - b.bottom()) < kTolerance;
    return withinX && withinY && (onVertical || onHorizontal);
}

// Boxes that merely touch do not overlap: with spans 0 to 10 and 10 to 20, the second start is not
// below the first end minus the tolerance.
bool overlap(const Box& a, const Box& b) {
    return a.x < b.right() - kTolerance && b.x < a.right() - kTolerance && a.y < b.bottom() - kTolerance &&
           b.y < a.bottom() - kTolerance;
}

// The node itself and every node that holds it.
std::vector<std::string> selfAndAncestors(const Tree& tree, std::string id) {
    // A port is replaced by its node, so the front of the chain is a node in either case. An id
    // that is not in the tree makes `at` throw.
    if (tree.isPort.at(id)) id = tree.parent.at(id);
    std::vector<std::string> chain;
    for (; !id.empty(); id = tree.parent.at(id)) chain.push_back(id);
    return chain;
}

bool contains(const std::vector<std::string>& list, const std::string& id) {
    for (const std::string& item : list) {
        if (item == id) return true;
    }
    return false;
}

// Whether the segment enters the inside of the box (not just its border):
// the segment clipped to the box shrunk by the tolerance is not empty.
bool crossesInside(const Point& a, const Point& b, const Box& box) {
    constexpr double inset = 1e-3;
    const double left = box.x + inset, right = box.right() - inset;
    const double top = box.y + inset, bottom = box.bottom() - inset;
    // A box no more than twice the inset wide or high has no inside left and cannot be crossed.
    if (left >= right || top >= bottom) return false;
    // Liang-Barsky clipping: `t0` to `t1` is the part of the segment still inside after each side.
    // From (0, 5) to (20, 5) against a box spanning x 5 to 15 and y 0 to 10, the left side raises
    // `t0` to about 0.25 and the right side lowers `t1` to about 0.75, so the segment crosses.
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    auto clip = [&](double p, double q) {
        // Parallel to this side: no parameter to clip, so the segment is either wholly within it
        // or wholly out.
        if (p == 0) return q >= 0;
        const double r = q / p;
        if (p < 0) {
            if (r > t1) return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0) return false;
            t1 = std::min(t1, r);
        }
        return true;
    };
    return clip(-dx, a.x - left) && clip(dx, right - a.x) && clip(-dy, a.y - top) && clip(dy, bottom - a.y) && t0 < t1;
}

// Each axis contributes 0 while the point is within the box's span, so a point inside has distance
// 0. A point 3 to the right and 4 below a corner gives 5.
double pointToBox(const Point& p, const Box& box) {
    const double dx = std::max({box.x - p.x, 0.0, p.x - box.right()});
    const double dy = std::max({box.y - p.y, 0.0, p.y - box.bottom()});
    return std::hypot(dx, dy);
}

double pointToSegment(const Point& p, const Point& a, const Point& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    // This is the squared length, as the projection needs. A segment of zero length keeps `t` at 0
    // and is measured as a point.
    const double length = dx * dx + dy * dy;
    double t = length > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length : 0;
    // Clamping keeps the nearest point on the segment rather than on its endless extension.
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The gap between the box and the line; 0 when they meet.
double boxToLine(const Box& box, const std::vector<Point>& line) {
    double best = std::numeric_limits<double>::infinity();
    const Point corners[] = {{box.x, box.y}, {box.right(), box.y}, {box.x, box.bottom()}, {box.right(), box.bottom()}};
    for (std::size_t i = 1; i < line.size(); ++i) {
        const Point& a = line[i - 1];
        const Point& b = line[i];
        if (crossesInside(a, b, box)) return 0;
        // When a segment and a box are apart, their shortest distance involves a segment end or a
        // box corner, so testing these is enough.
        best = std::min({best, pointToBox(a, box), pointToBox(b, box)});
        for (const Point& c : corners) best = std::min(best, pointToSegment(c, a, b));
    }
    return best;
}

std::string text(const Point& p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

}  // namespace

// An unknown id yields an all-zero box instead of an error. Each call reads the whole tree again.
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
    // The loop above looks up input ids only; the count reveals additions. Equal counts with no id
    // missing mean both trees hold the same ids.
    if (after.parent.size() != before.parent.size()) problems.push_back("the tree has other elements");

    for (const auto& [parentId, children] : after.children) {
        const Box& outer = after.boxes[parentId];
        for (std::size_t i = 0; i < children.size(); ++i) {
            const Box& inner = after.boxes[children[i]];
            // The root's own bounds are not enforced on its children, though those children are
            // still compared with each other below.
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
            // The remaining checks all read that one section, so this edge is skipped.
            continue;
        }
        const json& section = (*edge)["sections"][0];
        // Section points and label positions are relative to the node whose `edges` array lists
        // the edge: a point (10, 20) in a container at (100, 50) becomes (110, 70).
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
        // When the edge names a port, the line must meet the port's box, not the border of the
        // node that owns it.
        if (!onBorder(points.front(), after.boxes[source])) {
            problems.push_back(id + " starts at " + text(points.front()) + ", off " + source);
        }
        if (!onBorder(points.back(), after.boxes[target])) {
            problems.push_back(id + " ends at " + text(points.back()) + ", off " + target);
        }
        for (std::size_t i = 1; i < points.size(); ++i) {
            // A repeated point gives a segment that is both vertical and horizontal, and so
            // passes.
            bool vertical = std::fabs(points[i].x - points[i - 1].x) < kTolerance;
            bool horizontal = std::fabs(points[i].y - points[i - 1].y) < kTolerance;
            if (!vertical && !horizontal) {
                problems.push_back(id + " runs diagonally from " + text(points[i - 1]) + " to " + text(points[i]));
            }
        }

        // The line may run inside its ends and the nodes that hold them,
        // through no other node.
        const std::vector<std::string> sourceChain = selfAndAncestors(after, source);
        const std::vector<std::string> targetChain = selfAndAncestors(after, target);
        for (const std::string& node : after.nodes) {
            // Descendants of an end are not in its chain, so a line that cuts through a child of
            // its own source is reported.
            if (contains(sourceChain, node) || contains(targetChain, node)) continue;
            for (std::size_t i = 1; i < points.size(); ++i) {
                if (crossesInside(points[i - 1], points[i], after.boxes[node])) {
                    problems.push_back(id + " runs through " + node + " from " + text(points[i - 1]) + " to " +
                                       text(points[i]));
                    // One report per node and edge, even if several segments cross it.
                    break;
                }
            }
        }

        // A label lies off every node but those that hold the line, and
        // near the line.
        if (edge->contains("labels")) {
            for (const json& label : (*edge)["labels"]) {
                const Box box{frame.x + number(label, "x"), frame.y + number(label, "y"), number(label, "width"),
                              number(label, "height")};
                const std::string name = id + "'s label \"" + label.value("text", std::string()) + "\"";
                for (const std::string& node : after.nodes) {
                    // A node that holds the line: an ancestor of an end, or
                    // an end that holds the other (a loop's node does not).
                    const bool holdsBoth =
                        source != target && contains(sourceChain, node) && contains(targetChain, node);
                    // The front of a chain is the end node itself, which the label must normally
                    // clear. For an edge from a, nested in g, to b outside g, the label may lie on
                    // g but not on a or b.
                    if (holdsBoth || (contains(sourceChain, node) && node != sourceChain.front()) ||
                        (contains(targetChain, node) && node != targetChain.front())) {
                        continue;
                    }
                    if (overlap(box, after.boxes[node])) problems.push_back(name + " lies on " + node);
                }
                const double gap = boxToLine(box, points);
                // The gap runs from the label's nearest edge or corner, not its centre; exactly
                // `kLabelReach` is still accepted.
                if (gap > kLabelReach) {
                    problems.push_back(name + " lies " + std::to_string(gap) + " from its line");
                }
            }
        }
    }
    return problems;
}

}  // namespace kavel::testing
