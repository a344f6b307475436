// Random nodes whose size constraints let them adapt: none of a node's
// labels (node labels and the labels of its ports) overlap another. Outside
// port labels of the ports nearest a corner may overhang the node there (the
// outer port margins are left out for outside labels), so two of them from
// adjacent sides can only meet in a corner, beyond the node.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "layout/core/VazRectangle.h"
#include "layout/layered/driver/Random.h"
#include "tests/layout/layered/nodespacing/NodeSizingFixture.h"

namespace kavel {
namespace {

using namespace layered::nodespacing;

using O = CoreOptions;
using NLP = NodeLabelPlacement;
using P = PortLabelPlacement;

// Sizes 2000 pseudo-random nodes and fails where two of a node's labels overlap. A round draws
// node labels, ports and port labels, runs f.size(), and then gathers the label boxes as Placed
// entries in the node's coordinates to compare them pair by pair. inACorner decides which overlaps
// are excused, and it is asked only about outside port labels on different sides. One generator
// feeds the rounds in turn, so adding, removing or moving a draw changes the nodes of later rounds
// too.
struct Placed {
    VazRectangle box;
    std::string what;
    PortSide side;  // UNDEFINED for node labels
};

// Whether the common part of the two boxes lies beyond a corner of the node.
bool inACorner(const VazRectangle& a, const VazRectangle& b, const KVector& node) {
    // The caller passes boxes that intersect, so left to right and top to bottom span their common
    // part, in coordinates where the node runs from 0 to its size.
    double left = std::max(a.x, b.x), right = std::min(a.right(), b.right());
    double top = std::max(a.y, b.y), bottom = std::min(a.bottom(), b.bottom());
    bool beyondX = right <= 0 || left >= node.x;
    bool beyondY = bottom <= 0 || top >= node.y;
    // Both axes must lie outside. For a 50 by 40 node, a common part at x 52 to 60 and y -8 to -2
    // is in a corner, while x 30 to 40 at the same height is above the node and still counts as an
    // overlap.
    return beyondX && beyondY;
}

TEST(RandomNodes, LabelsNeverOverlap) {
    const PortLabelPlacementSet placements[] = {
        {P::inside}, {P::outside}, {P::inside, P::nextToPortIfPossible}, {P::outside, P::nextToPortIfPossible}};
    const NLP vertical[] = {NLP::vTop, NLP::vCenter, NLP::vBottom};
    const NLP horizontal[] = {NLP::hLeft, NLP::hCenter, NLP::hRight};
    const PortSide sides[] = {PortSide::NORTH, PortSide::EAST, PortSide::SOUTH, PortSide::WEST};
    // The fixed seed repeats the same draws on each run, so a round number in a failure message
    // can be found again.
    Random random(7);
    for (int round = 0; round < 2000; ++round) {
        testing::NodeSizingFixture f;
        LNode* n = f.node();
        n->setProperty(O::NODE_SIZE_CONSTRAINTS, SizeConstraints::free);
        n->setProperty(O::NODE_SIZE_MINIMUM, KVector(random.nextBelow(80), random.nextBelow(80)));
        PortLabelPlacementSet placement = placements[random.nextBelow(4)];
        n->setProperty(O::PORT_LABELS_PLACEMENT, placement);
        if (random.nextBelow(2)) f.g.graph->setProperty(O::SPACING_LABEL_LABEL, 1.0 + random.nextBelow(4));

        std::vector<LLabel*> nodeLabels;
        int labelCount = random.nextBelow(5);
        for (int i = 0; i < labelCount; ++i) {
            LLabel* label = f.nodeLabel(n, 5 + random.nextBelow(60), 5 + random.nextBelow(15));
            label->setProperty(
                O::NODE_LABELS_PLACEMENT,
                NodeLabelPlacementSet{NLP::inside, vertical[random.nextBelow(3)], horizontal[random.nextBelow(3)]});
            nodeLabels.push_back(label);
        }
        std::vector<LPort*> ports;
        for (PortSide side : sides) {
            // Zero to three ports a side, each with zero to two labels; a side or a whole node may
            // therefore have no labels to compare.
            int count = random.nextBelow(4);
            for (int i = 0; i < count; ++i) {
                LPort* port = f.port(n, side, 2 + random.nextBelow(8), 2 + random.nextBelow(8));
                int portLabels = random.nextBelow(3);
                for (int l = 0; l < portLabels; ++l)
                    f.portLabel(port, 4 + random.nextBelow(40), 4 + random.nextBelow(12));
                ports.push_back(port);
            }
        }
        f.size();

        std::vector<Placed> placed;
        for (std::size_t i = 0; i < nodeLabels.size(); ++i) {
            placed.push_back({VazRectangle(nodeLabels[i]->position().x, nodeLabels[i]->position().y,
                                           nodeLabels[i]->size().x, nodeLabels[i]->size().y),
                              "node label " + std::to_string(i), PortSide::UNDEFINED});
        }
        for (std::size_t p = 0; p < ports.size(); ++p) {
            // A port label's position is relative to its port, so the port's own position is
            // added; node labels above are used as they stand.
            const KVector& at = ports[p]->position();
            for (const LLabel* label : ports[p]->labels()) {
                placed.push_back(
                    {VazRectangle(at.x + label->position().x, at.y + label->position().y, label->size().x,
                                  label->size().y),
                     "label of port " + std::to_string(p) + " on " + std::string(enumName(ports[p]->getSide())),
                     ports[p]->getSide()});
            }
        }
        bool outside = placement.contains(P::outside);
        for (std::size_t a = 0; a < placed.size(); ++a) {
            for (std::size_t b = a + 1; b < placed.size(); ++b) {
                if (!placed[a].box.intersects(placed[b].box)) continue;
                // Despite its name this only tests that the sides differ, so opposite sides pass
                // too and inACorner settles the matter. Node labels carry UNDEFINED, so an overlap
                // with one is never excused.
                bool adjacentSides = outside && placed[a].side != PortSide::UNDEFINED &&
                                     placed[b].side != PortSide::UNDEFINED && placed[a].side != placed[b].side;
                if (adjacentSides && inACorner(placed[a].box, placed[b].box, n->size())) continue;
                ADD_FAILURE() << "round " << round << " " << placement.toString() << ": " << placed[a].what << " "
                              << placed[a].box.toString() << " overlaps " << placed[b].what << " "
                              << placed[b].box.toString();
            }
        }
        // The failures above are not fatal, so the overlaps of the failing round are reported
        // together before the loop ends.
        if (HasFailure()) break;
    }
}

}  // namespace
}  // namespace kavel
