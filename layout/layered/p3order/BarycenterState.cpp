#include "layout/layered/p3order/BarycenterState.h"

#include "base/NumberText.h"
#include "layout/layered/graph/LNode.h"

namespace kavel::layered::p3order {

std::string BarycenterState::description() const {
    std::string text = "BarycenterState [node=" + (node ? node->toString() : std::string("null"));
    text += ", summedWeight=" + base::formatDouble(summedWeight);
    text += ", degree=" + std::to_string(degree);
    text += ", barycenter=" + (barycenter ? base::formatDouble(*barycenter) : std::string("null"));
    text += std::string(", visited=") + (visited ? "true" : "false") + "]";
    return text;
}

}  // namespace kavel::layered::p3order
