#include "layout/core/ProgressMonitor.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <typeinfo>

namespace kavel {

double systemWallClock() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

BasicProgressMonitor::BasicProgressMonitor(WallClock clock) : clock_(std::move(clock)) {}
BasicProgressMonitor::~BasicProgressMonitor() = default;

BasicProgressMonitor& BasicProgressMonitor::limitLevels(long long levels) {
    maxLevels_ = levels < 0 ? -1 : levels;
    return *this;
}

BasicProgressMonitor& BasicProgressMonitor::enableLogging(bool on) {
    recordLogs_ = on;
    if (!on) {
        logMessages_.clear();
        logGraphs_.clear();
    }
    return *this;
}

BasicProgressMonitor& BasicProgressMonitor::enableLogPersistence(bool on) {
    persistLogs_ = on;
    return *this;
}

BasicProgressMonitor& BasicProgressMonitor::enableExecutionTimeMeasurement(bool on) {
    recordExecutionTime_ = on;
    return *this;
}

BasicProgressMonitor& BasicProgressMonitor::keepFinishedChildren(bool on) {
    keepFinishedChildren_ = on;
    return *this;
}

bool BasicProgressMonitor::startTask(std::string_view name, float totalWork) {
    if (closed_ || !taskName_.empty()) return false;
    taskName_ = name;
    totalWork_ = totalWork;
    if (recordExecutionTime_) startTime_ = clock_();
    return true;
}

void BasicProgressMonitor::addWork(float work) {
    if (work > 0 && !closed_) addInternalWork(work);
}

void BasicProgressMonitor::addInternalWork(float work) {
    if (!(totalWork_ > 0 && totalWork_ > completedWork_)) return;
    completedWork_ += work;
    if (parent_ && parent_->currentChildWork_ > 0 && maxLevels_ != 0) {
        float share = work / totalWork_;
        parent_->addInternalWork(parent_->currentChildWork_ * share);
    }
}

void BasicProgressMonitor::finishTask() {
    if (taskName_.empty() || closed_) return;
    if (recordExecutionTime_ && startTime_) totalTime_ = clock_() - *startTime_;
    if (totalWork_ > completedWork_) addInternalWork(totalWork_ - completedWork_);
    closed_ = true;
}

IVazProgressMonitor* BasicProgressMonitor::makeSubMonitor(float work) {
    if (closed_) return nullptr;
    if (!keepFinishedChildren_) {
        auto finished = [](const std::unique_ptr<BasicProgressMonitor>& c) {
            return c->closed_ && !c->recordLogs_ && !c->recordExecutionTime_;
        };
        // The child finished last sits at the back: it goes at once. Those
        // that finished behind a child still open go in a sweep that runs
        // only once the list has doubled, so that making n children costs
        // O(n) even when many of them stay open.
        // The last of them is kept for the next child: a run of many small
        // steps (a level of a deep nesting runs some twenty) then makes no
        // monitor per step.
        std::unique_ptr<BasicProgressMonitor> spare;
        while (!children_.empty() && finished(children_.back())) {
            spare = std::move(children_.back());
            children_.pop_back();
        }
        if (children_.size() >= sweepAt_) {
            std::erase_if(children_, finished);
            sweepAt_ = std::max<std::size_t>(8, 2 * children_.size());
        }
        if (!spare) spare = std::move(spareChild_);
        if (spare && typeid(*spare) == typeid(BasicProgressMonitor)) {
            spare->reuseAsChildOf(*this);
            currentChildWork_ = work;
            children_.push_back(std::move(spare));
            return children_.back().get();
        }
    }
    std::unique_ptr<BasicProgressMonitor> child = createChildMonitor(maxLevels_);
    child->parent_ = this;
    currentChildWork_ = work;
    children_.push_back(std::move(child));
    return children_.back().get();
}

std::unique_ptr<BasicProgressMonitor> BasicProgressMonitor::createChildMonitor(long long levels) {
    auto child = std::make_unique<BasicProgressMonitor>(clock_);
    long long childLevels = levels > 0 ? levels - 1 : levels;
    child->maxLevels_ = childLevels < 0 ? -1 : childLevels;
    child->recordLogs_ = recordLogs_;
    child->persistLogs_ = persistLogs_;
    child->recordExecutionTime_ = recordExecutionTime_;
    child->keepFinishedChildren_ = keepFinishedChildren_;
    return child;
}

void BasicProgressMonitor::reuseAsChildOf(BasicProgressMonitor& parent) {
    // The state createChildMonitor gives a new child; the task name keeps its
    // buffer. A finished child records no logs and no times, so it holds none.
    // Its own last child, when that finished too and is plain, stays out of
    // sight as the spare for its next child: each step of a deep nesting's
    // levels that reports below it then makes no monitor either.
    if (!children_.empty()) {
        std::unique_ptr<BasicProgressMonitor>& last = children_.back();
        const BasicProgressMonitor& child = *last;
        if (child.closed_ && !child.recordLogs_ && !child.recordExecutionTime_ &&
            typeid(child) == typeid(BasicProgressMonitor)) {
            spareChild_ = std::move(last);
        }
    }
    children_.clear();
    sweepAt_ = 0;
    const long long levels = parent.maxLevels_;
    const long long childLevels = levels > 0 ? levels - 1 : levels;
    maxLevels_ = childLevels < 0 ? -1 : childLevels;
    taskName_.clear();
    closed_ = false;
    totalWork_ = 0;
    completedWork_ = 0;
    currentChildWork_ = -1.0f;
    recordLogs_ = parent.recordLogs_;
    persistLogs_ = parent.persistLogs_;
    logMessages_.clear();
    logGraphs_.clear();
    recordExecutionTime_ = parent.recordExecutionTime_;
    keepFinishedChildren_ = parent.keepFinishedChildren_;
    startTime_.reset();
    totalTime_ = 0;
    parent_ = &parent;
}

std::vector<IVazProgressMonitor*> BasicProgressMonitor::children() const {
    std::vector<IVazProgressMonitor*> out;
    out.reserve(children_.size());
    for (const auto& c : children_) out.push_back(c.get());
    return out;
}

void BasicProgressMonitor::addLog(const std::string& message) {
    if (recordLogs_) logMessages_.push_back(message);
}

void BasicProgressMonitor::addLoggedGraph(Value graph, const std::string& tag) {
    addLoggedGraph(std::move(graph), tag, LoggedGraph::GraphType::vaz);
}

void BasicProgressMonitor::addLoggedGraph(Value graph, const std::string& tag, LoggedGraph::GraphType type) {
    if (recordLogs_) logGraphs_.emplace_back(std::move(graph), tag, type);
}

TimeoutProgressMonitor::TimeoutProgressMonitor(double timeLimitSeconds, WallClock clock)
    : BasicProgressMonitor(std::move(clock)),
      deadline_(this->clock()() + timeLimitSeconds),
      bounded_(deadline_ < std::numeric_limits<double>::infinity()) {}

}  // namespace kavel
