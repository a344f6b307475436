/*
 * Converts hull points and their quadrants to text, and quadrant names back to values.
 */
#include "layout/layered/components/compaction/Point.h"

#include "base/NumberText.h"

namespace kavel::layered::components::compaction {

std::string_view Point::name(Quadrant q) {
    switch (q) {
        case Quadrant::Q1:
            return "Q1";
        case Quadrant::Q4:
            return "Q4";
        case Quadrant::Q2:
            return "Q2";
        case Quadrant::Q3:
            return "Q3";
    }
    return "";
}

std::optional<Point::Quadrant> Point::quadrantNamed(std::string_view text) {
    // Searching through name() keeps both directions of the conversion in step; the match is
    // exact, so "q1" yields nullopt.
    for (Quadrant q : {Quadrant::Q1, Quadrant::Q4, Quadrant::Q2, Quadrant::Q3}) {
        if (name(q) == text) return q;
    }
    return std::nullopt;
}

std::string Point::toString() const {
    std::string text = "(" + base::formatDouble(x) + ", " + base::formatDouble(y);
    // A concave corner gets no marker, so only its quadrant follows the y value.
    if (convex) text += "cx";
    if (quadrant) text += name(*quadrant);
    return text + ")";
}

}  // namespace kavel::layered::components::compaction
