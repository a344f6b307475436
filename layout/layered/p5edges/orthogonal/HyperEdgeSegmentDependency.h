// An ordering constraint between two segments of a gap: the target's
// routing slot should be at least the source's + 1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavel::layered::p5edges::orthogonal {

class HyperEdgeSegment;
class HyperEdgeSegmentPool;

class HyperEdgeSegmentDependency {
public:
    // CRITICAL dependencies join segments whose connections come too close
    // to be routed in any order but this one.
    enum class DependencyType { REGULAR, CRITICAL };
    static std::string_view rawValue(DependencyType type);
    // Exactly "REGULAR" or "CRITICAL"; none for any other text.
    static std::optional<DependencyType> typeFromRawValue(std::string_view text);

    HyperEdgeSegmentDependency(const HyperEdgeSegmentDependency&) = delete;
    HyperEdgeSegmentDependency& operator=(const HyperEdgeSegmentDependency&) = delete;

    // A dependency made in the source's pool and attached to both ends.
    static HyperEdgeSegmentDependency* createRegular(HyperEdgeSegment* source, HyperEdgeSegment* target,
                                                     std::int64_t weight);
    static HyperEdgeSegmentDependency* createCritical(HyperEdgeSegment* source, HyperEdgeSegment* target);

    // Each leaves the old end's list (every entry) and joins the end of the
    // new end's list; null only leaves.
    void setSource(HyperEdgeSegment* segment);
    void setTarget(HyperEdgeSegment* segment);
    // Swaps the ends; type and weight stay.
    void reverse();
    // Leaves both ends.
    void detach();
    // For each dependency of the list, in order: detach() when its weight is
    // 0 or `reverseWeighted` is false, else reverse(). The lists end as those
    // calls one by one would leave them, without searching a segment's list
    // once per dependency (quadratic in a dense gap).
    static void detachOrReverseAll(const std::vector<HyperEdgeSegmentDependency*>& dependencies, bool reverseWeighted);

    HyperEdgeSegment* getSource() const { return source; }
    HyperEdgeSegment* getTarget() const { return target; }
    // "<source>-><target> (<type>)" with the segments' addresses, for logs.
    std::string toString() const;

    DependencyType type = DependencyType::REGULAR;
    HyperEdgeSegment* source = nullptr;
    HyperEdgeSegment* target = nullptr;
    std::int64_t weight = 0;

private:
    // Set while detachOrReverseAll moves the dependency.
    bool moving_ = false;
    friend class HyperEdgeSegmentPool;
    HyperEdgeSegmentDependency() = default;
};

}  // namespace kavel::layered::p5edges::orthogonal
