/*
 * Estimates how much room the content of a compound node needs, so that the node can be sized
 * before its real layout. An option value is turned into a strategy or a custom object by
 * sizeFromOption, and getSize picks the function for a strategy. Two strategies only calculate
 * from child counts and options; the other two run the node's resolved algorithm, one on a
 * temporary copy of the first level, the other on the node itself. That last one asks
 * sizeFromOption about each compound child first, so it can recurse down the hierarchy.
 */
#include "layout/engine/TopdownSizeApproximator.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "layout/engine/CoreOptions.h"
#include "layout/engine/LayoutAlgorithmResolver.h"
#include "layout/engine/RecursiveGraphLayoutEngine.h"
#include "layout/engine/VazUtil.h"

namespace kavel {

namespace {

double nodeWidthOption(const VazNode& node) {
    return node.getProperty(CoreOptions::TOPDOWN_HIERARCHICAL_NODE_WIDTH);
}

double aspectRatioOption(const VazNode& node) {
    return node.getProperty(CoreOptions::TOPDOWN_HIERARCHICAL_NODE_ASPECT_RATIO);
}

// The candidate unless the current value is strictly greater.
double keepLarger(double current, double candidate) {
    // A comparison with NaN is false, so NaN on either side yields the candidate.
    return current > candidate ? current : candidate;
}

}  // namespace

KVector TopdownSizeApproximators::getSize(TopdownSizeApproximator approximator, VazNode& node) {
    switch (approximator) {
        case TopdownSizeApproximator::countChildren:
            return getSizeForCountChildren(node);
        case TopdownSizeApproximator::lookaheadLayout:
            return getSizeForLookaheadLayout(node);
        case TopdownSizeApproximator::fixedIntegerRatioBoxes:
            return getSizeForFixedIntegerRatioBoxes(node);
        case TopdownSizeApproximator::layoutNextLevel:
            return getSizeForLayoutNextLevel(node);
    }
    return {};
}

std::optional<KVector> TopdownSizeApproximators::sizeFromOption(const Value& option, VazNode& node) {
    if (std::optional<TopdownSizeApproximator> strategy = option.as<TopdownSizeApproximator>()) {
        return getSize(*strategy, node);
    }
    // The cast gives null both for a missing object and for one without the interface, and either
    // ends as no size.
    if (auto* custom = dynamic_cast<ITopdownSizeApproximator*>(option.objectValue())) return custom->getSize(node);
    return std::nullopt;
}

KVector TopdownSizeApproximators::getSizeForCountChildren(const VazNode& node) {
    if (node.children().empty()) return {0, 0};
    // With a node width of 150, an aspect ratio of 1.5 and four children this gives 150 * 2 = 300
    // by 200.
    double width = nodeWidthOption(node) * std::sqrt(static_cast<double>(node.children().size()));
    return {width, width / aspectRatioOption(node)};
}

KVector TopdownSizeApproximators::getSizeForFixedIntegerRatioBoxes(const VazNode& node) {
    double multiplier = TopdownSizeApproximatorUtil::getSizeCategoryMultiplier(node);
    VazPadding pad = node.getProperty(CoreOptions::PADDING);
    double spacing = node.parent() ? node.parent()->getProperty(CoreOptions::SPACING_NODE_NODE)
                                   : CoreOptions::SPACING_NODE_NODE.typedDefaultValue().value_or(20.0);
    double w = nodeWidthOption(node);
    double a = aspectRatioOption(node);
    // Padding is taken off because getSizeForLayoutNextLevel adds it back, and spacing so that
    // boxes line up. With w = 100, a = 1, padding 10 on each side and spacing 20, multiplier 1
    // gives 60, or 80 with padding; multiplier 2 gives 160, or 180, exactly two small boxes and
    // the gap between them.
    return {w * multiplier - (pad.left + pad.right) - spacing, (w / a) * multiplier - (pad.top + pad.bottom) - spacing};
}

KVector TopdownSizeApproximators::getSizeForLookaheadLayout(VazNode& node) {
    std::shared_ptr<LayoutAlgorithmData> algorithm = node.typedValue(CoreOptions::RESOLVED_ALGORITHM).value_or(nullptr);
    if (!algorithm) return {0, 0};

    // A copy of the first level: the children as boxes of at least their
    // approximate size, and the edges between them.
    Ref<VazNode> copy = makeRef<VazNode>();
    copy->copyProperties(node);
    std::map<const VazNode*, VazNode*> copies;
    for (auto& child : node.children()) {
        Ref<VazNode> childCopy = makeRef<VazNode>();
        childCopy->copyProperties(*child);
        childCopy->setParent(copy.get());
        copy->children().push_back(childCopy);
        KVector approximate = getSizeForCountChildren(*child);
        // A leaf is approximated as (0, 0) and so keeps its own size; a compound child becomes a
        // plain box, since its children are not copied.
        childCopy->setDimensions(keepLarger(child->width(), approximate.x), keepLarger(child->height(), approximate.y));
        childCopy->setLocation(0, 0);
        copies.emplace(child.get(), childCopy.get());
    }
    for (auto& child : node.children()) {
        for (VazEdge* edge : child->outgoingEdges()) {
            if (edge->targets().empty()) continue;
            auto* target = vazCast<VazNode>(edge->targets().front());
            // Only edges between direct children of the node are kept, self-loops included. Any
            // other target has no entry in copies, and the lookup with at() would throw.
            if (!target || target->parent() != &node) continue;
            Ref<VazEdge> edgeCopy = makeRef<VazEdge>();
            edgeCopy->copyProperties(*edge);
            edgeCopy->setContainingNode(copy.get());
            VazNode* source = copies.at(child.get());
            VazNode* sink = copies.at(target);
            edgeCopy->sources().push_back(source);
            source->outgoingEdges().push_back(edgeCopy.get());
            edgeCopy->targets().push_back(sink);
            sink->incomingEdges().push_back(edgeCopy.get());
            copy->containedEdges().push_back(edgeCopy);
        }
    }

    NullVazProgressMonitor monitor;
    RecursiveGraphLayoutEngine::runProvider(*algorithm, *copy, monitor);

    // An extent already present on the copy, in either direction, is used as it stands.
    if (!copy->containsProperty(CoreOptions::CHILD_AREA_WIDTH) &&
        !copy->containsProperty(CoreOptions::CHILD_AREA_HEIGHT)) {
        VazUtil::computeChildAreaDimensions(*copy);
    }
    double childAreaWidth = copy->getProperty(CoreOptions::CHILD_AREA_WIDTH);
    double childAreaHeight = copy->getProperty(CoreOptions::CHILD_AREA_HEIGHT);
    double width = nodeWidthOption(*copy) * std::sqrt(static_cast<double>(copy->children().size()));
    // The width comes from the child count, and the height follows the proportions of the trial
    // layout. Four children at a node width of 150 with a 400 by 200 child area give 300 by 300 /
    // 2 = 150.
    double height = width / (childAreaWidth / childAreaHeight);
    VazPadding pad = copy->getProperty(CoreOptions::PADDING);
    // Content without area (children of no size at one point) makes the
    // height 0/0: the padding bound then holds instead of a NaN size.
    auto atLeast = [](double minimum, double candidate) { return candidate >= minimum ? candidate : minimum; };
    return {atLeast(pad.left + pad.right + 1, width), atLeast(pad.top + pad.bottom + 1, height)};
}

// Unlike the lookahead, this changes the graph: compound children get sizes, and the node's
// content is really laid out. The children must be sized first, because the algorithm places them
// as boxes of those sizes.
KVector TopdownSizeApproximators::getSizeForLayoutNextLevel(VazNode& node) {
    for (auto& childRef : node.children()) {
        VazNode& child = *childRef;
        if (child.children().empty()) continue;
        Value held = child.propertyValue(CoreOptions::TOPDOWN_SIZE_APPROXIMATOR);
        if (std::optional<KVector> size = sizeFromOption(held, child)) {
            VazPadding pad = child.getProperty(CoreOptions::PADDING);
            child.setDimensions(keepLarger(child.width(), size->x + pad.left + pad.right),
                                keepLarger(child.height(), size->y + pad.top + pad.bottom));
        } else {
            // No approximator is held, so the child gets the plain hierarchical node size, even if
            // it was larger before.
            double w = nodeWidthOption(child);
            child.setDimensions(w, w / aspectRatioOption(child));
        }
    }
    std::shared_ptr<LayoutAlgorithmData> algorithm = node.typedValue(CoreOptions::RESOLVED_ALGORITHM).value_or(nullptr);
    if (!algorithm) return {0, 0};
    NullVazProgressMonitor monitor;
    RecursiveGraphLayoutEngine::runProvider(*algorithm, node, monitor);
    // Laid out now: the node's later run must leave its content as it is.
    node.setProperty(CoreOptions::ALGORITHM, std::string("org.kavel.vaz.fixed"));
    // RESOLVED_ALGORITHM still refers to the algorithm that has just run, so it has to be resolved
    // again for the new id to take effect.
    if (!node.getProperty(CoreOptions::NO_LAYOUT)) LayoutAlgorithmResolver().resolveAlgorithm(node);
    VazUtil::computeChildAreaDimensions(node);
    return {node.getProperty(CoreOptions::CHILD_AREA_WIDTH), node.getProperty(CoreOptions::CHILD_AREA_HEIGHT)};
}

std::int64_t TopdownSizeApproximatorUtil::getGraphSize(const VazNode& node) {
    std::int64_t weight = node.getProperty(CoreOptions::TOPDOWN_SIZE_CATEGORIES_HIERARCHICAL_NODE_WEIGHT);
    std::int64_t size = 0;
    // Only direct children count. With a weight of 4, two leaves and one compound child make 6.
    for (const auto& child : node.children()) size += child->children().empty() ? 1 : weight;
    return size;
}

double TopdownSizeApproximatorUtil::getSizeCategoryMultiplier(const VazNode& node) {
    const VazNode* parent = node.parent();
    if (!parent) return 1;
    std::int64_t size = getGraphSize(node);
    std::int64_t categories = node.getProperty(CoreOptions::TOPDOWN_SIZE_CATEGORIES);
    std::int64_t largest = 0;
    for (const auto& sibling : parent->children()) {
        // Only siblings with content of their own are measured, so all compound children of one
        // parent share the same scale.
        if (!sibling->children().empty()) largest = std::max(largest, getGraphSize(*sibling));
    }
    // This is the root, of degree categories, of the larger of the biggest sibling size and
    // 4^categories. With 3 categories and a largest size of 10, the 4^3 = 64 wins and base is 4.
    // The thresholds are then about 4, 16 and 64, and a size of 10 falls in category 1, giving
    // multiplier 2.
    double base = std::exp(
        std::log(std::max(static_cast<double>(largest), std::pow(2.0, 2.0 * static_cast<double>(categories)))) /
        static_cast<double>(categories));
    // The thresholds grow by at least a factor of four, so the first one
    // above the size comes within a few dozen steps.
    constexpr double beyondEverySize = 9223372036854775808.0;  // 2^63
    // The last category is preset for a size below no threshold. If the largest size is 1000 with
    // 3 categories, the thresholds are about 10, 100 and 1000, and a node of size 1000 itself
    // belongs in category 2.
    std::int64_t category = categories - 1;
    double threshold = 1;
    for (std::int64_t i = 0; i < categories; ++i) {
        threshold *= base;
        // The bound must be tested first: converting a double of 2^63 or more to int64 is
        // undefined.
        if (threshold >= beyondEverySize || size < static_cast<std::int64_t>(threshold)) {
            category = i;
            break;
        }
    }
    // Clamping keeps the narrowing to int in range without changing the result, since a double
    // already overflows to infinity at 2^1024 and underflows to 0 well before 2^-1100.
    return std::ldexp(1.0, static_cast<int>(std::clamp<std::int64_t>(category, -1100, 1100)));
}

}  // namespace kavel
