// The barycenter record of one node, shared between the barycenter
// heuristic, which writes it, and the constraint resolver, which reads it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "layout/core/Object.h"
#include "layout/layered/graph/LGraphFwd.h"

namespace kavel::layered::p3order {

class BarycenterState final : public Object {
public:
    BarycenterState() = default;
    explicit BarycenterState(LNode* n) : node(n) {}

    LNode* node = nullptr;
    std::optional<double> barycenter;
    double summedWeight = 0;
    int degree = 0;
    bool visited = false;

    std::string description() const;
};

// Records by [layer id][node id]; empty entries are null.
using BarycenterStateRows = std::vector<std::vector<Ref<BarycenterState>>>;

// The same records held by value in one array, a row per layer: a graph of
// many small layers (a long chain) keeps no list per layer and no object per
// node. A slot without a record has no node. Rows are made while the graph
// is walked; a record's address stays valid until a row is made again.
class BarycenterStateTable {
public:
    // The number of rows.
    std::size_t size() const { return rows_.size(); }
    std::size_t rowSize(std::size_t l) const { return l < rows_.size() ? rows_[l].size : 0; }
    // Rows added are empty, rows cut are dropped (their slots stay unused).
    void resize(std::size_t rows) { rows_.resize(rows); }
    // Room for that many slots in all, so that making the rows does not move them.
    void reserve(std::size_t slots) { slots_.reserve(slots); }
    // Row l becomes `count` slots without records.
    void assignRow(std::size_t l, std::size_t count);
    // The record in slot [l][n]; null when there is none or no such slot.
    BarycenterState* get(std::size_t l, std::size_t n) const {
        if (l >= rows_.size() || n >= rows_[l].size) return nullptr;
        BarycenterState& slot = slots_[rows_[l].start + n];
        return slot.node ? &slot : nullptr;
    }
    // A fresh record of the node in the existing slot [l][n].
    BarycenterState& make(std::size_t l, std::size_t n, LNode* node);
    // The place of the existing slot [l][n] among all slots, for arrays kept
    // beside the table; below capacity().
    std::size_t indexOf(std::size_t l, std::size_t n) const { return rows_[l].start + n; }
    std::size_t capacity() const { return slots_.size(); }
    // The record at a place, whether or not it has a node.
    BarycenterState& at(std::size_t index) const { return slots_[index]; }

private:
    struct Row {
        std::uint32_t start = 0;
        std::uint32_t size = 0;
    };
    std::vector<Row> rows_;
    // Written through get() by whoever holds the table, as the shared
    // records were.
    mutable std::vector<BarycenterState> slots_;
};

}  // namespace kavel::layered::p3order
