// The debugging text of a list of layered elements: "[a, b]".
#pragma once

#include <string>

namespace kavel {

template <class List>
std::string listText(const List& elements) {
    std::string out = "[";
    bool first = true;
    for (const auto* element : elements) {
        if (!first) out += ", ";
        first = false;
        out += element ? element->toString() : "null";
    }
    out += "]";
    return out;
}

}  // namespace kavel
