// Containers that keep keys in the order of their first insertion.
#pragma once

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

namespace kavel {

// Pairs a hash map for lookup with a vector that records key order. Both must hold the same keys,
// so set is the one place that changes them.
template <class K, class V>
class OrderedDictionary {
public:
    std::optional<V> get(const K& key) const {
        auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        return it->second;
    }
    // The pointer survives the addition of other keys, as unordered_map does not move its
    // elements, but not the removal of this one.
    const V* find(const K& key) const {
        auto it = values_.find(key);
        return it == values_.end() ? nullptr : &it->second;
    }
    // A present value appends a new key; an absent one removes the key.
    void set(const K& key, std::optional<V> value) {
        if (!value) {
            auto it = std::find(keys_.begin(), keys_.end(), key);
            if (it != keys_.end()) keys_.erase(it);
            values_.erase(key);
            return;
        }
        // Checked before values_[key] below creates the entry. A known key keeps its place in the
        // order, while one removed and set again goes to the end.
        if (!values_.contains(key)) keys_.push_back(key);
        values_[key] = std::move(*value);
    }
    const std::vector<K>& keys() const { return keys_; }
    const std::unordered_map<K, V>& values() const { return values_; }
    std::size_t size() const { return keys_.size(); }

private:
    std::vector<K> keys_;
    std::unordered_map<K, V> values_;
};

// Key to an ordered list of values, with the reverse map from each value to
// its one key. Putting a value moves it from its old key's list.
template <class K, class V>
class BiLinkedHashMultiMap {
public:
    void put(const K& key, const V& value) {
        auto old = hashMapValuesToKey_.find(value);
        if (old != hashMapValuesToKey_.end()) {
            if (const std::vector<V>* list = multiMapKeyToValues_.find(old->second)) {
                std::vector<V> kept;
                for (const V& v : *list) {
                    if (!(v == value)) kept.push_back(v);
                }
                // Stores the shortened list even when it is empty, so the old key stays in keySet.
                multiMapKeyToValues_.set(old->second, std::move(kept));
            }
        }
        // Read after the removal above, so putting a value again under its own key moves it to the
        // end: [a, b] with a put again becomes [b, a].
        std::vector<V> list = multiMapKeyToValues_.get(key).value_or(std::vector<V>{});
        list.push_back(value);
        multiMapKeyToValues_.set(key, std::move(list));
        hashMapValuesToKey_[value] = key;
    }
    void putAll(const K& key, const std::vector<V>& values) {
        for (const V& v : values) put(key, v);
    }
    std::optional<K> getKey(const V& value) const {
        auto it = hashMapValuesToKey_.find(value);
        if (it == hashMapValuesToKey_.end()) return std::nullopt;
        return it->second;
    }
    std::vector<V> getValues(const K& key) const { return multiMapKeyToValues_.get(key).value_or(std::vector<V>{}); }
    const std::vector<K>& keySet() const { return multiMapKeyToValues_.keys(); }
    // True when no stored key is greater, so key itself need not be stored and an empty map
    // answers true. With keys 1 and 3, 5 passes and 2 fails.
    bool isMaximalKey(const K& key) const {
        for (const K& k : keySet()) {
            if (key < k) return false;
        }
        return true;
    }
    bool isMinimalKey(const K& key) const {
        for (const K& k : keySet()) {
            if (k < key) return false;
        }
        return true;
    }

private:
    OrderedDictionary<K, std::vector<V>> multiMapKeyToValues_;
    std::unordered_map<V, K> hashMapValuesToKey_;
};

}  // namespace kavel
