// Equality helpers, cell keys and hashes of the text-art vocabulary.
#include "diagrams/textart/Types.h"

#include "base/NumberText.h"

namespace dravix::ascii::types {

Direction getOpposite(Direction d) {
    for (Direction border : {Up, Down, Left, Right, UpperRight, UpperLeft, LowerRight, LowerLeft}) {
        // Cells run from 0 to 2 on both axes, so subtracting from 2 mirrors them through the
        // centre: UpperRight {2, 0} becomes {0, 2}, which is LowerLeft.
        if (d == border) return {2 - d.x, 2 - d.y};
    }
    return Middle;
}

std::string gridKey(GridCoord c) {
    // The comma keeps neighbouring numbers apart: (1, 23) and (12, 3) would otherwise share a key.
    return base::formatInteger(c.x) + "," + base::formatInteger(c.y);
}

}  // namespace dravix::ascii::types

using dravix::ascii::detail::mixHash;

std::size_t std::hash<dravix::ascii::types::AsciiStyleClass>::operator()(
    const dravix::ascii::types::AsciiStyleClass& s) const noexcept {
    std::hash<std::string> h;
    // Entries are summed so the hash does not depend on their order.
    std::size_t entries = 0;
    for (const auto& [key, value] : s.styles) entries += mixHash(h(key), h(value));
    return mixHash(h(s.name), entries);
}

std::size_t std::hash<dravix::ascii::types::AsciiTheme>::operator()(
    const dravix::ascii::types::AsciiTheme& t) const noexcept {
    std::hash<std::string> h;
    // An absent colour gives 0, while a present one is mixed with 1 first, so absent and
    // present-but-empty texts take different routes.
    auto opt = [&](const std::optional<std::string>& v) { return v ? mixHash(1, h(*v)) : std::size_t{0}; };
    std::size_t out = h(t.fg);
    // The fold depends on order, so the same text in another field normally gives another hash.
    for (std::size_t v : {h(t.border), h(t.line), h(t.arrow), opt(t.corner), opt(t.junction), opt(t.accent), opt(t.bg)})
        out = mixHash(out, v);
    return out;
}
