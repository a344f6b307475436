// Small text helpers the class and ER SVG writers share: attribute pairs
// with escaped or number values, and pieces joined by line feeds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dravix::class_er {

// name="value" with the value attribute-escaped.
std::string attribute(std::string_view name, std::string_view text);
// name="number" in number text.
std::string numberAttribute(std::string_view name, double value);
std::string joinLines(const std::vector<std::string>& lines);

}  // namespace dravix::class_er
