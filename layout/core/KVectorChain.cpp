/*
 * Measures, edits, reads and writes a list of points held by value in one vector. Position and
 * direction at a distance both come from one segment walk, which hands the segment it reaches to a
 * callback; each caller supplies its own answer for when the walk runs out. The editing methods
 * change the vector in place, while the copying ones build a separate chain.
 */
#include "layout/core/KVectorChain.h"

#include <algorithm>
#include <cmath>

#include "layout/core/TextScan.h"

namespace kavel {

std::optional<KVector> KVectorChain::first() const {
    if (points_.empty()) return std::nullopt;
    return points_.front();
}

std::optional<KVector> KVectorChain::last() const {
    if (points_.empty()) return std::nullopt;
    return points_.back();
}

std::vector<KVector> KVectorChain::pointsFrom(std::ptrdiff_t index) const {
    if (index < 0 || index >= static_cast<std::ptrdiff_t>(points_.size())) return {};
    return std::vector<KVector>(points_.begin() + index, points_.end());
}

double KVectorChain::totalLength() const {
    double length = 0;
    // Adding 1 to i, rather than subtracting 1 from the unsigned size, keeps an empty chain from
    // wrapping around.
    for (std::size_t i = 0; i + 1 < points_.size(); ++i) length += points_[i].distance(points_[i + 1]);
    return length;
}

bool KVectorChain::hasNaN() const {
    return std::any_of(points_.begin(), points_.end(), [](const KVector& v) { return v.isNaN(); });
}

bool KVectorChain::hasInfinite() const {
    return std::any_of(points_.begin(), points_.end(), [](const KVector& v) { return v.isInfinite(); });
}

namespace {

// Walks the segments forwards (or backwards) until the summed length reaches
// d; calls hit(A, B, remaining, l) on that segment. Returns false when the
// walk ends first.
template <class Hit>
bool walkAlong(const std::vector<KVector>& pts, double distance, Hit&& hit) {
    double d = std::fabs(distance);
    double sum = 0;
    bool forward = !(distance < 0);
    std::size_t n = pts.size();
    for (std::size_t k = 0; k + 1 < n; ++k) {
        const KVector& a = forward ? pts[k] : pts[n - 1 - k];
        const KVector& b = forward ? pts[k + 1] : pts[n - 2 - k];
        double l = a.distance(b);
        // Skips zero lengths and, because the test is negated, NaN lengths too, so hit can divide
        // by l.
        if (!(l > 0)) continue;
        // For (0,0), (3,0), (3,4) and distance 5, the first segment brings sum to 3 and the second
        // passes 5, so hit gets a remainder of 2 and a length of 4.
        if (sum + l >= d) {
            hit(a, b, d - sum, l);
            return true;
        }
        sum += l;
    }
    return false;
}

}  // namespace

KVector KVectorChain::pointAlong(double distance) const {
    if (points_.empty()) return {};
    if (points_.size() == 1) return points_.front();
    KVector result;
    if (walkAlong(points_, distance, [&](const KVector& a, const KVector& b, double rest, double l) {
            // Goes the share rest / l of the way from a to b: a remainder of 2 on the segment
            // (3,0) to (3,4) gives (3,2).
            result = a.plus(KVector::between(a, b).scale(rest / l));
        })) {
        return result;
    }
    // Reached when the distance exceeds the chain's length or no segment has a positive length.
    return distance < 0 ? points_.front() : points_.back();
}

double KVectorChain::angleAlong(double distance) const {
    if (points_.size() < 2) return 0.0;
    double angle = 0;
    if (walkAlong(points_, distance, [&](const KVector& a, const KVector& b, double, double) {
            angle = KVector::between(a, b).toRadians();
        })) {
        return angle;
    }
    std::size_t n = points_.size();
    if (distance < 0) return KVector::between(points_[0], points_[1]).toRadians();
    return KVector::between(points_[n - 2], points_[n - 1]).toRadians();
}

void KVectorChain::addAll(const KVectorChain& other) {
    std::vector<KVector> copy = other.points_;  // other may be this chain
    points_.insert(points_.end(), copy.begin(), copy.end());
}

void KVectorChain::addAllAt(std::size_t index, std::span<const KVector> vectors) {
    // An index past the end appends: 10 on three points becomes 3.
    index = std::min(index, points_.size());
    points_.insert(points_.begin() + static_cast<std::ptrdiff_t>(index), vectors.begin(), vectors.end());
}

KVector KVectorChain::removeAt(std::size_t index) {
    // An index out of range throws here, before anything changes.
    KVector removed = points_.at(index);
    points_.erase(points_.begin() + static_cast<std::ptrdiff_t>(index));
    return removed;
}

void KVectorChain::removeAll(std::span<const KVector* const> points) {
    // Marks first and moves afterwards, since moving points would change which point an address
    // means. A pointer given twice sets the same mark.
    std::vector<bool> drop(points_.size(), false);
    for (const KVector* p : points) {
        if (p >= points_.data() && p < points_.data() + points_.size())
            drop[static_cast<std::size_t>(p - points_.data())] = true;
    }
    std::size_t out = 0;
    for (std::size_t i = 0; i < points_.size(); ++i) {
        // out never runs ahead of i, so no unread point is overwritten and the kept ones stay in
        // order.
        if (!drop[i]) points_[out++] = points_[i];
    }
    points_.resize(out);
}

KVectorChain& KVectorChain::scale(double fx, double fy) {
    for (KVector& p : points_) p.scale(fx, fy);
    return *this;
}

KVectorChain& KVectorChain::shiftAll(double dx, double dy) {
    for (KVector& p : points_) p.add(dx, dy);
    return *this;
}

KVectorChain KVectorChain::copyShifted(const KVector& offset) const {
    KVectorChain copy(*this);
    copy.shiftAll(offset.x, offset.y);
    return copy;
}

KVectorChain KVectorChain::reversedCopy() const {
    KVectorChain copy;
    copy.points_.assign(points_.rbegin(), points_.rend());
    return copy;
}

void KVectorChain::parse(std::string_view textValue) {
    points_.clear();
    static constexpr std::string_view separators = ",;()[]{} \t\n\r\f\v";
    double pendingX = 0;
    bool havePending = false;
    for (std::string_view piece : text::splitAny(textValue, separators)) {
        if (piece.empty()) continue;
        std::optional<double> number = text::parseCDouble(piece);
        // A skipped piece does not break up a pair: "1,x,2,3" yields the point (1,2), and the 3,
        // left without a partner, is dropped.
        if (!number) continue;
        if (!havePending) {
            pendingX = *number;
            havePending = true;
        } else {
            points_.emplace_back(pendingX, *number);
            havePending = false;
        }
    }
}

std::string KVectorChain::toString() const {
    std::string out = "(";
    for (std::size_t i = 0; i < points_.size(); ++i) {
        if (i > 0) out += "; ";
        std::string point = points_[i].toString();
        // Strips the point's own parentheses, so "(1.0,2.5)" is added as "1.0,2.5".
        out += point.substr(1, point.size() - 2);
    }
    out += ")";
    return out;
}

}  // namespace kavel
