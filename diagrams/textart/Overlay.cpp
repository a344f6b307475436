// Sparse canvas layers.
#include "diagrams/textart/Overlay.h"

#include "diagrams/textart/Canvas.h"

#include <algorithm>
#include <utility>

namespace dravix::ascii {

namespace {
// Keeps a drawing layer as a list of writes instead of a full grid. set appends to the list; the
// first read afterwards, through cells, sorts it and keeps one entry per drawn cell. at, toCanvas,
// merging and role marking all read that settled list, so drawing first and reading later costs a
// single sort.
const std::string kBlank = " ";
}

Overlay Overlay::blankLike(const Canvas& canvas) {
    // getCanvasSize gives the last column and row, hence the added one for counts.
    auto [w, h] = getCanvasSize(canvas);
    return Overlay(w + 1, h + 1);
}

const std::vector<Overlay::Cell>& Overlay::cells() const {
    if (settled_) return cells_;
    // The last write to a cell wins; a blank write clears it.
    std::stable_sort(cells_.begin(), cells_.end(),
                     [](const Cell& a, const Cell& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    std::vector<Cell> settled;
    settled.reserve(cells_.size());
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        // For "-" followed by " " on one cell, the blank is last and is dropped, and the "-" does
        // not come back.
        const bool last = i + 1 == cells_.size() || cells_[i + 1].x != cells_[i].x || cells_[i + 1].y != cells_[i].y;
        if (last && cells_[i].character != kBlank) settled.push_back(std::move(cells_[i]));
    }
    cells_ = std::move(settled);
    settled_ = true;
    return cells_;
}

const std::string& Overlay::at(std::int64_t x, std::int64_t y) const {
    const auto& drawn = cells();
    auto it = std::lower_bound(drawn.begin(), drawn.end(), std::make_pair(x, y), [](const Cell& c, const auto& key) {
        return c.x != key.first ? c.x < key.first : c.y < key.second;
    });
    return it != drawn.end() && it->x == x && it->y == y ? it->character : kBlank;
}

void Overlay::set(std::int64_t x, std::int64_t y, std::string character) {
    // A write outside is dropped for good, so grow has to come before it.
    if (!contains(x, y)) return;
    cells_.push_back({x, y, std::move(character)});
    settled_ = false;
}

void Overlay::grow(std::int64_t x, std::int64_t y) {
    columns_ = std::max(columns_, x + 1);
    rows_ = std::max(rows_, y + 1);
}

Canvas Overlay::toCanvas() const {
    Canvas canvas = mkCanvas(columns_ - 1, rows_ - 1);
    for (const Cell& cell : cells())
        canvas[static_cast<std::size_t>(cell.x)][static_cast<std::size_t>(cell.y)] = cell.character;
    return canvas;
}

void mergeOverlayInto(Canvas& canvas, const Overlay& overlay, bool useAscii) {
    if (canvas.empty()) canvas = mkCanvas(0, 0);
    // Growing first keeps the unchecked indexing below within the canvas.
    increaseSize(canvas, overlay.columns() - 1, overlay.rows() - 1);
    for (const Overlay::Cell& cell : overlay.cells())
        mergeCell(canvas[static_cast<std::size_t>(cell.x)][static_cast<std::size_t>(cell.y)], cell.character, useAscii);
}

void markOverlayRoles(RoleCanvas& roles, const Overlay& overlay, CharRole role) {
    for (const Overlay::Cell& cell : overlay.cells()) setRole(roles, cell.x, cell.y, role);
}

}  // namespace dravix::ascii
