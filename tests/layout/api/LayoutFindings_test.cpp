// Graphs the fuzz targets found faults with (fuzz/LayoutGraphFuzzer.cpp,
// fuzz/LayoutJsonFuzzer.cpp), reduced by hand: each lays out without an
// error, and every number of the result is finite.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "layout/kavel.h"

namespace kavel {
namespace {

using nlohmann::json;

// Where the first non-finite number of the tree stands, or "" when all are finite.
std::string firstNonFinite(const json& tree) {
    std::vector<std::pair<const json*, std::string>> stack{{&tree, ""}};
    while (!stack.empty()) {
        auto [value, path] = stack.back();
        stack.pop_back();
        if (value->is_number_float() && !std::isfinite(value->get<double>())) return path;
        if (value->is_object()) {
            for (auto it = value->begin(); it != value->end(); ++it)
                stack.emplace_back(&it.value(), path + "/" + it.key());
        } else if (value->is_array()) {
            for (std::size_t i = 0; i < value->size(); ++i)
                stack.emplace_back(&(*value)[i], path + "/" + std::to_string(i));
        }
    }
    return "";
}

TEST(LayoutFindingsTest, GraphsLayOutToFiniteGeometry) {
    const char* const graphs[] = {
        // A compound node without a size, with a port: resizing it from 0 x 0
        // scaled the port by an infinite factor.
        R"({"id": "root", "children": [{"id": "n0", "ports": [{"id": "p", "width": 4}],
            "children": [{"id": "n1", "width": 1, "height": 1}]}]})",
        // Loops on a node inside a group laid out with its parent, and on
        // the group: the loop holder was read from an option store that had
        // grown and been freed meanwhile.
        R"({"id": "root", "layoutOptions": {"org.kavel.vaz.hierarchyHandling": "includeChildren"},
            "children": [{"id": "n0", "children": [{"id": "n2", "layoutOptions": {
                    "org.kavel.vaz.hypernode": false, "org.kavel.vaz.portAlignment.default": "justified"}}],
                "edges": [{"id": "e1", "sources": ["n2"], "targets": ["n2"]}]},
              {"id": "n8", "ports": [{"id": "n8p0"}]}],
            "edges": [{"id": "e9", "sources": ["n2"], "targets": ["n8p0"]},
                      {"id": "e20", "sources": ["n0"], "targets": ["n0"]}]})",
    };
    for (const char* graph : graphs) {
        SCOPED_TRACE(graph);
        const json out = VAZ().layout(json::parse(graph), std::nullopt, std::numeric_limits<double>::quiet_NaN());
        EXPECT_EQ(firstNonFinite(out), "");
    }
}

}  // namespace
}  // namespace kavel
