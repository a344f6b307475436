// The ids of a graph's elements, each with a value, as the check and the
// import look them up: views of the tree's own texts (the tree outlives the
// index) in one flat table with open addressing, so a large graph costs no
// heap block per id. Lookups only: the table's order never shows.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace kavel {

template <class V>
class IdIndex {
public:
    // The entry of the id: made with the value when absent, else left as it
    // is. Whether it was made comes second.
    std::pair<V*, bool> emplace(std::string_view id, V value) {
        if (2 * (size_ + 1) > table_.size()) grow();
        Entry& entry = slot(table_, id, hashOf(id));
        if (entry.hash != 0) return {&entry.value, false};
        entry = Entry{hashOf(id), id, std::move(value)};
        ++size_;
        return {&entry.value, true};
    }
    // The entry of the id, made with a default value when absent.
    V& operator[](std::string_view id) { return *emplace(id, V()).first; }

    const V* find(std::string_view id) const {
        if (table_.empty()) return nullptr;
        const Entry& entry = slot(table_, id, hashOf(id));
        return entry.hash != 0 ? &entry.value : nullptr;
    }
    bool contains(std::string_view id) const { return find(id) != nullptr; }
    // Gives the table back, not only its entries.
    void clear() {
        table_ = std::vector<Entry>();
        size_ = 0;
    }

private:
    struct Entry {
        std::size_t hash = 0;  // 0: free
        std::string_view id;
        V value{};
    };

    // Never 0, which marks a free entry.
    static std::size_t hashOf(std::string_view id) {
        const std::size_t h = std::hash<std::string_view>()(id);
        return h != 0 ? h : 1;
    }

    // The id's entry, or the free entry where it would go; the table is never
    // full (at most half of it is taken).
    template <class Table>
    static auto& slot(Table& table, std::string_view id, std::size_t hash) {
        const std::size_t mask = table.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            auto& entry = table[i];
            if (entry.hash == 0 || (entry.hash == hash && entry.id == id)) return entry;
        }
    }

    void grow() {
        std::vector<Entry> bigger(table_.empty() ? 16 : 2 * table_.size());
        for (Entry& entry : table_) {
            if (entry.hash != 0) slot(bigger, entry.id, entry.hash) = std::move(entry);
        }
        table_ = std::move(bigger);
    }

    std::vector<Entry> table_;
    std::size_t size_ = 0;
};

}  // namespace kavel
