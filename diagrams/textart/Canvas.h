// The character canvas of text art and its role canvas: creation, growth,
// text, box-drawing junction merging, flipping, and the final text, coloured
// by role when asked.
#pragma once

#include "diagrams/textart/Types.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dravix::ascii {

struct CanvasToStringOptions {
    std::optional<RoleCanvas> roleCanvas;
    std::optional<ColorMode> colorMode;
    std::optional<AsciiTheme> theme;
};

// Sizes are the largest column and row index; negative sizes count as 0.
Canvas mkCanvas(std::int64_t width, std::int64_t height);
RoleCanvas mkRoleCanvas(std::int64_t width, std::int64_t height);
// (largest column index, largest row index), 0 for an empty canvas.
std::pair<std::int64_t, std::int64_t> getCanvasSize(const Canvas& canvas);
std::pair<std::int64_t, std::int64_t> getRoleCanvasSize(const RoleCanvas& canvas);
// A blank canvas of the same size; the characters are not copied.
Canvas copyCanvas(const Canvas& canvas);
RoleCanvas copyRoleCanvas(const RoleCanvas& canvas);
const std::vector<std::string>* firstColumn(const Canvas& canvas);

// Grow to cover column x and row y; canvases never shrink.
void increaseSize(Canvas& canvas, std::int64_t x, std::int64_t y);
void increaseRoleCanvasSize(RoleCanvas& canvas, std::int64_t x, std::int64_t y);
void setRole(RoleCanvas& canvas, std::int64_t x, std::int64_t y, CharRole role);
// Writes one character and its role, growing both canvases; negative cells
// are ignored.
void setCharWithRole(Canvas& canvas, RoleCanvas& roles, std::int64_t x, std::int64_t y, std::string_view character,
                     CharRole role);
// Writes text along row start.y; without forceOverwrite only blank cells take
// a character.
void drawText(Canvas& canvas, DrawingCoord start, std::string_view text, bool forceOverwrite);
void setCanvasSizeToGrid(Canvas& canvas, const std::map<std::int64_t, std::int64_t>& columnWidth,
                         const std::map<std::int64_t, std::int64_t>& rowHeight);
void setRoleCanvasSizeToGrid(RoleCanvas& canvas, const std::map<std::int64_t, std::int64_t>& columnWidth,
                             const std::map<std::int64_t, std::int64_t>& rowHeight);

// Whether every cell of the canvas is a blank, as a placeholder's box is.
bool isBlankCanvas(const Canvas& canvas);

bool isJunctionChar(std::string_view character);
// The junction merge of a new box character over a current one; current when
// the table has no entry.
std::string mergeJunctions(std::string_view current, std::string_view incoming);
// The merge rule of one overlay character onto a cell: junctions combine (not
// in ASCII), a letter, mark or number never replaces another one, anything
// else replaces what is there. A space is nothing drawn.
void mergeCell(std::string& cell, std::string_view incoming, bool useAscii);

Canvas mergeCanvases(const Canvas& base, DrawingCoord offset, bool useAscii, const std::vector<Canvas>& overlays);
// The same as mergeCanvases.
Canvas mergeCanvasArray(const Canvas& base, DrawingCoord offset, bool useAscii, const std::vector<Canvas>& overlays);
// In place: grows base as needed and merges the overlay onto it.
void mergeCanvasInto(Canvas& base, DrawingCoord offset, bool useAscii, const Canvas& overlay);
RoleCanvas mergeRoleCanvases(const RoleCanvas& base, DrawingCoord offset, const std::vector<RoleCanvas>& overlays);

Canvas& flipCanvasVertically(Canvas& canvas);
// The same, mirroring only the characters drawn as lines, arrows, corners,
// junctions and borders (the roles as they stand before the flip): a label
// keeps its letters, "v" and "^" included.
Canvas& flipCanvasVertically(Canvas& canvas, const RoleCanvas& roles);
RoleCanvas& flipRoleCanvasVertically(RoleCanvas& canvas);

// The rows joined by line feeds, nothing trimmed; coloured row by row when a
// role canvas and a colour mode other than none are given.
std::string canvasToString(const Canvas& canvas, const std::optional<CanvasToStringOptions>& options = std::nullopt);

// The cells of one row as they are written out, each handed to `emit` with
// its column: a wide character and its tail as one text, a tail without its
// character or a wide character without its tail as a blank (either would
// shift the rest of the row), a cell holding a control character as U+FFFD.
void shownRow(std::size_t count, const std::function<const std::string&(std::size_t)>& cellAt,
              const std::function<void(std::size_t, const std::string&)>& emit);

// Whether every scalar of the character is a letter, mark or number (the
// empty text counts as one).
bool isLetterMarkOrNumber(std::string_view character);

}  // namespace dravix::ascii
