// Node shapes: corner table, dimensions, attachment points and drawings.
#include "diagrams/textart/Shapes.h"

#include "diagrams/textart/Canvas.h"
#include "diagrams/textart/MultilineUtils.h"

#include <algorithm>

namespace dravix::ascii {

namespace {

// A label's own size, before padding and borders are added: cells across in the widest line, and
// rows down.
struct Measure {
    std::int64_t longest = 0;  // L
    std::int64_t lines = 1;    // n
};

Measure measureLabel(std::string_view label) {
    return {maxLineWidth(label), lineCount(label)};
}

// Lines cut at line feeds that do not follow a carriage return: a CR LF
// pair is one character and belongs to its line.
std::vector<std::string> splitKeepingCrLf(std::string_view label) {
    // The result has at least one entry: an empty label gives one empty line, and a line feed at
    // the end adds an empty last line. "a\nb" gives two entries, "a\r\nb" stays one.
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < label.size(); ++i) {
        if (label[i] == '\n' && !(i > 0 && label[i - 1] == '\r')) {
            out.emplace_back(label.substr(start, i - start));
            start = i + 1;
        }
    }
    out.emplace_back(label.substr(start));
    return out;
}

// Tells whether a cell exists. The canvas is indexed by column, then row. The test of x against
// the column count must come before canvas.front(), as it keeps a canvas without columns from
// being read. The first column's height stands for that of the others.
bool inside(const Canvas& canvas, std::int64_t x, std::int64_t y) {
    return x >= 0 && y >= 0 && x < static_cast<std::int64_t>(canvas.size()) &&
           y < static_cast<std::int64_t>(canvas.front().size());
}

// Writes one cell and drops the write without notice when the cell lies off the canvas. The
// helpers below and the shape drawings write through here, so a size too small for its label cuts
// the drawing short instead of indexing out of range.
void put(Canvas& canvas, std::int64_t x, std::int64_t y, std::string_view c) {
    if (inside(canvas, x, y)) canvas[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = std::string(c);
}

// Both ends are included, and nothing is drawn when x1 is less than x0. That lets callers pass 1
// and w - 2 for a side without first checking that there is room between the corners.
void hline(Canvas& canvas, std::int64_t y, std::int64_t x0, std::int64_t x1, std::string_view c) {
    for (std::int64_t x = x0; x <= x1; ++x) put(canvas, x, y, c);
}

// The counterpart of hline for one column: y0 and y1 are both drawn, and a reversed range draws
// nothing.
void vline(Canvas& canvas, std::int64_t x, std::int64_t y0, std::int64_t y1, std::string_view c) {
    for (std::int64_t y = y0; y <= y1; ++y) put(canvas, x, y, c);
}

// mkCanvas is given the highest column and row, not the counts, hence the - 1. The drawings rely
// on this when they put their last border at w - 1 and h - 1.
Canvas blank(const ShapeDimensions& d) {
    return mkCanvas(d.width - 1, d.height - 1);
}

// Corners and straight sides along the edges of a w by h drawing.
void drawFrame(Canvas& canvas, std::int64_t w, std::int64_t h, const CornerChars& corners, bool useAscii) {
    const std::string_view horizontal = useAscii ? "-" : "─";
    const std::string_view vertical = useAscii ? "|" : "│";
    put(canvas, 0, 0, corners.tl);
    put(canvas, w - 1, 0, corners.tr);
    put(canvas, 0, h - 1, corners.bl);
    put(canvas, w - 1, h - 1, corners.br);
    // The sides run from 1 to w - 2 and from 1 to h - 2, so they leave the four corner cells alone
    // whatever the order of drawing.
    hline(canvas, 0, 1, w - 2, horizontal);
    hline(canvas, h - 1, 1, w - 2, horizontal);
    vline(canvas, 0, 1, h - 2, vertical);
    vline(canvas, w - 1, 1, h - 2, vertical);
}

// The centred label of the subroutine, cylinder and stadium drawings, kept
// to the drawing's label region.
template <typename Region>
void placeCentredLabel(Canvas& canvas, std::string_view label, std::int64_t w, std::int64_t h, Region inRegion) {
    // Rows are centred as a block, but each line is centred by its own length. In a 9 by 7
    // drawing, three lines take rows 2 to 4 (7 / 2 - 1 = 2), and a line of five characters starts
    // at column 4 - 2 = 2.
    const auto lines = splitLines(label);
    const auto n = static_cast<std::int64_t>(lines.size());
    for (std::int64_t i = 0; i < n; ++i) {
        const auto characters = lineCharacters(lines[static_cast<std::size_t>(i)]);
        const std::int64_t row = h / 2 - (n - 1) / 2 + i;
        const std::int64_t start = w / 2 - static_cast<std::int64_t>(characters.size()) / 2;
        // Each element of characters takes one cell. The region test is what keeps a long label
        // off the borders; put alone would only stop it at the canvas edge.
        for (std::size_t k = 0; k < characters.size(); ++k) {
            const std::int64_t col = start + static_cast<std::int64_t>(k);
            if (inRegion(col, row)) put(canvas, col, row, characters[k]);
        }
    }
}

// The padded label between borders `side` columns wide on the left and
// right and `cap` rows high above and below.
ShapeDimensions borderedDimensions(std::string_view label, const ShapeRenderOptions& o, std::int64_t side,
                                   std::int64_t cap) {
    const Measure m = measureLabel(label);
    const std::int64_t p = o.padding;
    // For one line of five cells with padding 1, side 2 and cap 1, the drawing is 5 + 2 + 4 = 11
    // wide and 1 + 2 + 2 = 5 high. The label area starts at (3, 2) and measures 5 by 1. The
    // columns split as 2, 7, 2 and the rows as 1, 3, 1; each triple must add up to the width or
    // height.
    return {m.longest + 2 * p + 2 * side,
            m.lines + 2 * p + 2 * cap,
            {p + side, p + cap, m.longest, m.lines},
            {side, m.longest + 2 * p, side},
            {cap, m.lines + 2 * p, cap}};
}

ShapeDimensions plainBoxDimensions(std::string_view label, const ShapeRenderOptions& o) {
    return borderedDimensions(label, o, 1, 1);
}

// Two border columns on each side make room for the double vertical bars that renderSubroutine
// draws at columns 0, 1, w - 2 and w - 1.
ShapeDimensions subroutineDimensions(std::string_view label, const ShapeRenderOptions& o) {
    return borderedDimensions(label, o, 2, 1);
}

// Two border rows at top and bottom hold the outer edge and the second rim line, which
// renderCylinder draws at rows 1 and h - 2.
ShapeDimensions cylinderDimensions(std::string_view label, const ShapeRenderOptions& o) {
    return borderedDimensions(label, o, 1, 2);
}

// Label and padding have no effect on the size. renderStateFigure uses fixed columns up to 4 and
// rows up to 2, so this 5 by 3 size and that drawing must change together.
ShapeDimensions stateDimensions(std::string_view, const ShapeRenderOptions&) {
    return {5, 3, {2, 1, 1, 1}, {1, 3, 1}, {1, 1, 1}};
}

// The two side columns are a parenthesis or border and a blank next to it. The height is already 3
// for one line without padding, so the floor matters only when lines plus twice the padding come
// to less than 1.
ShapeDimensions stadiumDimensions(std::string_view label, const ShapeRenderOptions& o) {
    ShapeDimensions dims = borderedDimensions(label, o, 2, 1);
    dims.height = std::max<std::int64_t>(dims.height, 3);
    return dims;
}

// Points lie on the border itself, not outside it. For a 9 by 5 shape at (10, 5), Left gives (10,
// 7), Right (18, 7), Up (14, 5) and Down (14, 9). Any other direction, diagonals included, falls
// through to the centre (14, 7).
DrawingCoord fourSideAttachment(Direction d, const ShapeDimensions& dims, DrawingCoord origin) {
    const std::int64_t cx = origin.x + dims.width / 2;
    const std::int64_t cy = origin.y + dims.height / 2;
    if (d == types::Left) return {origin.x, cy};
    if (d == types::Right) return {origin.x + dims.width - 1, cy};
    if (d == types::Up) return {cx, origin.y};
    if (d == types::Down) return {cx, origin.y + dims.height - 1};
    return {cx, cy};
}

Canvas renderFramedBox(std::string_view label, const ShapeDimensions& dims, bool useAscii, const CornerChars& corners) {
    Canvas canvas = blank(dims);
    const std::int64_t w = dims.width;
    const std::int64_t h = dims.height;
    drawFrame(canvas, w, h, corners, useAscii);
    placeCentredLabel(canvas, label, w, h,
                      [&](std::int64_t x, std::int64_t y) { return x > 0 && x < w - 1 && y > 0 && y < h - 1; });
    return canvas;
}

// Builds a renderer for shapes that differ from the plain box only in their corners. The corner
// sets are captured by value because the parameters are gone by the time the renderer is used.
ClosureShapeRenderer framedBoxRenderer(CornerChars unicode, CornerChars ascii) {
    return ClosureShapeRenderer(
        plainBoxDimensions,
        [unicode, ascii](std::string_view label, const ShapeDimensions& dims, const ShapeRenderOptions& o) {
            return renderFramedBox(label, dims, o.useAscii, o.useAscii ? ascii : unicode);
        },
        fourSideAttachment);
}

Canvas renderSubroutine(std::string_view label, const ShapeDimensions& dims, const ShapeRenderOptions& o) {
    Canvas canvas = blank(dims);
    const std::int64_t w = dims.width;
    const std::int64_t h = dims.height;
    const bool a = o.useAscii;
    const std::string_view horizontal = a ? "-" : "─";
    const std::string_view vertical = a ? "|" : "│";
    put(canvas, 0, 0, a ? "+" : "┌");
    put(canvas, 1, 0, a ? "+" : "┬");
    // Starts at 2 and stops at w - 3, since the two outermost columns on each side hold the
    // corners and the junctions of the inner bars.
    hline(canvas, 0, 2, w - 3, horizontal);
    put(canvas, w - 2, 0, a ? "+" : "┬");
    put(canvas, w - 1, 0, a ? "+" : "┐");
    for (std::int64_t x : {std::int64_t{0}, std::int64_t{1}, w - 2, w - 1}) vline(canvas, x, 1, h - 2, vertical);
    put(canvas, 0, h - 1, a ? "+" : "└");
    put(canvas, 1, h - 1, a ? "+" : "┴");
    hline(canvas, h - 1, 2, w - 3, horizontal);
    put(canvas, w - 2, h - 1, a ? "+" : "┴");
    put(canvas, w - 1, h - 1, a ? "+" : "┘");
    placeCentredLabel(canvas, label, w, h,
                      [&](std::int64_t x, std::int64_t y) { return x > 1 && x < w - 2 && y > 0 && y < h - 1; });
    return canvas;
}

Canvas renderCylinder(std::string_view label, const ShapeDimensions& dims, const ShapeRenderOptions& o) {
    Canvas canvas = blank(dims);
    const std::int64_t w = dims.width;
    const std::int64_t h = dims.height;
    const bool a = o.useAscii;
    const std::string_view horizontal = a ? "-" : "─";
    const std::string_view vertical = a ? "|" : "│";
    put(canvas, 0, 0, a ? "." : "╭");
    hline(canvas, 0, 1, w - 2, horizontal);
    put(canvas, w - 1, 0, a ? "." : "╮");
    // The second rim line under the top edge and its mirror above the bottom edge. The side walls
    // pass through these rows, which is why their end cells are vertical bars and the walls below
    // resume at row 2.
    for (std::int64_t row : {std::int64_t{1}, h - 2}) {
        put(canvas, 0, row, vertical);
        hline(canvas, row, 1, w - 2, horizontal);
        put(canvas, w - 1, row, vertical);
    }
    vline(canvas, 0, 2, h - 3, vertical);
    vline(canvas, w - 1, 2, h - 3, vertical);
    put(canvas, 0, h - 1, a ? "'" : "╰");
    hline(canvas, h - 1, 1, w - 2, horizontal);
    put(canvas, w - 1, h - 1, a ? "'" : "╯");
    // The label region leaves out two rows at each end, so text cannot overwrite a rim line.
    placeCentredLabel(canvas, label, w, h,
                      [&](std::int64_t x, std::int64_t y) { return x > 0 && x < w - 1 && y > 1 && y < h - 2; });
    return canvas;
}

Canvas renderStadium(std::string_view label, const ShapeDimensions& dims, const ShapeRenderOptions& o) {
    Canvas canvas = blank(dims);
    const std::int64_t w = dims.width;
    const std::int64_t h = dims.height;
    // The one-row form, alike in both character sets: no top or bottom edge, just parentheses on
    // the middle row. "Go" without padding is 6 wide and reads "( Go )", with rows 0 and 2 left
    // blank.
    if (h == 3) {
        put(canvas, 0, 1, "(");
        put(canvas, w - 1, 1, ")");
    } else if (o.useAscii) {
        // The parentheses fill the outer columns from the first row to the last, corners included,
        // so the edges drawn next start at column 1 and end at w - 2.
        vline(canvas, 0, 0, h - 1, "(");
        vline(canvas, w - 1, 0, h - 1, ")");
        hline(canvas, 0, 1, w - 2, "-");
        hline(canvas, h - 1, 1, w - 2, "-");
    } else {
        drawFrame(canvas, w, h, {"╭", "╮", "╰", "╯"}, false);
    }
    placeCentredLabel(canvas, label, w, h,
                      [&](std::int64_t x, std::int64_t y) { return x > 0 && x < w - 1 && y >= 0 && y < h; });
    return canvas;
}

// The state figures: a small fixed box with a mark, the label not drawn.
Canvas renderStateFigure(const ShapeDimensions& dims, bool end, bool a) {
    // In ASCII the start and end figures share the mark "*", so only the frame tells them apart:
    // dots, quotes and bars for the start, "#" and "=" for the end.
    Canvas canvas = blank(dims);
    const std::string_view horizontal = end ? (a ? "=" : "═") : (a ? "-" : "─");
    const std::string_view side = end ? (a ? "#" : "║") : (a ? "|" : "│");
    put(canvas, 0, 0, end ? (a ? "#" : "╔") : (a ? "." : "╭"));
    hline(canvas, 0, 1, 3, horizontal);
    put(canvas, 4, 0, end ? (a ? "#" : "╗") : (a ? "." : "╮"));
    put(canvas, 0, 1, side);
    put(canvas, 4, 1, side);
    put(canvas, dims.width / 2, 1, end ? (a ? "*" : "◎") : (a ? "*" : "●"));
    put(canvas, 0, 2, end ? (a ? "#" : "╚") : (a ? "'" : "╰"));
    hline(canvas, 2, 1, 3, horizontal);
    put(canvas, 4, 2, end ? (a ? "#" : "╝") : (a ? "'" : "╯"));
    return canvas;
}

CornerChars same(std::string_view c) {
    return {std::string(c), std::string(c), std::string(c), std::string(c)};
}

}  // namespace

const RectangleRenderer rectangleRenderer;
const RoundedRenderer roundedRenderer;
const CircleRenderer circleRenderer;
const DiamondRenderer diamondRenderer;
const HexagonRenderer hexagonRenderer;

// Corner sets are written in the order top left, top right, bottom left, bottom right, the Unicode
// set first and the ASCII set second. These renderers hold their own corners and do not read
// SHAPE_CORNERS, so a change to that table does not alter what they draw.
const ClosureShapeRenderer plainBoxRenderer = framedBoxRenderer({"┌", "┐", "└", "┘"}, same("+"));
const ClosureShapeRenderer doublecircleRenderer = framedBoxRenderer(same("◎"), same("@"));
const ClosureShapeRenderer asymmetricRenderer = framedBoxRenderer({"▷", "┐", "▷", "┘"}, {">", "+", ">", "+"});
const ClosureShapeRenderer trapezoidRenderer = framedBoxRenderer({"◸", "◹", "└", "┘"}, {"/", "\\", "+", "+"});
const ClosureShapeRenderer trapezoidAltRenderer = framedBoxRenderer({"┌", "┐", "◺", "◿"}, {"+", "+", "\\", "/"});
const ClosureShapeRenderer subroutineRenderer(subroutineDimensions, renderSubroutine, fourSideAttachment);
const ClosureShapeRenderer cylinderRenderer(cylinderDimensions, renderCylinder, fourSideAttachment);
// Takes getBoxAttachmentPoint where the closure renderers around it take fourSideAttachment, so a
// diagonal direction yields a corner of the bounding box instead of the centre.
const ClosureShapeRenderer stadiumRenderer(stadiumDimensions, renderStadium, getBoxAttachmentPoint);
const ClosureShapeRenderer stateStartRenderer(
    stateDimensions,
    [](std::string_view, const ShapeDimensions& d, const ShapeRenderOptions& o) {
        return renderStateFigure(d, false, o.useAscii);
    },
    fourSideAttachment);
const ClosureShapeRenderer stateEndRenderer(
    stateDimensions,
    [](std::string_view, const ShapeDimensions& d, const ShapeRenderOptions& o) {
        return renderStateFigure(d, true, o.useAscii);
    },
    fourSideAttachment);

const std::map<std::string, ShapeCorners>& SHAPE_CORNERS() {
    // Built on the first call and shared from then on. CornerBoxRenderer::render reaches it
    // through getCorners. The "rectangle" entry must stay, because getCorners falls back on it.
    static const std::map<std::string, ShapeCorners> table{
        {"rectangle", {{"┌", "┐", "└", "┘"}, same("+")}},
        {"rounded", {{"╭", "╮", "╰", "╯"}, {".", ".", "'", "'"}}},
        {"circle", {same("◯"), same("o")}},
        {"doublecircle", {same("◎"), same("@")}},
        {"diamond", {same("◇"), {"<", ">", "<", ">"}}},
        {"hexagon", {{"⌜", "⌝", "⌞", "⌟"}, same("*")}},
        {"stadium", {{"(", ")", "(", ")"}, {"(", ")", "(", ")"}}},
        {"subroutine", {{"╟", "╢", "╟", "╢"}, same("|")}},
        {"cylinder", {{"╭", "╮", "╰", "╯"}, {".", ".", "'", "'"}}},
        {"asymmetric", {{"▷", "┐", "▷", "┘"}, {">", "+", ">", "+"}}},
        {"trapezoid", {{"/", "\\", "└", "┘"}, {"/", "\\", "+", "+"}}},
        {"trapezoid-alt", {{"┌", "┐", "\\", "/"}, {"+", "+", "\\", "/"}}},
        {"state-start", {same("●"), same("*")}},
        {"state-end", {same("◉"), same("@")}},
    };
    return table;
}

const std::map<std::string, const ShapeRenderer*>& shapeRegistry() {
    // Holds addresses of the renderers defined above and owns none of them. Rectangle, rounded,
    // diamond, stadium, circle and hexagon share the plain box, so a drawing looked up here by one
    // of those names has square corners whatever SHAPE_CORNERS lists for it.
    static const std::map<std::string, const ShapeRenderer*> registry{
        {"rectangle", &plainBoxRenderer},     {"rounded", &plainBoxRenderer},
        {"diamond", &plainBoxRenderer},       {"stadium", &plainBoxRenderer},
        {"circle", &plainBoxRenderer},        {"hexagon", &plainBoxRenderer},
        {"subroutine", &subroutineRenderer},  {"doublecircle", &doublecircleRenderer},
        {"cylinder", &cylinderRenderer},      {"asymmetric", &asymmetricRenderer},
        {"trapezoid", &trapezoidRenderer},    {"trapezoid-alt", &trapezoidAltRenderer},
        {"state-start", &stateStartRenderer}, {"state-end", &stateEndRenderer},
    };
    return registry;
}

CornerChars getCorners(std::string_view shape, bool useAscii) {
    const auto& table = SHAPE_CORNERS();
    auto found = table.find(std::string(shape));
    // An unknown shape name gets the rectangle's corners. at() would throw if that entry were
    // removed.
    const ShapeCorners& corners = found == table.end() ? table.at("rectangle") : found->second;
    return useAscii ? corners.ascii : corners.unicode;
}

const ShapeRenderer& getShapeRenderer(std::string_view shape) {
    const auto& registry = shapeRegistry();
    auto found = registry.find(std::string(shape));
    // An unknown name gets the plain box, so callers need no check for a missing renderer. The
    // reference points to an object with static lifetime and is not the caller's to free.
    return found == registry.end() ? plainBoxRenderer : *found->second;
}

ShapeDimensions getShapeDimensions(std::string_view shape, std::string_view label, const ShapeRenderOptions& options) {
    return getShapeRenderer(shape).getDimensions(label, options);
}

Canvas renderShape(std::string_view shape, std::string_view label, const ShapeRenderOptions& options) {
    const ShapeRenderer& renderer = getShapeRenderer(shape);
    // Size and drawing must come from the same renderer and the same options, since each drawing
    // places its borders by the width and height it is handed. A cylinder drawn at plain box size
    // would put its rim lines where the label belongs.
    return renderer.render(label, renderer.getDimensions(label, options), options);
}

// The dimensions should be those getShapeDimensions gave for the same shape. The result is in the
// coordinates of origin, the shape's top left cell.
DrawingCoord getShapeAttachmentPoint(std::string_view shape, Direction direction, const ShapeDimensions& dimensions,
                                     DrawingCoord origin) {
    return getShapeRenderer(shape).getAttachmentPoint(direction, dimensions, origin);
}

ShapeDimensions getBoxDimensions(std::string_view label, const ShapeRenderOptions& options) {
    const std::int64_t p = options.padding;
    const std::int64_t longest = maxLineWidth(label);
    // Lines are counted with the same splitter renderBox uses, so the height reserved here matches
    // the rows drawn there.
    const auto n = static_cast<std::int64_t>(splitKeepingCrLf(label).size());
    // With two lines and padding 1, 4 | 1 gives 5 inner rows and a height of 7. With one line, 3
    // stays 3 and the height is 5.
    const std::int64_t m = (n + 2 * p) | 1;  // odd, so the label has a middle row
    return {longest + 2 * p + 2, m + 2, {p + 1, p + 1, longest, n}, {1, longest + 2 * p, 1}, {1, m, 1}};
}

Canvas renderBox(std::string_view label, const ShapeDimensions& dims, const CornerChars& corners, bool useAscii) {
    Canvas canvas = blank(dims);
    const std::int64_t w = dims.width;
    const std::int64_t h = dims.height;
    drawFrame(canvas, w, h, corners, useAscii);
    // The label goes on after the frame and is held back only by the canvas edge, so dims must be
    // large enough for it, as those of getBoxDimensions are; otherwise text replaces border cells.
    const auto lines = splitKeepingCrLf(label);
    const auto n = static_cast<std::int64_t>(lines.size());
    for (std::int64_t i = 0; i < n; ++i) {
        const auto characters = lineCharacters(lines[static_cast<std::size_t>(i)]);
        const auto len = static_cast<std::int64_t>(characters.size());
        const std::int64_t row = (h - 1) / 2 - (n - 1) / 2 + i;
        // Rounds differently from placeCentredLabel when line and box widths are not both odd or
        // both even. In a box 8 wide, a line of three characters starts at 3 - 2 + 1 = 2 here, but
        // at 4 - 1 = 3 there. Swapping one formula for the other would shift such labels by a
        // column.
        const std::int64_t start = (w - 1) / 2 - (len + 1) / 2 + 1;
        for (std::int64_t k = 0; k < len; ++k) put(canvas, start + k, row, characters[static_cast<std::size_t>(k)]);
    }
    return canvas;
}

// Adds the four corners to the sides and centre of fourSideAttachment. For a 9 by 5 box at (10,
// 5), LowerRight is (18, 9), the last cell of the border.
DrawingCoord getBoxAttachmentPoint(Direction d, const ShapeDimensions& dims, DrawingCoord origin) {
    const std::int64_t right = origin.x + dims.width - 1;
    const std::int64_t bottom = origin.y + dims.height - 1;
    if (d == types::UpperLeft) return origin;
    if (d == types::UpperRight) return {right, origin.y};
    if (d == types::LowerLeft) return {origin.x, bottom};
    if (d == types::LowerRight) return {right, bottom};
    return fourSideAttachment(d, dims, origin);
}

// The size does not depend on shape_; boxes of this class differ only in the corners that render
// looks up.
ShapeDimensions CornerBoxRenderer::getDimensions(std::string_view label, const ShapeRenderOptions& options) const {
    return getBoxDimensions(label, options);
}

Canvas CornerBoxRenderer::render(std::string_view label, const ShapeDimensions& dimensions,
                                 const ShapeRenderOptions& options) const {
    // The corners are looked up by shape_ on each call, so a name missing from the table still
    // draws, with the rectangle's corners.
    return renderBox(label, dimensions, getCorners(shape_, options.useAscii), options.useAscii);
}

DrawingCoord CornerBoxRenderer::getAttachmentPoint(Direction direction, const ShapeDimensions& dimensions,
                                                   DrawingCoord origin) const {
    return getBoxAttachmentPoint(direction, dimensions, origin);
}

}  // namespace dravix::ascii
