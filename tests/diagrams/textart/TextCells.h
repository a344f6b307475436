// Rendered text art read back as cells: one user-perceived character per
// cell, rows split at line feeds, so tests can name a cell by column and row;
// and a canvas read back as rows.
#pragma once

#include "diagrams/textart/MultilineUtils.h"
#include "diagrams/textart/Types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dravix::ascii::testing {

class TextCells {
public:
    explicit TextCells(std::string_view text) {
        for (const auto& line : splitLines(text)) {
            rows_.push_back(line);
            cells_.push_back(lineCharacters(line));
        }
    }
    std::int64_t rowCount() const { return static_cast<std::int64_t>(rows_.size()); }
    const std::string& row(std::int64_t y) const { return rows_.at(static_cast<std::size_t>(y)); }
    // " " outside the text.
    std::string at(std::int64_t x, std::int64_t y) const {
        if (y < 0 || x < 0 || y >= rowCount()) return " ";
        const auto& cells = cells_[static_cast<std::size_t>(y)];
        return static_cast<std::size_t>(x) < cells.size() ? cells[static_cast<std::size_t>(x)] : " ";
    }
    // The characters of columns x .. x + n - 1 of row y.
    std::string span(std::int64_t x, std::int64_t y, std::int64_t n) const {
        std::string out;
        for (std::int64_t i = 0; i < n; ++i) out += at(x + i, y);
        return out;
    }
    // The first row containing the text, -1 when none does.
    std::int64_t find(std::string_view text) const {
        for (std::int64_t y = 0; y < rowCount(); ++y)
            if (row(y).find(text) != std::string::npos) return y;
        return -1;
    }

private:
    std::vector<std::string> rows_;
    std::vector<std::vector<std::string>> cells_;
};

using Rows = std::vector<std::string>;

// The canvas (columns of cells) read row by row, for comparisons that show
// the drawing.
inline Rows rows(const types::Canvas& canvas) {
    Rows out;
    for (std::size_t y = 0; !canvas.empty() && y < canvas.front().size(); ++y) {
        std::string row;
        for (const auto& column : canvas) row += column[y];
        out.push_back(row);
    }
    return out;
}

}  // namespace dravix::ascii::testing
