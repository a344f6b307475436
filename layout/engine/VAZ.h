// The layout facade. Its layout entry joins later; the error type that every
// part of the module throws is published here as VAZ::Error.
#pragma once

#include "layout/core/Errors.h"

namespace kavel {

class VAZ {
public:
    using Error = VazError;
};

}  // namespace kavel
