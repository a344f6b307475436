// A locked pool of reusable instances (layout providers), made and disposed
// of by a factory. Idle instances are handed out oldest first.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace kavel {

// Ownership moves out through createInstance() and back through destroyInstance(), which decides
// how an instance ends.
template <class T>
class IFactory {
public:
    virtual ~IFactory() = default;
    virtual std::unique_ptr<T> createInstance() = 0;
    virtual void destroyInstance(std::unique_ptr<T> instance) = 0;
};

template <class T>
class DefaultFactory : public IFactory<T> {
public:
    explicit DefaultFactory(std::function<std::unique_ptr<T>()> creator) : creator_(std::move(creator)) {}
    std::unique_ptr<T> createInstance() override { return creator_(); }
    // The by-value parameter deletes the instance when the call ends, so the empty body is enough.
    void destroyInstance(std::unique_ptr<T>) override {}

private:
    std::function<std::unique_ptr<T>()> creator_;
};

// Tracks idle instances only. One that was fetched belongs to its caller, and is destroyed by the
// caller's unique_ptr unless it is given back with release().
template <class T>
class InstancePool {
public:
    // limit: most idle instances kept; negative for no limit.
    explicit InstancePool(std::shared_ptr<IFactory<T>> factory, long long limit = -1)
        : factory_(std::move(factory)), limit_(limit) {}
    InstancePool(const InstancePool&) = delete;
    InstancePool& operator=(const InstancePool&) = delete;
    ~InstancePool() { clear(); }

    std::unique_ptr<T> fetch() {
        std::lock_guard guard(lock_);
        // The factory runs with the lock held, here and in release() and clear(). It must not call
        // back into this pool, since std::mutex is not recursive.
        if (instances_.empty()) return factory_->createInstance();
        std::unique_ptr<T> instance = std::move(instances_.front());
        instances_.pop_front();
        return instance;
    }
    void release(std::unique_ptr<T> instance) {
        if (!instance) return;
        std::lock_guard guard(lock_);
        // With limit 2 and two idle instances a third goes to the factory; limit 0 keeps none.
        if (limit_ >= 0 && static_cast<long long>(instances_.size()) >= limit_) {
            factory_->destroyInstance(std::move(instance));
        } else {
            instances_.push_back(std::move(instance));
        }
    }
    void clear() {
        std::lock_guard guard(lock_);
        while (!instances_.empty()) {
            // The instance leaves the queue before the factory gets it, so a throwing factory
            // leaves no null entry behind.
            std::unique_ptr<T> instance = std::move(instances_.front());
            instances_.pop_front();
            factory_->destroyInstance(std::move(instance));
        }
    }
    // Other threads may change the count as soon as the lock is released.
    std::size_t idleCount() const {
        std::lock_guard guard(lock_);
        return instances_.size();
    }
    // Needs no lock, as limit_ is not written after construction.
    long long limit() const { return limit_; }

private:
    std::shared_ptr<IFactory<T>> factory_;
    std::deque<std::unique_ptr<T>> instances_;
    long long limit_;
    mutable std::mutex lock_;
};

}  // namespace kavel
