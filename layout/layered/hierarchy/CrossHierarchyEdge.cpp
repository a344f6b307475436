/*
 * Resolves the ends of a segment edge to real ports, looking through an external-port dummy to the
 * port stored as its origin.
 */
#include "layout/layered/hierarchy/CrossHierarchyEdge.h"

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/options/InternalProperties.h"

namespace kavel {

using layered::options::InternalProperties;

namespace {

LPort* actualEnd(const LEdge* edge, LPort* port) {
    if (!port) return LPort::create(edge->arena());
    LNode* owner = port->getNode();
    if (!owner || owner->getType() != NodeType::externalPort) return port;
    auto* origin = dynamic_cast<LPort*>(owner->getProperty(InternalProperties::ORIGIN));
    // Without a port as origin the dummy's own port is returned, so the result is not null here.
    return origin ? origin : port;
}

}  // namespace

LPort* CrossHierarchyEdge::actualSource() const {
    return actualEnd(newEdge, newEdge->getSource());
}

LPort* CrossHierarchyEdge::actualTarget() const {
    return actualEnd(newEdge, newEdge->getTarget());
}

}  // namespace kavel
