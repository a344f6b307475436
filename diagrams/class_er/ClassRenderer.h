// A laid-out class diagram as one SVG document: relationship lines first,
// class boxes over them, labels and cardinalities on top. Colours come only
// from the theme's variables; every value taken from the diagram is escaped.
#pragma once

#include "diagrams/model/ClassDiagram.h"
#include "diagrams/model/Positioned.h"
#include "diagrams/model/Theme.h"

#include <optional>
#include <string>
#include <string_view>

namespace dravix::class_::renderer {

std::string renderClassSvg(const PositionedClassDiagram& diagram, const theme::DiagramColors& colors,
                           std::string_view font, bool transparent);

// One polyline line; empty with fewer than two points.
std::string renderRelationshipLine(const PositionedClassRelationship& relationship);
// The box group, several lines.
std::string renderClassBox(const PositionedClassNode& node);
// Label, from- and to-cardinality texts, each on a line of its own; empty
// when there is none or the relationship has fewer than two points.
std::string renderRelationshipLabels(const PositionedClassRelationship& relationship);
// One text element, without indentation.
std::string renderMember(const ClassMember& member, double x, double y);
// kind is the lower-cased relationship type, side "from" or anything else
// for the target end. The attribute with its leading space, or empty.
std::string markerAttribute(std::string_view kind, std::string_view side);
std::optional<std::string> markerId(std::string_view kind);

}  // namespace dravix::class_::renderer
