#include "layout/layered/graph/LGraphArena.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LLabel.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"

namespace kavel {

namespace {

// Elements of one kind in blocks that never move, so every element keeps its
// address while the run grows. The blocks double from a few elements up to
// a few hundred: a small graph costs little, a large one few allocations
// and no per-block slack (a deque gives an element of more than half its
// 512-byte block a block of its own).
template <class T>
class Chunks {
public:
    Chunks() = default;
    Chunks(const Chunks&) = delete;
    Chunks& operator=(const Chunks&) = delete;
    ~Chunks() {
        for (std::size_t b = 0; b < blocks_.size(); ++b) {
            const std::size_t count = b + 1 == blocks_.size() ? used_ : blocks_[b].capacity;
            for (std::size_t i = 0; i < count; ++i) blocks_[b].elements[i].~T();
            ::operator delete(static_cast<void*>(blocks_[b].elements));
        }
    }

    template <class... Args>
    T* emplace(Args&&... args) {
        if (blocks_.empty() || used_ == blocks_.back().capacity) {
            const std::size_t capacity =
                blocks_.empty() ? kFirst : std::min<std::size_t>(blocks_.back().capacity * 2, kLargest);
            blocks_.reserve(blocks_.size() + 1);
            blocks_.push_back({static_cast<T*>(::operator new(capacity * sizeof(T))), capacity});
            used_ = 0;
        }
        T* element = new (blocks_.back().elements + used_) T(std::forward<Args>(args)...);
        ++used_;
        return element;
    }

private:
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    static constexpr std::size_t kFirst = 4;
    static constexpr std::size_t kLargest = 256;
    struct Block {
        T* elements;
        std::size_t capacity;
    };
    std::vector<Block> blocks_;
    // How many elements the last block holds.
    std::size_t used_ = 0;
};

}  // namespace

struct LGraphArena::Storage {
    Chunks<LGraph> graphs;
    Chunks<Layer> layers;
    Chunks<LNode> nodes;
    Chunks<LPort> ports;
    Chunks<LEdge> edges;
    Chunks<LLabel> labels;
};

LGraphArena::LGraphArena() : storage_(std::make_unique<Storage>()) {}

LGraphArena::~LGraphArena() = default;

LGraph* LGraphArena::newGraph() {
    return storage_->graphs.emplace(Key{}, *this);
}

Layer* LGraphArena::newLayer(LGraph& owner) {
    return storage_->layers.emplace(Key{}, *this, owner);
}

LNode* LGraphArena::newNode(LGraph* graph) {
    return storage_->nodes.emplace(Key{}, *this, graph);
}

LPort* LGraphArena::newPort() {
    return storage_->ports.emplace(Key{}, *this);
}

LEdge* LGraphArena::newEdge() {
    return storage_->edges.emplace(Key{}, *this);
}

LLabel* LGraphArena::newLabel(std::string text) {
    return storage_->labels.emplace(Key{}, *this, std::move(text));
}

LGraphElement::LGraphElement(LGraphArena& arena) : arena_(&arena), serial_(arena.nextSerial()) {}

}  // namespace kavel
