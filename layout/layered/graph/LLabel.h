// A label of a node, port or edge.
#pragma once

#include <optional>
#include <string>

#include "layout/layered/graph/LGraphArena.h"
#include "layout/layered/graph/LGraphElement.h"

namespace kavel {

// Position and size come through LShape; the label itself adds only its text, held by value.
class LLabel final : public LShape {
public:
    LLabel(LGraphArena::Key, LGraphArena& arena, std::string text) : LShape(arena), text_(std::move(text)) {}

    static LLabel* create(LGraphArena& arena, std::string text = {}) { return arena.newLabel(std::move(text)); }

    // A writable reference, so callers can change the text in place without setText().
    std::string& text() { return text_; }
    const std::string& text() const { return text_; }
    const std::string& getText() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }

    // Absent for an empty text, where getText() returns the empty string.
    std::optional<std::string> getDesignation() const override;
    std::string toString() const override;

private:
    std::string text_;
};

}  // namespace kavel
