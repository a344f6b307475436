#include "diagrams/flowchart/VazInstance.h"

#include "diagrams/model/DiagramLimits.h"

#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace dravix::vaz_instance {

VazInstanceAdapterError::VazInstanceAdapterError(Kind kind)
    : std::runtime_error("VAZ graph must contain a string 'id' field."), kind_(kind) {}

std::shared_ptr<const kavel::VAZ> sharedLayoutEngine() {
    // Function-local statics are made once, also under concurrent first
    // calls; a caller's reference keeps the engine alive through its layout.
    static std::mutex lock;
    static std::shared_ptr<const kavel::VAZ> engine;
    std::lock_guard<std::mutex> guard(lock);
    if (!engine) engine = std::make_shared<const kavel::VAZ>();
    return engine;
}

void validateVazGraph(const nlohmann::json& graph) {
    if (!graph.is_object() || graph.empty())
        throw VazInstanceAdapterError(VazInstanceAdapterError::Kind::invalidGraphShape);
    auto id = graph.find("id");
    if (id == graph.end() || !id->is_string() || id->get_ref<const std::string&>().empty())
        throw VazInstanceAdapterError(VazInstanceAdapterError::Kind::invalidGraphShape);
}

namespace {

// Ids of every node and port below the root: the engine wants each used once,
// the root's included, and a diagram's own names may be anything, "root" too.
std::unordered_set<std::string> shapeIdsBelow(const nlohmann::json& root) {
    std::unordered_set<std::string> ids;
    std::vector<const nlohmann::json*> pending{&root};
    while (!pending.empty()) {
        const nlohmann::json* node = pending.back();
        pending.pop_back();
        for (const char* list : {"children", "ports"}) {
            auto items = node->find(list);
            if (items == node->end() || !items->is_array()) continue;
            for (const nlohmann::json& item : *items) {
                if (!item.is_object()) continue;
                auto id = item.find("id");
                if (id != item.end() && id->is_string()) ids.insert(id->get<std::string>());
                pending.push_back(&item);
            }
        }
    }
    return ids;
}

}  // namespace

namespace {

nlohmann::json layOutOrRefuse(const kavel::VAZ& engine, const nlohmann::json& graph, double timeoutSeconds) {
    try {
        return engine.layout(graph, std::nullopt, timeoutSeconds);
    } catch (const kavel::VazError& error) {
        // The engine refuses a graph whose lines would pass so many layers
        // that their dummies cost seconds and gigabytes (a long chain with
        // many lines from its head to its tail): within the diagram's own
        // bounds, but a bound all the same, and reported as one.
        if (!error.tooLarge()) throw;
        throw LimitError(LimitError::Limit::layoutSize,
                         "The diagram is too large to draw: its lines run through too many layers to lay out");
    }
}

}  // namespace

nlohmann::json runVazLayout(const nlohmann::json& graph) {
    return runVazLayoutWithin(graph, layoutTimeoutSeconds);
}

nlohmann::json runVazLayoutWithin(const nlohmann::json& graph, double timeoutSeconds) {
    validateVazGraph(graph);
    std::shared_ptr<const kavel::VAZ> engine = sharedLayoutEngine();
    const std::string& rootId = graph["id"].get_ref<const std::string&>();
    const std::unordered_set<std::string> taken = shapeIdsBelow(graph);
    if (!taken.contains(rootId)) return layOutOrRefuse(*engine, graph, timeoutSeconds);

    // The root takes a name of its own for the run and gets its own back.
    nlohmann::json renamed = graph;
    std::string freeId;
    for (std::size_t n = 2; freeId.empty() || taken.contains(freeId); ++n) freeId = rootId + "_" + std::to_string(n);
    renamed["id"] = freeId;
    nlohmann::json out = layOutOrRefuse(*engine, renamed, timeoutSeconds);
    out["id"] = rootId;
    return out;
}

}  // namespace dravix::vaz_instance
