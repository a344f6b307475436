/*
 * Gives each option id text a small number, counted up from 0 in order of first use, and keeps an
 * optional text parser for it. A slot number indexes both deques, which grow together and never
 * shrink. Lookups take the table's lock shared; adding an id or a parser takes it exclusively.
 */
#include "layout/core/Property.h"

#include <deque>
#include <map>
#include <mutex>
#include <shared_mutex>

namespace kavel {

namespace {

struct SlotTable {
    std::shared_mutex lock;
    std::map<std::string, PropertySlot, std::less<>> byId;
    std::deque<std::string> ids;  // a deque keeps references to its texts valid
    std::deque<TextParser> parsers;
};

// Built on first use, so keys constructed during static initialization find it ready.
SlotTable& table() {
    static SlotTable instance;
    return instance;
}

}  // namespace

PropertySlot PropertySlots::intern(std::string_view id) {
    SlotTable& t = table();
    {
        std::shared_lock read(t.lock);
        auto it = t.byId.find(id);
        if (it != t.byId.end()) return it->second;
    }
    std::unique_lock write(t.lock);
    // Looked up again because another thread may have added the id between the two locks; a second
    // insert would give one id two slots.
    auto it = t.byId.find(id);
    if (it != t.byId.end()) return it->second;
    auto slot = static_cast<PropertySlot>(t.ids.size());
    t.ids.emplace_back(id);
    t.parsers.push_back(nullptr);
    t.byId.emplace(std::string(id), slot);
    return slot;
}

std::optional<PropertySlot> PropertySlots::find(std::string_view id) {
    SlotTable& t = table();
    std::shared_lock read(t.lock);
    auto it = t.byId.find(id);
    if (it == t.byId.end()) return std::nullopt;
    return it->second;
}

const std::string& PropertySlots::idOf(PropertySlot slot) {
    SlotTable& t = table();
    std::shared_lock read(t.lock);
    return t.ids.at(slot);
}

void PropertySlots::registerTextParser(PropertySlot slot, TextParser parser) {
    SlotTable& t = table();
    std::unique_lock write(t.lock);
    if (slot < t.parsers.size() && !t.parsers[slot]) t.parsers[slot] = parser;
}

TextParser PropertySlots::textParser(PropertySlot slot) {
    SlotTable& t = table();
    std::shared_lock read(t.lock);
    return slot < t.parsers.size() ? t.parsers[slot] : nullptr;
}

}  // namespace kavel
