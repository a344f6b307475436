// Sparse canvas layers.
#include "diagrams/textart/Overlay.h"

#include "diagrams/textart/Canvas.h"

#include <algorithm>

namespace dravix::ascii {

namespace {
const std::string kBlank = " ";
}

Overlay Overlay::blankLike(const Canvas& canvas) {
    auto [w, h] = getCanvasSize(canvas);
    return Overlay(w + 1, h + 1);
}

const std::string& Overlay::at(std::int64_t x, std::int64_t y) const {
    auto it = cells_.find({x, y});
    return it == cells_.end() ? kBlank : it->second;
}

void Overlay::set(std::int64_t x, std::int64_t y, std::string character) {
    if (!contains(x, y)) return;
    if (character == kBlank)
        cells_.erase({x, y});
    else
        cells_[{x, y}] = std::move(character);
}

void Overlay::grow(std::int64_t x, std::int64_t y) {
    columns_ = std::max(columns_, x + 1);
    rows_ = std::max(rows_, y + 1);
}

Canvas Overlay::toCanvas() const {
    Canvas canvas = mkCanvas(columns_ - 1, rows_ - 1);
    for (const auto& [cell, character] : cells_)
        canvas[static_cast<std::size_t>(cell.first)][static_cast<std::size_t>(cell.second)] = character;
    return canvas;
}

void mergeOverlayInto(Canvas& canvas, const Overlay& overlay, bool useAscii) {
    if (canvas.empty()) canvas = mkCanvas(0, 0);
    increaseSize(canvas, overlay.columns() - 1, overlay.rows() - 1);
    for (const auto& [cell, character] : overlay.cells())
        mergeCell(canvas[static_cast<std::size_t>(cell.first)][static_cast<std::size_t>(cell.second)], character,
                  useAscii);
}

void markOverlayRoles(RoleCanvas& roles, const Overlay& overlay, CharRole role) {
    for (const auto& [cell, character] : overlay.cells()) setRole(roles, cell.first, cell.second, role);
}

}  // namespace dravix::ascii
