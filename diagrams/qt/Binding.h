// A two-way binding to a value its owner keeps: read and write through the
// owner's functions. A constant binding reads its value and drops writes.
#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace dravix {

template <class T>
class Binding {
public:
    Binding(std::function<T()> get, std::function<void(const T&)> set) : get_(std::move(get)), set_(std::move(set)) {}

    static Binding constant(T value) {
        auto held = std::make_shared<const T>(std::move(value));
        return Binding([held] { return *held; }, [](const T&) {});
    }

    T get() const { return get_(); }
    void set(const T& value) const { set_(value); }

private:
    std::function<T()> get_;
    std::function<void(const T&)> set_;
};

}  // namespace dravix
