// Attaching, reversing and detaching dependencies keeps both segments'
// lists in step.
#include "layout/layered/p5edges/orthogonal/HyperEdgeSegmentDependency.h"

#include <algorithm>
#include <cstdio>

#include "layout/layered/p5edges/orthogonal/HyperEdgeSegment.h"
#include "layout/layered/p5edges/orthogonal/HyperEdgeSegmentPool.h"

namespace kavel::layered::p5edges::orthogonal {

std::string_view HyperEdgeSegmentDependency::rawValue(DependencyType type) {
    return type == DependencyType::CRITICAL ? "CRITICAL" : "REGULAR";
}

// Accepts exactly the two texts that rawValue gives, case included; any other text answers nullopt
// instead of falling back to a type.
std::optional<HyperEdgeSegmentDependency::DependencyType> HyperEdgeSegmentDependency::typeFromRawValue(
    std::string_view text) {
    if (text == "REGULAR") return DependencyType::REGULAR;
    if (text == "CRITICAL") return DependencyType::CRITICAL;
    return std::nullopt;
}

// The object comes from the source's pool, so the source must not be null and the caller does not
// delete the result. Going through the setters is what enters it in both segments' lists.
HyperEdgeSegmentDependency* HyperEdgeSegmentDependency::createRegular(HyperEdgeSegment* source,
                                                                      HyperEdgeSegment* target, std::int64_t weight) {
    HyperEdgeSegmentDependency* dependency = source->pool().newDependency(DependencyType::REGULAR, weight);
    dependency->setSource(source);
    dependency->setTarget(target);
    return dependency;
}

// The weight is fixed at 1, so critical sums count dependencies made here one by one.
HyperEdgeSegmentDependency* HyperEdgeSegmentDependency::createCritical(HyperEdgeSegment* source,
                                                                       HyperEdgeSegment* target) {
    HyperEdgeSegmentDependency* dependency = source->pool().newDependency(DependencyType::CRITICAL, 1);
    dependency->setSource(source);
    dependency->setTarget(target);
    return dependency;
}

// The old end must be left before the field is overwritten, or its list would keep a stale entry.
// Null is allowed and leaves this end open. Setting the same segment again moves the entry to the
// end of its list.
void HyperEdgeSegmentDependency::setSource(HyperEdgeSegment* segment) {
    if (source) source->removeOutgoingDependency(this);
    source = segment;
    if (source) source->addOutgoingDependency(this);
}

void HyperEdgeSegmentDependency::setTarget(HyperEdgeSegment* segment) {
    if (target) target->removeIncomingDependency(this);
    target = segment;
    if (target) target->addIncomingDependency(this);
}

// Both ends are remembered first, since setSource overwrites one of them. A->B is briefly B->B,
// then becomes B->A, with the entries now in B's outgoing and A's incoming list.
void HyperEdgeSegmentDependency::reverse() {
    HyperEdgeSegment* oldSource = source;
    HyperEdgeSegment* oldTarget = target;
    setSource(oldTarget);
    setTarget(oldSource);
}

void HyperEdgeSegmentDependency::detach() {
    if (source) {
        source->removeOutgoingDependency(this);
        source = nullptr;
    }
    if (target) {
        target->removeIncomingDependency(this);
        target = nullptr;
    }
}

// Flags the dependencies, filters each end's lists once, then relinks or releases them. A hub
// losing 1000 dependencies is thus filtered in one pass per list instead of one scan per
// dependency. The argument must not be one of the lists being filtered.
void HyperEdgeSegmentDependency::detachOrReverseAll(const std::vector<HyperEdgeSegmentDependency*>& dependencies,
                                                    bool reverseWeighted) {
    std::vector<HyperEdgeSegment*> ends;
    ends.reserve(2 * dependencies.size());
    for (HyperEdgeSegmentDependency* dependency : dependencies) {
        dependency->moving_ = true;
        if (dependency->source) ends.push_back(dependency->source);
        if (dependency->target) ends.push_back(dependency->target);
    }
    // Each end once; the order in which the ends are filtered is immaterial.
    std::sort(ends.begin(), ends.end());
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
    for (HyperEdgeSegment* end : ends) {
        // Relies on source and target still being the old ends, so all filtering has to finish
        // before the loop below changes them.
        std::erase_if(end->outgoingSegmentDeps,
                      [end](const HyperEdgeSegmentDependency* d) { return d->moving_ && d->source == end; });
        std::erase_if(end->incomingSegmentDeps,
                      [end](const HyperEdgeSegmentDependency* d) { return d->moving_ && d->target == end; });
    }
    for (HyperEdgeSegmentDependency* dependency : dependencies) {
        // Without this, a dependency listed twice would be turned from A->B to B->A and back
        // again, and be entered in the lists once more.
        if (!dependency->moving_) continue;  // listed twice: moved already
        dependency->moving_ = false;
        HyperEdgeSegment* oldSource = dependency->source;
        HyperEdgeSegment* oldTarget = dependency->target;
        // A weightless dependency is released even when reversing: of weights 0 and 16, the first
        // ends with null ends and the second is turned.
        if (!reverseWeighted || dependency->weight == 0) {
            dependency->source = nullptr;
            dependency->target = nullptr;
            continue;
        }
        dependency->source = oldTarget;
        dependency->target = oldSource;
        // Appends directly, since the old entries are already gone and the setters would only
        // search for them again. New entries follow the order of the argument.
        if (oldTarget) oldTarget->addOutgoingDependency(dependency);
        if (oldSource) oldSource->addIncomingDependency(dependency);
    }
}

// Segments are named by address, so the text differs between runs and does not suit comparisons; a
// missing end prints as nil.
std::string HyperEdgeSegmentDependency::toString() const {
    auto name = [](const HyperEdgeSegment* segment) -> std::string {
        if (!segment) return "nil";
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%p", static_cast<const void*>(segment));
        return buffer;
    };
    return name(source) + "->" + name(target) + " (" + std::string(rawValue(type)) + ")";
}

}  // namespace kavel::layered::p5edges::orthogonal
