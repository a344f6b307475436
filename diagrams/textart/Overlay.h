// A layer the size of a whole canvas that stores only the cells drawn on it.
// Edges are drawn as such layers: one edge touches a few dozen cells, and a
// full canvas per layer and edge would make a large diagram quadratic.
#pragma once

#include "diagrams/textart/Types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dravix::ascii {

// Where a line is drawn: a layer, or the canvas itself, merged cell by cell
// as the first layer of a drawing is.
class LineTarget {
public:
    virtual ~LineTarget() = default;
    virtual bool contains(std::int64_t x, std::int64_t y) const = 0;
    virtual void put(std::int64_t x, std::int64_t y, std::string_view character) = 0;
};

class Overlay final : public LineTarget {
public:
    Overlay() = default;
    // A blank layer of the given column and row counts.
    Overlay(std::int64_t columns, std::int64_t rows) : columns_(columns), rows_(rows) {}
    // A blank layer of the canvas's size.
    static Overlay blankLike(const Canvas& canvas);

    std::int64_t columns() const { return columns_; }
    std::int64_t rows() const { return rows_; }
    bool contains(std::int64_t x, std::int64_t y) const override {
        return x >= 0 && y >= 0 && x < columns_ && y < rows_;
    }
    void put(std::int64_t x, std::int64_t y, std::string_view character) override { set(x, y, std::string(character)); }
    // " " where nothing is drawn.
    const std::string& at(std::int64_t x, std::int64_t y) const;
    // Writes inside the layer only; a space clears the cell.
    void set(std::int64_t x, std::int64_t y, std::string character);
    // Grows to cover column x and row y, as a canvas grows.
    void grow(std::int64_t x, std::int64_t y);
    bool empty() const { return cells().empty(); }

    struct Cell {
        std::int64_t x = 0;
        std::int64_t y = 0;
        std::string character;
    };
    // The drawn cells in canvas order: column by column, top to bottom.
    const std::vector<Cell>& cells() const;
    Canvas toCanvas() const;

private:
    std::int64_t columns_ = 1;
    std::int64_t rows_ = 1;
    // Writes in order, settled into one entry per cell when read: a long
    // edge writes hundreds of cells, and a tree node per cell would cost
    // more than the drawing.
    mutable std::vector<Cell> cells_;
    mutable bool settled_ = true;
};

// Merges the layer onto the canvas at (0, 0) with the canvas merge rule,
// growing the canvas to the layer's size first.
void mergeOverlayInto(Canvas& canvas, const Overlay& overlay, bool useAscii);
// Sets the role of every drawn cell, growing the role canvas as needed.
void markOverlayRoles(RoleCanvas& roles, const Overlay& overlay, CharRole role);

}  // namespace dravix::ascii
