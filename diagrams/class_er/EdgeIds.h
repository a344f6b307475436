// The edges of the class and ER layout graphs are named "e" and the index of
// their relationship; the laid-out edges are paired back by that name, so an
// edge the engine dropped or moved cannot route another relationship.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace dravix::class_er {

// The relationship index an edge id names, when it is "e" followed by the
// index in plain decimal and the index is below count.
std::optional<std::size_t> relationshipIndexOfEdge(std::string_view id, std::size_t count);

}  // namespace dravix::class_er
