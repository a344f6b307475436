/*
 * Turns the routing slots of a node's self hyper-loops into right-angled bend points and places
 * their label blocks, in coordinates measured from the node's top-left corner. routeSelfLoops
 * drives it: label blocks first get a lane, then lane coordinates are computed with room for those
 * blocks, and only then are edges and labels placed from these coordinates. The slots, the
 * occupied sides and each block's side, size and coordinate along that side must be set
 * beforehand, since they are only read here. Routes and labels widen a copy of the node's margin,
 * which is stored back at the end.
 */
#include "layout/layered/selfloops/routing/OrthogonalSelfLoopRouter.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <map>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraphUtil.h"
#include "layout/layered/graph/LLabel.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/selfloops/SelfHyperLoop.h"
#include "layout/layered/selfloops/SelfHyperLoopLabels.h"
#include "layout/layered/selfloops/SelfLoopEdge.h"
#include "layout/layered/selfloops/SelfLoopHolder.h"
#include "layout/layered/selfloops/SelfLoopPort.h"

namespace kavel::layered::intermediate::loops::routing {

using options::LayeredOptions;
using Direction_ = OrthogonalSelfLoopRouter::EdgeRoutingDirection;

namespace {

constexpr PortSide kSides[] = {PortSide::NORTH, PortSide::EAST, PortSide::SOUTH, PortSide::WEST};
constexpr double kInfinity = std::numeric_limits<double>::infinity();

std::size_t sideIndex(PortSide side) {
    return static_cast<std::size_t>(side);
}
bool isNorthOrSouth(PortSide side) {
    return side == PortSide::NORTH || side == PortSide::SOUTH;
}

PortSide nextSide(PortSide side, Direction_ direction) {
    return direction == Direction_::CLOCKWISE ? right(side) : left(side);
}

bool anyInlineLabel(const SelfHyperLoopLabels& labels) {
    return std::any_of(labels.lLabels.begin(), labels.lLabels.end(), [](const LLabel* label) {
        return label->storedValue<bool>(LayeredOptions::EDGE_LABELS_INLINE).value_or(false);
    });
}

// How far an inline label block moves the lane of its side: to the block's
// middle, outwards.
double inlineShift(PortSide side, const KVector& size) {
    // Y grows downwards, so outwards is negative on NORTH and WEST and positive on SOUTH and EAST.
    // A block 40 wide and 20 high moves a NORTH lane by -10 and an EAST lane by 20.
    switch (side) {
        case PortSide::NORTH:
            return -size.y / 2;
        case PortSide::EAST:
            return size.x / 2;
        case PortSide::SOUTH:
            return size.y / 2;
        case PortSide::WEST:
            return -size.x / 2;
        default:
            return 0;
    }
}

// The label block whose inline shift applies to the edge's lanes, or null.
const SelfHyperLoopLabels* inlineBlock(const SelfLoopEdge& edge) {
    if (!edge.slHyperLoop || !edge.slHyperLoop->slLabels || !edge.hasInlineLabels()) return nullptr;
    return edge.slHyperLoop->slLabels.get();
}

// The lane line of the loop on the side, moved by an inline block there.
double laneLine(const SelfLoopEdge& edge, PortSide side, const OrthogonalSelfLoopRouter::SlotPositions& positions) {
    // Callers check slHyperLoop first, as it is read here without a test. The loop's lanes on
    // sides other than the block's stay where computeLanePositions put them.
    double line = OrthogonalSelfLoopRouter::lanePosition(positions, side, edge.slHyperLoop->routingSlotOnSide(side));
    if (const SelfHyperLoopLabels* block = inlineBlock(edge); block && block->side == side) {
        line += inlineShift(side, block->size);
    }
    return line;
}

// What crosses the band of one side between the node and the outside: the
// stub of a port up to its loop's lane, or a lane of a neighbouring side
// (somewhere beyond that side's first lane). Along the side, it covers
// [from, to]; it reaches out to the lane `slot` of this side.
struct Crosser {
    double from;
    double to;
    int slot;
};

struct Extent {
    double from;
    double to;
    // Both ends count, so extents that only touch also meet: [0, 10] meets [10, 20]. A port stub
    // is passed as a single point, with both ends equal.
    bool meets(double a, double b) const { return from <= b && a <= to; }
};

// Needs the coordinate along the side, so LabelPlacer::placeAlongSide has to run before lanes are
// assigned; the coordinate across the side is still open at that time.
Extent alongExtent(const SelfHyperLoopLabels& labels) {
    if (isNorthOrSouth(labels.side)) return {labels.position.x, labels.position.x + labels.size.x};
    return {labels.position.y, labels.position.y + labels.size.y};
}

}  // namespace

double OrthogonalSelfLoopRouter::lanePosition(const SlotPositions& positions, PortSide side, int slot) {
    const std::vector<double>& lanes = positions[sideIndex(side)];
    if (slot < 0 || static_cast<std::size_t>(slot) >= lanes.size()) return 0;
    return lanes[static_cast<std::size_t>(slot)];
}

void OrthogonalSelfLoopRouter::routeSelfLoops(SelfLoopHolder& holder) {
    LNode& node = *holder.lNode;
    double edgeSpacing = LGraphUtil::getIndividualOrInherited(node, LayeredOptions::SPACING_EDGE_EDGE);
    double labelSpacing = LGraphUtil::getIndividualOrInherited(node, LayeredOptions::SPACING_EDGE_LABEL);
    double nodeSpacing = LGraphUtil::getIndividualOrInherited(node, LayeredOptions::SPACING_NODE_SELF_LOOP);

    Spacing margin;
    margin.setSides(node.margin());
    // The order is fixed: a label block may be pushed to a lane beyond the last routing slot, and
    // computeLanePositions needs that lane to size its arrays and to leave room. Both read the
    // node's margin as it was before this run, so the lanes start outside whatever it already
    // holds.
    LabelLanes labelLanes = assignLabelLanes(holder, nodeSpacing);
    SlotPositions positions = computeLanePositions(holder, labelLanes, edgeSpacing, labelSpacing, nodeSpacing);

    for (std::size_t i = 0; i < holder.slHyperLoops.size(); ++i) {
        SelfHyperLoop& loop = *holder.slHyperLoops[i];
        // A loop whose ports give it no kind has no lanes: its edges run
        // straight from port to port.
        if (!loop.selfLoopType) {
            for (SelfLoopEdge* edge : loop.slEdges) edge->lEdge->bendPoints().elements().clear();
            continue;
        }
        for (SelfLoopEdge* edge : loop.slEdges) {
            EdgeRoutingDirection direction = routingDirectionOf(*edge);
            KVectorChain chain;
            // The route holds the point where the source stub meets the lane, one point per
            // corner, and the point where the target stub meets the lane. With both ports on one
            // side there are no corners and two points remain.
            chain.add(projectOntoLane(*edge, *edge->slSource->lPort, positions));
            addCornerBendPoints(*edge, direction, positions, chain);
            chain.add(projectOntoLane(*edge, *edge->slTarget->lPort, positions));
            KVectorChain route = finishBendPoints(*edge, direction, std::move(chain));
            KVectorChain& bendPoints = edge->lEdge->bendPoints();
            bendPoints.elements().clear();
            for (const KVector& point : route) {
                bendPoints.add(point);
                updateMargin(node.size(), margin, point);
            }
        }
        if (loop.slLabels && labelLanes[i] >= 0) {
            placeLabelsAcrossSide(loop, *loop.slLabels, labelLanes[i], positions, labelSpacing);
            updateMarginForLabels(node.size(), margin, *loop.slLabels);
        }
    }
    node.margin().setSides(margin);
}

KVectorChain OrthogonalSelfLoopRouter::finishBendPoints(const SelfLoopEdge&, EdgeRoutingDirection,
                                                        KVectorChain chain) const {
    return chain;
}

OrthogonalSelfLoopRouter::LabelLanes OrthogonalSelfLoopRouter::assignLabelLanes(const SelfLoopHolder& holder,
                                                                                double nodeSpacing) {
    const LNode& node = *holder.lNode;
    const auto& loops = holder.slHyperLoops;
    LabelLanes lanes(loops.size(), -1);

    // Where the first lane of each side lies: a neighbouring side's lanes
    // cross this side's band no closer to the node than that.
    double northFirst = -node.margin().top - nodeSpacing;
    double southFirst = node.size().y + node.margin().bottom + nodeSpacing;
    double westFirst = -node.margin().left - nodeSpacing;
    double eastFirst = node.size().x + node.margin().right + nodeSpacing;

    for (PortSide side : kSides) {
        std::vector<Crosser> crossers;
        for (const SelfHyperLoop* loop : loops) {
            if (!loop->selfLoopType || !loop->occupiedPortSides.contains(side)) continue;
            int slot = loop->routingSlotOnSide(side);
            for (const SelfLoopPort* port : loop->slPorts) {
                const LPort& lPort = *port->lPort;
                if (lPort.getSide() != side) continue;
                double along = isNorthOrSouth(side) ? lPort.position().x + lPort.anchor().x
                                                    : lPort.position().y + lPort.anchor().y;
                crossers.push_back({along, along, slot});
            }
            // A loop that also occupies a neighbouring side turns the corner, and its lane there
            // crosses this side's band up to the loop's slot. The range runs from the first lane
            // to infinity, so it covers whichever lane the loop uses there.
            for (PortSide neighbour : {right(side), left(side)}) {
                if (!loop->occupiedPortSides.contains(neighbour)) continue;
                switch (neighbour) {
                    case PortSide::NORTH:
                        crossers.push_back({-kInfinity, northFirst, slot});
                        break;
                    case PortSide::SOUTH:
                        crossers.push_back({southFirst, kInfinity, slot});
                        break;
                    case PortSide::WEST:
                        crossers.push_back({-kInfinity, westFirst, slot});
                        break;
                    case PortSide::EAST:
                        crossers.push_back({eastFirst, kInfinity, slot});
                        break;
                    default:
                        break;
                }
            }
        }

        std::vector<std::size_t> blocks;
        for (std::size_t i = 0; i < loops.size(); ++i) {
            const SelfHyperLoop& loop = *loops[i];
            if (loop.selfLoopType && loop.slLabels && !loop.slLabels->lLabels.empty() && loop.slLabels->side == side) {
                blocks.push_back(i);
            }
        }
        // Blocks of inner loops choose first, so they get the places nearest the node and those of
        // outer loops give way. Blocks with equal slots keep the holder's order.
        std::stable_sort(blocks.begin(), blocks.end(), [&](std::size_t a, std::size_t b) {
            return loops[a]->routingSlotOnSide(side) < loops[b]->routingSlotOnSide(side);
        });

        // Per lane, the blocks already sitting just outside it.
        std::map<int, std::vector<Extent>> placed;
        for (std::size_t i : blocks) {
            const SelfHyperLoop& loop = *loops[i];
            int lane = loop.routingSlotOnSide(side);
            Extent extent = alongExtent(*loop.slLabels);
            // An inline block straddles its own lane by design.
            if (!anyInlineLabel(*loop.slLabels)) {
                // Outside the lane of every loop that would cross the block.
                for (const Crosser& crosser : crossers) {
                    // A block at [20, 60] in lane 0 moves to lane 2 if a loop in slot 2 has a stub
                    // at 40, as that stub would run through it. A stub at 80 leaves it alone.
                    // Slots at or below the current lane change nothing, so the stubs of the
                    // block's own loop have no effect.
                    if (extent.meets(crosser.from, crosser.to)) lane = std::max(lane, crosser.slot);
                }
                // Then past the blocks it would overlap; each holds one lane.
                auto overlapsPlaced = [&](int k) {
                    // With [0, 50] placed in lane 1, a block at [40, 90] that also starts in lane
                    // 1 goes on to lane 2, while one at [60, 90] may share lane 1. The search ends
                    // because a lane without blocks never overlaps, and it may go past the last
                    // routing slot.
                    auto it = placed.find(k);
                    if (it == placed.end()) return false;
                    return std::any_of(it->second.begin(), it->second.end(),
                                       [&](const Extent& other) { return extent.meets(other.from, other.to); });
                };
                while (overlapsPlaced(lane)) ++lane;
            }
            lanes[i] = lane;
            // Inline blocks are recorded as well, so later blocks that are not inline keep clear
            // of them.
            placed[lane].push_back(extent);
        }
    }
    return lanes;
}

OrthogonalSelfLoopRouter::SlotPositions OrthogonalSelfLoopRouter::computeLanePositions(const SelfLoopHolder& holder,
                                                                                       const LabelLanes& labelLanes,
                                                                                       double edgeSpacing,
                                                                                       double labelSpacing,
                                                                                       double nodeSpacing) {
    const LNode& node = *holder.lNode;
    const auto& loops = holder.slHyperLoops;
    SlotPositions positions;
    // Per side and lane, the extent across the side of the tallest (north,
    // south) or widest (east, west) label block sitting just outside it.
    std::array<std::vector<double>, 5> room;
    for (PortSide side : kSides) {
        // A side needs lanes for the slot count, for the slots in use and for label lanes beyond
        // either, or the lookups by label lane below would leave the array. A negative count is
        // raised to 0 before the cast.
        std::size_t count = static_cast<std::size_t>(std::max(0, holder.routingSlotCountArray[side]));
        for (std::size_t i = 0; i < loops.size(); ++i) {
            if (loops[i]->occupiedPortSides.contains(side)) {
                count = std::max(count, static_cast<std::size_t>(loops[i]->routingSlotOnSide(side)) + 1);
            }
            const SelfHyperLoopLabels* labels = loops[i]->slLabels.get();
            if (labels && labelLanes[i] >= 0 && labels->side == side) {
                count = std::max(count, static_cast<std::size_t>(labelLanes[i]) + 1);
            }
        }
        positions[sideIndex(side)].assign(count, 0.0);
        room[sideIndex(side)].assign(count, 0.0);
    }
    for (std::size_t i = 0; i < loops.size(); ++i) {
        const SelfHyperLoopLabels* labels = loops[i]->slLabels.get();
        if (!labels || labelLanes[i] < 0 || labels->side == PortSide::UNDEFINED) continue;
        double extent = isNorthOrSouth(labels->side) ? labels->size.y : labels->size.x;
        double& entry = room[sideIndex(labels->side)][static_cast<std::size_t>(labelLanes[i])];
        entry = std::max(entry, extent);
    }

    for (PortSide side : kSides) {
        std::vector<double>& lanes = positions[sideIndex(side)];
        const std::vector<double>& heights = room[sideIndex(side)];
        double start;
        double sign;
        switch (side) {
            case PortSide::NORTH:
                start = -node.margin().top - nodeSpacing;
                sign = -1;
                break;
            case PortSide::EAST:
                start = node.size().x + node.margin().right + nodeSpacing;
                sign = 1;
                break;
            case PortSide::SOUTH:
                start = node.size().y + node.margin().bottom + nodeSpacing;
                sign = 1;
                break;
            default:
                start = -node.margin().left - nodeSpacing;
                sign = -1;
                break;
        }
        double c = start;
        for (std::size_t t = 0; t < lanes.size(); ++t) {
            // Lane t is stored before its room is added, so a block widens the gap to the next
            // lane outwards. On NORTH with start -15, edge spacing 10, label spacing 2 and a block
            // 20 high in lane 0, lane 0 is -15 and lane 1 is -15 - (22 + 10) = -47. The block then
            // spans -37 to -17, which is 2 from its own lane and 10 from the next.
            double labelRoom = heights[t] > 0 ? heights[t] + labelSpacing : 0;
            lanes[t] = c;
            c += sign * (labelRoom + edgeSpacing);
        }
    }
    return positions;
}

Direction_ OrthogonalSelfLoopRouter::routingDirectionOf(const SelfLoopEdge& edge) {
    const LPort& source = *edge.slSource->lPort;
    const LPort& target = *edge.slTarget->lPort;
    PortSide s = source.getSide();
    PortSide t = target.getSide();
    // With both ports on one side the ids decide, and lower to higher counts as clockwise; equal
    // ids, as for an edge that returns to its own port, give counter-clockwise.
    if (s == t) return source.id >= target.id ? Direction_::COUNTER_CLOCKWISE : Direction_::CLOCKWISE;
    if (t == right(s)) return Direction_::CLOCKWISE;
    if (t == left(s)) return Direction_::COUNTER_CLOCKWISE;
    if (!edge.slHyperLoop) return Direction_::CLOCKWISE;
    // For opposite sides both ways round are possible, so the loop's occupied sides decide. From
    // NORTH to SOUTH, a loop that occupies EAST goes clockwise; otherwise the edge goes round by
    // WEST.
    return edge.slHyperLoop->occupiedPortSides.contains(right(s)) ? Direction_::CLOCKWISE
                                                                  : Direction_::COUNTER_CLOCKWISE;
}

KVector OrthogonalSelfLoopRouter::projectOntoLane(const SelfLoopEdge& edge, const LPort& port,
                                                  const SlotPositions& positions) {
    PortSide side = port.getSide();
    if (!edge.slHyperLoop || side == PortSide::UNDEFINED) return {};
    // The stub meets the lane where the corners put it, also when an
    // inline block moved the lane of this side.
    double line = laneLine(edge, side, positions);
    if (isNorthOrSouth(side)) return {port.position().x + port.anchor().x, line};
    return {line, port.position().y + port.anchor().y};
}

void OrthogonalSelfLoopRouter::addCornerBendPoints(const SelfLoopEdge& edge, EdgeRoutingDirection direction,
                                                   const SlotPositions& positions, KVectorChain& chain) {
    PortSide current = edge.slSource->lPort->getSide();
    PortSide targetSide = edge.slTarget->lPort->getSide();
    if (current == targetSide || !edge.slHyperLoop) return;
    // Four steps reach every side from any other; an end without a real
    // side is never reached.
    for (int step = 0; step < 4; ++step) {
        PortSide next = nextSide(current, direction);
        if (next == PortSide::UNDEFINED) return;
        double currentLine = laneLine(edge, current, positions);
        double nextLine = laneLine(edge, next, positions);
        // A NORTH or SOUTH line is a y and an EAST or WEST line is an x, and a turn joins one of
        // each, so the current side decides the argument order. With a NORTH line of -15, an EAST
        // line of 115 and a SOUTH line of 75, the clockwise way from NORTH to SOUTH adds (115,
        // -15) and (115, 75).
        if (isNorthOrSouth(current)) {
            chain.add(nextLine, currentLine);
        } else {
            chain.add(currentLine, nextLine);
        }
        if (next == targetSide) return;
        current = next;
    }
}

void OrthogonalSelfLoopRouter::placeLabelsAcrossSide(const SelfHyperLoop&, SelfHyperLoopLabels& labels, int lane,
                                                     const SlotPositions& positions, double labelSpacing) {
    double p = lanePosition(positions, labels.side, lane);
    // An inline block starts right at the lane coordinate, without a gap, because laneLine moves
    // the edge by half the block's size and so runs it through the middle. For a block 20 high on
    // NORTH with p = -15, the block spans -35 to -15 and the edge lies at -25.
    double spacing = anyInlineLabel(labels) ? 0 : labelSpacing;
    switch (labels.side) {
        case PortSide::NORTH:
            labels.position.y = p - (spacing + labels.size.y);
            break;
        case PortSide::EAST:
            labels.position.x = p + spacing;
            break;
        case PortSide::SOUTH:
            labels.position.y = p + spacing;
            break;
        case PortSide::WEST:
            labels.position.x = p - (spacing + labels.size.x);
            break;
        case PortSide::UNDEFINED:
            break;
    }
}

void OrthogonalSelfLoopRouter::updateMargin(const KVector& nodeSize, Spacing& margin, const KVector& point) {
    // A margin only grows here. For a node of 100 by 60, the point (115, -15) asks for 15 on the
    // right and 15 at the top; its values for left and bottom are -115 and -75, which change
    // nothing when those margins are not negative.
    margin.left = std::max(margin.left, -point.x);
    margin.right = std::max(margin.right, point.x - nodeSize.x);
    margin.top = std::max(margin.top, -point.y);
    margin.bottom = std::max(margin.bottom, point.y - nodeSize.y);
}

void OrthogonalSelfLoopRouter::updateMarginForLabels(const KVector& nodeSize, Spacing& margin,
                                                     const SelfHyperLoopLabels& labels) {
    // Two opposite corners are enough, as the block's other two share their coordinates.
    updateMargin(nodeSize, margin, labels.position);
    updateMargin(nodeSize, margin, labels.position.plus(labels.size));
}

}  // namespace kavel::layered::intermediate::loops::routing
