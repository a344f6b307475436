// Small general-purpose helpers that the layout algorithms are written
// against: a text buffer, fuzzy comparisons, integer arithmetic, angle
// conversion, a sorted multimap and an array-backed queue.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kavel {

class StringWriter {
public:
    void write(const std::string& text) { buffer_ += text; }
    const std::string& toString() const { return buffer_; }

private:
    std::string buffer_;
};

namespace DoubleMath {
inline bool fuzzyEquals(double a, double b, double tolerance) {
    return tolerance >= std::fabs(a - b);
}
inline int fuzzyCompare(double a, double b, double tolerance) {
    if (fuzzyEquals(a, b, tolerance)) return 0;
    return a < b ? -1 : 1;
}
}  // namespace DoubleMath

namespace Strings {
inline bool isNullOrEmpty(const std::optional<std::string>& text) {
    return !text || text->empty();
}
inline std::string nullToEmpty(const std::optional<std::string>& text) {
    return text ? *text : std::string();
}
}  // namespace Strings

namespace KernelNumbers {
// Outside the domain nothing traps: a zero divisor gives 0, and the most
// negative value over -1 gives itself (remainder 0).
inline std::int64_t intDiv(std::int64_t a, std::int64_t b) {
    if (b == 0 || (b == -1 && a == INT64_MIN)) return b == 0 ? 0 : a;
    return a / b;
}
inline std::int64_t intMod(std::int64_t a, std::int64_t b) {
    if (b == 0 || b == -1) return 0;
    return a % b;
}
// Toward zero; NaN gives 0 and out-of-range values saturate.
inline std::int64_t toInt(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 9223372036854775807.0) return INT64_MAX;
    if (x <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<std::int64_t>(x);
}
inline double toDouble(std::int64_t i) {
    return static_cast<double>(i);
}
inline bool isNaN(double x) {
    return x != x;
}
}  // namespace KernelNumbers

inline double toRadians(double degrees) {
    return degrees * 3.141592653589793 / 180;
}
inline double toDegrees(double radians) {
    return radians * 180 / 3.141592653589793;
}

// Values by key, each key's values kept sorted on insertion, keys listed in
// comparator order. Keys are told apart by equality, not by the comparator:
// two keys that compare equivalent keep their own lists (and are listed in
// the order they were first put). Both comparators answer whether the first
// argument sorts before the second.
template <class K, class V, class KeyLess = std::less<K>, class ValueLess = std::less<V>, class Hash = std::hash<K>>
class TreeMultimap {
public:
    using Entry = std::pair<K, std::vector<V>>;

    explicit TreeMultimap(KeyLess keyLess = KeyLess(), ValueLess valueLess = ValueLess())
        : keyLess_(std::move(keyLess)), valueLess_(std::move(valueLess)) {}

    void put(const K& key, const V& value) {
        auto [slot, added] = index_.try_emplace(key, entries_.size());
        if (added) entries_.emplace_back(key, std::vector<V>{});
        auto& list = entries_[slot->second].second;
        std::size_t low = 0, high = list.size();
        while (low < high) {
            std::size_t middle = (low + high) / 2;
            if (valueLess_(list[middle], value)) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(low), value);
    }
    std::vector<V> get(const K& key) const {
        const std::vector<V>* list = find(key);
        return list ? *list : std::vector<V>{};
    }
    const std::vector<V>* find(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    // The (key, values) pairs in key order: what iterating the map yields.
    std::vector<const Entry*> sortedEntries() const {
        std::vector<const Entry*> sorted;
        sorted.reserve(entries_.size());
        for (const Entry& entry : entries_) sorted.push_back(&entry);
        std::stable_sort(sorted.begin(), sorted.end(),
                         [this](const Entry* a, const Entry* b) { return keyLess_(a->first, b->first); });
        return sorted;
    }
    std::vector<K> sortedKeys() const {
        std::vector<K> keys;
        for (const Entry* entry : sortedEntries()) keys.push_back(entry->first);
        return keys;
    }
    std::vector<K> keySet() const { return sortedKeys(); }
    std::vector<V> values() const {
        std::vector<V> out;
        for (const Entry* entry : sortedEntries()) out.insert(out.end(), entry->second.begin(), entry->second.end());
        return out;
    }
    bool isEmpty() const { return entries_.empty(); }

private:
    // First-put order; the index finds a key's entry by equality.
    std::vector<Entry> entries_;
    std::unordered_map<K, std::size_t, Hash> index_;
    KeyLess keyLess_;
    ValueLess valueLess_;
};

// A queue over a growing array: removeFirst only moves a head index, and the
// consumed prefix is dropped once it is long (64 elements and half the array).
template <class T>
class ArrayDeque {
public:
    ArrayDeque() = default;
    explicit ArrayDeque(std::vector<T> initial) : storage_(std::move(initial)) {}

    bool isEmpty() const { return head_ >= storage_.size(); }
    bool empty() const { return isEmpty(); }
    std::size_t count() const { return storage_.size() - head_; }
    std::size_t size() const { return count(); }
    const T* first() const { return isEmpty() ? nullptr : &storage_[head_]; }
    void append(const T& value) { storage_.push_back(value); }
    void append(T&& value) { storage_.push_back(std::move(value)); }
    template <class Range>
    void appendAll(const Range& values) {
        storage_.insert(storage_.end(), std::begin(values), std::end(values));
    }
    // Callers check isEmpty first.
    T removeFirst() {
        std::size_t index = head_;
        T value = std::move(storage_[index]);
        ++head_;
        if (index >= 64 && index >= storage_.size() / 2) {
            storage_.erase(storage_.begin(), storage_.begin() + static_cast<std::ptrdiff_t>(index + 1));
            head_ = 0;
        }
        return value;
    }
    void removeAll(bool keepingCapacity = false) {
        storage_.clear();
        if (!keepingCapacity) storage_.shrink_to_fit();
        head_ = 0;
    }
    template <class Pred>
    bool contains(Pred&& pred) const {
        return std::any_of(begin(), end(), pred);
    }
    auto begin() const { return storage_.begin() + static_cast<std::ptrdiff_t>(head_); }
    auto end() const { return storage_.end(); }
    // The stored array's length including the consumed prefix (for tests).
    std::size_t storageLength() const { return storage_.size(); }

private:
    std::vector<T> storage_;
    std::size_t head_ = 0;
};

}  // namespace kavel
