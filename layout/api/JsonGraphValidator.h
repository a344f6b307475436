// The check the facade runs on a graph tree before it imports it: anything
// the import would drop or read as garbage is refused with an error that
// names the element (by its id, or by its path from the root) and the key.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "layout/api/JsonFields.h"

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

    // Told of the tree's parts as the check passes them, so that a reader
    // builds while the members are at hand instead of walking the tree
    // again. Places number the elements in the order the walk lists them:
    // the root is 0, a node's ports take the places after the one given.
    class Reader {
    public:
        virtual ~Reader() = default;
        // A node (parent -1 for the root) with its ports once the node, its
        // ports and all their labels passed; nodes come in depth-first list
        // order, a node before its children.
        virtual void node(std::size_t place, std::ptrdiff_t parent, const JsonFields& fields,
                          std::size_t firstPortPlace) = 0;
        // Before the first edge: how many there are, and whether one node
        // lists them all.
        virtual void edgesFollow(std::size_t count, bool oneContainer) = 0;
        // An edge once it passed, in the order nodes list them (depth
        // first, a node's edges before its children's), with the places
        // its ends name.
        virtual void edge(const nlohmann::json& map, const JsonFields& fields, std::size_t container,
                          std::span<const std::size_t> sources, std::span<const std::size_t> targets) = 0;
    };
    // The same check, telling the reader of each part that passed; a
    // refused tree leaves the reader with the parts before the problem.
    static void validate(const nlohmann::json& graph, Reader& reader);

    // The same checks for the option map given beside the tree.
    static void validateOptions(const nlohmann::json& options);
};

}  // namespace kavel
