// A laid-out entity-relationship diagram as one SVG document: relationship
// lines, entity boxes with their attribute rows, crow's-foot marks at both
// ends of every relationship, and relationship labels on top. Colours come
// only from the theme's variables; every value taken from the diagram is
// escaped.
#pragma once

#include "diagrams/model/ErDiagram.h"
#include "diagrams/model/Positioned.h"
#include "diagrams/model/Theme.h"

#include <string>
#include <string_view>
#include <vector>

namespace dravix::er::renderer {

std::string renderErSvg(const PositionedErDiagram& diagram, const theme::DiagramColors& colors, std::string_view font,
                        bool transparent);

// One polyline line; empty with fewer than two points.
std::string renderRelationshipLine(const PositionedErRelationship& relationship);
// The entity group, several lines.
std::string renderEntityBox(const PositionedErEntity& entity);
// The marks of both ends, or empty.
std::string renderCardinalityMarks(const PositionedErRelationship& relationship);
// The mark of one end: bars, a foot and a circle as the cardinality ("one",
// "zero-one", "many", "zero-many") asks; empty for any other text or a
// zero-length end segment. `end` lies on the entity, `adjacent` is the next
// point of the route.
std::string renderCrowsFoot(std::string_view cardinality, ErPoint end, ErPoint adjacent);
// Background rectangle and text, two lines; empty without label or route.
std::string renderRelationshipLabel(const PositionedErRelationship& relationship);
// The row's elements, one per line, without indentation; rowY is the row's
// centre.
std::string renderAttributeRow(const ErAttribute& attribute, double x, double rowY, double width);
// The point at half the polyline's length.
ErPoint polylineMidpoint(const std::vector<ErPoint>& points);

}  // namespace dravix::er::renderer
