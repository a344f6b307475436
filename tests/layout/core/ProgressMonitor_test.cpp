/*
 * Drives progress monitors through their life: start a task, add work, split off children, finish.
 * A child stands for a share of its parent's work, and what it completes is scaled to that share
 * and passed upward. Tests never delete the children they get, since these belong to the monitor
 * that made them; when finished children are not kept, a later makeSubMonitor may drop or reuse
 * one, so old pointers must not be relied on after that. Clocks are passed in as functions, which
 * lets the tests set the time by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "layout/kavel.h"

namespace kavel {
namespace {

TEST(ProgressMonitorTest, WorkFlowsUpInProportion) {
    BasicProgressMonitor root;
    ASSERT_TRUE(root.startTask("root", 10));
    // The child covers 4 of the root's 10 units and splits them into 2 of its own, so one child
    // unit is worth 4 / 2 = 2. Finishing reports the rest and brings the root to 4.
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
    // Each child gets one level less than its parent. At 0 the child still accepts work but passes
    // none up. Without a limit the value is -1, and it stays -1 for children instead of counting
    // down.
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
    // Finishing a monitor that was never started does nothing; if it closed the monitor, the
    // starts below would be refused.
    m.finishTask();
    EXPECT_FALSE(m.isClosed());
    // An empty name is accepted but starts nothing, so the monitor is still free to take a real
    // task afterwards.
    EXPECT_TRUE(m.startTask("", 5));
    EXPECT_FALSE(m.isActive());
    EXPECT_TRUE(m.startTask("task", 3));
    EXPECT_FALSE(m.startTask("again", 3));
    EXPECT_EQ(m.taskName(), "task");
    m.addWork(0);
    m.addWork(-1);
    EXPECT_FLOAT_EQ(m.completedWork(), 0);
    m.addWork(2);
    // The total of 3 is checked before adding, not after: at 2 the call still goes through and the
    // sum reaches 7 uncapped. From then on, further work is ignored.
    m.addWork(5);
    EXPECT_FLOAT_EQ(m.completedWork(), 7);
    m.addWork(1);
    EXPECT_FLOAT_EQ(m.completedWork(), 7);
    m.finishTask();
    // Closing is final: no new task can start and no child is handed out, so callers must be ready
    // for null here.
    EXPECT_FALSE(m.startTask("late", 1));
    EXPECT_EQ(m.makeSubMonitor(1), nullptr);
}

TEST(ProgressMonitorTest, TimeoutUsesTheInjectedClock) {
    double now = 1000.0;
    WallClock clock = [&] { return now; };
    // A limit of 0 puts the deadline at the creation time, 1000.0. Cancellation needs a clock
    // strictly past it.
    TimeoutProgressMonitor root(0, clock);
    EXPECT_FALSE(root.isCancelRequested());  // equal is not past
    now += 0.001;
    EXPECT_TRUE(root.isCancelRequested());
    EXPECT_TRUE(root.isCanceled());
    // Children and their children answer through the root, so that work
    // deep inside a run sees the deadline.
    IVazProgressMonitor* child = root.makeSubMonitor(1);
    EXPECT_TRUE(child->isCancelRequested());
    EXPECT_TRUE(child->makeSubMonitor(1)->isCanceled());
    // NaN means no deadline, for the monitor and for its children.
    TimeoutProgressMonitor never(NAN, clock);
    EXPECT_FALSE(never.isCancelRequested());
    EXPECT_FALSE(never.makeSubMonitor(1)->isCancelRequested());
    EXPECT_FALSE(BasicProgressMonitor().makeSubMonitor(1)->isCancelRequested());
}

TEST(ProgressMonitorTest, OnlyADeadlineShortOfInfinityReadsTheClock) {
    const double inf = std::numeric_limits<double>::infinity();
    // NaN and positive infinity can never expire, so polling them must not cost a clock read.
    // Negative infinity has already expired, but still goes through the clock.
    const struct {
        double limit;
        bool canceled;
        bool readsClock;
    } cases[] = {{NAN, false, false}, {inf, false, false}, {-inf, true, true}, {5, false, true}, {-5, true, true}};
    for (const auto& c : cases) {
        int reads = 0;
        TimeoutProgressMonitor monitor(c.limit, [&] {
            ++reads;
            return 1000.0;
        });
        // Creating the monitor may read the clock to fix the deadline; only reads made by the
        // query below are to be counted.
        reads = 0;
        EXPECT_EQ(monitor.isCancelRequested(), c.canceled) << c.limit;
        EXPECT_EQ(reads > 0, c.readsClock) << c.limit;
    }
}

TEST(ProgressMonitorTest, FinishedChildrenGoWhenNotKept) {
    BasicProgressMonitor root;
    root.keepFinishedChildren(false).startTask("root", 3);
    IVazProgressMonitor* done = root.makeSubMonitor(1);
    done->startTask("done", 1);
    // The child is only marked as finished here. It leaves the list at the next makeSubMonitor
    // call, after which this pointer must not be used.
    done->finishTask();
    IVazProgressMonitor* open = root.makeSubMonitor(1);
    open->startTask("open", 1);
    // The finished child left when the next was made; the open one stays,
    // and so does a finished one that records logs.
    ASSERT_EQ(root.children().size(), 1u);
    EXPECT_EQ(root.children()[0], open);
    open->finishTask();
    auto* logging = static_cast<BasicProgressMonitor*>(root.makeSubMonitor(1));
    logging->enableLogging(true).startTask("logging", 1);
    logging->addLog("kept");
    logging->finishTask();
    // Making this child clears out the finished one named "open", while the logging one stays
    // because its messages would be lost. That leaves two: the logging child and the new one.
    root.makeSubMonitor(1);
    ASSERT_EQ(root.children().size(), 2u);
    EXPECT_EQ(root.children()[0]->logMessages(), std::vector<std::string>{"kept"});
    // Work still flows up before a child goes.
    EXPECT_FLOAT_EQ(root.completedWork(), 3);
}

// A run of many steps uses a finished child again for the next one: the
// next child must start as new, and its work must flow up by its own share.
TEST(ProgressMonitorTest, NextChildStartsFreshAfterOneFinished) {
    BasicProgressMonitor root;
    root.keepFinishedChildren(false).limitLevels(3).startTask("root", 10);
    IVazProgressMonitor* first = root.makeSubMonitor(4);
    first->startTask("a long first task name that needs a buffer", 2);
    // Left unfinished on purpose: a reused child must not bring along children from its former
    // task.
    first->makeSubMonitor(1)->startTask("grandchild", 1);
    first->addWork(1);
    first->finishTask();
    EXPECT_FLOAT_EQ(root.completedWork(), 4);

    auto* second = static_cast<BasicProgressMonitor*>(root.makeSubMonitor(2));
    ASSERT_EQ(root.children().size(), 1u);
    EXPECT_FALSE(second->isActive());
    EXPECT_FALSE(second->isClosed());
    EXPECT_EQ(second->taskName(), "");
    EXPECT_TRUE(second->children().empty());
    EXPECT_EQ(second->parentMonitor(), &root);
    // One less than the root's limit of 3, worked out anew for this child.
    EXPECT_EQ(second->maxLevels(), 2);
    EXPECT_FLOAT_EQ(second->completedWork(), 0);
    EXPECT_TRUE(second->startTask("second", 4));
    // Half of this child's share of 2 adds 1 to the root's 4. With the first child's share of 4
    // still in place, the root would show 6 instead of 5.
    second->addWork(2);
    EXPECT_FLOAT_EQ(root.completedWork(), 5);
    second->finishTask();
    EXPECT_FLOAT_EQ(root.completedWork(), 6);
}

// A finished child's own finished child serves that child's next child once
// the child is used again; nobody sees it in between, and it starts as new.
TEST(ProgressMonitorTest, FinishedGrandchildServesTheNextOneFresh) {
    BasicProgressMonitor root;
    root.keepFinishedChildren(false).startTask("root", 2);
    IVazProgressMonitor* first = root.makeSubMonitor(1);
    first->startTask("first", 2);
    // This address is kept to compare with the child made later, which shows that the same object
    // is used again.
    IVazProgressMonitor* inner = first->makeSubMonitor(2);
    inner->startTask("inner task with a name too long to be short", 4);
    inner->addWork(1);
    inner->finishTask();
    // Tops the root up to 1, the whole share of the first child, whatever was still open inside
    // it.
    first->finishTask();

    IVazProgressMonitor* second = root.makeSubMonitor(1);
    // The old grandchild may be held back for reuse, but it must not appear in the list until it
    // is handed out again.
    EXPECT_TRUE(second->children().empty());
    second->startTask("second", 4);
    auto* next = static_cast<BasicProgressMonitor*>(second->makeSubMonitor(2));
    ASSERT_EQ(second->children().size(), 1u);
    EXPECT_EQ(second->children()[0], next);
    // The kept one (else this test would not show it starts fresh).
    EXPECT_EQ(next, inner);
    EXPECT_EQ(next->parentMonitor(), second);
    EXPECT_FALSE(next->isActive());
    EXPECT_FALSE(next->isClosed());
    EXPECT_EQ(next->taskName(), "");
    EXPECT_FLOAT_EQ(next->completedWork(), 0);
    EXPECT_TRUE(next->startTask("next", 2));
    next->addWork(1);
    // Half of its share of 2 out of 4: a quarter of the second child's one.
    EXPECT_FLOAT_EQ(root.completedWork(), 1.25f);
    next->finishTask();
    second->finishTask();
    // The second child completed only a quarter of its task; finishing it adds the missing 0.75 of
    // its share.
    EXPECT_FLOAT_EQ(root.completedWork(), 2);
}

TEST(ProgressMonitorTest, ExecutionTimeAndLogs) {
    double now = 5.0;
    BasicProgressMonitor m([&] { return now; });
    // Both settings are switched on before the task starts and before the child is made: the time
    // runs from the start, 7.5 - 5.0 = 2.5, and the child reports both as on.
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
    // Switching logging off also throws away the messages and graphs collected so far, so read
    // them first. Later entries are dropped.
    m.enableLogging(false);
    EXPECT_TRUE(m.logMessages().empty());
    EXPECT_TRUE(m.logGraphs().empty());
    m.addLog("dropped");
    EXPECT_TRUE(m.logMessages().empty());
}

// The null monitor accepts every call made here without keeping state: begin succeeds yet leaves
// it inactive, and it serves as its own child, so code can split off work without checking for a
// missing monitor.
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
