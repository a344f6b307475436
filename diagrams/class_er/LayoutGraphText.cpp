// Shared texts of the class and ER layout graphs.
#include "diagrams/class_er/LayoutGraphText.h"

#include "base/NumberText.h"

#include <cstdint>

namespace dravix::class_er {

std::string paddingText(double padding) {
    const std::string p = base::formatDouble(padding);
    return "[top=" + p + ",left=" + p + ",bottom=" + p + ",right=" + p + "]";
}

std::optional<std::size_t> relationshipIndexOfEdge(std::string_view id, std::size_t count) {
    if (id.size() < 2 || id.front() != 'e') return std::nullopt;
    const std::string_view digits = id.substr(1);
    // Only the form the builders write: no sign, no leading zeros.
    if (digits.front() < '0' || digits.front() > '9' || (digits.size() > 1 && digits.front() == '0'))
        return std::nullopt;
    const std::optional<std::int64_t> index = base::parseInteger(digits);
    if (!index || *index < 0 || static_cast<std::uint64_t>(*index) >= count) return std::nullopt;
    return static_cast<std::size_t>(*index);
}

}  // namespace dravix::class_er
