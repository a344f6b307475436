// The kernel's description of a class: its name text. Nothing in the module
// describes its classes this way; the type is kept so that code written
// against it has a home.
#pragma once

#include <string>

namespace kavel {

class VazClass {
public:
    virtual ~VazClass() = default;
    // The text the description carries, its first member.
    virtual const std::string& text() const = 0;
    // The class's name: that text.
    std::string name() const { return text(); }
};

}  // namespace kavel
