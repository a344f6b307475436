// Items kept by the cells of a square grid their boxes touch, so that the
// passes that place labels and move routes try a box against what lies near
// it only, not against the whole diagram.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace dravix::layout {

struct CellBox {
    double left = 0, top = 0, right = 0, bottom = 0;
};

// An item too large for the grid (or not finite) is tried everywhere.
class CellGrid {
public:
    void insert(std::uint32_t item, const CellBox& box) {
        forCells(
            box, [&](std::uint64_t key) { cells_[key].push_back(item); }, [&] { everywhere_.push_back(item); });
    }

    void remove(std::uint32_t item, const CellBox& box) {
        const auto drop = [item](std::vector<std::uint32_t>& list) {
            if (auto it = std::find(list.begin(), list.end(), item); it != list.end()) list.erase(it);
        };
        forCells(
            box, [&](std::uint64_t key) { drop(cells_[key]); }, [&] { drop(everywhere_); });
    }

    // Calls `visit` with every item that may touch the box (some more than
    // once) until it answers true; true when one did.
    template <class Visit>
    bool any(const CellBox& box, Visit&& visit) const {
        for (std::uint32_t item : everywhere_)
            if (visit(item)) return true;
        bool found = false;
        forCells(
            box,
            [&](std::uint64_t key) {
                if (found) return;
                auto it = cells_.find(key);
                if (it == cells_.end()) return;
                for (std::uint32_t item : it->second) {
                    if (visit(item)) {
                        found = true;
                        return;
                    }
                }
            },
            [] {});
        return found;
    }

private:
    static constexpr double kCell = 64;
    static constexpr double kMostCells = 4096;

    template <class InCell, class Everywhere>
    static void forCells(const CellBox& box, InCell&& inCell, Everywhere&& everywhere) {
        const double x0 = std::floor(box.left / kCell), x1 = std::floor(box.right / kCell);
        const double y0 = std::floor(box.top / kCell), y1 = std::floor(box.bottom / kCell);
        if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1) ||
            (x1 - x0 + 1) * (y1 - y0 + 1) > kMostCells || std::abs(x0) > 1e9 || std::abs(x1) > 1e9 ||
            std::abs(y0) > 1e9 || std::abs(y1) > 1e9) {
            everywhere();
            return;
        }
        for (double x = x0; x <= x1; ++x) {
            for (double y = y0; y <= y1; ++y) {
                const auto cx = static_cast<std::uint32_t>(static_cast<std::int32_t>(x));
                const auto cy = static_cast<std::uint32_t>(static_cast<std::int32_t>(y));
                inCell((std::uint64_t{cx} << 32) | cy);
            }
        }
    }

    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> cells_;
    std::vector<std::uint32_t> everywhere_;
};

}  // namespace dravix::layout
