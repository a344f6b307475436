// Texts the class and ER layout graphs share: the padding option, written
// with one fractional digit, and the edge names. Edges are named "e" and the
// index of their relationship; the laid-out edges are paired back by that
// name, so an edge the engine dropped or moved cannot route another
// relationship.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace dravix::class_er {

// "[top=40.0,left=40.0,bottom=40.0,right=40.0]" for 40.
std::string paddingText(double padding);

// The relationship index an edge id names, when it is "e" followed by the
// index in plain decimal and the index is below count.
std::optional<std::size_t> relationshipIndexOfEdge(std::string_view id, std::size_t count);

}  // namespace dravix::class_er
