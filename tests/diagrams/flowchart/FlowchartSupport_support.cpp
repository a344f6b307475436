/*
 * Backs the flowchart tests with three kinds of help: parsing source into a model, comparing a
 * JSON tree with a stored file, and measuring or building positioned geometry. The functions share
 * no state, so tests may call them in any order. The builders set just the fields shown and leave
 * the rest of each payload at its defaults.
 */
#include "tests/diagrams/flowchart/FlowchartSupport.h"

#include "diagrams/model/FlowchartParser.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace dravix::testing {

types::MermaidGraph flowchartModel(std::string_view source) {
    MermaidGraph graph = parser::parseFlowchartOrState(source);
    // Throws std::bad_variant_access if the payload holds another diagram kind, which fails the
    // calling test.
    return std::get<types::MermaidGraph>(graph.payload);
}

void expectGoldenTree(const std::string& name, const nlohmann::json& actual) {
    const std::string path = std::string(FOLIVO_TEST_DATA) + "/flowchart/" + name;
    const std::string text = actual.dump(2) + "\n";
    // The variable counts as set even when its value is empty; a writing run then compares
    // nothing.
    if (std::getenv("FOLIVO_UPDATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << text;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    // ASSERT leaves this function alone, so the caller's test goes on after a missing file.
    ASSERT_TRUE(in) << "missing golden file " << path;
    std::stringstream expected;
    expected << in.rdbuf();
    // Compared as trees, so a failure names the differing paths.
    const nlohmann::json expectedTree = nlohmann::json::parse(expected.str());
    EXPECT_EQ(expectedTree, actual) << name << " differs:\n" << nlohmann::json::diff(expectedTree, actual).dump(1);
}

double distanceToRoute(const PositionedPointPayload& p, const std::vector<PositionedPointPayload>& route) {
    if (route.empty()) return INFINITY;
    double best = std::hypot(p.x - route.front().x, p.y - route.front().y);
    for (std::size_t i = 1; i < route.size(); ++i) {
        const auto& a = route[i - 1];
        const auto& b = route[i];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double length2 = dx * dx + dy * dy;
        // Projects p on the segment; a zero-length segment takes t = 0 to avoid dividing by zero.
        // For p (3, 4) and (0, 0)-(10, 0), t = 30 / 100 and the distance is 4.
        double t = length2 == 0 ? 0 : ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)));
    }
    return best;
}

double distanceToPill(const PositionedPointPayload& p, const PositionedPointPayload& centre, double width,
                      double height) {
    // For a 10 by 4 pill at the origin, (8, 6) lies 3 and 4 outside, so 5 away.
    return std::hypot(std::max(std::abs(p.x - centre.x) - width / 2, 0.0),
                      std::max(std::abs(p.y - centre.y) - height / 2, 0.0));
}

PositionedNodePayload node(const char* id, double x, double y, double width, double height) {
    PositionedNodePayload n;
    n.id = id;
    n.shape = "rectangle";
    n.x = x;
    n.y = y;
    n.width = width;
    n.height = height;
    return n;
}

PositionedEdgePayload edge(const char* source, const char* target, std::vector<PositionedPointPayload> points) {
    PositionedEdgePayload e;
    e.source = source;
    e.target = target;
    e.style = "solid";
    e.points = std::move(points);
    return e;
}

PositionedGroupPayload frame(const char* id, const char* title, double x, double y, double width, double height) {
    PositionedGroupPayload g;
    g.id = id;
    g.label = title;
    g.x = x;
    g.y = y;
    g.width = width;
    g.height = height;
    g.headerHeight = 28;
    return g;
}

}  // namespace dravix::testing
