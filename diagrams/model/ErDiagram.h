// The parsed entity-relationship diagram.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace dravix {

struct ErAttribute {
    std::string type;
    std::string name;
    std::vector<std::string> keys;  // "PK", "FK", "UK" as written, repeats kept
    std::optional<std::string> comment;
    bool operator==(const ErAttribute&) const = default;
};

struct ErEntity {
    std::string id;
    std::string label;
    std::vector<ErAttribute> attributes;
    bool operator==(const ErEntity&) const = default;
};

struct ErRelationship {
    std::string entity1;
    std::string entity2;
    std::string cardinality1;  // one, zero-one, many, zero-many
    std::string cardinality2;
    std::string label;
    bool identifying = false;  // a solid line
    bool operator==(const ErRelationship&) const = default;
};

struct ErDiagram {
    std::vector<ErEntity> entities;
    std::vector<ErRelationship> relationships;
    bool operator==(const ErDiagram&) const = default;
};

}  // namespace dravix
