// The owner of every layered element of one layout run. Elements refer to
// each other by plain pointers; all of them live until the arena goes, so a
// phase may drop a dummy from every list while another still points at it.
// Graphs made for the same run (nested graphs, component graphs) share one
// arena, so elements can move freely between them. The elements and their
// small option stores lie in chunks the arena releases in bulk when it goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace kavel {

class LGraph;
class Layer;
class LNode;
class LPort;
class LEdge;
class LLabel;
class LMargin;
class LPadding;

class LGraphArena {
public:
    // Lets only the arena construct elements.
    class Key {
        Key() = default;
        friend class LGraphArena;
    };

    LGraphArena();
    ~LGraphArena();
    LGraphArena(const LGraphArena&) = delete;
    LGraphArena& operator=(const LGraphArena&) = delete;

    LGraph* newGraph();
    // A layer of the graph, listed nowhere.
    Layer* newLayer(LGraph& owner);
    // A node belonging to the graph (or to none), listed nowhere.
    LNode* newNode(LGraph* graph);
    LPort* newPort();
    LEdge* newEdge();
    LLabel* newLabel(std::string text = {});

    // The margin of a port and the padding of a node, for the few that get
    // one: held here instead of room in every port and node. The first ones
    // are made on first asking; the others are null when none was made.
    LMargin& portMargin(const LPort& port);
    const LMargin* findPortMargin(const LPort& port) const;
    LPadding& nodePadding(const LNode& node);
    const LPadding* findNodePadding(const LNode& node) const;

    std::uint64_t nextSerial() { return nextSerial_++; }
    // How many elements the arena holds.
    std::size_t elementCount() const { return nextSerial_; }

private:
    friend class LGraphElement;
    // Small blocks for the elements' option stores.
    void* allocateBlock(std::size_t bytes);
    void releaseBlock(void* block, std::size_t bytes) noexcept;

    struct Storage;
    std::unique_ptr<Storage> storage_;
    std::uint64_t nextSerial_ = 0;
};

}  // namespace kavel
