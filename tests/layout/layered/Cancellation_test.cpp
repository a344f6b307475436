// A layered layout stops at the first question to its monitor after the
// deadline has passed, wherever in the run that is, and leaves the graph as
// it came. The clock is the facade's injected one: it says "before the
// deadline" for a given number of readings and "long after" from then on.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "layout/core/Cancellation.h"
#include "layout/kavel.h"
#include "tests/layout/layered/FlowchartGraphs.h"

namespace kavel {
namespace {

using nlohmann::json;

using testing::flowchartGraph;

// Reads 0 s for the first `before` readings, then a time far past any
// deadline; counts the readings.
struct SteppedClock {
    long before = std::numeric_limits<long>::max();
    long reads = 0;
    WallClock clock() {
        return [this] { return reads++ < before ? 0.0 : 1e12; };
    }
};

TEST(CancellationTest, ALayoutStopsAtTheFirstQuestionAfterItsDeadline) {
    const json graph = flowchartGraph(300, 7);
    for (const char* routing : {"ORTHOGONAL", "POLYLINE"}) {
        SCOPED_TRACE(routing);
        json withRouting = graph;
        withRouting["layoutOptions"] = {{"vaz.edgeRouting", routing}};

        // A run that never expires: how often it asks. The phases ask inside
        // their loops, not only between processors.
        SteppedClock counting;
        const json whole = VAZ(counting.clock()).layout(withRouting, std::nullopt, 3600);
        const long total = counting.reads;
        ASSERT_GT(total, 200);

        // Deadlines passing early, in the middle and late in the run.
        for (long before : {2L, total / 5, total / 2, 4 * total / 5, total - 3}) {
            SCOPED_TRACE(before);
            SteppedClock stepped{before};
            const json input = withRouting;
            try {
                VAZ(stepped.clock()).layout(input, std::nullopt, 3600);
                ADD_FAILURE() << "no time-out";
            } catch (const VAZ::Error& e) {
                EXPECT_EQ(e.kind(), VAZ::Error::Kind::timedOut);
            }
            EXPECT_EQ(input, withRouting);
            // The question that saw the deadline passed, the engine's look on
            // its way out and the facade's own: no work in between.
            EXPECT_LE(stepped.reads - before, 3);
        }
        EXPECT_FALSE(whole.empty());
    }
}

TEST(CancellationTest, ACancelledLevelKeepsTheGeometryItCameWith) {
    VAZ::registerLayeredAlgorithmOnce();
    json graph = flowchartGraph(120, 3);
    graph["children"][0]["x"] = 17;
    graph["children"][0]["y"] = 23;
    Ref<VazNode> root = JsonImporter().transform(graph);
    SteppedClock stepped{40};
    TimeoutProgressMonitor monitor(3600, stepped.clock());
    RecursiveGraphLayoutEngine().layout(*root, monitor);
    ASSERT_GT(stepped.reads, 40);
    const VazNode& first = *root->children().front();
    EXPECT_EQ(first.x(), 17);
    EXPECT_EQ(first.y(), 23);
    for (const auto& edge : root->containedEdges()) EXPECT_TRUE(edge->sections().empty());
}

TEST(CancellationTest, PointsOutsideAScopeDoNothing) {
    EXPECT_NO_THROW(checkCancellation());
    for (int i = 0; i < 1000; ++i) cancellationPoint();
    double now = 0;
    TimeoutProgressMonitor expired(-1, [&] { return now; });
    {
        CancellationScope scope(expired);
        EXPECT_THROW(checkCancellation(), LayoutCanceled);
        {
            // A nested run with a monitor of its own (a look-ahead layout).
            NullVazProgressMonitor nobody;
            CancellationScope inner(nobody);
            EXPECT_NO_THROW(checkCancellation());
        }
        EXPECT_THROW(checkCancellation(), LayoutCanceled);
    }
    EXPECT_NO_THROW(checkCancellation());
}

}  // namespace
}  // namespace kavel
