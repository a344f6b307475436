// Edge labels placed on a drawn canvas.
#include "diagrams/textart/LabelPlacer.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace dravix::ascii {

namespace {

// A place tried for a label: its origins, and how far it lies from where
// the label would stand best (along the line, then on it before beside it).
constexpr std::int64_t kMaxTries = 4096;

struct Candidate {
    std::int64_t offset = 0;
    int kind = 0;
    LabelPlacer::Origins origins;
};

std::int64_t widthOf(const std::vector<std::string>& line) {
    return static_cast<std::int64_t>(line.size());
}

// The rows of a stretch's inner cells (or its columns), nearest to `centre`
// first; a stretch without inner cells offers its middle.
std::vector<std::int64_t> nearestFirst(std::int64_t a, std::int64_t b, std::int64_t centre) {
    std::int64_t lo = std::min(a, b) + 1;
    std::int64_t hi = std::max(a, b) - 1;
    if (lo > hi) lo = hi = std::min(a, b) + (std::max(a, b) - std::min(a, b)) / 2;
    centre = std::clamp(centre, lo, hi);
    std::vector<std::int64_t> out;
    out.reserve(static_cast<std::size_t>(hi - lo + 1));
    out.push_back(centre);
    for (std::int64_t d = 1; centre - d >= lo || centre + d <= hi; ++d) {
        if (centre - d >= lo) out.push_back(centre - d);
        if (centre + d <= hi) out.push_back(centre + d);
    }
    return out;
}

}  // namespace

LabelPlacer::LabelPlacer(std::int64_t columns, std::int64_t rows, std::int64_t left, std::int64_t top)
    : columns_(std::max<std::int64_t>(columns, 1)),
      rows_(std::max<std::int64_t>(rows, 1)),
      left_(std::max<std::int64_t>(left, 0)),
      top_(std::max<std::int64_t>(top, 0)),
      cells_(static_cast<std::size_t>((columns_ + left_) * (rows_ + top_)), Cell::free),
      lines_(cells_.size(), -1) {}

void LabelPlacer::block(std::int64_t x, std::int64_t y, Cell what) {
    if (!inside(x, y)) return;
    Cell& cell = cells_[index(x, y)];
    // A box or frame stays one however it is drawn over.
    if (cell == Cell::free || what == Cell::box || what == Cell::frame || what == Cell::title) cell = what;
}

void LabelPlacer::blockRect(DrawingCoord min, DrawingCoord max, Cell what) {
    const std::int64_t x0 = std::max(min.x, -left_);
    const std::int64_t y0 = std::max(min.y, -top_);
    const std::int64_t x1 = std::min(max.x, columns_ - 1);
    const std::int64_t y1 = std::min(max.y, rows_ - 1);
    for (std::int64_t x = x0; x <= x1; ++x)
        for (std::int64_t y = y0; y <= y1; ++y) block(x, y, what);
}

LabelPlacer::Cost LabelPlacer::cost(std::int32_t edge, const std::vector<std::vector<std::string>>& lines,
                                    const Origins& origins) const {
    Cost out;
    auto holdsLabel = [&](std::int64_t x, std::int64_t y) { return at(x, y) == Cell::label; };
    for (std::size_t i = 0; i < lines.size() && i < origins.size(); ++i) {
        const auto [x0, y] = origins[i];
        const std::int64_t n = widthOf(lines[i]);
        if (n == 0) continue;
        for (std::int64_t k = 0; k < n; ++k) {
            const std::int64_t x = x0 + k;
            if (!inside(x, y)) {
                out.damage += 1000;  // beyond what the drawing can take in
                continue;
            }
            if (at(x, y) != Cell::free) ++out.damage;
            if (inside(x, y)) {
                const std::int32_t owner = lines_[index(x, y)];
                if (owner != -1 && owner != edge) ++out.damage;
            }
            // Stacked on another label, the two read as one of two lines.
            if (holdsLabel(x, y - 1) || holdsLabel(x, y + 1)) out.close = true;
        }
        for (const std::int64_t x : {x0 - 1, x0 + n}) {
            const Cell beside = at(x, y);
            if (beside != Cell::free) out.close = true;
        }
    }
    return out;
}

LabelPlacer::Placement LabelPlacer::place(std::int32_t edge, const std::vector<std::vector<std::string>>& lines,
                                          const std::optional<Origins>& preferred, DrawingCoord preferredCentre,
                                          const std::vector<Stretch>& stretches) {
    const auto n = static_cast<std::int64_t>(lines.size());
    std::optional<Origins> touching;  // clear, but against something
    std::optional<std::pair<std::int64_t, Origins>> least;
    // A bound on the places tried, so that a label costs no more than a few
    // lengths of the canvas whatever its line's length.
    std::int64_t tries = 0;
    auto consider = [&](const Origins& origins) {
        ++tries;
        const Cost c = cost(edge, lines, origins);
        if (c.damage == 0 && !c.close) return true;
        if (c.damage == 0 && !touching) touching = origins;
        if (!least || c.damage < least->first) least = std::make_pair(c.damage, origins);
        return false;
    };
    if (preferred && consider(*preferred)) return {*preferred, true};

    for (std::size_t s = 0; s < stretches.size(); ++s) {
        const auto [a, b] = stretches[s];
        std::vector<Candidate> candidates;
        if (a.y == b.y) {
            // Along a row: on the line (the middle label line on it), above
            // it or below it.
            const std::int64_t y = a.y;
            const std::int64_t middle = std::min(a.x, b.x) + (std::max(a.x, b.x) - std::min(a.x, b.x)) / 2;
            const std::int64_t centre = s == 0 ? preferredCentre.x : middle;
            for (const std::int64_t cx : nearestFirst(a.x, b.x, centre)) {
                const std::int64_t offset = std::abs(cx - centre);
                const std::int64_t firsts[] = {y - (n - 1) / 2, y - n, y + 1};
                for (int kind = 0; kind < 3; ++kind) {
                    Origins origins;
                    for (std::int64_t i = 0; i < n; ++i)
                        origins.push_back({cx - widthOf(lines[static_cast<std::size_t>(i)]) / 2, firsts[kind] + i});
                    candidates.push_back({offset, kind, std::move(origins)});
                }
            }
        } else if (a.x == b.x) {
            // Down a column: across the line, right of it or left of it, the
            // label's rows alongside the line.
            const std::int64_t x = a.x;
            const std::int64_t lo = std::min(a.y, b.y) + 1;
            const std::int64_t hi = std::max(a.y, b.y) - 1;
            const std::int64_t middle = std::min(a.y, b.y) + (std::max(a.y, b.y) - std::min(a.y, b.y)) / 2;
            const std::int64_t centre = s == 0 ? preferredCentre.y : middle;
            for (const std::int64_t cy : nearestFirst(a.y, b.y, centre)) {
                const std::int64_t first = cy - (n - 1) / 2;
                if (lo <= hi && (first < lo || first + n - 1 > hi)) continue;
                const std::int64_t offset = std::abs(cy - centre);
                for (int kind = 0; kind < 3; ++kind) {
                    Origins origins;
                    for (std::int64_t i = 0; i < n; ++i) {
                        const std::int64_t w = widthOf(lines[static_cast<std::size_t>(i)]);
                        const std::int64_t starts[] = {x - w / 2, x + 2, x - 1 - w};
                        origins.push_back({starts[kind], first + i});
                    }
                    candidates.push_back({offset, kind, std::move(origins)});
                }
            }
        }
        std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& l, const Candidate& r) {
            return std::tie(l.offset, l.kind) < std::tie(r.offset, r.kind);
        });
        for (const Candidate& c : candidates) {
            if (tries >= kMaxTries) break;
            if (consider(c.origins)) return {c.origins, true};
        }
    }
    if (touching) return {*touching, true};
    if (least) return {least->second, false};
    return {preferred.value_or(Origins{}), false};
}

void LabelPlacer::claim(const std::vector<std::vector<std::string>>& lines, const Origins& origins) {
    for (std::size_t i = 0; i < lines.size() && i < origins.size(); ++i)
        for (std::int64_t k = 0; k < widthOf(lines[i]); ++k) block(origins[i].x + k, origins[i].y, Cell::label);
}

}  // namespace dravix::ascii
