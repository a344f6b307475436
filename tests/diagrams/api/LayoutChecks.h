// What a reader of a laid-out diagram must be able to trust, checked on any
// flowchart, state, class or ER layout: no line through a box it does not
// join, no boxes on top of each other, every line starting and ending at its
// boxes, every edge label off the boxes and beside its own line, frames that
// hold their titles, and state machines that start where the author starts.
// Each check returns one readable line per fault found.
#pragma once

#include "diagrams/model/PositionedGraph.h"
#include "diagrams/model/Types.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dravix::testing {

struct CheckPoint {
    double x = 0;
    double y = 0;
};

struct CheckRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double right() const { return x + width; }
    double bottom() const { return y + height; }
};

// A node, class or entity box, or a subgraph frame.
struct CheckBox {
    std::string id;
    CheckRect rect;
    std::string shape;  // a flowchart shape name; "rectangle" for class and ER boxes
    bool frame = false;
    // Frames only: the title band's height, the title text's box, and every
    // node and frame id drawn inside (at any depth).
    double headerHeight = 0;
    std::optional<CheckRect> title;
    std::vector<std::string> inside;
    // The innermost frame holding the box, empty at the top level.
    std::string parent;
};

struct CheckLine {
    std::string name;  // "A -> B" with the edge's position
    std::string source;
    std::string target;
    std::vector<CheckPoint> points;
    std::optional<CheckRect> label;
};

struct CheckScene {
    std::vector<CheckBox> boxes;
    std::vector<CheckLine> lines;
    double width = 0;
    double height = 0;
    types::Direction direction = types::Direction::TD;
    // Frames whose content runs in a direction of its own.
    std::map<std::string, types::Direction> frameDirections;
    bool stateDiagram = false;
};

// The scene a user sees in a laid-out diagram of any graph kind; an empty
// scene for sequence diagrams and XY charts.
CheckScene sceneOf(const PositionedGraph& graph);

// Lines that cross the inside of a box other than their ends (a frame counts
// unless it holds one of the ends), or run through a frame's title text.
std::vector<std::string> linesThroughBoxes(const CheckScene& scene);
// Lines that run along a frame's side, where they cannot be told from it.
std::vector<std::string> linesAlongFrames(const CheckScene& scene);
// Two lines sharing no end that run on top of each other, and a loop that
// runs on any other line.
std::vector<std::string> linesAlongOtherLines(const CheckScene& scene);
// Lines that go round a frame to enter it through the side turned away from
// their source, or leave their source's frame through the side turned away
// from their target: the reader follows them round the whole group.
std::vector<std::string> linesRoundTheBack(const CheckScene& scene);
// Boxes on top of each other, nodes outside their frame's body or nearer
// its sides or title band than the frame's padding, frames too small for
// their title.
std::vector<std::string> overlappingBoxes(const CheckScene& scene);
// Lines that do not start on their source's outline, leave it outwards, end
// on their target's outline and reach it from outside.
std::vector<std::string> looseLineEnds(const CheckScene& scene);
// Line ends on one side of a box closer together than minGap, where the
// marks drawn at them run into each other.
std::vector<std::string> crowdedLineEnds(const CheckScene& scene, double minGap);
// Lines that start or end at a frame's corner, where no side can be seen
// to take them.
std::vector<std::string> linesAtFrameCorners(const CheckScene& scene);
// Labels on a box, on another label, over any stretch of another edge's
// line (within the line's half width: the pill hides it there; only its own
// line may pass under it), or with their box further than maxDistance from
// their own line.
std::vector<std::string> misplacedLabels(const CheckScene& scene, double maxDistance = 20);
// Labels whose pill comes nearer than gap to another edge's start, end or
// turn, where that head or corner reads as the line the label names, and
// labels under or beside which their own line turns.
std::vector<std::string> labelsAtLineMarks(const CheckScene& scene, double gap = 6);
// Self-loops too small to read beside an arrow head (reaching less than 16
// out from their box, or less than 10 long), and loop labels more than 12
// from their own loop or with another loop of their box in between.
std::vector<std::string> crampedLoops(const CheckScene& scene);
// Boxes, titles and labels outside the drawing.
std::vector<std::string> outsideTheDrawing(const CheckScene& scene);
// State diagrams: a start state that is not before every other state of its
// level along the flow.
std::vector<std::string> startStatesNotFirst(const CheckScene& scene);

// Every check above, in that order.
std::vector<std::string> everyFault(const CheckScene& scene);

}  // namespace dravix::testing
