// Small layered graphs for the cycle-breaking and layering tests: nodes
// named by letters in list order, each edge between a new port on its source
// and a new port on its target (so port order is edge creation order), and
// readable forms of the reversed edges and of the layering.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "layout/core/ProgressMonitor.h"
#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/InternalProperties.h"

namespace kavel::testing {

class PhaseGraph {
public:
    explicit PhaseGraph(const std::string& names) : graph(LGraph::create()) {
        for (char c : names) addNode(c);
    }

    LNode* addNode(char name) {
        LNode* node = LNode::create(*graph);
        graph->layerlessNodes().push_back(node);
        nodes_[name] = node;
        names_[node] = name;
        return node;
    }
    LNode* operator[](char name) const { return nodes_.at(name); }
    char nameOf(const LNode* node) const {
        auto it = names_.find(node);
        return it == names_.end() ? '?' : it->second;
    }

    // "AB BC" adds A->B and B->C, in this order.
    PhaseGraph& edges(const std::string& pairs) {
        for (std::size_t i = 0; i + 1 < pairs.size(); i += 3) edge(pairs[i], pairs[i + 1]);
        return *this;
    }
    LEdge* edge(char from, char to) {
        LPort* out = LPort::create(graph->arena());
        out->setNode(nodes_.at(from));
        LPort* in = LPort::create(graph->arena());
        in->setNode(nodes_.at(to));
        LEdge* e = LEdge::create(graph->arena());
        e->setSource(out);
        e->setTarget(in);
        created_.push_back({e, std::string{from, to}});
        return e;
    }

    // The edges whose "reversed" mark is set, named as they were created,
    // in creation order: "CA BA".
    std::string reversed() const {
        std::string out;
        for (const auto& [edge, name] : created_) {
            if (edge->getProperty(layered::options::InternalProperties::REVERSED))
                out += (out.empty() ? "" : " ") + name;
        }
        return out;
    }
    bool cyclicFlag() const { return graph->getProperty(layered::options::InternalProperties::CYCLIC); }

    bool acyclic() const;

    // "[A][B C]": the layers in order with their nodes in order.
    std::string layering() const {
        std::string out;
        for (const Layer* layer : graph->layers()) {
            out += "[";
            for (std::size_t i = 0; i < layer->nodes().size(); ++i) {
                out += (i ? " " : "") + std::string(1, nameOf(layer->nodes()[i]));
            }
            out += "]";
        }
        return out;
    }

    std::shared_ptr<LGraph> graph;

private:
    std::map<char, LNode*> nodes_;
    std::map<const LNode*, char> names_;
    std::vector<std::pair<LEdge*, std::string>> created_;
};

// Whether the edges between the layerless nodes, as they point now, form no
// cycle apart from self-loops.
inline bool isAcyclic(const LGraph& graph) {
    std::map<const LNode*, int> pending;
    for (const LNode* node : graph.layerlessNodes()) pending[node] = 0;
    for (const LNode* node : graph.layerlessNodes()) {
        for (const LEdge* edge : node->getOutgoingEdges()) {
            if (!edge->isSelfLoop()) ++pending[edge->getTarget()->getNode()];
        }
    }
    std::vector<const LNode*> ready;
    for (auto& [node, count] : pending) {
        if (count == 0) ready.push_back(node);
    }
    std::size_t done = 0;
    while (!ready.empty()) {
        const LNode* node = ready.back();
        ready.pop_back();
        ++done;
        for (const LEdge* edge : node->getOutgoingEdges()) {
            if (!edge->isSelfLoop() && --pending[edge->getTarget()->getNode()] == 0) {
                ready.push_back(edge->getTarget()->getNode());
            }
        }
    }
    return done == pending.size();
}

inline bool PhaseGraph::acyclic() const {
    return isAcyclic(*graph);
}

// A long cycle 0 -> 1 -> ... -> n-1 -> 0 of unnamed nodes.
inline std::vector<LNode*> addCycle(LGraph& graph, int n) {
    std::vector<LNode*> nodes;
    for (int i = 0; i < n; ++i) {
        nodes.push_back(LNode::create(graph));
        graph.layerlessNodes().push_back(nodes.back());
    }
    for (int i = 0; i < n; ++i) {
        LPort* out = LPort::create(graph.arena());
        out->setNode(nodes[i]);
        LPort* in = LPort::create(graph.arena());
        in->setNode(nodes[(i + 1) % n]);
        LEdge* e = LEdge::create(graph.arena());
        e->setSource(out);
        e->setTarget(in);
    }
    return nodes;
}

}  // namespace kavel::testing
