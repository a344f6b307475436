/*
 * Builds the id-keyed lookup table from the ordered node list, which stays unchanged.
 */
#include "diagrams/model/Types.h"

namespace dravix::types {

std::map<std::string, MermaidNode> MermaidGraph::nodes() const {
    std::map<std::string, MermaidNode> out;
    for (const auto& [id, node] : nodesInOrder) out.insert_or_assign(id, node);
    return out;
}

}  // namespace dravix::types
