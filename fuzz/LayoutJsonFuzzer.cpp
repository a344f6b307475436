// Any JSON text through VAZ::layout: the import, every option value the tree
// may hold, and the layout of whatever graph comes of it. A graph the module
// cannot lay out must end in VAZ::Error; nothing may crash, hang or throw
// anything else. scripts/fuzz hands libFuzzer a dictionary of the format's
// keys and the option ids.
#include "layout/api/VAZ.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const nlohmann::json graph = nlohmann::json::parse(data, data + size, nullptr, false);
    if (graph.is_discarded()) return 0;
    static const kavel::VAZ facade;
    try {
        (void)facade.layout(graph, std::nullopt, std::numeric_limits<double>::quiet_NaN());
    } catch (const kavel::VAZ::Error&) {
    }
    return 0;
}
