// Class diagrams as text art: one sectioned box per class (header,
// attributes, methods), parents in rows above their children, and
// orthogonal relationship lines with a marker per relationship kind.
#pragma once

#include "base/RawValueEnum.h"
#include "diagrams/model/ClassDiagram.h"
#include "diagrams/textart/Types.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace dravix::ascii {

struct AsciiClassMember {
    std::optional<std::string> visibility;
    std::string name;  // a method's name ends with its parameter list
    std::optional<std::string> type;
    bool operator==(const AsciiClassMember&) const = default;
};

struct AsciiClassNode {
    std::string id;
    std::string label;
    std::optional<std::string> annotation;
    std::vector<AsciiClassMember> attributes;
    std::vector<AsciiClassMember> methods;
    bool operator==(const AsciiClassNode&) const = default;
};

enum class AsciiClassRelationshipType : std::uint8_t {
    inheritance,
    realization,
    composition,
    aggregation,
    association,
    dependency
};

struct AsciiClassRelationship {
    std::string from;
    std::string to;
    AsciiClassRelationshipType type = AsciiClassRelationshipType::association;
    std::string markerAt;  // "from" or "to"
    std::optional<std::string> label;
    bool operator==(const AsciiClassRelationship&) const = default;
};

struct AsciiClassDiagram {
    std::vector<AsciiClassNode> classes;
    std::vector<AsciiClassRelationship> relationships;
    bool operator==(const AsciiClassDiagram&) const = default;
};

struct AsciiPlacedClass {
    AsciiClassNode cls;
    std::vector<std::vector<std::string>> sections;
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
};

using AsciiPlacedClasses = std::map<std::string, AsciiPlacedClass>;

// Throws what the class parser throws. Of the configuration only useAscii
// is read.
std::string renderClassAscii(std::string_view source, const AsciiConfig& config,
                             std::optional<ColorMode> colorMode = std::nullopt,
                             const std::optional<AsciiTheme>& theme = std::nullopt);
std::string renderClassAsciiDiagram(const AsciiClassDiagram& diagram, const AsciiConfig& config,
                                    std::optional<ColorMode> colorMode = std::nullopt,
                                    const std::optional<AsciiTheme>& theme = std::nullopt);

AsciiClassNode convertClassNode(const ClassNode& node);
// [header], [header, attributes] or [header, attributes, methods].
std::vector<std::vector<std::string>> buildClassSections(const AsciiClassNode& node);
// The marker of a relationship kind for a route direction, "down" or "up".
std::string relationshipMarker(AsciiClassRelationshipType type, bool useAscii, std::string_view direction);
bool isInsideOtherBox(std::int64_t column, std::int64_t row, const std::set<std::string>& excluded,
                      const AsciiPlacedClasses& placed);
// A column near `start` whose cells between the two rows lie in no box
// outside `excluded`; W + 2 when there is none.
std::int64_t findClearColumn(std::int64_t start, std::int64_t row1, std::int64_t row2,
                             const std::set<std::string>& excluded, const AsciiPlacedClasses& placed, std::int64_t W);

}  // namespace dravix::ascii

namespace base {
template <>
struct RawValues<dravix::ascii::AsciiClassRelationshipType> {
    using E = dravix::ascii::AsciiClassRelationshipType;
    static constexpr std::array<std::pair<E, std::string_view>, 6> table{{
        {E::inheritance, "inheritance"},
        {E::realization, "realization"},
        {E::composition, "composition"},
        {E::aggregation, "aggregation"},
        {E::association, "association"},
        {E::dependency, "dependency"},
    }};
};
}  // namespace base
