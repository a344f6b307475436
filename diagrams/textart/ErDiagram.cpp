// ER diagrams as text art: groups of connected entities, a near-square grid
// per group, then the relationship lines, horizontal between boxes that
// share rows and vertical (with one bend) otherwise.
#include "diagrams/textart/ErDiagram.h"

#include "diagrams/model/DiagramLimits.h"
#include "diagrams/model/ErParser.h"
#include "diagrams/model/ShownText.h"
#include "diagrams/textart/Canvas.h"
#include "diagrams/textart/Draw.h"
#include "diagrams/textart/KindSupport.h"
#include "diagrams/textart/MultilineUtils.h"

#include <algorithm>
#include <map>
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
        const auto card = text::fromRawValue<Card>(raw);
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
    std::map<std::string, const AsciiPlacedEntity*> placed;
    for (const auto& box : boxes) placed[box.entity.id] = &box;

    std::int64_t maxRight = 0;
    std::int64_t maxBottom = 0;
    for (const auto& box : boxes) {
        maxRight = std::max(maxRight, box.x + box.width);
        maxBottom = std::max(maxBottom, box.y + box.height);
    }
    limits::checkOutputCells(maxRight + 4, maxBottom + 2);
    Canvas canvas = mkCanvas(maxRight + 3, maxBottom + 1);
    RoleCanvas roles = mkRoleCanvas(maxRight + 3, maxBottom + 1);
    auto put = [&](std::int64_t x, std::int64_t yy, std::string_view c, CharRole role) {
        setCharWithRole(canvas, roles, x, yy, c, role);
    };

    for (std::size_t i = 0; i < boxes.size(); ++i) kinds::stampBox(canvas, roles, drawings[i], boxes[i].x, boxes[i].y);

    for (const auto& r : diagram.relationships) {
        auto first = placed.find(r.entity1);
        auto second = placed.find(r.entity2);
        if (first == placed.end() || second == placed.end()) continue;
        const AsciiPlacedEntity& b1 = *first->second;
        const AsciiPlacedEntity& b2 = *second->second;
        const std::string_view vertical = r.identifying ? (useAscii ? "|" : "│") : (useAscii ? ":" : "┊");
        const std::string_view horizontal = r.identifying ? (useAscii ? "-" : "─") : (useAscii ? "." : "╌");
        const std::int64_t cx1 = b1.x + floorDiv(b1.width, 2);
        const std::int64_t cy1 = b1.y + floorDiv(b1.height, 2);
        const std::int64_t cx2 = b2.x + floorDiv(b2.width, 2);
        const std::int64_t cy2 = b2.y + floorDiv(b2.height, 2);
        auto writeMark = [&](std::int64_t x, std::int64_t row, std::string_view mark) {
            const auto characters = lineCharacters(mark);
            for (std::size_t k = 0; k < characters.size(); ++k)
                put(x + static_cast<std::int64_t>(k), row, characters[k], CharRole::arrow);
        };
        const std::vector<std::string> labelLines =
            r.label && !r.label->empty() ? splitLines(*r.label) : std::vector<std::string>{};

        if (std::abs(cy1 - cy2) < std::max(b1.height, b2.height)) {
            const bool firstLeft = cx1 < cx2;
            const AsciiPlacedEntity& left = firstLeft ? b1 : b2;
            const AsciiPlacedEntity& right = firstLeft ? b2 : b1;
            const Card leftCard = firstLeft ? r.cardinality1 : r.cardinality2;
            const Card rightCard = firstLeft ? r.cardinality2 : r.cardinality1;
            const std::int64_t start = left.x + left.width;
            const std::int64_t end = right.x - 1;
            const std::int64_t row = left.y + floorDiv(left.height, 2);
            for (std::int64_t x = start; x <= end; ++x) put(x, row, horizontal, CharRole::line);
            writeMark(start, row, cardinalityMark(leftCard, true, useAscii));
            const std::string_view rightMark = cardinalityMark(rightCard, false, useAscii);
            writeMark(end - characterCount(rightMark) + 1, row, rightMark);
            const std::int64_t mid = floorDiv(start + end, 2);
            for (std::size_t i = 0; i < labelLines.size(); ++i) {
                const auto characters = lineCharacters(labelLines[i]);
                const auto len = static_cast<std::int64_t>(characters.size());
                const std::int64_t firstColumn = std::max(start, mid - floorDiv(len, 2));
                const std::int64_t labelRow = row + 1 + static_cast<std::int64_t>(i);
                increaseSize(canvas, std::max<std::int64_t>(1, firstColumn + len),
                             std::max<std::int64_t>(1, labelRow + 1));
                increaseRoleCanvasSize(roles, std::max<std::int64_t>(1, firstColumn + len),
                                       std::max<std::int64_t>(1, labelRow + 1));
                for (std::int64_t k = 0; k < len; ++k) {
                    const std::int64_t x = firstColumn + k;
                    if (x < start || x > end) continue;
                    put(x, labelRow, characters[static_cast<std::size_t>(k)], CharRole::text);
                }
            }
            continue;
        }

        const bool firstTop = cy1 < cy2;
        const AsciiPlacedEntity& top = firstTop ? b1 : b2;
        const AsciiPlacedEntity& bottom = firstTop ? b2 : b1;
        const Card topCard = firstTop ? r.cardinality1 : r.cardinality2;
        const Card bottomCard = firstTop ? r.cardinality2 : r.cardinality1;
        const std::int64_t col = top.x + floorDiv(top.width, 2);
        const std::int64_t start = top.y + top.height;
        const std::int64_t end = bottom.y - 1;
        const std::int64_t bcol = bottom.x + floorDiv(bottom.width, 2);
        if (bcol == col) {
            for (std::int64_t row = start; row <= end; ++row) put(col, row, vertical, CharRole::line);
        } else {
            const std::int64_t mid = floorDiv(start + end, 2);
            for (std::int64_t row = start; row <= mid; ++row) put(col, row, vertical, CharRole::line);
            for (std::int64_t x = std::min(col, bcol); x <= std::max(col, bcol); ++x)
                put(x, mid, horizontal, CharRole::line);
            for (std::int64_t row = mid + 1; row <= end; ++row) put(bcol, row, vertical, CharRole::line);
        }
        const std::string_view topMark = cardinalityMark(topCard, true, useAscii);
        const std::string_view bottomMark = cardinalityMark(bottomCard, false, useAscii);
        writeMark(col - floorDiv(characterCount(topMark), 2), start, topMark);
        writeMark(bcol - floorDiv(characterCount(bottomMark), 2), end, bottomMark);
        const auto n = static_cast<std::int64_t>(labelLines.size());
        for (std::int64_t i = 0; i < n; ++i) {
            const std::int64_t row = floorDiv(start + end, 2) - floorDiv(n - 1, 2) + i;
            const auto characters = lineCharacters(labelLines[static_cast<std::size_t>(i)]);
            for (std::size_t k = 0; k < characters.size(); ++k) {
                const std::int64_t x = col + 2 + static_cast<std::int64_t>(k);
                if (x < 0 || row < 0) continue;
                increaseSize(canvas, x + 1, row + 1);
                increaseRoleCanvasSize(roles, x + 1, row + 1);
                put(x, row, characters[k], CharRole::text);
            }
        }
    }

    return canvasToString(canvas, CanvasToStringOptions{roles, colorMode, theme});
}

}  // namespace dravix::ascii
