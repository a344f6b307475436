// A parsed class diagram as the text-art class model, for callers that draw
// a model of their own as text art.
#pragma once

#include "diagrams/model/ClassDiagram.h"
#include "diagrams/textart/ClassDiagram.h"

#include <vector>

namespace dravix::class_::types {

// Classes with their members (a method's name carries its parameter list,
// an empty visibility becomes none); relationships of the six text-art kinds
// only, their type compared without regard to case, cardinalities dropped.
ascii::AsciiClassDiagram toAsciiClassDiagram(const std::vector<ClassNode>& classes,
                                             const std::vector<ClassRelationship>& relationships);

}  // namespace dravix::class_::types
