// An identity set of compaction nodes that walks its members in the order
// they joined, so that every pass over a set is the same from run to run.
// Small sets (most groups) are searched in place; larger ones keep an index.
#pragma once

#include <algorithm>
#include <cstddef>
#include <unordered_set>
#include <vector>

namespace kavel::layered::components::compaction {

class CNode;

class CNodeSet {
public:
    // Adds the node unless it is a member; returns whether it was added.
    bool insert(CNode* node) {
        if (contains(node)) return false;
        order_.push_back(node);
        if (!index_.empty()) {
            index_.insert(node);
        } else if (order_.size() > kSmall) {
            index_.insert(order_.begin(), order_.end());
        }
        return true;
    }
    // Removes the node; returns whether it was a member.
    bool erase(CNode* node) {
        if (!contains(node)) return false;
        order_.erase(std::find(order_.begin(), order_.end(), node));
        index_.erase(node);
        return true;
    }
    bool contains(const CNode* node) const {
        if (!index_.empty()) return index_.count(const_cast<CNode*>(node)) != 0;
        return std::find(order_.begin(), order_.end(), node) != order_.end();
    }
    void clear() {
        index_.clear();
        order_.clear();
    }
    std::size_t size() const { return order_.size(); }
    bool empty() const { return order_.empty(); }
    auto begin() const { return order_.begin(); }
    auto end() const { return order_.end(); }

private:
    static constexpr std::size_t kSmall = 16;

    std::vector<CNode*> order_;
    // Only asked for membership, never walked: hash order cannot leak out.
    std::unordered_set<CNode*> index_;
};

}  // namespace kavel::layered::components::compaction
