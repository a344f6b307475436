// Checks the conditions by sorting and numbers the slots along each
// direction's start order.
#include "layout/layered/p5edges/orthogonal/ChainedSegments.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "layout/layered/p5edges/orthogonal/HyperEdgeSegment.h"
#include "layout/layered/p5edges/orthogonal/OrthogonalRoutingGenerator.h"

namespace kavel::layered::p5edges::orthogonal {

namespace {

struct Piece {
    HyperEdgeSegment* segment;
    double in;
    double out;
    double start;
    double end;
};

// The generator's conflict test of one outgoing against one incoming
// coordinate, for both thresholds.
bool conflict(double p, double q, double conflictThreshold, double criticalThreshold) {
    return (q - criticalThreshold < p && p < q + criticalThreshold) ||
           (q - conflictThreshold < p && p < q + conflictThreshold);
}

bool ascendingWithoutNesting(std::vector<Piece>& pieces) {
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.start < b.start; });
    for (std::size_t k = 1; k < pieces.size(); ++k) {
        if (pieces[k].end <= pieces[k - 1].end) return false;
    }
    return true;
}

}  // namespace

bool ChainedSegments::numberRoutingSlots(const std::vector<HyperEdgeSegment*>& segments, double conflictThreshold,
                                         double criticalConflictThreshold) {
    std::vector<Piece> up;
    std::vector<Piece> down;
    std::vector<double> coordinates;
    for (HyperEdgeSegment* segment : segments) {
        if (std::fabs(segment->startPosition - segment->endPosition) <
            OrthogonalRoutingGenerator::straightnessTolerance) {
            continue;
        }
        if (segment->incomingConnectionCoordinates.size() != 1 || segment->outgoingConnectionCoordinates.size() != 1 ||
            segment->routingSlot != 0) {
            return false;
        }
        const double in = segment->incomingConnectionCoordinates[0];
        const double out = segment->outgoingConnectionCoordinates[0];
        if (!std::isfinite(in) || !std::isfinite(out)) return false;
        coordinates.push_back(in);
        coordinates.push_back(out);
        if (out < in) {
            up.push_back(Piece{segment, in, out, out, in});
        } else {
            down.push_back(Piece{segment, in, out, in, out});
        }
    }

    std::sort(coordinates.begin(), coordinates.end());
    if (std::adjacent_find(coordinates.begin(), coordinates.end()) != coordinates.end()) return false;

    // Conflicts: the incoming coordinates sorted; of each outgoing one only
    // the nearest incoming coordinates of other segments above and below need
    // a look, as the test only grows less true further away.
    std::vector<std::pair<double, const HyperEdgeSegment*>> incoming;
    for (const std::vector<Piece>* pieces : {&up, &down}) {
        for (const Piece& piece : *pieces) incoming.emplace_back(piece.in, piece.segment);
    }
    std::sort(incoming.begin(), incoming.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const std::vector<Piece>* pieces : {&up, &down}) {
        for (const Piece& piece : *pieces) {
            auto above = std::lower_bound(incoming.begin(), incoming.end(), piece.out,
                                          [](const auto& entry, double value) { return entry.first < value; });
            auto below = above;
            if (above != incoming.end() && above->second == piece.segment) ++above;
            if (above != incoming.end() &&
                conflict(piece.out, above->first, conflictThreshold, criticalConflictThreshold)) {
                return false;
            }
            if (below != incoming.begin()) {
                --below;
                if (below->second == piece.segment) {
                    if (below == incoming.begin()) continue;
                    --below;
                }
                if (conflict(piece.out, below->first, conflictThreshold, criticalConflictThreshold)) return false;
            }
        }
    }

    if (!ascendingWithoutNesting(up) || !ascendingWithoutNesting(down)) return false;
    // No segment running down may overlap one running up: the up segment
    // starting last before it reaches furthest of those, and the one starting
    // first after it is the first to begin inside it.
    for (const Piece& piece : down) {
        auto after = std::lower_bound(up.begin(), up.end(), piece.start,
                                      [](const Piece& p, double value) { return p.start < value; });
        if (after != up.end() && after->start < piece.end) return false;
        if (after != up.begin() && std::prev(after)->end > piece.start) return false;
    }

    // Up: the earlier start lies left; down: the later start.
    for (std::size_t k = 1; k < up.size(); ++k) {
        if (up[k].start < up[k - 1].end) up[k].segment->routingSlot = up[k - 1].segment->routingSlot + 1;
    }
    for (std::size_t k = down.size(); k-- > 1;) {
        if (down[k].start < down[k - 1].end) down[k - 1].segment->routingSlot = down[k].segment->routingSlot + 1;
    }
    return true;
}

}  // namespace kavel::layered::p5edges::orthogonal
