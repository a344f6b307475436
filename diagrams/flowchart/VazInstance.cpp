#include "diagrams/flowchart/VazInstance.h"

#include <mutex>
#include <optional>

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

nlohmann::json runVazLayout(const nlohmann::json& graph) {
    validateVazGraph(graph);
    std::shared_ptr<const kavel::VAZ> engine = sharedLayoutEngine();
    return engine->layout(graph, std::nullopt, layoutTimeoutSeconds);
}

}  // namespace dravix::vaz_instance
