/*
 * Holds the two rectangle operations kept out of the header: growing to cover another rectangle,
 * and the text form.
 */
#include "layout/core/VazRectangle.h"

#include <algorithm>

#include "base/NumberText.h"

namespace kavel {

// All four edges are read before x or y is written, as right and bottom depend on the old
// position. (0,0,2,2) with (5,5,1,1) becomes (0,0,6,6).
void VazRectangle::enlargeToInclude(const VazRectangle& other) {
    double x1 = std::min(x, other.x);
    double y1 = std::min(y, other.y);
    double x2 = std::max(x + width, other.x + other.width);
    double y2 = std::max(y + height, other.y + other.height);
    x = std::min(x1, x2);
    width = std::max(x1, x2) - std::min(x1, x2);
    y = std::min(y1, y2);
    height = std::max(y1, y2) - std::min(y1, y2);
}

std::string VazRectangle::toString() const {
    return "Rect[x=" + base::formatDouble(x) + ",y=" + base::formatDouble(y) + ",w=" + base::formatDouble(width) +
           ",h=" + base::formatDouble(height) + "]";
}

}  // namespace kavel
