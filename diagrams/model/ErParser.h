// ER-diagram source lines to the ER model.
#pragma once

#include "diagrams/model/ErDiagram.h"
#include "diagrams/model/ParseError.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dravix::er::parser {

// The significant lines, header first; throws ErParserError when the header
// is no ER header. An empty list is an empty diagram. An id is bare or in
// double quotes; one followed by a name in square brackets (p[Person],
// a["Customer Account"]) is shown by that name, the first one written.
ErDiagram parseErDiagram(const std::vector<std::string>& lines);

// One attribute line of an entity block ("string email UK \"note\""), or none.
std::optional<ErAttribute> parseAttribute(std::string_view text);

// One relationship line ("CUSTOMER ||--o{ ORDER : places"), or none; the
// entities by their ids, whatever names are written with them.
std::optional<ErRelationship> parseRelationship(std::string_view line);

// "one", "zero-one", "many" or "zero-many" of an end mark, in any order of
// its characters; none for anything else.
std::optional<std::string> parseCardinality(std::string_view end);

}  // namespace dravix::er::parser
