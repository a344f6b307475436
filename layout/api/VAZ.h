// The front door of the layout module: a graph tree in the VAZ JSON shape in,
// the same tree laid out back. The error type that every part of the module
// throws is published here as VAZ::Error.
#pragma once

#include <optional>

#include <nlohmann/json.hpp>

#include "layout/core/Errors.h"
#include "layout/core/ProgressMonitor.h"
#include "layout/engine/RecursiveGraphLayoutEngine.h"

namespace kavel {

// Several layouts may run at once, also on one facade: each call works on a
// graph of its own, and the shared registry and provider pools lock
// themselves.
class VAZ {
public:
    using Error = VazError;

    // Registers the layered algorithm, once per process. The clock (seconds)
    // measures the time-out; tests may pass their own.
    explicit VAZ(WallClock clock = systemWallClock);

    // Checks and imports the tree, stores the extra options on the root
    // under their keys as given (no "vaz." completion, no parsing), lays the
    // graph out and exports it. Throws Error: the failure of the layout, or
    // timedOut (with the given time-out) when the call, from the check of
    // the tree to the export, ends after the deadline of now +
    // timeoutSeconds. A NaN time-out never expires.
    nlohmann::json layout(const nlohmann::json& graph, const std::optional<nlohmann::json>& options,
                          double timeoutSeconds) const;
    nlohmann::json layoutGraph(const nlohmann::json& graph, const std::optional<nlohmann::json>& options,
                               double timeoutSeconds) const {
        return layout(graph, options, timeoutSeconds);
    }

    // Stores the description of "org.kavel.vaz.layered" in the shared
    // metadata service the first time it is called in the process.
    static void registerLayeredAlgorithmOnce();

private:
    WallClock clock_;
    // Stateless: shared by concurrent calls.
    mutable RecursiveGraphLayoutEngine engine_;
};

}  // namespace kavel
