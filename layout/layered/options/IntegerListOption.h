// Reads an option value that should be a list of integers: as the layered
// code stores one, or as the JSON import keeps a list. Each member reads by
// the option rule (exact conversions only); any other member makes the
// whole value no list of integers.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "layout/core/Value.h"

namespace kavel::layered::options {

std::optional<std::vector<std::int64_t>> integerListValue(const Value& value);

}  // namespace kavel::layered::options
