// The progress-monitor tree of a layout run. Work reported by a child flows
// up to its parent in proportion to the share the parent gave it; only the
// root of a run (TimeoutProgressMonitor) answers cancellation, with the clock.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "layout/core/LoggedGraph.h"
#include "layout/core/Value.h"

namespace kavel {

// Seconds since 1970-01-01 as a double. Replaceable for tests.
using WallClock = std::function<double()>;
double systemWallClock();

class IVazCancelIndicator {
public:
    virtual ~IVazCancelIndicator() = default;
    virtual bool isCancelRequested() const = 0;
    bool isCanceled() const { return isCancelRequested(); }
};

class IVazProgressMonitor : public IVazCancelIndicator {
public:
    static constexpr float UNKNOWN_WORK = -1.0f;
    float unknownWork() const { return UNKNOWN_WORK; }

    // The name is taken as a view: a step's literal name makes no string of
    // its own (a deep nesting runs some twenty steps per level).
    virtual bool startTask(std::string_view name, float totalWork) = 0;
    virtual void addWork(float work) = 0;
    virtual void finishTask() = 0;
    virtual bool isActive() const = 0;
    virtual std::string taskName() const = 0;
    // A child monitor accounting for that share of this one's work; null when
    // this monitor is closed. The parent owns its children.
    virtual IVazProgressMonitor* makeSubMonitor(float work) = 0;
    virtual std::vector<IVazProgressMonitor*> children() const = 0;
    virtual IVazProgressMonitor* parentMonitor() const = 0;
    virtual bool recordsLogs() const = 0;
    virtual bool persistsLogs() const = 0;
    virtual void addLog(const std::string& message) = 0;
    virtual std::vector<std::string> logMessages() const = 0;
    virtual void addLoggedGraph(Value graph, const std::string& tag) = 0;
    virtual void addLoggedGraph(Value graph, const std::string& tag, LoggedGraph::GraphType type) = 0;
    virtual std::vector<LoggedGraph> logGraphs() const = 0;
    virtual std::optional<std::string> debugFolder() const = 0;
    virtual bool measuresExecutionTime() const = 0;
    virtual double totalTime() const = 0;

    // Names used by the engine and the algorithms.
    bool begin(std::string_view name, float totalWork) { return startTask(name, totalWork); }
    void done() { finishTask(); }
    IVazProgressMonitor* subTask(float work) { return makeSubMonitor(work); }
    void log(const std::string& message) { addLog(message); }
};

class BasicProgressMonitor : public IVazProgressMonitor {
public:
    // The clock is read for execution times only.
    explicit BasicProgressMonitor(WallClock clock = systemWallClock);
    ~BasicProgressMonitor() override;
    BasicProgressMonitor(const BasicProgressMonitor&) = delete;
    BasicProgressMonitor& operator=(const BasicProgressMonitor&) = delete;

    BasicProgressMonitor& limitLevels(long long levels);
    BasicProgressMonitor& enableLogging(bool on);
    BasicProgressMonitor& enableLogPersistence(bool on);
    BasicProgressMonitor& enableExecutionTimeMeasurement(bool on);
    // Off: a finished child is let go when the next child is made (unless it
    // records logs or times), so a run that nobody inspects afterwards keeps
    // only the open branch of its tree. Handed down to children; on by default.
    BasicProgressMonitor& keepFinishedChildren(bool on);

    // A child asks its parent, so that work deep inside a run stops when the
    // root's deadline passes; a monitor without a parent answers false.
    bool isCancelRequested() const override { return parent_ && parent_->isCancelRequested(); }
    bool startTask(std::string_view name, float totalWork) override;
    void addWork(float work) override;
    void finishTask() override;
    bool isActive() const override { return !taskName_.empty() && !closed_; }
    std::string taskName() const override { return taskName_; }
    IVazProgressMonitor* makeSubMonitor(float work) override;
    std::vector<IVazProgressMonitor*> children() const override;
    IVazProgressMonitor* parentMonitor() const override { return parent_; }
    bool recordsLogs() const override { return recordLogs_; }
    bool persistsLogs() const override { return persistLogs_; }
    void addLog(const std::string& message) override;
    std::vector<std::string> logMessages() const override { return logMessages_; }
    void addLoggedGraph(Value graph, const std::string& tag) override;
    void addLoggedGraph(Value graph, const std::string& tag, LoggedGraph::GraphType type) override;
    std::vector<LoggedGraph> logGraphs() const override { return logGraphs_; }
    std::optional<std::string> debugFolder() const override { return std::nullopt; }
    bool measuresExecutionTime() const override { return recordExecutionTime_; }
    double totalTime() const override { return totalTime_; }

    long long maxLevels() const { return maxLevels_; }
    float totalWork() const { return totalWork_; }
    float completedWork() const { return completedWork_; }
    float currentChildWork() const { return currentChildWork_; }
    bool isClosed() const { return closed_; }

protected:
    void addInternalWork(float work);
    // A new child. With finished children let go, a finished plain child is
    // set back to the state this gives and used again instead.
    virtual std::unique_ptr<BasicProgressMonitor> createChildMonitor(long long levels);
    const WallClock& clock() const { return clock_; }

private:
    void reuseAsChildOf(BasicProgressMonitor& parent);

    WallClock clock_;
    BasicProgressMonitor* parent_ = nullptr;
    std::vector<std::unique_ptr<BasicProgressMonitor>> children_;
    // A finished child kept for the next one (finished children let go only).
    std::unique_ptr<BasicProgressMonitor> spareChild_;
    // The list's size at which finished children are next swept out.
    std::size_t sweepAt_ = 0;
    long long maxLevels_ = -1;
    std::string taskName_;
    bool closed_ = false;
    float totalWork_ = 0;
    float completedWork_ = 0;
    float currentChildWork_ = -1.0f;
    bool recordLogs_ = false;
    bool persistLogs_ = false;
    std::vector<std::string> logMessages_;
    std::vector<LoggedGraph> logGraphs_;
    bool recordExecutionTime_ = false;
    bool keepFinishedChildren_ = true;
    std::optional<double> startTime_;
    double totalTime_ = 0;
};

// The root of a layout run with a deadline; its children never cancel.
class TimeoutProgressMonitor : public BasicProgressMonitor {
public:
    explicit TimeoutProgressMonitor(double timeLimitSeconds, WallClock clock = systemWallClock);
    // True once the clock is strictly past the deadline (never for NaN).
    // Without a deadline short of infinity (NaN or +inf) the clock is not
    // read: the long loops of a layout ask often, and no time passes those.
    bool isCancelRequested() const override { return bounded_ && clock()() > deadline_; }
    double deadline() const { return deadline_; }

private:
    double deadline_;
    bool bounded_;
};

// Reports to nobody.
class NullVazProgressMonitor final : public IVazProgressMonitor {
public:
    bool isCancelRequested() const override { return false; }
    bool startTask(std::string_view, float) override { return true; }
    void addWork(float) override {}
    void finishTask() override {}
    bool isActive() const override { return false; }
    std::string taskName() const override { return {}; }
    IVazProgressMonitor* makeSubMonitor(float) override { return this; }
    std::vector<IVazProgressMonitor*> children() const override { return {}; }
    IVazProgressMonitor* parentMonitor() const override { return nullptr; }
    bool recordsLogs() const override { return false; }
    bool persistsLogs() const override { return false; }
    void addLog(const std::string&) override {}
    std::vector<std::string> logMessages() const override { return {}; }
    void addLoggedGraph(Value, const std::string&) override {}
    void addLoggedGraph(Value, const std::string&, LoggedGraph::GraphType) override {}
    std::vector<LoggedGraph> logGraphs() const override { return {}; }
    std::optional<std::string> debugFolder() const override { return std::nullopt; }
    bool measuresExecutionTime() const override { return false; }
    double totalTime() const override { return 0.0; }
};

}  // namespace kavel
