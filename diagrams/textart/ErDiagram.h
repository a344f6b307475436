// Entity-relationship diagrams as text art: one box per entity (name, then
// attributes), connected entities placed together on a small grid, and one
// line per relationship with a cardinality mark at each end.
#pragma once

#include "base/RawValueEnum.h"
#include "diagrams/textart/Types.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dravix::ascii {

enum class AsciiErCardinality : std::uint8_t { one, zeroOne, many, zeroMany };

struct AsciiErAttribute {
    std::vector<std::string> keys;
    std::string type;
    std::string name;
    bool operator==(const AsciiErAttribute&) const = default;
};

struct AsciiErEntity {
    std::string id;
    std::string label;
    std::vector<AsciiErAttribute> attributes;
    bool operator==(const AsciiErEntity&) const = default;
};

struct AsciiErRelationship {
    std::string entity1;
    std::string entity2;
    AsciiErCardinality cardinality1 = AsciiErCardinality::one;  // the mark at entity1's end
    AsciiErCardinality cardinality2 = AsciiErCardinality::one;
    bool identifying = true;
    std::optional<std::string> label;
    bool operator==(const AsciiErRelationship&) const = default;
};

struct AsciiErDiagram {
    std::vector<AsciiErEntity> entities;
    std::vector<AsciiErRelationship> relationships;
    bool operator==(const AsciiErDiagram&) const = default;
};

// A cardinality text that is none of "one", "zero-one", "many", "zero-many".
class AsciiErRenderError : public std::runtime_error {
public:
    enum class Kind : std::uint8_t { invalidCardinality };
    static AsciiErRenderError invalidCardinality(std::string value);
    Kind kind() const { return kind_; }
    const std::string& value() const { return value_; }

private:
    AsciiErRenderError(Kind kind, std::string value);
    Kind kind_;
    std::string value_;
};

struct AsciiPlacedEntity {
    AsciiErEntity entity;
    std::vector<std::vector<std::string>> sections;
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// Throws what the ER parser throws, or AsciiErRenderError. Of the
// configuration only useAscii is read.
std::string renderErAscii(std::string_view source, const AsciiConfig& config,
                          std::optional<ColorMode> colorMode = std::nullopt,
                          const std::optional<AsciiTheme>& theme = std::nullopt);
std::string renderErAsciiDiagram(const AsciiErDiagram& diagram, const AsciiConfig& config,
                                 std::optional<ColorMode> colorMode = std::nullopt,
                                 const std::optional<AsciiTheme>& theme = std::nullopt);

}  // namespace dravix::ascii

namespace base {
template <>
struct RawValues<dravix::ascii::AsciiErCardinality> {
    using E = dravix::ascii::AsciiErCardinality;
    static constexpr std::array<std::pair<E, std::string_view>, 4> table{{
        {E::one, "one"},
        {E::zeroOne, "zero-one"},
        {E::many, "many"},
        {E::zeroMany, "zero-many"},
    }};
};
}  // namespace base
