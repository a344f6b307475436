// The diagram module's one door to the layout engine: the process-wide
// engine instance, the check that a layout graph has a root id, and a run
// with the fixed 30-second limit. Flowchart, state, class and ER layouts all
// go through runVazLayout.
#pragma once

#include <memory>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "layout/kavel.h"

namespace dravix::vaz_instance {

class VazInstanceAdapterError : public std::runtime_error {
public:
    enum class Kind { invalidGraphShape };

    explicit VazInstanceAdapterError(Kind kind);
    Kind kind() const { return kind_; }
    std::string errorDescription() const { return what(); }

private:
    Kind kind_;
};

inline constexpr double layoutTimeoutSeconds = 30.0;

// Made on the first request, kept for the life of the process; the lock is
// held only while it is fetched or made, so layouts on it run concurrently.
std::shared_ptr<const kavel::VAZ> sharedLayoutEngine();

// The root must hold "id" as a text of at least one character.
void validateVazGraph(const nlohmann::json& graph);

// Validate, take the shared engine, lay out with no extra options and the
// 30-second limit. Throws VazInstanceAdapterError or kavel::VAZ::Error.
nlohmann::json runVazLayout(const nlohmann::json& graph);
// The same within the given seconds: for a layout run several times over
// one budget.
nlohmann::json runVazLayoutWithin(const nlohmann::json& graph, double timeoutSeconds);

}  // namespace dravix::vaz_instance
