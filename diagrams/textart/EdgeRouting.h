// Routing of one edge over the layout grid: the sides where it leaves its
// source and enters its target, the cells in between, and the segment that
// carries its label. The grid layout routes the layout graph with the same
// rules (Grid.h); the functions here work on the drawing graph.
#pragma once

#include "diagrams/textart/Pathfinder.h"
#include "diagrams/textart/Types.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dravix::ascii {

// The direction from one cell to another: Down/Up in one column (equal cells
// give Up), Right/Left in one row, else the corner towards the second.
Direction determineDirection(GridCoord from, GridCoord to);
Direction determineDirection(DrawingCoord from, DrawingCoord to);
GridCoord gridCoordDirection(GridCoord cell, Direction direction);

// Preferred start, preferred end, alternative start, alternative end.
std::array<Direction, 4> startAndEndDirections(Direction between, bool selfLoop, std::string_view direction);

// The innermost subgraph holding the node (matched by name and index), or
// null.
const AsciiSubgraph* getNodeSubgraph(const AsciiGraph& graph, const AsciiNode& node);
std::array<Direction, 4> determineStartAndEndDir(const AsciiEdge& edge, std::string_view direction);
// Sets the edge's path, startDir and endDir.
void determinePath(AsciiGraph& graph, AsciiEdge& edge);
// Sets the edge's labelLine and widens the column under the label.
void determineLabelLine(AsciiGraph& graph, AsciiEdge& edge);

// The drawing graph's path finder: the same search with priority ties broken
// by insertion order.
std::optional<std::vector<GridCoord>> getPath(const std::map<std::string, AsciiNode>& grid, GridCoord from,
                                              GridCoord to);
std::vector<GridCoord> mergePath(const std::vector<GridCoord>& path);

namespace routing {

struct Route {
    std::vector<GridCoord> path;
    Direction startDir;
    Direction endDir;
};

// Both attempts' outcome: the alternative wins only with strictly fewer
// cells; with neither, the straight two-cell path.
Route chooseRoute(const std::optional<std::vector<GridCoord>>& preferred,
                  const std::optional<std::vector<GridCoord>>& alternative, const std::array<Direction, 4>& dirs,
                  GridCoord fromCell, GridCoord toCell);

// The label segment of a path: the pair of cells and the column to widen to
// at least length + 2; absent for an empty label or a path of one cell.
// With `own`, the choice is made among the segments it accepts (segments no
// other edge shares) when there are any.
struct LabelLine {
    std::vector<GridCoord> line;
    std::int64_t middleColumn = 0;
};
std::optional<LabelLine> chooseLabelLine(const std::vector<GridCoord>& path,
                                         const std::map<std::int64_t, std::int64_t>& columnWidth, std::string_view text,
                                         const std::function<bool(GridCoord, GridCoord)>& own = {});

}  // namespace routing

}  // namespace dravix::ascii
