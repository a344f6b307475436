// An identity set of compaction nodes that walks its members in the order
// they joined, so that every pass over a set is the same from run to run.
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
        if (!members_.insert(node).second) return false;
        order_.push_back(node);
        return true;
    }
    // Removes the node; returns whether it was a member.
    bool erase(CNode* node) {
        if (members_.erase(node) == 0) return false;
        order_.erase(std::find(order_.begin(), order_.end(), node));
        return true;
    }
    bool contains(const CNode* node) const { return members_.count(const_cast<CNode*>(node)) != 0; }
    void clear() {
        members_.clear();
        order_.clear();
    }
    std::size_t size() const { return order_.size(); }
    bool empty() const { return order_.empty(); }
    auto begin() const { return order_.begin(); }
    auto end() const { return order_.end(); }

private:
    // Only asked for membership, never walked: hash order cannot leak out.
    std::unordered_set<CNode*> members_;
    std::vector<CNode*> order_;
};

}  // namespace kavel::layered::components::compaction
