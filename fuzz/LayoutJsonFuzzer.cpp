// Any JSON text through VAZ::layout: the import, every option value the tree
// may hold, and the layout of whatever graph comes of it. A graph the module
// cannot lay out must end in VAZ::Error; nothing may crash, hang or throw
// anything else. scripts/fuzz hands libFuzzer a dictionary of the format's
// keys and the option ids.
//
// An input that starts with a zero byte is not JSON: it nests the JSON text
// after its first four bytes as deep as bytes 1 and 2 say (twice their
// number, up to 131,070 levels) inside one option value of the root, under
// "layoutOptions" or, when byte 3 is odd, "properties". Inputs of the
// fuzzer's length reach such depths no other way.
#include "layout/api/VAZ.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

namespace {

nlohmann::json deepOption(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return nlohmann::json::value_t::discarded;
    const std::size_t depth = 2 * ((std::size_t{data[1]} << 8) | data[2]);
    std::string text = (data[3] & 1) ? R"({"id":"root","properties":{"x":)" : R"({"id":"root","layoutOptions":{"x":)";
    text.append(depth, '[');
    text.append(reinterpret_cast<const char*>(data) + 4, size - 4);
    text.append(depth, ']');
    text += "}}";
    return nlohmann::json::parse(text, nullptr, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const nlohmann::json graph =
        size > 0 && data[0] == 0 ? deepOption(data, size) : nlohmann::json::parse(data, data + size, nullptr, false);
    if (graph.is_discarded()) return 0;
    static const kavel::VAZ facade;
    try {
        (void)facade.layout(graph, std::nullopt, std::numeric_limits<double>::quiet_NaN());
    } catch (const kavel::VAZ::Error&) {
    }
    return 0;
}
