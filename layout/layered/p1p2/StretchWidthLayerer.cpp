/*
 * Measures each node's height plus spacing, scales these widths by their average, and leaves the
 * layering itself to MinWidthLayerer. Widths, layers and order all refer to node positions in one
 * LayeringGraph, which finally applies the result.
 */
#include "layout/layered/p1p2/StretchWidthLayerer.h"

#include <cmath>

#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/options/Spacings.h"
#include "layout/layered/p1p2/LayeringGraph.h"
#include "layout/layered/p1p2/MinWidthLayerer.h"
#include "layout/layered/p1p2/PhaseSupport.h"

namespace kavel::layered::p2layers {

std::optional<LayoutProcessorConfiguration> StretchWidthLayerer::getLayoutProcessorConfiguration(const LGraph&) {
    return layerConstraintConfiguration();
}

void StretchWidthLayerer::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("StretchWidth layering", 1);
    const LayeringGraph g(graph);
    Ref<options::Spacings> spacings = options::Spacings::storedOrDefault(graph);
    const double nodeSpacing = spacings->verticalSpacingOfTypes(NodeType::normal, NodeType::normal);
    const double edgeSpacing = spacings->verticalSpacingOfTypes(NodeType::longEdge, NodeType::longEdge);
    // Negative, infinite and NaN sizes or spacings count as 0, so that one bad value cannot spoil
    // the total and with it every scaled width.
    auto usable = [](double value) { return std::isfinite(value) && value > 0 ? value : 0.0; };

    // Phase 2 works in the left-to-right frame: a node's extent across its
    // layer is its height.
    MinWidthLayerer::Widths widths;
    widths.node.resize(g.size());
    double total = 0;
    for (std::size_t i = 0; i < g.size(); ++i) {
        widths.node[i] = usable(g.node(i)->size().y) + usable(nodeSpacing);
        total += widths.node[i];
    }
    // Heights 30 and 50 with node spacing 10 give 40 and 60, so the unit is 50 and the widths
    // become 0.8 and 1.2; an edge spacing of 10 becomes 0.2. Without nodes or with a total of 0
    // the unit is 1, which avoids dividing by zero.
    const double unit = g.size() > 0 && total > 0 ? total / static_cast<double>(g.size()) : 1.0;
    for (double& width : widths.node) width /= unit;
    widths.dummy = usable(edgeSpacing) / unit;

    std::vector<std::uint32_t> order;
    const std::vector<std::int64_t> layerOf = MinWidthLayerer::layering(g, widths, order);
    g.apply(layerOf, order);
    monitor.finishTask();
}

}  // namespace kavel::layered::p2layers
