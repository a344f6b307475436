// The segment of each port of one layer gap, while the gap's segments are
// made: a table of open addressing that keeps its room from gap to gap, so
// that the ports of a gap cost no allocation each, as the nodes of a hash
// map would.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <vector>

#include "layout/layered/graph/LGraphElement.h"
#include "layout/layered/graph/LPort.h"

namespace kavel::layered::p5edges::orthogonal {

class HyperEdgeSegment;

class PortSegmentTable {
public:
    bool contains(const LPort* port) const { return port && !slots_.empty() && slots_[find(port)].port == port; }
    // The port's segment; throws for a port not in the table.
    HyperEdgeSegment* at(const LPort* port) const {
        if (!contains(port)) throw std::out_of_range("PortSegmentTable::at");
        return slots_[find(port)].segment;
    }
    // Enters the port with the segment, or gives a port in the table the
    // segment instead.
    void set(const LPort* port, HyperEdgeSegment* segment) {
        if ((used_.size() + 1) * 2 > slots_.size()) grow();
        std::size_t at = find(port);
        if (!slots_[at].port) {
            slots_[at].port = port;
            used_.push_back(at);
        }
        slots_[at].segment = segment;
    }
    std::size_t size() const { return used_.size(); }
    // Empties the table and keeps its room.
    void clear() {
        for (std::size_t at : used_) slots_[at] = Slot();
        used_.clear();
    }

private:
    struct Slot {
        const LPort* port = nullptr;
        HyperEdgeSegment* segment = nullptr;
    };

    // The port's slot, or the empty slot where it would go.
    std::size_t find(const LPort* port) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = ElementHash()(port) & mask;
        while (slots_[at].port && slots_[at].port != port) at = (at + 1) & mask;
        return at;
    }

    void grow() {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(old.empty() ? 64 : old.size() * 2, Slot());
        used_.clear();
        for (const Slot& slot : old) {
            if (slot.port) set(slot.port, slot.segment);
        }
    }

    std::vector<Slot> slots_;
    std::vector<std::size_t> used_;
};

}  // namespace kavel::layered::p5edges::orthogonal
