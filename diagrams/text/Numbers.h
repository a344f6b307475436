// Number text of the diagram module: every number Dravix writes into SVG,
// labels or text art goes through here, so output never depends on the
// process locale and never shows "nan" or "inf".
#pragma once

#include <cstdint>
#include <string>

namespace dravix::text {

// Shortest text that reads back as the same double, whole numbers with ".0"
// (30 -> "30.0"); a non-finite value is written "0".
std::string formatDouble(double value);

// Plain decimal integer text (400).
std::string formatInteger(std::int64_t value);

}  // namespace dravix::text
