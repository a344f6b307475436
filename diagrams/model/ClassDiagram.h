// The parsed class diagram.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace dravix {

// Plain value types that hold a class diagram between parsing, checking and layout. Relationships
// and namespaces point at classes by the text of ClassNode::id and not by pointer, so an id must
// be spelled the same in all three places. The defaulted comparisons also compare the order of the
// lists.
struct ClassMember {
    std::string visibility;  // "+", "-", "#", "~" or ""
    std::string name;
    std::optional<std::string> type;
    bool isStatic = false;
    bool isAbstract = false;
    bool isMethod = false;
    std::optional<std::string> params;
    bool operator==(const ClassMember&) const = default;
};

struct ClassNode {
    std::string id;
    std::string label;  // the id, or id<T> for a generic class
    std::vector<ClassMember> attributes;
    std::vector<ClassMember> methods;
    std::optional<std::string> annotation;
    bool operator==(const ClassNode&) const = default;
};

struct ClassRelationship {
    std::string from;
    std::string to;
    std::string type;      // inheritance, realization, composition, aggregation, association, dependency
    // The end that the arrow's head touches: "<|--" gives "from" and "--|>" gives "to". A plain
    // "--" gives "to" as well.
    std::string markerAt;  // "from" or "to"
    std::optional<std::string> label;
    std::optional<std::string> fromCardinality;
    std::optional<std::string> toCardinality;
    bool operator==(const ClassRelationship&) const = default;
};

struct ClassNamespace {
    std::string name;
    std::vector<std::string> classIds;
    bool operator==(const ClassNamespace&) const = default;
};

struct ClassDiagram {
    std::vector<ClassNode> classes;
    std::vector<ClassRelationship> relationships;
    std::vector<ClassNamespace> namespaces;
    bool operator==(const ClassDiagram&) const = default;
};

}  // namespace dravix
