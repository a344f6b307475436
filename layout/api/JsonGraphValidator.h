// The check the facade runs on a graph tree before it imports it: anything
// the import would drop or read as garbage is refused with an error that
// names the element (by its id, or by its path from the root) and the key.
#pragma once

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

namespace kavel {

class JsonGraphValidator {
public:
    // Sizes, positions and spacings larger than this are refused: sums of
    // such numbers leave the doubles' range or all of their precision.
    static constexpr double kLargest = 1e15;
    // Option values may nest lists and maps this deep, no deeper.
    static constexpr std::size_t kDeepestOptionValue = 64;

    // Throws VazError::runtimeError naming the first problem met, walking
    // the tree depth first in list order:
    // - the tree or an element that is not a JSON object; "children",
    //   "ports", "labels", "edges", "sources" or "targets" that is not a list
    //   of the right members; "id", "text" or an option map of the wrong kind;
    // - "x", "y", "width", "height" that is not a number (or numeric text),
    //   not finite, beyond kLargest, or (sizes) negative;
    // - an option value that is a non-finite number, a spacing that is
    //   negative or beyond kLargest, a padding or margin with a side that is
    //   not finite (or, for paddings, negative), a value whose lists or maps
    //   nest deeper than kDeepestOptionValue;
    // - a node or port id used twice, an edge id used twice, an edge without
    //   sources or targets, one naming an id no node or port carries, or a
    //   loop on the root (which no level holds to draw it in).
    // A key given as null counts as absent. Inside a cancellation scope the
    // walk stops with LayoutCanceled once the scope's monitor is cancelled.
    static void validate(const nlohmann::json& graph);

    // The same checks for the option map given beside the tree.
    static void validateOptions(const nlohmann::json& options);
};

}  // namespace kavel
