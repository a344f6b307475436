#include <gtest/gtest.h>

#include <cmath>

#include "layout/kavel.h"

namespace kavel {
namespace {

TEST(ProgressMonitorTest, WorkFlowsUpInProportion) {
    BasicProgressMonitor root;
    ASSERT_TRUE(root.startTask("root", 10));
    auto* child = static_cast<BasicProgressMonitor*>(root.makeSubMonitor(4));
    ASSERT_TRUE(child->startTask("child", 2));
    child->addWork(1);
    EXPECT_FLOAT_EQ(root.completedWork(), 2);
    child->finishTask();
    EXPECT_FLOAT_EQ(root.completedWork(), 4);
    EXPECT_TRUE(child->isClosed());
    EXPECT_EQ(root.children().size(), 1u);
    EXPECT_EQ(child->parentMonitor(), &root);
}

TEST(ProgressMonitorTest, LevelLimitStopsTheFlow) {
    BasicProgressMonitor root;
    root.limitLevels(1);
    root.startTask("root", 10);
    auto* child = static_cast<BasicProgressMonitor*>(root.makeSubMonitor(5));
    EXPECT_EQ(child->maxLevels(), 0);
    child->startTask("child", 1);
    child->addWork(1);
    EXPECT_FLOAT_EQ(root.completedWork(), 0);
    BasicProgressMonitor unlimited;
    auto* grandchild = static_cast<BasicProgressMonitor*>(unlimited.makeSubMonitor(1));
    EXPECT_EQ(grandchild->maxLevels(), -1);
}

TEST(ProgressMonitorTest, TaskLifecycle) {
    BasicProgressMonitor m;
    m.finishTask();
    EXPECT_FALSE(m.isClosed());
    EXPECT_TRUE(m.startTask("", 5));
    EXPECT_FALSE(m.isActive());
    EXPECT_TRUE(m.startTask("task", 3));
    EXPECT_FALSE(m.startTask("again", 3));
    EXPECT_EQ(m.taskName(), "task");
    m.addWork(0);
    m.addWork(-1);
    EXPECT_FLOAT_EQ(m.completedWork(), 0);
    m.addWork(2);
    m.addWork(5);
    EXPECT_FLOAT_EQ(m.completedWork(), 7);
    m.addWork(1);
    EXPECT_FLOAT_EQ(m.completedWork(), 7);
    m.finishTask();
    EXPECT_FALSE(m.startTask("late", 1));
    EXPECT_EQ(m.makeSubMonitor(1), nullptr);
}

TEST(ProgressMonitorTest, TimeoutUsesTheInjectedClock) {
    double now = 1000.0;
    WallClock clock = [&] { return now; };
    TimeoutProgressMonitor root(0, clock);
    EXPECT_FALSE(root.isCancelRequested());  // equal is not past
    now += 0.001;
    EXPECT_TRUE(root.isCancelRequested());
    EXPECT_TRUE(root.isCanceled());
    EXPECT_FALSE(root.makeSubMonitor(1)->isCancelRequested());
    TimeoutProgressMonitor never(NAN, clock);
    EXPECT_FALSE(never.isCancelRequested());
}

TEST(ProgressMonitorTest, ExecutionTimeAndLogs) {
    double now = 5.0;
    BasicProgressMonitor m([&] { return now; });
    m.enableExecutionTimeMeasurement(true).enableLogging(true);
    m.startTask("timed", 1);
    m.addLog("first");
    m.addLoggedGraph(Value::text("g"), "after p2", LoggedGraph::GraphType::svg);
    auto* child = m.makeSubMonitor(1);
    EXPECT_TRUE(child->recordsLogs());
    EXPECT_TRUE(child->measuresExecutionTime());
    now = 7.5;
    m.finishTask();
    EXPECT_DOUBLE_EQ(m.totalTime(), 2.5);
    ASSERT_EQ(m.logGraphs().size(), 1u);
    EXPECT_EQ(m.logGraphs()[0].tag, "after p2");
    EXPECT_EQ(m.logGraphs()[0].graphType, LoggedGraph::GraphType::svg);
    EXPECT_EQ(m.logMessages(), std::vector<std::string>{"first"});
    m.enableLogging(false);
    EXPECT_TRUE(m.logMessages().empty());
    EXPECT_TRUE(m.logGraphs().empty());
    m.addLog("dropped");
    EXPECT_TRUE(m.logMessages().empty());
}

TEST(ProgressMonitorTest, NullMonitorIsItsOwnChild) {
    NullVazProgressMonitor m;
    EXPECT_TRUE(m.begin("x", 1));
    EXPECT_EQ(m.subTask(1), &m);
    EXPECT_FALSE(m.isActive());
    EXPECT_FALSE(m.isCancelRequested());
    EXPECT_EQ(m.unknownWork(), -1.0f);
}

}  // namespace
}  // namespace kavel
