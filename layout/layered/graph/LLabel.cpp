/*
 * Treats an empty text as no designation and gives string forms for output.
 */
#include "layout/layered/graph/LLabel.h"

namespace kavel {

std::optional<std::string> LLabel::getDesignation() const {
    if (text_.empty()) return std::nullopt;
    return text_;
}

std::string LLabel::toString() const {
    return text_.empty() ? "label" : "l_" + text_;
}

}  // namespace kavel
