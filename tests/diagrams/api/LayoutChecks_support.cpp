#include "tests/diagrams/api/LayoutChecks.h"

#include "diagrams/class_er/ErRenderer.h"
#include "diagrams/flowchart/NodeSizes.h"
#include "diagrams/flowchart/Subgraphs.h"
#include "diagrams/model/TextMetrics.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

namespace dravix::testing {

namespace {

// How far a point may miss an outline, and how much of a box's rim a line
// may graze, before it counts.
constexpr double slack = 1.0;

std::string text(double v) {
    std::ostringstream out;
    out << std::round(v * 10) / 10;
    return out.str();
}

std::string pointText(CheckPoint p) {
    return "(" + text(p.x) + ", " + text(p.y) + ")";
}

CheckRect shrunk(const CheckRect& r, double by) {
    return {r.x + by, r.y + by, r.width - 2 * by, r.height - 2 * by};
}

CheckRect grown(const CheckRect& r, double by) {
    return shrunk(r, -by);
}

// What a frame keeps between its sides (and its title band) and what it
// holds.
constexpr double framePadding = 12;

// A line nearer than this to a node's outline runs along it.
constexpr double alongSide = 3.0;

bool overlap(const CheckRect& a, const CheckRect& b, double tolerance = 0.5) {
    return std::min(a.right(), b.right()) - std::max(a.x, b.x) > tolerance &&
           std::min(a.bottom(), b.bottom()) - std::max(a.y, b.y) > tolerance;
}

bool contains(const CheckRect& outer, const CheckRect& inner, double tolerance = 0.5) {
    return inner.x >= outer.x - tolerance && inner.right() <= outer.right() + tolerance &&
           inner.y >= outer.y - tolerance && inner.bottom() <= outer.bottom() + tolerance;
}

bool strictlyInside(CheckPoint p, const CheckRect& r) {
    return p.x > r.x && p.x < r.right() && p.y > r.y && p.y < r.bottom();
}

// The length of the part of segment ab inside the rectangle.
double lengthInside(CheckPoint a, CheckPoint b, const CheckRect& r) {
    if (r.width <= 0 || r.height <= 0) return 0;
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - r.x, r.right() - a.x, a.y - r.y, r.bottom() - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return 0;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    return t1 > t0 ? (t1 - t0) * std::hypot(dx, dy) : 0;
}

double distanceToSegment(CheckPoint p, CheckPoint a, CheckPoint b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double lengthSquared = dx * dx + dy * dy;
    double t = lengthSquared == 0 ? 0 : ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The point of the route nearest to p.
CheckPoint nearestOnRoute(CheckPoint p, const std::vector<CheckPoint>& route) {
    CheckPoint best = route.front();
    double bestDistance = INFINITY;
    for (std::size_t i = 1; i < route.size(); ++i) {
        const CheckPoint a = route[i - 1], b = route[i];
        const double dx = b.x - a.x, dy = b.y - a.y, length = dx * dx + dy * dy;
        const double t = length == 0 ? 0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0);
        const CheckPoint q{a.x + t * dx, a.y + t * dy};
        if (const double d = std::hypot(p.x - q.x, p.y - q.y); d < bestDistance) bestDistance = d, best = q;
    }
    return best;
}

// Whether the segments ab and cd cross at a point inside both.
bool segmentsCross(CheckPoint a, CheckPoint b, CheckPoint c, CheckPoint d) {
    auto side = [](CheckPoint o, CheckPoint p, CheckPoint q) {
        return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x);
    };
    const double d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// How far the box lies from the route: 0 when the route touches it.
double boxDistanceToRoute(const CheckRect& box, const std::vector<CheckPoint>& route) {
    if (route.empty()) return INFINITY;
    const CheckPoint corners[4] = {
        {box.x, box.y}, {box.right(), box.y}, {box.x, box.bottom()}, {box.right(), box.bottom()}};
    auto toBox = [&](CheckPoint p) {
        const double dx = std::max({box.x - p.x, 0.0, p.x - box.right()});
        const double dy = std::max({box.y - p.y, 0.0, p.y - box.bottom()});
        return std::hypot(dx, dy);
    };
    double best = INFINITY;
    for (const CheckPoint& p : route) best = std::min(best, toBox(p));
    for (std::size_t i = 1; i < route.size(); ++i) {
        if (lengthInside(route[i - 1], route[i], box) > 0) return 0;
        for (const CheckPoint& c : corners) best = std::min(best, distanceToSegment(c, route[i - 1], route[i]));
    }
    return best;
}

bool isBoxShape(const std::string& shape) {
    return shape == "rectangle" || shape == "rounded" || shape == "stadium" || shape == "subroutine";
}

// How far p lies from the outline the box is drawn with (for clipped
// shapes, the outline the edge-end clipping uses).
double missFromOutline(CheckPoint p, const CheckBox& box) {
    const CheckRect& r = box.rect;
    const double cx = r.x + r.width / 2, cy = r.y + r.height / 2;
    const double hw = r.width / 2, hh = r.height / 2;
    const double ux = p.x - cx, uy = p.y - cy;
    if (box.frame || isBoxShape(box.shape)) {
        const double offVertical = std::abs(std::abs(ux) - hw) + std::max(0.0, std::abs(uy) - hh);
        const double offHorizontal = std::abs(std::abs(uy) - hh) + std::max(0.0, std::abs(ux) - hw);
        return std::min(offVertical, offHorizontal);
    }
    if (box.shape == "diamond") return std::abs(std::abs(ux) / hw + std::abs(uy) / hh - 1) * std::min(hw, hh);
    if (box.shape == "circle" || box.shape == "doublecircle") return std::abs(std::hypot(ux, uy) - std::min(hw, hh));
    if (box.shape == "hexagon") {
        const double k = hw * 0.25;
        if (std::abs(std::abs(uy) - hh) <= slack && std::abs(ux) <= hw - k + slack) return 0;
        const double along = (hw - std::abs(ux)) / k;
        return std::abs(std::abs(uy) - along * hh);
    }
    return std::abs(std::sqrt((ux / hw) * (ux / hw) + (uy / hh) * (uy / hh)) - 1) * std::min(hw, hh);
}

struct Index {
    std::unordered_map<std::string, const CheckBox*> byId;
    explicit Index(const CheckScene& scene) {
        for (const CheckBox& b : scene.boxes) byId.try_emplace(b.id, &b);
    }
    const CheckBox* find(const std::string& id) const {
        auto it = byId.find(id);
        return it == byId.end() ? nullptr : it->second;
    }
};

bool holds(const CheckBox& frame, const std::string& id) {
    return frame.id == id || std::find(frame.inside.begin(), frame.inside.end(), id) != frame.inside.end();
}

bool horizontal(CheckPoint a, CheckPoint b) {
    return std::abs(a.y - b.y) < 0.01 && std::abs(a.x - b.x) > 0.01;
}

bool vertical(CheckPoint a, CheckPoint b) {
    return std::abs(a.x - b.x) < 0.01 && std::abs(a.y - b.y) > 0.01;
}

double runTogether(double a0, double a1, double b0, double b1) {
    return std::min(std::max(a0, a1), std::max(b0, b1)) - std::max(std::min(a0, a1), std::min(b0, b1));
}

CheckBox makeBox(std::string id, CheckRect rect, std::string shape) {
    CheckBox box;
    box.id = std::move(id);
    box.rect = rect;
    box.shape = std::move(shape);
    return box;
}

CheckLine makeLine(std::string name, std::string source, std::string target) {
    CheckLine line;
    line.name = std::move(name);
    line.source = std::move(source);
    line.target = std::move(target);
    return line;
}

CheckRect labelBox(CheckPoint centre, double width, double height) {
    return {centre.x - width / 2, centre.y - height / 2, width, height};
}

// Flowcharts and state diagrams: nodes, then frames with what they hold.
void addFlowchart(CheckScene& scene, const PositionedGraph& graph) {
    const auto* model = std::get_if<types::MermaidGraph>(&graph.diagram.payload);
    scene.direction = model ? model->direction : types::Direction::TD;
    // A subgraph's own direction holds where the diagram lays its subgraphs
    // out one by one: when a top-level subgraph has a direction.
    if (model && std::any_of(model->subgraphs.begin(), model->subgraphs.end(),
                             [](const types::SubgraphRef& s) { return s && s->direction; })) {
        std::vector<std::pair<const types::MermaidSubgraph*, types::Direction>> pending;
        for (const auto& s : model->subgraphs) {
            if (s) pending.emplace_back(s.get(), s->direction.value_or(model->direction));
        }
        while (!pending.empty()) {
            auto [s, direction] = pending.back();
            pending.pop_back();
            scene.frameDirections[s->id] = direction;
            for (const auto& c : s->children) {
                if (c) pending.emplace_back(c.get(), c->direction.value_or(direction));
            }
        }
    }
    const layout::SubgraphPlacement placement =
        model ? layout::innermostSubgraphs(model->subgraphs) : layout::SubgraphPlacement{};
    for (const PositionedNodePayload& n : *graph.nodes()) {
        CheckBox box = makeBox(n.id, {n.x, n.y, n.width, n.height}, n.shape);
        if (auto it = placement.find(n.id); it != placement.end()) box.parent = it->second->id;
        scene.boxes.push_back(std::move(box));
    }
    std::unordered_map<std::string, std::string> frameParent;
    struct Item {
        const PositionedGroupPayload* group;
        std::string parent;
    };
    std::vector<Item> stack;
    for (const PositionedGroupPayload& g : *graph.groups()) stack.push_back({&g, ""});
    std::vector<std::size_t> frames;
    while (!stack.empty()) {
        const Item item = stack.back();
        stack.pop_back();
        const PositionedGroupPayload& g = *item.group;
        CheckBox box = makeBox(g.id, {g.x, g.y, g.width, g.height}, "frame");
        box.frame = true;
        box.headerHeight = g.headerHeight;
        box.parent = item.parent;
        if (!g.label.empty()) {
            const double width = text_metrics::measureTextWidth(g.label, 12, 600);
            box.title = CheckRect{g.x + 8, g.y, width, g.headerHeight};
        }
        frameParent[g.id] = item.parent;
        frames.push_back(scene.boxes.size());
        scene.boxes.push_back(std::move(box));
        for (const PositionedGroupPayload& c : g.children) stack.push_back({&c, g.id});
    }
    // What each frame holds: every box whose chain of parents reaches it.
    auto chainHolds = [&](std::string parent, const std::string& frame) {
        for (int guard = 0; !parent.empty() && guard < 1000; ++guard) {
            if (parent == frame) return true;
            auto it = frameParent.find(parent);
            parent = it == frameParent.end() ? "" : it->second;
        }
        return false;
    };
    for (std::size_t f : frames) {
        for (const CheckBox& other : scene.boxes) {
            if (&other != &scene.boxes[f] && chainHolds(other.parent, scene.boxes[f].id))
                scene.boxes[f].inside.push_back(other.id);
        }
    }
    const auto& edges = *graph.edges();
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const PositionedEdgePayload& e = edges[i];
        CheckLine line = makeLine("e" + std::to_string(i) + " " + e.source + " -> " + e.target, e.source, e.target);
        for (const auto& p : e.points) line.points.push_back({p.x, p.y});
        if (e.label && !e.label->empty()) {
            const layout::BoxSize size = layout::edgeLabelSize(*e.label);
            if (e.labelPosition)
                line.label = labelBox({e.labelPosition->x, e.labelPosition->y}, size.width, size.height);
            else
                line.label = CheckRect{NAN, NAN, size.width, size.height};
        }
        scene.lines.push_back(std::move(line));
    }
}

void addClassDiagram(CheckScene& scene, const ClassContent& content) {
    for (const PositionedClassNode& c : content.classes)
        scene.boxes.push_back(makeBox(c.id, {c.x, c.y, c.width, c.height}, "rectangle"));
    for (std::size_t i = 0; i < content.relationships.size(); ++i) {
        const PositionedClassRelationship& r = content.relationships[i];
        CheckLine line = makeLine("r" + std::to_string(i) + " " + r.from + " -> " + r.to, r.from, r.to);
        for (const auto& p : r.points) line.points.push_back({p.x, p.y});
        if (r.label && !r.label->empty()) {
            const layout::BoxSize size = layout::relationLabelSize(*r.label);
            if (r.labelPosition)
                line.label = labelBox({r.labelPosition->x, r.labelPosition->y}, size.width, size.height);
            else if (!r.points.empty())
                line.label = labelBox({r.points[r.points.size() / 2].x, r.points[r.points.size() / 2].y}, size.width,
                                      size.height);
        }
        scene.lines.push_back(std::move(line));
    }
}

void addErDiagram(CheckScene& scene, const ErContent& content) {
    scene.direction = types::Direction::LR;
    for (const PositionedErEntity& e : content.entities)
        scene.boxes.push_back(makeBox(e.id, {e.x, e.y, e.width, e.height}, "rectangle"));
    for (std::size_t i = 0; i < content.relationships.size(); ++i) {
        const PositionedErRelationship& r = content.relationships[i];
        CheckLine line = makeLine("r" + std::to_string(i) + " " + r.entity1 + " -> " + r.entity2, r.entity1, r.entity2);
        for (const auto& p : r.points) line.points.push_back({p.x, p.y});
        if (!r.label.empty() && r.points.size() >= 2) {
            // Drawn as a pill where the engine placed it, else on the
            // route's midpoint.
            const ErPoint m = r.labelPosition.value_or(er::renderer::polylineMidpoint(r.points));
            line.label = labelBox({m.x, m.y}, text_metrics::measureTextWidth(r.label, 11, 400) + 8, 17);
        }
        scene.lines.push_back(std::move(line));
    }
}

}  // namespace

CheckScene sceneOf(const PositionedGraph& graph) {
    CheckScene scene;
    scene.width = graph.width;
    scene.height = graph.height;
    scene.stateDiagram = graph.diagram.type == DiagramType::stateDiagram;
    if (graph.nodes()) {
        addFlowchart(scene, graph);
    } else if (const auto* content = std::get_if<ClassContent>(&graph.content)) {
        addClassDiagram(scene, *content);
    } else if (const auto* content = std::get_if<ErContent>(&graph.content)) {
        addErDiagram(scene, *content);
    }
    return scene;
}

std::vector<std::string> linesThroughBoxes(const CheckScene& scene) {
    std::vector<std::string> faults;
    for (const CheckLine& line : scene.lines) {
        for (const CheckBox& box : scene.boxes) {
            const bool end = box.id == line.source || box.id == line.target;
            const bool holdsEnd = box.frame && (holds(box, line.source) || holds(box, line.target));
            for (std::size_t i = 1; i < line.points.size(); ++i) {
                const CheckPoint a = line.points[i - 1], b = line.points[i];
                if (!end && !holdsEnd && lengthInside(a, b, shrunk(box.rect, slack)) > 0.5) {
                    faults.push_back(line.name + " runs through " + (box.frame ? "the frame " : "the box ") + box.id +
                                     " from " + pointText(a) + " to " + pointText(b));
                    break;
                }
                // On a node's outline, or just inside or outside it, a line
                // reads as that outline (a cylinder's rim, a box's side).
                if (!end && !box.frame && lengthInside(a, b, grown(box.rect, alongSide)) > 4) {
                    faults.push_back(line.name + " runs along the box " + box.id + " from " + pointText(a) + " to " +
                                     pointText(b));
                    break;
                }
                if (box.title && lengthInside(a, b, shrunk(*box.title, slack)) > 0.5) {
                    faults.push_back(line.name + " runs through the title of " + box.id + " from " + pointText(a) +
                                     " to " + pointText(b));
                    break;
                }
            }
        }
    }
    return faults;
}

std::vector<std::string> linesAlongFrames(const CheckScene& scene) {
    std::vector<std::string> faults;
    for (const CheckLine& line : scene.lines) {
        for (const CheckBox& box : scene.boxes) {
            if (!box.frame) continue;
            const CheckRect& r = box.rect;
            for (std::size_t i = 1; i < line.points.size(); ++i) {
                const CheckPoint a = line.points[i - 1], b = line.points[i];
                double along = 0;
                if (horizontal(a, b)) {
                    for (double side : {r.y, r.y + box.headerHeight, r.bottom()}) {
                        if (std::abs(a.y - side) < 2) along = std::max(along, runTogether(a.x, b.x, r.x, r.right()));
                    }
                } else if (vertical(a, b)) {
                    for (double side : {r.x, r.right()}) {
                        if (std::abs(a.x - side) < 2) along = std::max(along, runTogether(a.y, b.y, r.y, r.bottom()));
                    }
                }
                if (along > 8) {
                    faults.push_back(line.name + " runs " + text(along) + " along the frame of " + box.id + " from " +
                                     pointText(a) + " to " + pointText(b));
                    break;
                }
            }
        }
    }
    return faults;
}

std::vector<std::string> linesAlongOtherLines(const CheckScene& scene) {
    std::vector<std::string> faults;
    for (std::size_t i = 0; i < scene.lines.size(); ++i) {
        for (std::size_t j = i + 1; j < scene.lines.size(); ++j) {
            const CheckLine& l = scene.lines[i];
            const CheckLine& m = scene.lines[j];
            // A loop still may not run on a line of its own box.
            const bool loop = l.source == l.target || m.source == m.target;
            if (!loop && (l.source == m.source || l.source == m.target || l.target == m.source || l.target == m.target))
                continue;
            bool found = false;
            for (std::size_t a = 1; a < l.points.size() && !found; ++a) {
                for (std::size_t b = 1; b < m.points.size() && !found; ++b) {
                    const CheckPoint p0 = l.points[a - 1], p1 = l.points[a];
                    const CheckPoint q0 = m.points[b - 1], q1 = m.points[b];
                    double together = 0;
                    if (horizontal(p0, p1) && horizontal(q0, q1) && std::abs(p0.y - q0.y) < 1)
                        together = runTogether(p0.x, p1.x, q0.x, q1.x);
                    else if (vertical(p0, p1) && vertical(q0, q1) && std::abs(p0.x - q0.x) < 1)
                        together = runTogether(p0.y, p1.y, q0.y, q1.y);
                    if (together > 4) {
                        faults.push_back(l.name + " and " + m.name + " run " + text(together) + " on one line at " +
                                         pointText(p0) + " to " + pointText(p1));
                        found = true;
                    }
                }
            }
        }
    }
    return faults;
}

std::vector<std::string> overlappingBoxes(const CheckScene& scene) {
    std::vector<std::string> faults;
    const Index index(scene);
    for (std::size_t i = 0; i < scene.boxes.size(); ++i) {
        const CheckBox& a = scene.boxes[i];
        for (std::size_t j = i + 1; j < scene.boxes.size(); ++j) {
            const CheckBox& b = scene.boxes[j];
            if ((a.frame && holds(a, b.id)) || (b.frame && holds(b, a.id))) continue;
            if (overlap(a.rect, b.rect)) faults.push_back(a.id + " and " + b.id + " overlap");
        }
        if (!a.parent.empty()) {
            const CheckBox* frame = index.find(a.parent);
            if (frame) {
                const CheckRect body{frame->rect.x, frame->rect.y + frame->headerHeight, frame->rect.width,
                                     frame->rect.height - frame->headerHeight};
                if (!contains(body, a.rect)) {
                    faults.push_back(a.id + " lies outside the body of its frame " + frame->id);
                } else if (!contains(shrunk(body, framePadding), a.rect)) {
                    faults.push_back(a.id + " lies less than " + text(framePadding) + " inside its frame " + frame->id);
                }
            }
        }
        if (a.frame && a.title && (a.title->right() > a.rect.right() + 0.5 || a.rect.height < a.headerHeight - 0.5))
            faults.push_back("the frame " + a.id + " (" + text(a.rect.width) + " by " + text(a.rect.height) +
                             ") does not hold its title");
    }
    return faults;
}

std::vector<std::string> looseLineEnds(const CheckScene& scene) {
    std::vector<std::string> faults;
    const Index index(scene);
    for (const CheckLine& line : scene.lines) {
        const CheckBox* source = index.find(line.source);
        const CheckBox* target = index.find(line.target);
        if (!source || !target) continue;
        if (line.points.size() < 2) {
            faults.push_back(line.name + " has no route");
            continue;
        }
        const CheckPoint first = line.points.front(), last = line.points.back();
        if (const double miss = missFromOutline(first, *source); miss > slack)
            faults.push_back(line.name + " starts " + text(miss) + " off " + source->id + " at " + pointText(first));
        if (const double miss = missFromOutline(last, *target); miss > slack)
            faults.push_back(line.name + " ends " + text(miss) + " off " + target->id + " at " + pointText(last));
        // An edge between a frame and a box inside it runs inside the frame.
        const bool nested =
            (source->frame && holds(*source, target->id)) || (target->frame && holds(*target, source->id));
        if (!nested && strictlyInside(line.points[1], shrunk(source->rect, slack)))
            faults.push_back(line.name + " leaves " + source->id + " inwards, to " + pointText(line.points[1]));
        if (!nested && strictlyInside(line.points[line.points.size() - 2], shrunk(target->rect, slack)))
            faults.push_back(line.name + " reaches " + target->id + " from inside, from " +
                             pointText(line.points[line.points.size() - 2]));
    }
    return faults;
}

std::vector<std::string> crowdedLineEnds(const CheckScene& scene, double minGap) {
    std::vector<std::string> faults;
    const Index index(scene);
    // The ends on each side of each box, as the coordinate along the side.
    static constexpr const char* sideNames[] = {"top", "right", "bottom", "left"};
    std::map<std::pair<std::string, int>, std::vector<std::pair<double, std::string>>> ends;
    const auto addEnd = [&](CheckPoint p, const std::string& id, const std::string& line) {
        const CheckBox* box = index.find(id);
        if (!box || box->frame) return;
        const CheckRect& r = box->rect;
        const double distance[] = {std::abs(p.y - r.y), std::abs(p.x - r.right()), std::abs(p.y - r.bottom()),
                                   std::abs(p.x - r.x)};
        const int side = static_cast<int>(std::min_element(std::begin(distance), std::end(distance)) - distance);
        if (distance[side] > slack) return;
        ends[{id, side}].emplace_back(side % 2 == 0 ? p.x : p.y, line);
    };
    for (const CheckLine& line : scene.lines) {
        if (line.points.size() < 2) continue;
        addEnd(line.points.front(), line.source, line.name);
        addEnd(line.points.back(), line.target, line.name);
    }
    for (auto& [where, along] : ends) {
        std::sort(along.begin(), along.end());
        for (std::size_t k = 1; k < along.size(); ++k) {
            if (along[k].first - along[k - 1].first < minGap - 1e-9) {
                faults.push_back(along[k - 1].second + " and " + along[k].second + " end " +
                                 text(along[k].first - along[k - 1].first) + " apart on the " +
                                 sideNames[where.second] + " of " + where.first);
            }
        }
    }
    return faults;
}

std::vector<std::string> linesAtFrameCorners(const CheckScene& scene) {
    std::vector<std::string> faults;
    const Index index(scene);
    // Closer than this to two sides at once, an end cannot be told to meet one.
    constexpr double reach = 4;
    auto atCorner = [&](CheckPoint p, const CheckRect& r) {
        const bool nearSide = std::abs(p.x - r.x) < reach || std::abs(p.x - r.right()) < reach;
        const bool nearTopOrBottom = std::abs(p.y - r.y) < reach || std::abs(p.y - r.bottom()) < reach;
        return nearSide && nearTopOrBottom;
    };
    for (const CheckLine& line : scene.lines) {
        if (line.points.size() < 2) continue;
        const CheckBox* source = index.find(line.source);
        const CheckBox* target = index.find(line.target);
        if (source && source->frame && atCorner(line.points.front(), source->rect))
            faults.push_back(line.name + " starts at a corner of " + source->id + ", " +
                             pointText(line.points.front()));
        if (target && target->frame && atCorner(line.points.back(), target->rect))
            faults.push_back(line.name + " ends at a corner of " + target->id + ", " + pointText(line.points.back()));
    }
    return faults;
}

std::vector<std::string> misplacedLabels(const CheckScene& scene, double maxDistance) {
    std::vector<std::string> faults;
    for (std::size_t i = 0; i < scene.lines.size(); ++i) {
        const CheckLine& line = scene.lines[i];
        if (!line.label) continue;
        const CheckRect& label = *line.label;
        if (std::isnan(label.x)) {
            faults.push_back(line.name + " has a label with no place");
            continue;
        }
        const CheckPoint centre{label.x + label.width / 2, label.y + label.height / 2};
        if (const double d = boxDistanceToRoute(label, line.points); d > maxDistance)
            faults.push_back(line.name + ": its label at " + pointText(centre) + " lies " + text(d) + " from its line");
        for (const CheckBox& box : scene.boxes) {
            if (!box.frame && overlap(label, box.rect))
                faults.push_back(line.name + ": its label at " + pointText(centre) + " lies on " + box.id);
            if (box.title && overlap(label, *box.title))
                faults.push_back(line.name + ": its label at " + pointText(centre) + " lies on the title of " + box.id);
        }
        for (std::size_t j = i + 1; j < scene.lines.size(); ++j) {
            const auto& other = scene.lines[j].label;
            if (other && !std::isnan(other->x) && overlap(label, *other))
                faults.push_back(line.name + ": its label lies on the label of " + scene.lines[j].name);
        }
        // A label stands on the background: a line through it, or along its
        // edge within the line's half width, is cut there and reads as the
        // line the label names.
        for (std::size_t j = 0; j < scene.lines.size(); ++j) {
            const std::vector<CheckPoint>& route = scene.lines[j].points;
            if (j == i) continue;
            for (std::size_t k = 1; k < route.size(); ++k) {
                if (lengthInside(route[k - 1], route[k], grown(label, 0.49)) > 0.01) {
                    faults.push_back(scene.lines[j].name + " runs through the label of " + line.name);
                    break;
                }
            }
        }
    }
    return faults;
}

namespace {

double distanceToRect(CheckPoint p, const CheckRect& r) {
    return std::hypot(std::max({r.x - p.x, 0.0, p.x - r.right()}), std::max({r.y - p.y, 0.0, p.y - r.bottom()}));
}

// Where the route turns: points whose pieces before and after do not run
// on in one direction (repeated points left out).
std::vector<CheckPoint> turnsOf(const std::vector<CheckPoint>& route) {
    std::vector<CheckPoint> distinct;
    for (const CheckPoint p : route) {
        if (distinct.empty() || std::hypot(p.x - distinct.back().x, p.y - distinct.back().y) > 0.01)
            distinct.push_back(p);
    }
    std::vector<CheckPoint> turns;
    for (std::size_t k = 1; k + 1 < distinct.size(); ++k) {
        const CheckPoint a = distinct[k - 1], p = distinct[k], b = distinct[k + 1];
        const double ux = p.x - a.x, uy = p.y - a.y, vx = b.x - p.x, vy = b.y - p.y;
        const bool straightOn =
            std::abs(ux * vy - uy * vx) <= 0.01 * std::hypot(ux, uy) * std::hypot(vx, vy) && ux * vx + uy * vy > 0;
        if (!straightOn) turns.push_back(p);
    }
    return turns;
}

}  // namespace

std::vector<std::string> labelsAtLineMarks(const CheckScene& scene, double gap) {
    std::vector<std::string> faults;
    for (const CheckLine& line : scene.lines) {
        if (!line.label || std::isnan(line.label->x)) continue;
        const CheckRect& pill = *line.label;
        // A loop's label stands beside the loop, among its turns.
        for (const CheckPoint p : line.source == line.target ? std::vector<CheckPoint>{} : turnsOf(line.points)) {
            if (distanceToRect(p, pill) < gap - 0.01)
                faults.push_back(line.name + " turns " + text(distanceToRect(p, pill)) + " from its own label, at " +
                                 pointText(p));
        }
        for (const CheckLine& other : scene.lines) {
            if (&other == &line || other.points.empty()) continue;
            std::vector<std::pair<const char*, CheckPoint>> marks{{"starts", other.points.front()},
                                                                  {"ends", other.points.back()}};
            for (const CheckPoint p : turnsOf(other.points)) marks.emplace_back("turns", p);
            for (const auto& [what, p] : marks) {
                if (distanceToRect(p, pill) < gap - 0.01)
                    faults.push_back(other.name + " " + what + " " + text(distanceToRect(p, pill)) +
                                     " from the label of " + line.name + ", at " + pointText(p));
            }
        }
    }
    return faults;
}

std::vector<std::string> crampedLoops(const CheckScene& scene) {
    std::vector<std::string> faults;
    const Index index(scene);
    for (const CheckLine& line : scene.lines) {
        if (line.source != line.target || line.points.size() < 2) continue;
        const CheckBox* box = index.find(line.source);
        if (!box || box->frame) continue;
        const CheckRect& r = box->rect;
        double lowX = INFINITY, lowY = INFINITY, highX = -INFINITY, highY = -INFINITY;
        for (const CheckPoint& p : line.points) {
            lowX = std::min(lowX, p.x), lowY = std::min(lowY, p.y), highX = std::max(highX, p.x),
            highY = std::max(highY, p.y);
        }
        const double outX = std::max(r.x - lowX, highX - r.right()), outY = std::max(r.y - lowY, highY - r.bottom());
        const double depth = std::max(outX, outY);
        const double length = outX >= outY ? highY - lowY : highX - lowX;
        if (depth < 16 || length < 10)
            faults.push_back(line.name + " is a loop " + text(depth) + " deep and " + text(length) + " long");
        if (!line.label || std::isnan(line.label->x)) continue;
        // Beside its own loop, with no other loop of the box in between.
        const double own = boxDistanceToRoute(*line.label, line.points);
        if (own > 12) faults.push_back(line.name + ": its label lies " + text(own) + " from its loop");
        const CheckPoint centre{line.label->x + line.label->width / 2, line.label->y + line.label->height / 2};
        const CheckPoint nearest = nearestOnRoute(centre, line.points);
        for (const CheckLine& other : scene.lines) {
            if (&other == &line || other.source != line.source || other.target != line.source) continue;
            for (std::size_t i = 1; i < other.points.size(); ++i) {
                if (segmentsCross(centre, nearest, other.points[i - 1], other.points[i])) {
                    faults.push_back(line.name + ": the loop " + other.name + " runs between it and its label");
                    break;
                }
            }
        }
    }
    return faults;
}

std::vector<std::string> outsideTheDrawing(const CheckScene& scene) {
    std::vector<std::string> faults;
    const CheckRect drawing{0, 0, scene.width, scene.height};
    for (const CheckBox& box : scene.boxes) {
        if (!contains(drawing, box.rect)) faults.push_back(box.id + " lies outside the drawing");
        if (box.title && !contains(drawing, *box.title)) faults.push_back("the title of " + box.id + " is cut off");
    }
    for (const CheckLine& line : scene.lines) {
        if (line.label && !std::isnan(line.label->x) && !contains(drawing, *line.label))
            faults.push_back(line.name + ": its label is cut off");
    }
    return faults;
}

std::vector<std::string> startStatesNotFirst(const CheckScene& scene) {
    std::vector<std::string> faults;
    if (!scene.stateDiagram) return faults;
    for (const CheckBox& start : scene.boxes) {
        if (start.shape != "state-start") continue;
        const double cx = start.rect.x + start.rect.width / 2, cy = start.rect.y + start.rect.height / 2;
        for (const CheckBox& other : scene.boxes) {
            if (&other == &start || other.parent != start.parent || other.shape == "state-start") continue;
            bool first = true;
            auto own = scene.frameDirections.find(start.parent);
            switch (own == scene.frameDirections.end() ? scene.direction : own->second) {
                case types::Direction::LR:
                    first = cx < other.rect.x;
                    break;
                case types::Direction::RL:
                    first = cx > other.rect.right();
                    break;
                case types::Direction::BT:
                    first = cy > other.rect.bottom();
                    break;
                case types::Direction::TD:
                case types::Direction::TB:
                    first = cy < other.rect.y;
                    break;
            }
            if (!first) faults.push_back("the start state " + start.id + " does not come before " + other.id);
        }
    }
    return faults;
}

namespace {

enum class Side { left, right, top, bottom };

const char* sideName(Side side) {
    switch (side) {
        case Side::left:
            return "left";
        case Side::right:
            return "right";
        case Side::top:
            return "top";
        case Side::bottom:
            break;
    }
    return "bottom";
}

// The side through which the route last comes into the rectangle from
// outside, if it does.
std::optional<Side> lastEntry(const std::vector<CheckPoint>& route, const CheckRect& r) {
    std::optional<Side> side;
    for (std::size_t k = 1; k < route.size(); ++k) {
        const CheckPoint a = route[k - 1], b = route[k];
        if (strictlyInside(a, r) || !strictlyInside(b, r)) continue;
        // Where the segment crosses each side's line, the one it crosses
        // inside the side's span.
        auto at = [&](double from, double to, double line) { return (line - from) / (to - from); };
        if (a.x <= r.x && b.x > r.x) {
            const double y = a.y + at(a.x, b.x, r.x) * (b.y - a.y);
            if (y > r.y && y < r.bottom()) side = Side::left;
        }
        if (a.x >= r.right() && b.x < r.right()) {
            const double y = a.y + at(a.x, b.x, r.right()) * (b.y - a.y);
            if (y > r.y && y < r.bottom()) side = Side::right;
        }
        if (a.y <= r.y && b.y > r.y) {
            const double x = a.x + at(a.y, b.y, r.y) * (b.x - a.x);
            if (x > r.x && x < r.right()) side = Side::top;
        }
        if (a.y >= r.bottom() && b.y < r.bottom()) {
            const double x = a.x + at(a.y, b.y, r.bottom()) * (b.x - a.x);
            if (x > r.x && x < r.right()) side = Side::bottom;
        }
    }
    return side;
}

// Whether `side` of the frame is turned away from the box: the box lies
// wholly beyond the opposite side.
bool turnedAway(Side side, const CheckRect& frame, const CheckRect& box) {
    switch (side) {
        case Side::left:
            return box.x >= frame.right();
        case Side::right:
            return box.right() <= frame.x;
        case Side::top:
            return box.y >= frame.bottom();
        case Side::bottom:
            break;
    }
    return box.bottom() <= frame.y;
}

}  // namespace

std::vector<std::string> linesRoundTheBack(const CheckScene& scene) {
    std::vector<std::string> faults;
    const Index index(scene);
    for (const CheckLine& line : scene.lines) {
        const CheckBox* source = index.find(line.source);
        const CheckBox* target = index.find(line.target);
        if (!source || !target || line.points.size() < 2) continue;
        std::vector<CheckPoint> reversed(line.points.rbegin(), line.points.rend());
        for (const CheckBox& frame : scene.boxes) {
            if (!frame.frame) continue;
            const bool holdsSource = holds(frame, line.source), holdsTarget = holds(frame, line.target);
            if (holdsSource == holdsTarget) continue;
            // Into the target's frame, or (the route read backwards) out of
            // the source's.
            const CheckBox& outside = holdsTarget ? *source : *target;
            const std::optional<Side> side = lastEntry(holdsTarget ? line.points : reversed, frame.rect);
            if (side && turnedAway(*side, frame.rect, outside.rect)) {
                faults.push_back(line.name + (holdsTarget ? " enters " : " leaves ") + frame.id + " through its " +
                                 sideName(*side) + ", turned away from " + outside.id);
            }
        }
    }
    return faults;
}

std::vector<std::string> everyFault(const CheckScene& scene) {
    std::vector<std::string> all;
    for (auto&& found :
         {linesThroughBoxes(scene), linesAlongFrames(scene), linesAlongOtherLines(scene), linesRoundTheBack(scene),
          overlappingBoxes(scene), looseLineEnds(scene), linesAtFrameCorners(scene), misplacedLabels(scene),
          labelsAtLineMarks(scene), crampedLoops(scene), outsideTheDrawing(scene), startStatesNotFirst(scene)})
        all.insert(all.end(), found.begin(), found.end());
    return all;
}

}  // namespace dravix::testing
