// A small list of strip rectangles kept in the order of a comparison; a new
// node goes before the elements that compare equal to it. Linear: it serves
// the few labels of one node side.
#pragma once

#include <functional>
#include <vector>

#include "layout/layered/components/compaction/RectangleStripOverlapRemover.h"

namespace kavel::layered::components::compaction {

class OverlapSortedSet {
public:
    using Node = RectangleStripOverlapRemover::RectangleNode;
    using Compare = std::function<bool(const Node&, const Node&)>;

    explicit OverlapSortedSet(Compare compare) : compare_(std::move(compare)) {}

    void add(Node* node);
    // Removes that very node, when present.
    void remove(const Node* node);
    Node* first() const { return elements_.empty() ? nullptr : elements_.front(); }
    bool isEmpty() const { return elements_.empty(); }
    const std::vector<Node*>& elements() const { return elements_; }
    auto begin() const { return elements_.begin(); }
    auto end() const { return elements_.end(); }

private:
    std::vector<Node*> elements_;
    Compare compare_;
};

}  // namespace kavel::layered::components::compaction
