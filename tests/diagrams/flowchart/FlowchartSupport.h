// Shared fixtures of the flowchart layout tests: source text to the flowchart
// model, golden layout-graph trees, and geometry checks on positioned
// diagrams.
#pragma once

#include "diagrams/model/MermaidGraph.h"
#include "diagrams/model/Positioned.h"
#include "diagrams/model/Types.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <string_view>

namespace dravix {

// Readable points in failure messages.
inline std::ostream& operator<<(std::ostream& out, const PositionedPointPayload& p) {
    return out << "(" << p.x << ", " << p.y << ")";
}

}  // namespace dravix

namespace dravix::testing {

// The parsed flowchart or state model of the source.
types::MermaidGraph flowchartModel(std::string_view source);

// Compares with tests/data/flowchart/<name> (indented JSON). With the
// environment variable FOLIVO_UPDATE_GOLDEN set, writes the file instead.
void expectGoldenTree(const std::string& name, const nlohmann::json& actual);

// The distance from a point to a polyline (a single point counts).
double distanceToRoute(const PositionedPointPayload& p, const std::vector<PositionedPointPayload>& route);
// The distance from a point to a label's pill of the size, centred there (0
// inside it).
double distanceToPill(const PositionedPointPayload& p, const PositionedPointPayload& centre, double width,
                      double height);

// Positioned pieces for the route passes' fixtures: a rectangle node, a solid
// edge along the given points, and a frame with a 28-high title band.
PositionedNodePayload node(const char* id, double x, double y, double width = 100, double height = 36);
PositionedEdgePayload edge(const char* source, const char* target, std::vector<PositionedPointPayload> points);
PositionedGroupPayload frame(const char* id, const char* title, double x, double y, double width, double height);

}  // namespace dravix::testing
