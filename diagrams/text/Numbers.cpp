// Wraps the layout module's locale-free writers with the diagram module's
// rule for values that have no decimal form.
#include "diagrams/text/Numbers.h"

#include "layout/core/NumberText.h"

#include <cmath>

namespace dravix::text {

std::string formatDouble(double value) {
    if (!std::isfinite(value)) return "0";
    return kavel::formatDouble(value);
}

std::string formatInteger(std::int64_t value) {
    return kavel::formatInteger(value);
}

}  // namespace dravix::text
