/*
 * Turns graph features into English descriptions and text into features. The two directions do not
 * mirror each other: descriptions are for display and cannot be read back, while reading accepts
 * the case names with or without underscores. Both work on fixed tables, so a new feature needs an
 * entry in each.
 */
#include "layout/core/SmallTypes.h"

#include "layout/core/TextScan.h"

namespace kavel {

std::string_view featureDescription(GraphFeature feature) {
    switch (feature) {
        case GraphFeature::selfLoops:
            return "Edges connecting a node with itself.";
        case GraphFeature::insideSelfLoops:
            return "Self-loops routed through a node instead of around it.";
        case GraphFeature::multiEdges:
            return "Multiple edges with the same source and target node.";
        case GraphFeature::edgeLabels:
            return "Labels that are associated with edges.";
        case GraphFeature::ports:
            return "Edges are connected to nodes over ports.";
        case GraphFeature::compound:
            return "Edges that connect nodes from different hierarchy levels and are incident to compound nodes.";
        case GraphFeature::clusters:
            return "Edges that connect nodes from different clusters, but not the cluster parent nodes.";
        case GraphFeature::disconnected:
            return "Multiple connected components.";
    }
    // Reached only by a value outside the listed cases, such as one cast from an integer; it gets
    // an empty view.
    return "";
}

std::optional<GraphFeature> featureFromText(std::string_view textValue) {
    // The table is all lower case, so folding once here makes plain comparisons enough:
    // "Self_Loops" becomes "self_loops" and matches the second column.
    std::string lower = text::asciiLower(textValue);
    struct Entry {
        std::string_view a, b;
        GraphFeature f;
    };
    // Each row holds the spelling without underscores, then the one with them; single words
    // repeat. Blanks and hyphens are not removed, so "self-loops" gives none.
    static constexpr Entry entries[] = {
        {"selfloops", "self_loops", GraphFeature::selfLoops},
        {"insideselfloops", "inside_self_loops", GraphFeature::insideSelfLoops},
        {"multiedges", "multi_edges", GraphFeature::multiEdges},
        {"edgelabels", "edge_labels", GraphFeature::edgeLabels},
        {"ports", "ports", GraphFeature::ports},
        {"compound", "compound", GraphFeature::compound},
        {"clusters", "clusters", GraphFeature::clusters},
        {"disconnected", "disconnected", GraphFeature::disconnected},
    };
    for (const Entry& e : entries) {
        if (lower == e.a || lower == e.b) return e.f;
    }
    return std::nullopt;
}

}  // namespace kavel
