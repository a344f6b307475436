// The order decisions a model-order comparison has made, with everything
// they imply: once a comes before b and b before c, a comes before c. A
// comparison that asks here first stays consistent with what it answered
// before, so that a sort sees one order. Kept for nodes of a layer or for
// ports of a node.
//
// The relation is held as two bit matrices over the elements met so far
// (which elements are known to come before, and after, each one), so a
// question is two bit tests. Recording a decision adds every pair it
// implies: everything before the smaller element comes before everything
// after the bigger one. That keeps the relation closed, also when a decision
// contradicts an earlier one (the port comparison can make such; the two
// elements then stand before themselves), so an element already known to
// come after the smaller one already comes after all that precedes it: only
// the rows that gain pairs are touched.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "layout/layered/graph/LGraphElement.h"
#include "layout/layered/graph/LGraphFwd.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/intermediate/preserveorder/ElementIndex.h"

namespace kavel::layered::intermediate::preserveorder {

template <class E>
class TransitiveOrder {
public:
    // Records that smaller comes before bigger, with what follows from it.
    void record(E* bigger, E* smaller) {
        const std::size_t big = indexOf(bigger);
        const std::size_t small = indexOf(smaller);

        // above: the bigger element and everything after it; below: the
        // smaller one and everything before it; both taken before any change.
        rowCopy(above_, big, above_set_);
        set(above_set_, big);
        rowCopy(below_, small, below_set_);
        set(below_set_, small);

        // The rows that gain pairs, found before either matrix changes: an
        // element already after `smaller` already comes after everything
        // before it, and one already before `bigger` before everything after.
        gainingAbove_.assign(above_set_.begin(), above_set_.end());
        gainingBelow_.assign(below_set_.begin(), below_set_.end());
        andNot(gainingAbove_, row(above_, small));
        andNot(gainingBelow_, row(below_, big));
        // Plain pairs, not structured bindings: clang 14 (the fuzz build)
        // cannot capture a binding in a lambda.
        const auto belowSpan = span(below_set_);
        const auto aboveSpan = span(above_set_);
        forEachBit(gainingAbove_,
                   [&](std::size_t y) { orInto(below_, y, below_set_, belowSpan.first, belowSpan.second); });
        forEachBit(gainingBelow_,
                   [&](std::size_t x) { orInto(above_, x, above_set_, aboveSpan.first, aboveSpan.second); });
    }

    // 1 when a is known to come after b, -1 when before, 0 when undecided.
    int recorded(E* a, E* b) const {
        const std::size_t ia = index_.find(a);
        if (ia == ElementIndex<E>::absent) return 0;
        const std::size_t ib = index_.find(b);
        if (ib == ElementIndex<E>::absent) return 0;
        // Every record lists a pair in both matrices, so the "before" rows
        // decide on their own.
        if (test(below_, ia, ib)) return 1;
        if (test(below_, ib, ia)) return -1;
        return 0;
    }

    void clear() {
        index_.clear();
        below_.clear();
        above_.clear();
        count_ = 0;
        words_ = 0;
    }

    bool empty() const { return count_ == 0; }

private:
    using Word = std::uint64_t;

    std::size_t indexOf(E* element) {
        if (const std::size_t known = index_.find(element); known != ElementIndex<E>::absent) return known;
        const std::size_t index = count_;
        index_.insert(element, index);
        ++count_;
        if (count_ > words_ * 64) grow();
        below_.resize(count_ * words_, 0);
        above_.resize(count_ * words_, 0);
        return index;
    }

    // Doubles the width of the rows, keeping their bits.
    void grow() {
        const std::size_t wider = words_ == 0 ? 1 : words_ * 2;
        auto widen = [&](std::vector<Word>& matrix) {
            std::vector<Word> next((count_ - 1) * wider, 0);
            for (std::size_t r = 0; r + 1 < count_; ++r) {
                for (std::size_t w = 0; w < words_; ++w) next[r * wider + w] = matrix[r * words_ + w];
            }
            matrix = std::move(next);
        };
        widen(below_);
        widen(above_);
        words_ = wider;
    }

    const Word* row(const std::vector<Word>& matrix, std::size_t r) const { return matrix.data() + r * words_; }
    bool test(const std::vector<Word>& matrix, std::size_t r, std::size_t bit) const {
        return (matrix[r * words_ + bit / 64] >> (bit % 64)) & 1u;
    }
    void rowCopy(const std::vector<Word>& matrix, std::size_t r, std::vector<Word>& into) const {
        into.assign(row(matrix, r), row(matrix, r) + words_);
    }
    static void set(std::vector<Word>& bits, std::size_t bit) { bits[bit / 64] |= Word{1} << (bit % 64); }
    void andNot(std::vector<Word>& bits, const Word* mask) const {
        for (std::size_t w = 0; w < words_; ++w) bits[w] &= ~mask[w];
    }
    // ORs the bits into the row, over the words [first, last] that hold any.
    void orInto(std::vector<Word>& matrix, std::size_t r, const std::vector<Word>& bits, std::size_t first,
                std::size_t last) {
        Word* target = matrix.data() + r * words_;
        for (std::size_t w = first; w <= last; ++w) target[w] |= bits[w];
    }
    // The first and last word of the bits that hold any (the set is never
    // empty: it holds the element it was made for).
    std::pair<std::size_t, std::size_t> span(const std::vector<Word>& bits) const {
        std::size_t first = 0;
        while (first + 1 < words_ && bits[first] == 0) ++first;
        std::size_t last = words_ - 1;
        while (last > first && bits[last] == 0) --last;
        return {first, last};
    }
    template <class F>
    void forEachBit(const std::vector<Word>& bits, F f) const {
        for (std::size_t w = 0; w < words_; ++w) {
            for (Word word = bits[w]; word != 0; word &= word - 1) {
                f(w * 64 + static_cast<std::size_t>(std::countr_zero(word)));
            }
        }
    }

    ElementIndex<E> index_;
    std::size_t count_ = 0;
    std::size_t words_ = 0;
    // below_ row x: the elements known to come before x; above_: after x.
    std::vector<Word> below_;
    std::vector<Word> above_;
    std::vector<Word> above_set_;
    std::vector<Word> below_set_;
    std::vector<Word> gainingAbove_;
    std::vector<Word> gainingBelow_;
};

using TransitiveNodeOrder = TransitiveOrder<LNode>;

}  // namespace kavel::layered::intermediate::preserveorder
