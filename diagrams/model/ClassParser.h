// Class-diagram source lines to the class model.
#pragma once

#include "diagrams/model/ClassDiagram.h"
#include "diagrams/model/ParseError.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dravix::class_::parser {

// The significant lines, header first; throws ClassParserError when the
// header is no class-diagram header. An empty list is an empty diagram.
ClassDiagram parseClassDiagram(const std::vector<std::string>& lines);

// One member ("+isMammal() bool", "-int age"), or none for an empty text.
std::optional<ClassMember> parseMember(std::string_view text);

// One relationship line ("A \"1\" --> \"*\" B : has"), or none.
std::optional<ClassRelationship> parseRelationship(std::string_view line);

// (type, markerAt) of an arrow, or none for an arrow of no known kind.
std::optional<std::pair<std::string, std::string>> relationshipKindForArrow(std::string_view arrow);

}  // namespace dravix::class_::parser
