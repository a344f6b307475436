// ER diagrams as text art: groups of connected entities, a near-square grid
// per group, then the relationship lines, horizontal between boxes that
// share rows and vertical (with one bend) otherwise.
#include "diagrams/textart/ErDiagram.h"

#include "diagrams/model/DiagramLimits.h"
#include "diagrams/model/ErParser.h"
#include "diagrams/model/ShownText.h"
#include "diagrams/textart/BoxRouter.h"
#include "diagrams/textart/Canvas.h"
#include "diagrams/textart/Draw.h"
#include "diagrams/textart/KindSupport.h"
#include "diagrams/textart/MultilineUtils.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <utility>

namespace dravix::ascii {

namespace {

using kinds::floorDiv;
using Card = AsciiErCardinality;

// The mark at the start side (left or top box) or the end side (right or
// bottom box): the bar or crow's foot touches the box, the circle lies on
// the line.
std::string_view cardinalityMark(Card card, bool startSide, bool useAscii) {
    switch (card) {
        case Card::one:
            return useAscii ? "|" : "│";
        case Card::zeroOne:
            if (startSide) return useAscii ? "|o" : "│○";
            return useAscii ? "o|" : "○│";
        case Card::many:
            if (startSide) return useAscii ? ">" : "╢";
            return useAscii ? "<" : "╟";
        case Card::zeroMany:
            if (startSide) return useAscii ? ">o" : "╢○";
            return useAscii ? "o<" : "○╟";
    }
    return useAscii ? "|" : "│";
}

std::vector<std::vector<std::string>> entitySections(const AsciiErEntity& entity) {
    std::vector<std::vector<std::string>> sections{splitLines(entity.label)};
    if (entity.attributes.empty()) return sections;
    std::vector<std::string> lines;
    for (const auto& a : entity.attributes) {
        std::string keys;
        for (std::size_t k = 0; k < a.keys.size(); ++k) keys += (k > 0 ? "," : "") + a.keys[k];
        lines.push_back((a.keys.empty() ? std::string("   ") : keys + " ") + a.type + " " + a.name);
    }
    sections.push_back(std::move(lines));
    return sections;
}

// A group of up to this many boxes (a grid of four by four) keeps the order
// in which its entities were declared: every box stands near every other.
constexpr std::size_t kDeclaredOrderBoxes = 16;

// The entities of a larger group in the order a walk along the relationships
// from its first entity meets them, each entity's relationships taken in
// the order they were declared: related entities then stand near each other
// in the grid, where declaration order may scatter them over the whole
// drawing, and lines as long as the drawing cost the routing their length
// each.
std::vector<const AsciiErEntity*> connectedOrder(const std::vector<const AsciiErEntity*>& group,
                                                 const std::map<std::string, std::vector<std::string>>& neighbours) {
    std::map<std::string, const AsciiErEntity*> declared;
    for (const AsciiErEntity* entity : group) declared.emplace(entity->id, entity);
    std::vector<const AsciiErEntity*> out;
    std::set<std::string> seen;
    std::vector<std::string> stack{group.front()->id};
    while (!stack.empty()) {
        std::string id = std::move(stack.back());
        stack.pop_back();
        if (!seen.insert(id).second) continue;
        if (auto entity = declared.find(id); entity != declared.end()) out.push_back(entity->second);
        auto next = neighbours.find(id);
        if (next == neighbours.end()) continue;
        for (auto other = next->second.rbegin(); other != next->second.rend(); ++other)
            if (!seen.contains(*other)) stack.push_back(*other);
    }
    // An entity declared twice under one id is met once.
    std::set<const AsciiErEntity*> met(out.begin(), out.end());
    for (const AsciiErEntity* entity : group)
        if (!met.contains(entity)) out.push_back(entity);
    return out;
}

std::int64_t ceilSqrt(std::int64_t n) {
    std::int64_t k = 0;
    while (k * k < n) ++k;
    return k;
}

}  // namespace

AsciiErRenderError::AsciiErRenderError(Kind kind, std::string value)
    : std::runtime_error("Unsupported ER cardinality: " + shown_text::forMessage(value)),
      kind_(kind),
      value_(std::move(value)) {}

AsciiErRenderError AsciiErRenderError::invalidCardinality(std::string value) {
    return AsciiErRenderError(Kind::invalidCardinality, std::move(value));
}

std::string renderErAscii(std::string_view source, const AsciiConfig& config, std::optional<ColorMode> colorMode,
                          const std::optional<AsciiTheme>& theme) {
    const ErDiagram parsed = er::parser::parseErDiagram(kinds::significantLines(source, kinds::LineBreaks::lineFeed));
    limits::check(parsed);
    AsciiErDiagram diagram;
    for (const auto& e : parsed.entities) {
        AsciiErEntity entity{e.id, labelText(e.label), {}};
        for (const auto& a : e.attributes) {
            std::vector<std::string> keys;
            for (const auto& key : a.keys) keys.push_back(singleLineLabelText(key));
            entity.attributes.push_back({std::move(keys), singleLineLabelText(a.type), singleLineLabelText(a.name)});
        }
        diagram.entities.push_back(std::move(entity));
    }
    auto cardinality = [](const std::string& raw) {
        const auto card = base::fromRawValue<Card>(raw);
        if (!card) throw AsciiErRenderError::invalidCardinality(raw);
        return *card;
    };
    for (const auto& r : parsed.relationships) {
        AsciiErRelationship rel;
        rel.entity1 = r.entity1;
        rel.entity2 = r.entity2;
        rel.cardinality1 = cardinality(r.cardinality1);
        rel.cardinality2 = cardinality(r.cardinality2);
        rel.identifying = r.identifying;
        if (!r.label.empty()) rel.label = labelText(r.label);
        diagram.relationships.push_back(std::move(rel));
    }
    return renderErAsciiDiagram(diagram, config, colorMode, theme);
}

std::string renderErAsciiDiagram(const AsciiErDiagram& diagram, const AsciiConfig& config,
                                 std::optional<ColorMode> colorMode, const std::optional<AsciiTheme>& theme) {
    if (diagram.entities.empty()) return {};
    const bool useAscii = config.useAscii;

    // Groups: every entity reachable through relationships, either way.
    std::map<std::string, std::vector<std::string>> neighbours;
    for (const auto& r : diagram.relationships) {
        neighbours[r.entity1].push_back(r.entity2);
        neighbours[r.entity2].push_back(r.entity1);
    }
    std::map<std::string, std::size_t> groupOf;
    std::size_t groupCount = 0;
    for (const auto& entity : diagram.entities) {
        if (groupOf.contains(entity.id)) continue;
        const std::size_t group = groupCount++;
        std::vector<std::string> stack{entity.id};
        groupOf[entity.id] = group;
        while (!stack.empty()) {
            const std::string id = std::move(stack.back());
            stack.pop_back();
            auto next = neighbours.find(id);
            if (next == neighbours.end()) continue;
            for (const auto& other : next->second)
                if (groupOf.emplace(other, group).second) stack.push_back(other);
        }
    }
    std::vector<std::vector<const AsciiErEntity*>> groups(groupCount);
    for (const auto& entity : diagram.entities) groups[groupOf.at(entity.id)].push_back(&entity);
    for (auto& group : groups)
        if (group.size() > kDeclaredOrderBoxes) group = connectedOrder(group, neighbours);

    // Each box is drawn once, and its drawing gives its size.
    std::vector<AsciiPlacedEntity> boxes;
    std::vector<Canvas> drawings;
    std::int64_t boxCells = 0;
    std::int64_t y = 0;
    for (const auto& group : groups) {
        const std::int64_t perRow = std::max<std::int64_t>(2, ceilSqrt(static_cast<std::int64_t>(group.size())));
        std::int64_t x = 0;
        std::int64_t column = 0;
        std::int64_t rowHeight = 0;
        for (const AsciiErEntity* entity : group) {
            if (column >= perRow) {
                y += rowHeight + 4;
                x = 0;
                column = 0;
                rowHeight = 0;
            }
            auto sections = entitySections(*entity);
            kinds::addBoxCells(sections, boxCells);
            drawings.push_back(drawMultiBox(sections, useAscii, 1));
            const auto width = static_cast<std::int64_t>(drawings.back().size());
            const auto height = static_cast<std::int64_t>(drawings.back().front().size());
            boxes.push_back({*entity, std::move(sections), x, y, width, height});
            x += width + 6;
            ++column;
            rowHeight = std::max(rowHeight, height);
        }
        y += rowHeight + 6;
    }
    std::map<std::string, std::size_t> placed;
    for (std::size_t i = 0; i < boxes.size(); ++i) placed.emplace(boxes[i].entity.id, i);

    // Relationships go round the boxes, never through one; lines, marks and
    // labels first, the boxes last, so no line or label covers a box's text.
    std::vector<BoxRouter::Box> walls;
    for (const auto& box : boxes) walls.push_back({box.x, box.y, box.width, box.height});
    std::vector<BoxRouter::Link> links;
    std::vector<const AsciiErRelationship*> linked;
    for (const auto& r : diagram.relationships) {
        auto first = placed.find(r.entity1);
        auto second = placed.find(r.entity2);
        if (first == placed.end() || second == placed.end()) continue;
        links.push_back({first->second, second->second});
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
    for (const auto& box : boxes) {
        maxRight = std::max(maxRight, box.x + box.width);
        maxBottom = std::max(maxBottom, box.y + box.height);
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
    auto put = [&](std::int64_t x, std::int64_t yy, std::string_view c, CharRole role) {
        setCharWithRole(canvas, roles, x, yy, c, role);
    };
    kinds::BoxCells inBox(maxRight + 4 + offset.x, maxBottom + 2 + offset.y);
    for (const auto& box : boxes) inBox.add(box.x + offset.x, box.y + offset.y, box.width, box.height);

    for (std::size_t k = 0; k < links.size(); ++k) {
        const AsciiErRelationship& r = *linked[k];
        const std::string_view vertical = r.identifying ? (useAscii ? "|" : "│") : (useAscii ? ":" : "┊");
        const std::string_view horizontal = r.identifying ? (useAscii ? "-" : "─") : (useAscii ? "." : "╌");
        kinds::drawRouteLine(canvas, roles, routes[k], offset, horizontal, vertical, useAscii);
    }
    // The marks at both ends of each line: the bar or crow's foot touches the
    // box. Left and right of a box the mark runs along the line; above and
    // below it stands across the line, centred on it.
    for (std::size_t k = 0; k < links.size(); ++k) {
        const AsciiErRelationship& r = *linked[k];
        const BoxRouter::Route& route = routes[k];
        if (route.cells.empty()) continue;
        auto writeMark = [&](DrawingCoord cell, BoxRouter::Side side, Card card) {
            const bool startSide = side == BoxRouter::Side::right || side == BoxRouter::Side::bottom;
            const std::string_view mark = cardinalityMark(card, startSide, useAscii);
            const auto characters = lineCharacters(mark);
            const auto len = static_cast<std::int64_t>(characters.size());
            std::int64_t x = cell.x + offset.x;
            const std::int64_t row = cell.y + offset.y;
            if (side == BoxRouter::Side::left) x -= len - 1;
            if (side == BoxRouter::Side::top || side == BoxRouter::Side::bottom) x -= floorDiv(len, 2);
            for (std::int64_t i = 0; i < len; ++i)
                put(x + i, row, characters[static_cast<std::size_t>(i)], CharRole::arrow);
        };
        writeMark(route.cells.front(), route.fromSide, r.cardinality1);
        writeMark(route.cells.back(), route.toSide, r.cardinality2);
    }
    for (std::size_t k = 0; k < links.size(); ++k) {
        const AsciiErRelationship& r = *linked[k];
        if (r.label && !r.label->empty())
            kinds::placeRouteLabel(canvas, roles, routes[k], offset, splitLines(*r.label), std::cref(inBox));
    }
    for (std::size_t i = 0; i < boxes.size(); ++i)
        kinds::stampBox(canvas, roles, drawings[i], boxes[i].x + offset.x, boxes[i].y + offset.y);

    return canvasToString(canvas, CanvasToStringOptions{roles, colorMode, theme});
}

}  // namespace dravix::ascii
