#include "layout/layered/p3order/PortAdjacency.h"

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"

namespace kavel::layered::p3order {

void PortAdjacency::build(const NodeOrder& order) {
    std::size_t count = 0;
    for (const auto& layer : order) {
        for (const LNode* node : layer) count += node->ports().size();
    }
    build(order, count);
}

void PortAdjacency::build(const NodeOrder& order, std::size_t count) {
    portsById_.assign(count, nullptr);
    std::vector<char> doubled(count, 0);
    for (const auto& layer : order) {
        for (const LNode* node : layer) {
            for (const LPort* port : node->ports()) {
                const std::int64_t id = port->id;
                if (id < 0 || static_cast<std::uint64_t>(id) >= count) continue;
                const auto i = static_cast<std::size_t>(id);
                if (portsById_[i] && portsById_[i] != port) doubled[i] = 1;
                portsById_[i] = port;
            }
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (doubled[i]) portsById_[i] = nullptr;
    }
    // Most ports have one edge: room for that, grown for the rest, spares
    // a walk over every port's edge lists only to count them.
    bounds_.assign(2 * count + 1, 0);
    ends_.clear();
    ends_.reserve(count);
    auto add = [this](const LPort* far) {
        End end;
        end.far = far;
        if (far) {
            end.farId = far->id;
            end.farNode = far->getNode();
            end.farLayer = end.farNode ? end.farNode->getLayer() : nullptr;
        }
        ends_.push_back(end);
    };
    for (std::size_t i = 0; i < count; ++i) {
        bounds_[2 * i] = static_cast<std::uint32_t>(ends_.size());
        const LPort* port = portsById_[i];
        if (port) {
            for (const LEdge* edge : port->incomingEdges()) add(edge->getSource());
        }
        bounds_[2 * i + 1] = static_cast<std::uint32_t>(ends_.size());
        if (port) {
            for (const LEdge* edge : port->outgoingEdges()) add(edge->getTarget());
        }
    }
    bounds_[2 * count] = static_cast<std::uint32_t>(ends_.size());
    built_ = true;
}

}  // namespace kavel::layered::p3order
