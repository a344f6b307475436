/*
 * Writes a Spacing as bracketed text and reads such text back. Sides are matched by name, so the
 * two orders, top-left-bottom-right in the text and clockwise in setValues, need not agree.
 */
#include "layout/core/Spacing.h"

#include <optional>

#include "base/NumberText.h"
#include "layout/core/TextScan.h"

namespace kavel {

std::string Spacing::toText() const {
    return "[top=" + base::formatDouble(top) + ",left=" + base::formatDouble(left) +
           ",bottom=" + base::formatDouble(bottom) + ",right=" + base::formatDouble(right) + "]";
}

bool Spacing::parseText(std::string_view textValue) {
    std::string_view body = text::stripAny(textValue, "[] ");
    // Values gather here first, so the object stays untouched until at least one side was read.
    double sides[4] = {0, 0, 0, 0};  // top, right, bottom, left
    bool found = false;
    for (std::string_view piece : text::splitAny(body, ",")) {
        if (piece.empty()) continue;
        auto eq = piece.find('=');
        // Skips pieces with no "=", no name ("=3") or no value ("top=").
        if (eq == std::string_view::npos || eq == 0 || eq + 1 == piece.size()) continue;
        std::string key = text::asciiLower(text::stripAny(piece.substr(0, eq), " \t"));
        std::optional<double> value = text::parseCDouble(text::stripAny(piece.substr(eq + 1), " \t"));
        if (!value) continue;
        static constexpr std::string_view names[] = {"top", "right", "bottom", "left"};
        for (int i = 0; i < 4; ++i) {
            if (key == names[i]) {
                // A side named twice keeps its last readable value: "top=1,top=2" gives 2.
                sides[i] = *value;
                found = true;
            }
        }
    }
    if (!found) return false;
    setValues(sides[0], sides[1], sides[2], sides[3]);
    return true;
}

}  // namespace kavel
