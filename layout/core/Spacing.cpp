#include "layout/core/Spacing.h"

#include <optional>

#include "layout/core/NumberText.h"
#include "layout/core/TextScan.h"

namespace kavel {

std::string Spacing::toText() const {
    return "[top=" + formatDouble(top) + ",left=" + formatDouble(left) + ",bottom=" + formatDouble(bottom) +
           ",right=" + formatDouble(right) + "]";
}

bool Spacing::parseText(std::string_view textValue) {
    std::string_view body = text::stripAny(textValue, " \t\r\n");
    if (body.size() < 2 || body.front() != '[' || body.back() != ']') return false;
    body = body.substr(1, body.size() - 2);
    double sides[4] = {0, 0, 0, 0};  // top, left, bottom, right
    for (std::string_view piece : text::splitAny(body, ",")) {
        piece = text::stripAny(piece, " \t\r\n");
        if (piece.empty()) continue;
        auto eq = piece.find('=');
        if (eq == std::string_view::npos) return false;
        std::string_view key = text::stripAny(piece.substr(0, eq), " \t");
        std::optional<double> value = text::parseCDouble(text::stripAny(piece.substr(eq + 1), " \t"));
        if (!value) return false;
        if (key == "top") {
            sides[0] = *value;
        } else if (key == "left") {
            sides[1] = *value;
        } else if (key == "bottom") {
            sides[2] = *value;
        } else if (key == "right") {
            sides[3] = *value;
        } else {
            return false;
        }
    }
    top = sides[0];
    left = sides[1];
    bottom = sides[2];
    right = sides[3];
    return true;
}

}  // namespace kavel
