// The ids of a graph's elements, each with a value, as the check and the
// import look them up: views of the tree's own texts (the tree outlives the
// index) in one flat table with open addressing, so a large graph costs no
// heap block per id. Lookups only: the table's order never shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "layout/core/Cancellation.h"

namespace kavel {

// The hash of an id for the table below. Generated graphs number their
// elements ("n1", "n2", ...) and the check and the import meet them in that
// order: ids that differ only in the last of their closing digits land in
// one aligned run of eight entries, so that a walk in id order touches the
// table a few cache lines at a time instead of once per id at random. Each
// run of eight as a whole lands wherever its text before the digits, the
// number of digits and the rest of the number send it.
struct IdHash {
    std::size_t operator()(std::string_view id) const {
        // At most nine digits are read as a number: no overflow, and the
        // digits, their count and the text before them tell ids apart.
        constexpr std::size_t kMostDigits = 9;
        std::size_t digits = 0;
        std::uint64_t number = 0;
        std::uint64_t scale = 1;
        while (digits < kMostDigits && digits < id.size()) {
            const char c = id[id.size() - 1 - digits];
            if (c < '0' || c > '9') break;
            number += static_cast<std::uint64_t>(c - '0') * scale;
            scale *= 10;
            ++digits;
        }
        if (digits == 0) return std::hash<std::string_view>()(id);
        std::uint64_t h = std::hash<std::string_view>()(id.substr(0, id.size() - digits));
        h ^= (static_cast<std::uint64_t>(digits) << 56) ^ (number >> 3);
        // A strong mix (splitmix64's), so the runs scatter over the table.
        h += 0x9e3779b97f4a7c15ull;
        h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ull;
        h = (h ^ (h >> 27)) * 0x94d049bb133111ebull;
        h ^= h >> 31;
        return static_cast<std::size_t>((h & ~std::uint64_t{7}) | (number & 7));
    }
};

template <class V, class Hash = IdHash>
class IdIndex {
public:
    // The entry of the id: made with the value when absent, else left as it
    // is. Whether it was made comes second. The pointer holds until the next
    // entry is made.
    std::pair<V*, bool> emplace(std::string_view id, V value) {
        if (2 * (size_ + 1) > table_.size()) grow();
        const std::size_t hash = hashOf(id);
        Entry* entry = probe(table_, id, hash);
        if (entry && entry->hash != 0) return {&entry->value, false};
        // An id whose run of probes is full may already sit in the overflow.
        if (!overflow_.empty()) {
            if (auto found = overflow_.find(id); found != overflow_.end()) return {&found->second, false};
        }
        ++size_;
        if (!entry) return {&overflow_.emplace(id, std::move(value)).first->second, true};
        *entry = Entry{hash, id, std::move(value)};
        return {&entry->value, true};
    }
    // The entry of the id, made with a default value when absent.
    V& operator[](std::string_view id) { return *emplace(id, V()).first; }

    const V* find(std::string_view id) const {
        if (table_.empty()) return nullptr;
        const Entry* entry = probe(table_, id, hashOf(id));
        if (entry && entry->hash != 0) return &entry->value;
        // After a growth an id of the overflow may have free entries on its
        // way: the overflow is asked whenever it holds any.
        if (overflow_.empty()) return nullptr;
        auto found = overflow_.find(id);
        return found != overflow_.end() ? &found->second : nullptr;
    }
    bool contains(std::string_view id) const { return find(id) != nullptr; }
    // Room for this many ids without growing: the table a run of that many
    // entries would grow to, made once. Only before the first entry.
    void reserve(std::size_t ids) {
        if (size_ != 0 || ids == 0) return;
        std::size_t slots = 16;
        while (slots < 2 * ids) slots *= 2;
        if (slots > table_.size()) table_ = freeTable(slots);
    }
    // Gives the table back, not only its entries.
    void clear() {
        table_ = std::vector<Entry>();
        overflow_.clear();
        size_ = 0;
    }

private:
    struct Entry {
        std::size_t hash = 0;  // 0: free
        std::string_view id;
        V value{};
    };

    // How many entries a lookup tries before it turns to the overflow: ids
    // made to share a hash would otherwise make every lookup walk them all,
    // and the check and the import quadratic in the ids.
    static constexpr std::size_t kMaxProbes = 32;

    // Never 0, which marks a free entry.
    static std::size_t hashOf(std::string_view id) {
        const std::size_t h = Hash()(id);
        return h != 0 ? h : 1;
    }

    // The id's entry, or the free entry where it would go; none when the
    // first kMaxProbes entries from its place are all taken by other ids.
    template <class Table>
    static auto* probe(Table& table, std::string_view id, std::size_t hash) {
        const std::size_t mask = table.size() - 1;
        std::size_t i = hash & mask;
        for (std::size_t tries = 0; tries < kMaxProbes && tries < table.size(); ++tries, i = (i + 1) & mask) {
            auto& entry = table[i];
            if (entry.hash == 0 || (entry.hash == hash && entry.id == id)) return &entry;
        }
        return static_cast<decltype(&table[0])>(nullptr);
    }

    // A table of free entries; a large one is made a slice at a time, so
    // that the deadline of a layout can stop it (the table is left as it was).
    static std::vector<Entry> freeTable(std::size_t slots) {
        std::vector<Entry> table;
        resizeInSlices(table, slots);
        return table;
    }

    void grow() {
        std::vector<Entry> bigger = freeTable(table_.empty() ? 16 : 2 * table_.size());
        for (Entry& entry : table_) {
            if (entry.hash == 0) continue;
            if (Entry* slot = probe(bigger, entry.id, entry.hash)) {
                *slot = std::move(entry);
            } else {
                overflow_.emplace(entry.id, std::move(entry.value));
            }
        }
        table_ = std::move(bigger);
    }

    std::vector<Entry> table_;
    // Ids that found no free entry within kMaxProbes, by their text.
    std::map<std::string_view, V, std::less<>> overflow_;
    std::size_t size_ = 0;
};

}  // namespace kavel
