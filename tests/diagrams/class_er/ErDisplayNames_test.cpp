// An ER entity written with the name it is shown by (EMPLOYEE["직원"]) is one
// entity on every road: one box headed by that name, holding its
// attributes, and the lines written on its id ending on that box.
#include "diagrams/api/MermaidRenderer.h"
#include "diagrams/api/SvgEntry.h"
#include "diagrams/draw/DiagramRenderer.h"
#include "diagrams/textart/Index.h"
#include "tests/diagrams/draw/RecordingContext.h"
#include "tests/diagrams/textart/TextCells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace dravix {
namespace {

// As a data-modelling document writes it: blocks by display name, lines by
// id, and one entity named only in a relationship.
constexpr std::string_view source = R"(erDiagram
    EMPLOYEE["직원"] {
        int id PK
        string name "성명"
        int dept_id FK
    }
    DEPARTMENT["부서"] {
        int id PK
        string title
    }
    EMPLOYEE }o--|| DEPARTMENT : "소속"
    PROJECT["Projekt A"] ||--o{ EMPLOYEE : staffs
)";

std::size_t count(std::string_view text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

bool onBorder(const ErPoint& p, const PositionedErEntity& box) {
    constexpr double near = 1.5;
    const bool insideX = p.x > box.x - near && p.x < box.x + box.width + near;
    const bool insideY = p.y > box.y - near && p.y < box.y + box.height + near;
    const bool onSide = std::abs(p.x - box.x) < near || std::abs(p.x - box.x - box.width) < near;
    const bool onTopOrBottom = std::abs(p.y - box.y) < near || std::abs(p.y - box.y - box.height) < near;
    return insideX && insideY && (onSide || onTopOrBottom);
}

TEST(ErDisplayNames, OneEntityPerIdOnEveryRoad) {
    // The picture: three boxes, each headed by its display name alone, the
    // attributes drawn under it and each line ending on the boxes of its
    // two ids.
    const PositionedGraph graph = MermaidRenderer::layout(source, documentLayoutConfig);
    ASSERT_TRUE(graph.entities());
    const std::vector<PositionedErEntity>& entities = *graph.entities();
    ASSERT_EQ(entities.size(), 3u);
    const auto entity = [&](const std::string& id) {
        return *std::find_if(entities.begin(), entities.end(), [&](const auto& e) { return e.id == id; });
    };
    testing::RecordingContext context;
    DiagramRenderer(DiagramTheme::zincLight(), RenderConfig())
        .drawErDiagramContents(context, entities, *graph.erRelationships());
    const std::vector<std::string> texts = context.textStrings();
    for (const char* name : {"직원", "부서", "Projekt A"})
        EXPECT_EQ(std::count(texts.begin(), texts.end(), name), 1) << name;
    for (const std::string& text : texts) EXPECT_EQ(text.find("EMPLOYEE"), std::string::npos) << text;
    const PositionedErEntity employee = entity("EMPLOYEE");
    const Rect heading = context.textNamed("직원").deviceBox();
    EXPECT_GT(heading.x, employee.x);
    EXPECT_LT(heading.x + heading.width, employee.x + employee.width);
    EXPECT_LT(heading.y + heading.height, employee.y + employee.headerHeight + 1);
    const Rect attribute = context.textNamed("dept_id").deviceBox();
    EXPECT_GT(attribute.y, employee.y + employee.headerHeight - 1);
    EXPECT_LT(attribute.y + attribute.height, employee.y + employee.height);
    ASSERT_EQ(graph.erRelationships()->size(), 2u);
    for (const PositionedErRelationship& line : *graph.erRelationships()) {
        ASSERT_GE(line.points.size(), 2u);
        EXPECT_TRUE(onBorder(line.points.front(), entity(line.entity1))) << line.entity1;
        EXPECT_TRUE(onBorder(line.points.back(), entity(line.entity2))) << line.entity2;
    }

    // The SVG: one entity group per id, shown by its name.
    const std::string svg = index::renderDiagramSvg(source, {});
    EXPECT_EQ(count(svg, "class=\"entity\""), 3u);
    EXPECT_EQ(count(svg, "data-id=\"EMPLOYEE\" data-label=\"직원\""), 1u);
    EXPECT_EQ(count(svg, ">직원<"), 1u);
    EXPECT_EQ(count(svg, "EMPLOYEE["), 0u);
    EXPECT_EQ(count(svg, "data-entity1=\"EMPLOYEE\" data-entity2=\"DEPARTMENT\""), 1u);

    // The text art: one box headed 직원 with its three attribute rows,
    // the line to 부서 leaving its side, and no box headed by the id.
    const std::string art = ascii::index::renderMermaidASCII(source);
    const ascii::testing::TextCells cells(art);
    EXPECT_EQ(count(art, "EMPLOYEE"), 0u) << art;
    EXPECT_EQ(count(art, "│ 직원 "), 1u) << art;
    EXPECT_EQ(count(art, "│ Projekt A │"), 1u) << art;
    const std::int64_t top = cells.find("│ 직원 ");
    ASSERT_GE(top, 0);
    const std::size_t left = cells.row(top).find("│ 직원 ");
    const std::string firstRow = cells.row(top + 2);
    EXPECT_EQ(firstRow.find("│ PK int id"), left) << art;
    EXPECT_EQ(cells.row(top + 4).find("│ FK int dept_id"), left) << art;
    // The crow's foot of "}o" at the box's right border, toward 부서.
    EXPECT_NE(firstRow.find("│╢○───││ PK int id"), std::string::npos) << art;
    EXPECT_NE(cells.row(top).find("│ 부서"), std::string::npos) << art;
}

}  // namespace
}  // namespace dravix
