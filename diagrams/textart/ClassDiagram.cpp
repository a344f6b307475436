// Class diagrams as text art: levels from the parent relation, boxes placed
// row by row, relationship routes drawn over them.
#include "diagrams/textart/ClassDiagram.h"

#include "base/Unicode.h"
#include "diagrams/model/ClassParser.h"
#include "diagrams/model/DiagramLimits.h"
#include "diagrams/textart/BoxRouter.h"
#include "diagrams/textart/Canvas.h"
#include "diagrams/textart/Draw.h"
#include "diagrams/textart/KindSupport.h"
#include "diagrams/textart/MultilineUtils.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace dravix::ascii {

namespace {

using kinds::floorDiv;
using Type = AsciiClassRelationshipType;
using Sections = std::vector<std::vector<std::string>>;

std::string memberLine(const AsciiClassMember& member) {
    std::string line = member.visibility.value_or("") + member.name;
    if (member.type) line += ": " + *member.type;
    return line;
}

bool isDashed(Type type) {
    return type == Type::realization || type == Type::dependency;
}

// The marker of a relationship's end, pointing into the box whose `side` the
// line meets: an arrow or a hollow triangle turned that way, a diamond as it
// is.
std::string_view markerInto(Type type, BoxRouter::Side side, bool useAscii) {
    using Side = BoxRouter::Side;
    switch (type) {
        case Type::composition:
            return useAscii ? "*" : "◆";
        case Type::aggregation:
            return useAscii ? "o" : "◇";
        case Type::inheritance:
        case Type::realization:
            switch (side) {
                case Side::top:
                    return useAscii ? "v" : "▽";
                case Side::bottom:
                    return useAscii ? "^" : "△";
                case Side::left:
                    return useAscii ? ">" : "▷";
                case Side::right:
                    return useAscii ? "<" : "◁";
            }
            break;
        case Type::association:
        case Type::dependency:
            break;
    }
    switch (side) {
        case Side::top:
            return useAscii ? "v" : "▼";
        case Side::bottom:
            return useAscii ? "^" : "▲";
        case Side::left:
            return useAscii ? ">" : "►";
        case Side::right:
            break;
    }
    return useAscii ? "<" : "◄";
}

struct Pen {
    Canvas& canvas;
    RoleCanvas& roles;
    bool useAscii;
    std::string_view vertical;
    std::string_view horizontal;

    void put(std::int64_t x, std::int64_t y, std::string_view c, CharRole role) const {
        setCharWithRole(canvas, roles, x, y, c, role);
    }
    void column(std::int64_t x, std::int64_t fromRow, std::int64_t toRow) const {
        for (std::int64_t y = std::min(fromRow, toRow); y <= std::max(fromRow, toRow); ++y)
            put(x, y, vertical, CharRole::line);
    }
    void row(std::int64_t y, std::int64_t fromColumn, std::int64_t toColumn) const {
        for (std::int64_t x = std::min(fromColumn, toColumn); x <= std::max(fromColumn, toColumn); ++x)
            put(x, y, horizontal, CharRole::line);
    }
    // A bend, drawn in Unicode only: ASCII lines simply meet.
    void bend(std::int64_t x, std::int64_t y, std::string_view c) const {
        if (!useAscii) put(x, y, c, CharRole::corner);
    }
};

// The ids of the levels' classes, level by level, in class-list order.
std::vector<std::vector<std::string>> classLevels(const AsciiClassDiagram& diagram) {
    std::map<std::string, std::set<std::string>> parentsOf;
    std::map<std::string, std::set<std::string>> childrenOf;
    for (const auto& r : diagram.relationships) {
        const bool reversed = (r.type == Type::inheritance || r.type == Type::realization) && r.markerAt == "to";
        const std::string& parent = reversed ? r.to : r.from;
        const std::string& child = reversed ? r.from : r.to;
        parentsOf[child].insert(parent);
        childrenOf[parent].insert(child);
    }
    const auto cap = static_cast<std::int64_t>(diagram.classes.size()) - 1;
    std::map<std::string, std::int64_t> level;
    std::vector<std::string> queue;
    for (const auto& cls : diagram.classes) {
        auto parents = parentsOf.find(cls.id);
        if (parents != parentsOf.end() && !parents->second.empty()) continue;
        level[cls.id] = 0;
        queue.push_back(cls.id);
    }
    // A level only ever rises, and never above the cap: a cycle ends there.
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const std::string id = queue[head];
        auto children = childrenOf.find(id);
        if (children == childrenOf.end()) continue;
        auto own = level.find(id);
        const std::int64_t t = own == level.end() ? 0 : own->second;
        if (t + 1 > cap) continue;
        for (const std::string& child : children->second) {
            auto current = level.find(child);
            if (current != level.end() && current->second >= t + 1) continue;
            level[child] = t + 1;
            queue.push_back(child);
        }
    }
    std::int64_t highest = 0;
    for (const auto& cls : diagram.classes) highest = std::max(highest, level.emplace(cls.id, 0).first->second);
    std::vector<std::vector<std::string>> levels(static_cast<std::size_t>(highest + 1));
    for (const auto& cls : diagram.classes) levels[static_cast<std::size_t>(level.at(cls.id))].push_back(cls.id);
    return levels;
}

// The columns of boxes of one row, in their order, as near the wanted
// columns as the boxes allow: each at least `gap` right of the one before,
// the weighted sum of squared distances from the wanted columns least
// (adjacent violators pooled, in one pass).
std::vector<std::int64_t> fitRow(const std::vector<double>& wanted, const std::vector<double>& weights,
                                 const std::vector<std::int64_t>& widths, std::int64_t gap) {
    const std::size_t n = wanted.size();
    // With each box's offset from the first taken away, the columns only
    // have to be in order.
    std::vector<double> offset(n, 0);
    for (std::size_t i = 1; i < n; ++i) offset[i] = offset[i - 1] + static_cast<double>(widths[i - 1] + gap);
    struct Pool {
        double sum;  // of weighted wanted columns
        double weight;
        std::size_t count;
        double mean() const { return sum / weight; }
    };
    std::vector<Pool> pools;
    for (std::size_t i = 0; i < n; ++i) {
        pools.push_back({(wanted[i] - offset[i]) * weights[i], weights[i], 1});
        while (pools.size() > 1 && pools[pools.size() - 2].mean() > pools.back().mean()) {
            pools[pools.size() - 2].sum += pools.back().sum;
            pools[pools.size() - 2].weight += pools.back().weight;
            pools[pools.size() - 2].count += pools.back().count;
            pools.pop_back();
        }
    }
    std::vector<std::int64_t> out;
    out.reserve(n);
    for (const Pool& pool : pools) {
        // Rounded once per pool, so the boxes of a pool keep their gaps.
        const auto start = static_cast<std::int64_t>(std::llround(pool.mean()));
        for (std::size_t k = 0; k < pool.count; ++k)
            out.push_back(start + static_cast<std::int64_t>(std::llround(offset[out.size()])));
    }
    return out;
}

// Orders each level by where the parents of its classes stand, and gives
// every box its column: each level packed at first, then, a few times over,
// each level moved as near as its boxes allow to the middles of the boxes
// its classes are related to above it, and then below it. Related classes
// then stand near each other and the lines between them stay short:
// left-aligned rows put a class further from its children the further right
// it stands, and lines as long as the drawing is wide cost the routing their
// length each.
std::map<std::string, std::int64_t> placeAcross(const AsciiClassDiagram& diagram,
                                                std::vector<std::vector<std::string>>& levels,
                                                const std::map<std::string, Canvas>& boxOf) {
    std::map<std::string, std::size_t> levelOf;
    for (std::size_t l = 0; l < levels.size(); ++l)
        for (const auto& id : levels[l]) levelOf.emplace(id, l);
    std::map<std::string, std::vector<std::string>> parentsOf, childrenOf;
    for (const auto& r : diagram.relationships) {
        const bool reversed = (r.type == Type::inheritance || r.type == Type::realization) && r.markerAt == "to";
        const std::string& parent = reversed ? r.to : r.from;
        const std::string& child = reversed ? r.from : r.to;
        auto p = levelOf.find(parent);
        auto c = levelOf.find(child);
        if (p == levelOf.end() || c == levelOf.end() || p->second >= c->second) continue;
        parentsOf[child].push_back(parent);
        childrenOf[parent].push_back(child);
    }
    // Orders: a class's place is the mean place of its parents (top down),
    // then of its children (bottom up), each as a fraction of its level; one
    // without any keeps its own. A few rounds of both untangle the lines.
    std::map<std::string, double> place;
    for (auto& ids : levels)
        for (std::size_t i = 0; i < ids.size(); ++i)
            place[ids[i]] = (static_cast<double>(i) + 0.5) / static_cast<double>(ids.size());
    auto order = [&](std::vector<std::string>& ids, const std::map<std::string, std::vector<std::string>>& related) {
        std::vector<std::pair<double, std::string>> keyed;
        for (const auto& id : ids) {
            double key = place.at(id);
            if (auto found = related.find(id); found != related.end()) {
                double sum = 0;
                for (const auto& other : found->second) sum += place.at(other);
                key = sum / static_cast<double>(found->second.size());
            }
            keyed.emplace_back(key, id);
        }
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < keyed.size(); ++i) {
            ids[i] = keyed[i].second;
            place[ids[i]] = (static_cast<double>(i) + 0.5) / static_cast<double>(keyed.size());
        }
    };
    for (int round = 0; round < 3; ++round) {
        for (std::size_t l = 1; l < levels.size(); ++l) order(levels[l], parentsOf);
        for (std::size_t l = levels.size(); l-- > 0;) order(levels[l], childrenOf);
    }
    for (std::size_t l = 1; l < levels.size(); ++l) order(levels[l], parentsOf);

    std::map<std::string, std::int64_t> column;
    std::vector<std::vector<std::int64_t>> widths(levels.size());
    for (std::size_t l = 0; l < levels.size(); ++l) {
        std::int64_t x = 0;
        for (const auto& id : levels[l]) {
            const auto w = static_cast<std::int64_t>(boxOf.at(id).size());
            widths[l].push_back(w);
            column[id] = x;
            x += w + 4;
        }
    }
    auto middle = [&](const std::string& id) {
        return static_cast<double>(column.at(id)) + static_cast<double>(boxOf.at(id).size()) / 2.0;
    };
    auto settle = [&](std::size_t l, const std::map<std::string, std::vector<std::string>>& related) {
        const auto& ids = levels[l];
        std::vector<double> wanted, weights;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            double centre = middle(ids[i]);
            // A class with no one to stand near gives way to the others.
            double weight = 0.01;
            if (auto found = related.find(ids[i]); found != related.end()) {
                double sum = 0;
                for (const auto& other : found->second) sum += middle(other);
                centre = sum / static_cast<double>(found->second.size());
                weight = 1;
            }
            wanted.push_back(centre - static_cast<double>(widths[l][i]) / 2.0);
            weights.push_back(weight);
        }
        const std::vector<std::int64_t> fitted = fitRow(wanted, weights, widths[l], 4);
        for (std::size_t i = 0; i < ids.size(); ++i) column[ids[i]] = fitted[i];
    };
    for (int round = 0; round < 4; ++round) {
        for (std::size_t l = 1; l < levels.size(); ++l) settle(l, parentsOf);
        for (std::size_t l = levels.size(); l-- > 0;) settle(l, childrenOf);
    }
    std::int64_t leftmost = 0;
    bool first = true;
    for (const auto& [id, x] : column) {
        leftmost = first ? x : std::min(leftmost, x);
        first = false;
    }
    for (auto& [id, x] : column) x -= leftmost;
    return column;
}

}  // namespace

AsciiClassNode convertClassNode(const ClassNode& node) {
    auto member = [](const ClassMember& m) {
        AsciiClassMember out;
        if (!m.visibility.empty()) out.visibility = singleLineLabelText(m.visibility);
        out.name = labelText(m.isMethod ? m.name + "(" + m.params.value_or("") + ")" : m.name);
        if (m.type) out.type = labelText(*m.type);
        return out;
    };
    std::optional<std::string> annotation;
    if (node.annotation) annotation = singleLineLabelText(*node.annotation);
    AsciiClassNode out{node.id, labelText(node.label), annotation, {}, {}};
    for (const auto& a : node.attributes) out.attributes.push_back(member(a));
    for (const auto& m : node.methods) out.methods.push_back(member(m));
    return out;
}

std::vector<std::vector<std::string>> buildClassSections(const AsciiClassNode& node) {
    std::vector<std::string> header;
    if (node.annotation) header.push_back("<<" + *node.annotation + ">>");
    for (auto& line : splitLines(node.label)) header.push_back(std::move(line));
    Sections sections{std::move(header)};
    if (node.attributes.empty() && node.methods.empty()) return sections;
    // A member whose text breaks its line takes a line per piece.
    std::vector<std::string> attributes;
    for (const auto& a : node.attributes)
        for (auto& line : splitLines(memberLine(a))) attributes.push_back(std::move(line));
    sections.push_back(std::move(attributes));
    if (node.methods.empty()) return sections;
    std::vector<std::string> methods;
    for (const auto& m : node.methods)
        for (auto& line : splitLines(memberLine(m))) methods.push_back(std::move(line));
    sections.push_back(std::move(methods));
    return sections;
}

std::string relationshipMarker(AsciiClassRelationshipType type, bool useAscii, std::string_view direction) {
    const bool down = direction == "down";
    switch (type) {
        case Type::composition:
            return useAscii ? "*" : "◆";
        case Type::aggregation:
            return useAscii ? "o" : "◇";
        case Type::association:
        case Type::dependency:
            if (down) return useAscii ? "v" : "▼";
            return useAscii ? "^" : "▲";
        case Type::inheritance:
        case Type::realization:
            if (down) return useAscii ? "^" : "△";
            return useAscii ? "v" : "▽";
    }
    return useAscii ? "v" : "▼";
}

bool isInsideOtherBox(std::int64_t column, std::int64_t row, const std::set<std::string>& excluded,
                      const AsciiPlacedClasses& placed) {
    for (const auto& [id, box] : placed) {
        if (excluded.contains(id)) continue;
        if (column >= box.x && column <= box.x + box.width - 1 && row >= box.y && row <= box.y + box.height - 1)
            return true;
    }
    return false;
}

std::int64_t findClearColumn(std::int64_t start, std::int64_t row1, std::int64_t row2,
                             const std::set<std::string>& excluded, const AsciiPlacedClasses& placed, std::int64_t W) {
    const std::int64_t lo = std::min(row1, row2);
    const std::int64_t hi = std::max(row1, row2);
    // The column spans of the boxes that reach into the rows: a column is
    // clear when none covers it. Collected once instead of testing every
    // cell of every candidate column against every box.
    std::vector<std::pair<std::int64_t, std::int64_t>> spans;
    for (const auto& [id, box] : placed) {
        if (excluded.contains(id) || box.width <= 0 || box.height <= 0) continue;
        if (box.y > hi || box.y + box.height - 1 < lo) continue;
        spans.emplace_back(box.x, box.x + box.width - 1);
    }
    auto clear = [&](std::int64_t column) {
        return std::none_of(spans.begin(), spans.end(),
                            [&](const auto& s) { return column >= s.first && column <= s.second; });
    };
    if (clear(start)) return start;
    for (std::int64_t d = 1; d < W + 10; ++d) {
        if (clear(start + d)) return start + d;
        if (start - d >= 0 && clear(start - d)) return start - d;
    }
    return W + 2;
}

std::string renderClassAscii(std::string_view source, const AsciiConfig& config, std::optional<ColorMode> colorMode,
                             const std::optional<AsciiTheme>& theme) {
    const ClassDiagram parsed =
        class_::parser::parseClassDiagram(kinds::significantLines(source, kinds::LineBreaks::lineFeed));
    limits::check(parsed);
    AsciiClassDiagram diagram;
    for (const auto& cls : parsed.classes) diagram.classes.push_back(convertClassNode(cls));
    for (const auto& r : parsed.relationships) {
        const auto type = base::fromRawValue<Type>(base::toLower(r.type));
        if (!type) continue;
        std::optional<std::string> label;
        if (r.label) label = labelText(*r.label);
        diagram.relationships.push_back({r.from, r.to, *type, r.markerAt, std::move(label)});
    }
    return renderClassAsciiDiagram(diagram, config, colorMode, theme);
}

std::string renderClassAsciiDiagram(const AsciiClassDiagram& diagram, const AsciiConfig& config,
                                    std::optional<ColorMode> colorMode, const std::optional<AsciiTheme>& theme) {
    if (diagram.classes.empty()) return {};
    const bool useAscii = config.useAscii;

    // Each box is drawn once, and its drawing gives its size.
    std::map<std::string, Sections> sectionsOf;
    std::map<std::string, Canvas> boxOf;
    std::map<std::string, const AsciiClassNode*> classOf;
    std::int64_t boxCells = 0;
    for (const auto& cls : diagram.classes) {
        Sections sections = buildClassSections(cls);
        kinds::addBoxCells(sections, boxCells);
        boxOf[cls.id] = drawMultiBox(sections, useAscii, 1);
        sectionsOf[cls.id] = std::move(sections);
        classOf[cls.id] = &cls;
    }

    AsciiPlacedClasses placed;
    std::vector<std::vector<std::string>> levels = classLevels(diagram);
    const std::map<std::string, std::int64_t> columnOf = placeAcross(diagram, levels, boxOf);
    std::int64_t y = 0;
    for (std::size_t l = 0; l < levels.size(); ++l) {
        std::int64_t tallest = 0;
        for (const auto& id : levels[l]) {
            const Canvas& box = boxOf.at(id);
            const auto width = static_cast<std::int64_t>(box.size());
            const auto height = static_cast<std::int64_t>(box.front().size());
            placed[id] = AsciiPlacedClass{*classOf.at(id), sectionsOf.at(id), columnOf.at(id), y, width, height};
            tallest = std::max(tallest, height);
        }
        y += tallest + 3;
    }

    // Relationships go round the boxes, never through one; lines, markers
    // and labels first, the boxes last, so no line or label covers a box's
    // text, and every label is written whole beside its own line.
    std::vector<const AsciiPlacedClass*> order;
    std::map<std::string, std::size_t> indexOf;
    for (const auto& cls : diagram.classes) {
        auto it = placed.find(cls.id);
        if (it == placed.end() || indexOf.contains(cls.id)) continue;
        indexOf.emplace(cls.id, order.size());
        order.push_back(&it->second);
    }
    std::vector<BoxRouter::Box> walls;
    for (const AsciiPlacedClass* box : order) walls.push_back({box->x, box->y, box->width, box->height});
    std::vector<BoxRouter::Link> links;
    std::vector<const AsciiClassRelationship*> linked;
    for (const auto& r : diagram.relationships) {
        auto from = indexOf.find(r.from);
        auto to = indexOf.find(r.to);
        if (from == indexOf.end() || to == indexOf.end()) continue;
        links.push_back({from->second, to->second});
        linked.push_back(&r);
    }
    // The boxes alone fix the least size of the drawing: one too large is
    // refused before its relationships are routed over it.
    std::int64_t boxesRight = 0, boxesBottom = 0;
    for (const BoxRouter::Box& wall : walls) {
        boxesRight = std::max(boxesRight, wall.x + wall.width);
        boxesBottom = std::max(boxesBottom, wall.y + wall.height);
    }
    limits::checkOutputCells(boxesRight + 4, boxesBottom + 2);
    const std::vector<BoxRouter::Route> routes = BoxRouter::route(walls, links);

    // A route may pass left of or above the first boxes: the drawing then
    // moves right or down by a cell.
    DrawingCoord offset{0, 0};
    std::int64_t maxRight = 0;
    std::int64_t maxBottom = 0;
    for (const AsciiPlacedClass* box : order) {
        maxRight = std::max(maxRight, box->x + box->width);
        maxBottom = std::max(maxBottom, box->y + box->height);
    }
    for (const auto& route : routes) {
        for (const DrawingCoord& c : route.cells) {
            if (c.x < 0) offset.x = 1;
            if (c.y < 0) offset.y = 1;
            maxRight = std::max(maxRight, c.x + 1);
            maxBottom = std::max(maxBottom, c.y + 1);
        }
    }
    limits::checkOutputCells(maxRight + 4 + offset.x, maxBottom + 2 + offset.y);
    Canvas canvas = mkCanvas(maxRight + 3 + offset.x, maxBottom + 1 + offset.y);
    RoleCanvas roles = mkRoleCanvas(maxRight + 3 + offset.x, maxBottom + 1 + offset.y);
    kinds::BoxCells inBox(maxRight + 4 + offset.x, maxBottom + 2 + offset.y);
    for (const AsciiPlacedClass* box : order) inBox.add(box->x + offset.x, box->y + offset.y, box->width, box->height);

    for (std::size_t k = 0; k < links.size(); ++k) {
        const bool dashed = isDashed(linked[k]->type);
        kinds::drawRouteLine(canvas, roles, routes[k], offset, dashed ? (useAscii ? "." : "╌") : (useAscii ? "-" : "─"),
                             dashed ? (useAscii ? ":" : "┊") : (useAscii ? "|" : "│"), useAscii);
    }
    // The marker stands on the line next to the box of the end it belongs
    // to, pointing into that box.
    for (std::size_t k = 0; k < links.size(); ++k) {
        const BoxRouter::Route& route = routes[k];
        if (route.cells.empty()) continue;
        const bool atFrom = linked[k]->markerAt == "from";
        const DrawingCoord cell = atFrom ? route.cells.front() : route.cells.back();
        setCharWithRole(canvas, roles, cell.x + offset.x, cell.y + offset.y,
                        markerInto(linked[k]->type, atFrom ? route.fromSide : route.toSide, useAscii), CharRole::arrow);
    }
    for (std::size_t k = 0; k < links.size(); ++k) {
        const auto& label = linked[k]->label;
        if (label && !label->empty())
            kinds::placeRouteLabel(canvas, roles, routes[k], offset, splitLines(*label), std::cref(inBox));
    }
    for (const AsciiPlacedClass* box : order)
        kinds::stampBox(canvas, roles, boxOf.at(box->cls.id), box->x + offset.x, box->y + offset.y);

    return canvasToString(canvas, CanvasToStringOptions{roles, colorMode, theme});
}

}  // namespace dravix::ascii
