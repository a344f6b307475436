// Layout algorithms for the engine's tests: one that records which nodes it
// lays out, one that fails, one whose run takes "time" on a fake clock.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "layout/core/ProgressMonitor.h"

namespace kavel::testing {

// Registers, once per process:
// - "test.recording": supports compound graphs and inside self-loops; logs
//   the node's id and gives each contained edge not marked noLayout the
//   section (1,1)-(2,2);
// - "test.flat": records like test.recording, supports no compound graphs;
// - "test.failing": throws std::runtime_error("provider broke");
// - "test.slow": records, then moves the fake clock on by ten seconds.
void registerTestAlgorithms();

// Ids of the nodes laid out since the last clear, in order.
std::vector<std::string>& runLog();
void clearRuns();
// The number of contained edges of the node of the last recorded run.
std::size_t& lastEdgeCount();

// A clock tests move by hand; it starts at 1000 s.
double& fakeNow();
WallClock fakeClock();

// The tree with "org.kavel.vaz.algorithm" set to the id on every node with
// children that names none.
nlohmann::json withAlgorithm(nlohmann::json graph, const std::string& algorithmId);

}  // namespace kavel::testing
