/*
 * Measures the layers of a graph and answers what a drawing would measure if cut into rows. The
 * constructor reads the options and the layer count; the other figures are computed on demand and
 * held in optionals that are not refreshed when the graph changes. Row queries read the per-layer
 * vectors, which are filled together, while totals and maxima fold over the graph's layers
 * directly. Where cuts are allowed comes either from an option or from the edges entering each
 * layer.
 */
#include "layout/layered/intermediate/wrapping/GraphStats.h"

#include <algorithm>
#include <string_view>

#include "layout/engine/CoreEnums.h"
#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/IntegerListOption.h"
#include "layout/layered/options/InternalProperties.h"

namespace kavel::layered::intermediate::wrapping {

using options::InternalProperties;

namespace {

constexpr std::string_view kDirection = "org.kavel.vaz.direction";
constexpr std::string_view kAspectRatio = "org.kavel.vaz.aspectRatio";
constexpr std::string_view kCorrectionFactor = "org.kavel.vaz.layered.wrapping.correctionFactor";
constexpr std::string_view kLayerSpacing = "org.kavel.vaz.layered.spacing.nodeNodeBetweenLayers";
constexpr std::string_view kNodeSpacing = "org.kavel.vaz.spacing.nodeNode";
constexpr std::string_view kForbiddenIndices = "org.kavel.vaz.layered.wrapping.validify.forbiddenIndices";

double doubleById(const LGraph& graph, std::string_view id, double fallback) {
    return graph.propertyValueById(id).as<double>().value_or(fallback);
}

// Turns a layer index into a usable loop bound. The sign is tested before the cast, because -1 as
// an unsigned value would be huge and end up as count instead of 0.
std::size_t clampIndex(std::int64_t index, std::size_t count) {
    if (index < 0) return 0;
    return std::min(static_cast<std::size_t>(index), count);
}

}  // namespace

GraphStats::GraphStats(LGraph& graph) : graph_(&graph) {
    const auto direction = graph.propertyValueById(kDirection).as<Direction>();
    // A missing or undefined direction counts as horizontal. For the remaining directions the
    // ratio is inverted, 1.6 becoming 0.625, because layer widths are taken along x whatever the
    // direction.
    const bool horizontal = !direction || *direction == Direction::UNDEFINED || *direction == Direction::RIGHT ||
                            *direction == Direction::LEFT;
    const double ratio = doubleById(graph, kAspectRatio, 1.6) * doubleById(graph, kCorrectionFactor, 1.0);
    dar_ = horizontal ? ratio : 1 / ratio;
    spacing = doubleById(graph, kLayerSpacing, 20.0);
    inLayerSpacing = doubleById(graph, kNodeSpacing, 20.0);
    longestPath_ = static_cast<std::int64_t>(graph.layers().size());
}

// The widest node with its side margins and one layer spacing. The spacing is part of each node's
// figure, so the last layer carries it too, while an empty layer is 0 wide.
double GraphStats::widthOfLayer(const Layer& layer) const {
    double width = 0;
    for (const LNode* node : layer.nodes()) {
        width = std::max(width, node->size().x + node->margin().right + node->margin().left + spacing);
    }
    return width;
}

// Stacks all nodes of the layer, each with its margins and one node spacing, the last node
// included.
double GraphStats::heightOfLayer(const Layer& layer) const {
    double height = 0;
    for (const LNode* node : layer.nodes()) {
        height += node->size().y + node->margin().bottom + node->margin().top + inLayerSpacing;
        for (const LPort* port : node->ports()) {
            for (const LEdge* edge : port->incomingEdges()) {
                const LNode* source = edge->sourceNode();
                // An edge coming from a north/south port dummy also adds the height of the node
                // that dummy stands for, with margins but without spacing. This happens once per
                // such edge.
                if (!source || source->getType() != NodeType::northSouthPort) continue;
                if (const LNode* origin = source->typedObjectValue<LNode>(InternalProperties::ORIGIN)) {
                    height += origin->size().y + origin->margin().bottom + origin->margin().top;
                }
            }
        }
    }
    return height;
}

// Starts from the first layer's own width rather than a neutral value, so the same fold serves
// both maximum and sum. A graph without layers gives 0.
double GraphStats::foldLayerWidths(const std::function<double(double, double)>& combine) const {
    const auto& layers = graph_->layers();
    if (layers.empty()) return 0;
    double value = widthOfLayer(*layers.front());
    for (std::size_t i = 1; i < layers.size(); ++i) value = combine(value, widthOfLayer(*layers[i]));
    return value;
}

double GraphStats::foldLayerHeights(const std::function<double(double, double)>& combine) const {
    const auto& layers = graph_->layers();
    if (layers.empty()) return 0;
    double value = heightOfLayer(*layers.front());
    for (std::size_t i = 1; i < layers.size(); ++i) value = combine(value, heightOfLayer(*layers[i]));
    return value;
}

double GraphStats::maxLayerWidth() {
    if (!maxWidth) maxWidth = foldLayerWidths([](double a, double b) { return std::max(a, b); });
    return *maxWidth;
}

double GraphStats::totalLayerWidth() {
    if (!sumWidth) sumWidth = foldLayerWidths([](double a, double b) { return a + b; });
    return *sumWidth;
}

double GraphStats::maxLayerHeight() {
    if (!maxHeight) maxHeight = foldLayerHeights([](double a, double b) { return std::max(a, b); });
    return *maxHeight;
}

void GraphStats::computeWidthsAndHeights() {
    std::vector<double> w;
    std::vector<double> h;
    const auto& layers = graph_->layers();
    // Bounded by the count taken at construction and by the current one, so layers removed since
    // then are not accessed. Both vectors always get the same length.
    for (std::size_t i = 0; i < static_cast<std::size_t>(longestPath_) && i < layers.size(); ++i) {
        w.push_back(widthOfLayer(*layers[i]));
        h.push_back(heightOfLayer(*layers[i]));
    }
    widths = std::move(w);
    heights = std::move(h);
}

const std::vector<double>& GraphStats::layerWidths() {
    if (!widths) computeWidthsAndHeights();
    return *widths;
}

const std::vector<double>& GraphStats::layerHeights() {
    if (!heights) computeWidthsAndHeights();
    return *heights;
}

// Half-open range with both ends clamped: for widths 30, 40, 50 the range 1 to 9 gives 90. A range
// whose end does not lie past its start gives 0.
double GraphStats::widthOfLayers(std::int64_t from, std::int64_t to) {
    const auto& w = layerWidths();
    double total = 0;
    for (std::size_t i = clampIndex(from, w.size()); i < clampIndex(to, w.size()); ++i) total += w[i];
    return total;
}

double GraphStats::maxHeightOfLayers(std::int64_t from, std::int64_t to) {
    const auto& h = layerHeights();
    double tallest = 0;
    for (std::size_t i = clampIndex(from, h.size()); i < clampIndex(to, h.size()); ++i)
        tallest = std::max(tallest, h[i]);
    return tallest;
}

// Expects ascending cuts. With 5 layers and a cut at 2, the rows are layers 0 to 1 and 2 to 4;
// cuts 3, 1 would instead measure an empty row and count layers 1 and 2 twice.
double GraphStats::rowsWidth(const std::vector<std::int64_t>& cuts) {
    if (cuts.empty()) return totalLayerWidth();
    double widest = 0;
    std::int64_t start = 0;
    for (std::int64_t cut : cuts) {
        widest = std::max(widest, widthOfLayers(start, cut));
        start = cut;
    }
    // The last row has no cut to close it, so it is measured up to the layer count.
    return std::max(widest, widthOfLayers(start, longestPath_));
}

// Each row is as high as its tallest layer: heights 100, 40, 60 cut at 2 give 100 + 60 = 160.
double GraphStats::rowsHeight(const std::vector<std::int64_t>& cuts) {
    if (cuts.empty()) return 0;
    double total = 0;
    std::int64_t start = 0;
    for (std::int64_t cut : cuts) {
        total += maxHeightOfLayers(start, cut);
        start = cut;
    }
    return total + maxHeightOfLayers(start, longestPath_);
}

void GraphStats::computeCutsAllowed() {
    if (cutsAllowed) return;
    const auto& layers = graph_->layers();
    const std::size_t n = layers.size();
    // Entry i tells whether a row may start at layer i. Entry 0 stays false, since the first row
    // starts there without a cut.
    std::vector<bool> allowed(n, false);
    // When the option is present it replaces the edge test entirely: every layer but the first is
    // allowed unless listed. If no integer list can be read from it, all entries stay false.
    if (graph_->containsPropertyId(kForbiddenIndices)) {
        if (const auto forbidden = options::integerListValue(graph_->propertyValueById(kForbiddenIndices))) {
            for (std::size_t i = 1; i < n; ++i) allowed[i] = true;
            for (std::int64_t index : *forbidden) {
                // Indices outside the layers are skipped. The positive test comes first, so the
                // unsigned cast cannot turn a negative index into a large one.
                if (index > 0 && static_cast<std::uint64_t>(index) < n)
                    allowed[static_cast<std::size_t>(index)] = false;
            }
        }
    } else {
        for (std::size_t i = 1; i < n; ++i) allowed[i] = isCutAllowedBefore(*layers[i]);
    }
    cutsAllowed = std::move(allowed);
}

const std::vector<bool>& GraphStats::cutsAllowedList() {
    computeCutsAllowed();
    return *cutsAllowed;
}

bool GraphStats::isCutAllowedAt(std::size_t index) {
    const auto& allowed = cutsAllowedList();
    return index < allowed.size() && allowed[index];
}

// Stops at the second distinct receiver or source. Parallel edges from A to C pass, while A to C
// together with B to C fails. A layer that no edge enters passes as well.
bool GraphStats::isCutAllowedBefore(const Layer& layer) {
    const LNode* receiving = nullptr;
    const LNode* sending = nullptr;
    for (const LNode* node : layer.nodes()) {
        const std::vector<LEdge*> incoming = node->getIncomingEdges();
        if (incoming.empty()) continue;
        if (receiving && receiving != node) return false;
        for (const LEdge* edge : incoming) {
            const LNode* source = edge->sourceNode();
            // An edge without a source node is ignored here, but its target still counts as the
            // receiving node.
            if (!source) continue;
            if (sending && sending != source) return false;
            sending = source;
        }
        receiving = node;
    }
    return true;
}

}  // namespace kavel::layered::intermediate::wrapping
