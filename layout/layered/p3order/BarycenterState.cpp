#include "layout/layered/p3order/BarycenterState.h"

#include "layout/core/NumberText.h"
#include "layout/layered/graph/LNode.h"

namespace kavel::layered::p3order {

std::string BarycenterState::description() const {
    std::string text = "BarycenterState [node=" + (node ? node->toString() : std::string("null"));
    text += ", summedWeight=" + formatDouble(summedWeight);
    text += ", degree=" + std::to_string(degree);
    text += ", barycenter=" + (barycenter ? formatDouble(*barycenter) : std::string("null"));
    text += std::string(", visited=") + (visited ? "true" : "false") + "]";
    return text;
}

}  // namespace kavel::layered::p3order
