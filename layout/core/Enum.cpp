#include "layout/core/Enum.h"

#include "layout/core/TextScan.h"

namespace kavel {

std::optional<int> EnumInfo::ordinalOf(std::string_view text) const {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == text) return static_cast<int>(i);
    }
    for (const auto& [alias, ordinal] : aliases) {
        if (alias == text) return ordinal;
    }
    return std::nullopt;
}

std::string_view EnumInfo::nameOf(int ordinal) const {
    if (ordinal < 0 || ordinal >= count()) return {};
    return names[static_cast<std::size_t>(ordinal)];
}

std::optional<std::uint64_t> EnumInfo::parseSet(std::string_view textValue) const {
    std::uint64_t bits = 0;
    for (std::string_view piece : text::splitAny(textValue, "[] ,")) {
        piece = text::stripAny(piece, " \t\r\n\f\v");
        if (piece.empty()) continue;
        std::optional<int> ordinal = ordinalOf(piece);
        if (!ordinal || *ordinal >= 64) return std::nullopt;
        bits |= std::uint64_t{1} << *ordinal;
    }
    return bits;
}

std::string EnumInfo::formatSet(std::uint64_t bits) const {
    std::string out = "[";
    bool first = true;
    for (int i = 0; i < count() && i < 64; ++i) {
        if (!(bits & (std::uint64_t{1} << i))) continue;
        if (!first) out += ", ";
        out += names[static_cast<std::size_t>(i)];
        first = false;
    }
    return out + "]";
}

}  // namespace kavel
