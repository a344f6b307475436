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

#if defined(__SANITIZE_ADDRESS__)
#define KAVEL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KAVEL_ASAN 1
#endif
#endif
#ifdef KAVEL_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace kavel {

namespace {

// AddressSanitizer sees a chunk as one live allocation: the blocks cut
// from it are marked unusable until handed out and again once given back,
// so a holder that outlives its block is reported there as it would be on
// the heap.
inline void markUnusable([[maybe_unused]] const void* at, [[maybe_unused]] std::size_t bytes) {
#ifdef KAVEL_ASAN
    ASAN_POISON_MEMORY_REGION(at, bytes);
#endif
}

inline void markUsable([[maybe_unused]] const void* at, [[maybe_unused]] std::size_t bytes) {
#ifdef KAVEL_ASAN
    ASAN_UNPOISON_MEMORY_REGION(at, bytes);
#endif
}

// The elements of one kind, made one after another in chunks that never
// move. A run of a few elements (each level of a nesting laid out on its own)
// takes one small chunk, and none for a kind it never makes; a large run
// grows its chunks up to a size that stays below the allocator's mapping
// threshold, so its elements take a few hundred blocks instead of one per
// 512 bytes, and their release leaves large free regions for what the run
// builds next. The elements go in the order they were made.
template <class T>
class ElementPool {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

public:
    ElementPool() = default;
    ElementPool(const ElementPool&) = delete;
    ElementPool& operator=(const ElementPool&) = delete;
    ~ElementPool() {
        for (const Chunk& chunk : chunks_) {
            const std::size_t count = &chunk == &chunks_.back() ? used_ : chunk.capacity;
            for (std::size_t i = 0; i < count; ++i) chunk.items[i].~T();
            ::operator delete(static_cast<void*>(chunk.items));
        }
    }

    template <class... Args>
    T* emplace(Args&&... args) {
        if (chunks_.empty() || used_ == chunks_.back().capacity) addChunk();
        T* made = ::new (static_cast<void*>(chunks_.back().items + used_)) T(std::forward<Args>(args)...);
        ++used_;
        return made;
    }

private:
    // The first chunk holds a few elements; each next one twice the last,
    // up to about 32 KB.
    static constexpr std::size_t kFirst = 4;
    static constexpr std::size_t kLargest = std::max<std::size_t>(kFirst, (std::size_t{32} << 10) / sizeof(T));

    struct Chunk {
        T* items;
        std::size_t capacity;
    };

    void addChunk() {
        const std::size_t capacity = chunks_.empty() ? kFirst : std::min(kLargest, chunks_.back().capacity * 2);
        // Room first, so that the list cannot fail once the chunk is made.
        if (chunks_.size() == chunks_.capacity()) chunks_.reserve(std::max<std::size_t>(8, chunks_.size() * 2));
        auto* items = static_cast<T*>(::operator new(capacity * sizeof(T)));
        chunks_.push_back({items, capacity});
        used_ = 0;
    }

    std::vector<Chunk> chunks_;
    // Elements made in the last chunk; the others are full.
    std::size_t used_ = 0;
};

// Small blocks of a few sizes (multiples of 8 bytes), cut one after another
// from chunks of the same growth as the elements' and kept for reuse by size
// when given back; larger blocks come from the heap. A block here costs no
// allocator header and no rounding to 16 bytes, and the run's end releases
// the chunks without visiting the blocks.
class BlockPool {
public:
    BlockPool() = default;
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;
    ~BlockPool() {
        for (const Chunk& chunk : chunks_) {
            markUsable(chunk.start, chunk.bytes);
            ::operator delete(chunk.start);
        }
    }

    void* allocate(std::size_t bytes) {
        if (bytes > kLargestBlock) return ::operator new(bytes);
        const std::size_t grains = (bytes + kGrain - 1) / kGrain;
        const std::size_t rounded = grains * kGrain;
        if (FreeBlock* reused = free_[grains]) {
            markUsable(reused, rounded);
            free_[grains] = reused->next;
            return reused;
        }
        if (static_cast<std::size_t>(end_ - next_) < rounded) addChunk(rounded);
        void* block = next_;
        next_ += rounded;
        markUsable(block, rounded);
        return block;
    }

    void release(void* block, std::size_t bytes) noexcept {
        if (bytes > kLargestBlock) {
            ::operator delete(block);
            return;
        }
        const std::size_t grains = (bytes + kGrain - 1) / kGrain;
        auto* freed = static_cast<FreeBlock*>(block);
        freed->next = free_[grains];
        free_[grains] = freed;
        markUnusable(block, grains * kGrain);
    }

private:
    static constexpr std::size_t kGrain = 8;
    static constexpr std::size_t kLargestBlock = 80;
    static constexpr std::size_t kFirstChunk = 512;
    static constexpr std::size_t kLargestChunk = std::size_t{32} << 10;

    struct FreeBlock {
        FreeBlock* next;
    };

    struct Chunk {
        void* start;
        std::size_t bytes;
    };

    void addChunk(std::size_t atLeast) {
        // The tail of the last chunk, too small for this block, stays unused
        // (and unusable).
        const std::size_t bytes =
            std::max(atLeast, chunks_.empty() ? kFirstChunk : std::min(kLargestChunk, lastChunkBytes_ * 2));
        if (chunks_.size() == chunks_.capacity()) chunks_.reserve(std::max<std::size_t>(8, chunks_.size() * 2));
        next_ = static_cast<char*>(::operator new(bytes));
        end_ = next_ + bytes;
        lastChunkBytes_ = bytes;
        chunks_.push_back({next_, bytes});
        markUnusable(next_, bytes);
    }

    std::vector<Chunk> chunks_;
    FreeBlock* free_[kLargestBlock / kGrain + 1] = {};
    char* next_ = nullptr;
    char* end_ = nullptr;
    std::size_t lastChunkBytes_ = 0;
};

}  // namespace

struct LGraphArena::Storage {
    // First, so that it goes last: the elements give their blocks back as
    // they go.
    BlockPool blocks;
    ElementPool<LGraph> graphs;
    ElementPool<Layer> layers;
    ElementPool<LNode> nodes;
    ElementPool<LPort> ports;
    ElementPool<LEdge> edges;
    ElementPool<LLabel> labels;
    // Looked up only, never walked.
    ElementMap<const LPort, std::unique_ptr<LMargin>> portMargins;
    ElementMap<const LNode, std::unique_ptr<LPadding>> nodePaddings;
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

LMargin& LGraphArena::portMargin(const LPort& port) {
    std::unique_ptr<LMargin>& margin = storage_->portMargins[&port];
    if (!margin) margin = std::make_unique<LMargin>();
    return *margin;
}

const LMargin* LGraphArena::findPortMargin(const LPort& port) const {
    if (storage_->portMargins.empty()) return nullptr;
    auto it = storage_->portMargins.find(&port);
    return it == storage_->portMargins.end() ? nullptr : it->second.get();
}

LPadding& LGraphArena::nodePadding(const LNode& node) {
    std::unique_ptr<LPadding>& padding = storage_->nodePaddings[&node];
    if (!padding) padding = std::make_unique<LPadding>();
    return *padding;
}

const LPadding* LGraphArena::findNodePadding(const LNode& node) const {
    if (storage_->nodePaddings.empty()) return nullptr;
    auto it = storage_->nodePaddings.find(&node);
    return it == storage_->nodePaddings.end() ? nullptr : it->second.get();
}

void* LGraphArena::allocateBlock(std::size_t bytes) {
    return storage_->blocks.allocate(bytes);
}

void LGraphArena::releaseBlock(void* block, std::size_t bytes) noexcept {
    storage_->blocks.release(block, bytes);
}

LGraphElement::LGraphElement(LGraphArena& arena) : arena_(&arena), serial_(arena.nextSerial()) {}

LGraphElement::~LGraphElement() {
    clearStore();
}

void* LGraphElement::allocateStoreBlock(std::size_t bytes) {
    return arena_->allocateBlock(bytes);
}

void LGraphElement::releaseStoreBlock(void* block, std::size_t bytes) noexcept {
    arena_->releaseBlock(block, bytes);
}

}  // namespace kavel
