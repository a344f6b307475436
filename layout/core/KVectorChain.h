// An ordered list of points: bend points, junction points, polylines. The
// chain is a reference type (an edge and an option value may share one); its
// points are values inside it, so shifting the chain moves its own points.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "layout/core/IDataObject.h"
#include "layout/core/KVector.h"
#include "layout/core/Object.h"

namespace kavel {

class KVectorChain : public Object, public IDataObject {
public:
    KVectorChain() = default;
    explicit KVectorChain(std::vector<KVector> points) : points_(std::move(points)) {}
    KVectorChain(std::initializer_list<KVector> points) : points_(points) {}
    KVectorChain(const KVectorChain&) = default;
    KVectorChain& operator=(const KVectorChain&) = default;
    Object* cloneObject() const override { return new KVectorChain(*this); }

    std::size_t count() const { return points_.size(); }
    std::size_t size() const { return points_.size(); }
    bool empty() const { return points_.empty(); }
    KVector& get(std::size_t index) { return points_.at(index); }
    const KVector& get(std::size_t index) const { return points_.at(index); }
    KVector& operator[](std::size_t index) { return points_[index]; }
    const KVector& operator[](std::size_t index) const { return points_[index]; }
    std::optional<KVector> first() const;
    std::optional<KVector> last() const;
    // The points from the index to the end; empty for an index outside 0..count-1.
    std::vector<KVector> pointsFrom(std::ptrdiff_t index) const;
    double totalLength() const;
    bool hasNaN() const;
    bool hasInfinite() const;
    // The point at a distance along the chain; a negative distance walks
    // back from the end.
    KVector pointAlong(double distance) const;
    // The direction (radians) of the segment reached at a distance.
    double angleAlong(double distance) const;

    auto begin() { return points_.begin(); }
    auto end() { return points_.end(); }
    auto begin() const { return points_.begin(); }
    auto end() const { return points_.end(); }
    std::vector<KVector>& elements() { return points_; }
    const std::vector<KVector>& elements() const { return points_; }

    void add(const KVector& v) { points_.push_back(v); }
    void add(double x, double y) { points_.emplace_back(x, y); }
    void addZeroPoint() { points_.emplace_back(); }
    void addFirst(double x, double y) { points_.insert(points_.begin(), KVector(x, y)); }
    void addFirst(const KVector& v) { points_.insert(points_.begin(), v); }
    void addFirstZeroPoint() { points_.insert(points_.begin(), KVector()); }
    void addAll(std::span<const KVector> vectors) { points_.insert(points_.end(), vectors.begin(), vectors.end()); }
    void addAll(const KVectorChain& other);
    void addAllFirst(std::span<const KVector> vectors) {
        points_.insert(points_.begin(), vectors.begin(), vectors.end());
    }
    // Index in 0..count.
    void addAllAt(std::size_t index, std::span<const KVector> vectors);
    void insertCopies(std::size_t index, std::span<const KVector> vectors) { addAllAt(index, vectors); }
    KVector removeAt(std::size_t index);
    // Removes the chain's own points at these addresses (identity, not equal
    // coordinates); other pointers are ignored.
    void removeAll(std::span<const KVector* const> points);
    void clear() { points_.clear(); }

    KVectorChain& scale(double factor) { return scale(factor, factor); }
    KVectorChain& scale(double fx, double fy);
    KVectorChain& shiftAll(double dx, double dy);
    KVectorChain& offset(double dx, double dy) { return shiftAll(dx, dy); }
    KVectorChain& shiftAllByVector(const KVector& offset) { return shiftAll(offset.x, offset.y); }

    KVectorChain duplicate() const { return *this; }
    KVectorChain copyShifted(const KVector& offset) const;
    KVectorChain reversedCopy() const;

    // Replaces the content with the numbers of the text, taken in pairs;
    // never fails (unreadable pieces are skipped).
    void parse(std::string_view text) override;
    // "(1.0,2.0; 3.5,4.0)".
    std::string toString() const override;

    friend bool operator==(const KVectorChain& a, const KVectorChain& b) { return a.points_ == b.points_; }

private:
    std::vector<KVector> points_;
};

// Walks a chain forwards and backwards by index, reading its current content.
class KVectorChainListIterator {
public:
    explicit KVectorChainListIterator(KVectorChain& chain) : chain_(&chain) {}
    bool hasNext() const { return index_ < static_cast<std::ptrdiff_t>(chain_->count()); }
    KVector& next() { return chain_->get(static_cast<std::size_t>(index_++)); }
    std::ptrdiff_t nextIndex() const { return index_; }
    bool hasPrevious() const { return index_ > 0; }
    KVector& previous() { return chain_->get(static_cast<std::size_t>(--index_)); }
    std::ptrdiff_t previousIndex() const { return index_ - 1; }

private:
    KVectorChain* chain_;
    std::ptrdiff_t index_ = 0;
};

}  // namespace kavel
