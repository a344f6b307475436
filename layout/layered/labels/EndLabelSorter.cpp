// End labels of several edges at one port are put in the order of the
// edges' ends, so they read in the order the edges leave the port.
#include "layout/layered/labels/EndLabelSorter.h"

#include <algorithm>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LLabel.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/labels/EndLabelCells.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel::layered::intermediate {

using options::GraphProperties;
using options::InternalProperties;
using options::LayeredOptions;

namespace {

// Reorders the labels in end-label cells at ports where more than one edge has an end label.
// process goes through the normal nodes, needsSorting picks the ports, and sort splits a cell's
// labels into one group per edge, orders the groups with LABEL_GROUP_COMPARATOR and writes the
// labels back. The comparator works on node and port ids, so initialize first numbers the whole
// graph, at most once per run.
bool hasLabelPlaced(const LEdge& edge, EdgeLabelPlacement placement) {
    return std::any_of(edge.labels().begin(), edge.labels().end(), [placement](const LLabel* label) {
        return label->storedValue<EdgeLabelPlacement>(LayeredOptions::EDGE_LABELS_PLACEMENT) == placement;
    });
}

// A missing element counts as 0, so the comparator can also rank groups without an edge or with a
// loose end.
std::int64_t idOf(const LGraphElement* element) {
    return element ? element->id : 0;
}

}  // namespace

void EndLabelSorter::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("Sort end labels", 1);
    // Only the end-label preprocessor gives nodes their cells, and it is
    // configured only for a graph noted to have end labels (the note is only
    // ever added to): without it there is nothing to sort.
    const auto properties = graph.typedValue(InternalProperties::GRAPH_PROPERTIES);
    if (!properties || !properties->contains(GraphProperties::END_LABELS)) {
        monitor.finishTask();
        return;
    }
    bool numbered = false;
    for (Layer* layer : graph.layers()) {
        for (LNode* node : layer->nodes()) {
            if (node->getType() == NodeType::normal) processNode(*node, numbered);
        }
    }
    monitor.finishTask();
}

void EndLabelSorter::processNode(LNode& node, bool& numbered) {
    const EndLabelCells* cells = EndLabelCells::of(node);
    if (!cells) return;
    for (LPort* port : node.ports()) {
        if (!needsSorting(*port)) continue;
        // Numbering waits until a port needs sorting, so a graph without such ports keeps its ids.
        // The flag belongs to process and is passed by reference, which carries it from node to
        // node.
        if (!numbered) {
            if (LGraph* graph = node.getGraph()) {
                initialize(*graph);
                numbered = true;
            }
        }
        if (nodespacing::LabelCell* cell = cells->cellOf(port)) sort(*cell);
    }
}

bool EndLabelSorter::needsSorting(const LPort& port) {
    int count = 0;
    for (const LEdge* edge : port.incomingEdges()) count += hasLabelPlaced(*edge, EdgeLabelPlacement::head) ? 1 : 0;
    for (const LEdge* edge : port.outgoingEdges()) count += hasLabelPlaced(*edge, EdgeLabelPlacement::tail) ? 1 : 0;
    // The labels of a single edge form a single group, which leaves nothing to reorder.
    return count > 1;
}

void EndLabelSorter::initialize(LGraph& graph) {
    std::int64_t n = 0;
    for (Layer* layer : graph.layers()) {
        for (LNode* node : layer->nodes()) {
            // Nodes and ports share one counter: a node with two ports takes 0, 1 and 2, and the
            // next node takes 3. Ids therefore rise by layer, then by node, then by port.
            node->id = n++;
            for (LPort* port : node->ports()) port->id = n++;
        }
    }
}

void EndLabelSorter::sort(nodespacing::LabelCell& cell) {
    std::vector<LabelGroup> groups = createLabelGroups(cell);
    // The sort is stable, so groups that the comparator finds equal keep the order in which the
    // cell held them.
    std::stable_sort(groups.begin(), groups.end(), LABEL_GROUP_COMPARATOR);
    std::vector<std::shared_ptr<LabelAdapter>> labels;
    labels.reserve(cell.getLabels().size());
    // Whole groups are appended, so the labels of one edge stay together and in their former
    // order.
    for (auto& group : groups) labels.insert(labels.end(), group.labels.begin(), group.labels.end());
    cell.setLabels(std::move(labels));
}

std::vector<EndLabelSorter::LabelGroup> EndLabelSorter::createLabelGroups(const nodespacing::LabelCell& cell) {
    std::vector<LabelGroup> groups;
    ElementMap<LEdge, std::size_t> groupOfEdge;
    for (const auto& label : cell.getLabels()) {
        LEdge* edge = label->propertyOf<LEdge*>(InternalProperties::END_LABEL_EDGE).value_or(nullptr);
        // groups.size() is the index a new group is about to take. For an edge seen before,
        // try_emplace changes nothing and found leads to its existing group. Labels without an
        // edge share the group of the null key.
        auto [found, added] = groupOfEdge.try_emplace(edge, groups.size());
        if (added) groups.push_back(LabelGroup{edge, {}});
        groups[found->second].labels.push_back(label);
    }
    return groups;
}

bool EndLabelSorter::LABEL_GROUP_COMPARATOR(const LabelGroup& a, const LabelGroup& b) {
    const LPort* sourceA = a.edge ? a.edge->getSource() : nullptr;
    const LPort* sourceB = b.edge ? b.edge->getSource() : nullptr;
    // Edges arriving from different ports are told apart here. Edges leaving the same port have
    // equal sources and are ordered by where they end.
    if (idOf(sourceA) != idOf(sourceB)) return idOf(sourceA) < idOf(sourceB);
    const LPort* targetA = a.edge ? a.edge->getTarget() : nullptr;
    const LPort* targetB = b.edge ? b.edge->getTarget() : nullptr;
    const LNode* nodeA = targetA ? targetA->getNode() : nullptr;
    const LNode* nodeB = targetB ? targetB->getNode() : nullptr;
    if (idOf(nodeA) != idOf(nodeB)) return idOf(nodeA) < idOf(nodeB);
    // Target ports on the same node are taken in falling order: with ids 7 and 9, the edge to 9
    // comes first. Equal ids give false both ways, as a strict ordering requires.
    return idOf(targetA) > idOf(targetB);
}

}  // namespace kavel::layered::intermediate
