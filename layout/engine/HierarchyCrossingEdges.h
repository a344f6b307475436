// Edges that cross hierarchy levels when the levels are laid out one by one.
// An edge belongs to the level of the lowest node that holds both its ends
// (or of its end node, when the other end lies inside that node); a level
// whose own edge list does not carry it as a plain edge between its children
// gets it in a list of its own, so that the level's layout can route it
// between the children that hold its ends. The route is written in that
// level's frame and moved into the frame of the node that lists the edge
// once every level is placed.
#pragma once

#include <cstddef>
#include <vector>

#include "layout/core/Object.h"
#include "layout/core/Property.h"
#include "layout/core/Value.h"

namespace kavel {

class VazNode;
class VazEdge;

class HierarchyCrossingEdges {
public:
    HierarchyCrossingEdges() = delete;

    // On a node: the crossing edges of its level (an object of this file).
    static const Property<Value> LEVEL_EDGES;
    // On an edge: the node in whose frame its section was written, when that
    // is not the node that lists it.
    static const Property<Object*> SECTION_FRAME;

    // The node whose level lays the edge out; null for an edge without two
    // distinct end nodes in one tree.
    static VazNode* levelOf(const VazEdge& edge);
    // Hands every crossing edge below the node to its level.
    static void assignLevels(VazNode& graph);
    // The crossing edges of the node's level, in the order of the walk.
    static const std::vector<VazEdge*>& levelEdges(const VazNode& node);
    // Moves every section written in another frame into its container's
    // frame and drops the lists and marks.
    static void moveSectionsToContainers(VazNode& graph);

    // Self-loops that a node other than their node's parent lists (an
    // ancestor further up, the node itself, a node elsewhere): a loop is
    // drawn around its node, at the level of the node's parent, so for the
    // layout each joins that parent's list. When the relocation ends each
    // goes back to its place in the list of the node that listed it;
    // moveIntoListingFrames() first moves its route and labels into that
    // node's frame. Loops drawn inside their node, and loops on the laid-out
    // graph itself, stay where they are.
    class LoopRelocation {
    public:
        explicit LoopRelocation(VazNode& graph);
        ~LoopRelocation();
        LoopRelocation(const LoopRelocation&) = delete;
        LoopRelocation& operator=(const LoopRelocation&) = delete;

        void moveIntoListingFrames();

    private:
        struct Moved {
            Ref<VazEdge> edge;
            VazNode* listedBy;
            std::size_t index;
            VazNode* laidOutBy;
        };
        std::vector<Moved> moved_;
    };
};

}  // namespace kavel
