// The kernel's factory type. It has no operations of its own; the graph
// factory functions of the engine stand for what it would make.
#pragma once

namespace kavel {

class VazFactory {
public:
    virtual ~VazFactory() = default;
};

}  // namespace kavel
