// Canvas functions of text art.
#include "diagrams/textart/Canvas.h"

#include "base/Unicode.h"
#include "diagrams/textart/Ansi.h"
#include "diagrams/textart/MultilineUtils.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <functional>

namespace dravix::ascii {

namespace {

// This is a string object and not a literal because canvasToString returns references to it for
// cells a column lacks.
const std::string kBlank = " ";

// The one code point of a single-scalar character, else 0.
char32_t singleScalar(std::string_view character) {
    // The result 0 means "no single character". A cell holding a letter with a combining mark
    // gives 0 as well, so it never matches a merge or mirror table.
    if (character.empty()) return 0;
    std::size_t i = 0;
    char32_t c = base::nextCodePoint(character, i);
    return i == character.size() ? c : 0;
}

// Encodes one code point as UTF-8: U+2500 becomes the bytes E2 94 80. The range is not checked;
// callers here pass only characters from the tables below.
std::string fromScalar(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// A character's position here is both its row and its column in kMergeTable, so adding one needs a
// new row and a new entry in each existing row, at the same position.
constexpr std::u32string_view kMergeOrder = U"─│┌┐└┘├┤┬┴";
// Row: current character, column: new character, '.' where the current stays.
constexpr std::array<std::u32string_view, 10> kMergeTable{
    U".┼┬┬┴┴┼┼┬┴", U"┼.├┤├┤├┤┼┼", U"┬├.┬├┼├┼┬┼", U"┬┤┬.┼┤┼┤┬┼", U"┴├├┼.┴├┼┼┴",
    U"┴┤┼┤┴.┼┤┼┴", U"┼├├┼├┼.┼┼┼", U"┼┤┼┤┼┤┼.┼┼", U"┬┼┬┬┼┼┼┼.┼", U"┴┼┼┼┴┴┼┼┼.",
};

char32_t mirrored(char32_t c) {
    // Rounded and hexagon corners too: a cylinder or a state upside down
    // would stand inside out ("╰──╯" over its text, "╭──╮" under it).
    static constexpr std::array<std::pair<char32_t, char32_t>, 12> pairs{{
        {U'▲', U'▼'},
        {U'◤', U'◣'},
        {U'◥', U'◢'},
        {U'^', U'v'},
        {U'┌', U'└'},
        {U'┐', U'┘'},
        {U'┬', U'┴'},
        {U'╵', U'╷'},
        {U'╭', U'╰'},
        {U'╮', U'╯'},
        {U'⌜', U'⌞'},
        {U'⌝', U'⌟'},
    }};
    // Each pair works in both directions. Characters that look the same upside down, such as "─"
    // or "├", are left out and give 0, which tells the callers to keep the cell.
    for (auto [a, b] : pairs) {
        if (c == a) return b;
        if (c == b) return a;
    }
    return 0;
}

// A canvas is a list of columns, addressed as canvas[x][y], so the outer size is its width.
std::int64_t columnCount(const auto& canvas) {
    return static_cast<std::int64_t>(canvas.size());
}
std::int64_t rowCount(const auto& canvas) {
    // The first column speaks for all of them; this holds as long as every column has the same
    // length.
    return canvas.empty() ? 0 : static_cast<std::int64_t>(canvas.front().size());
}

// `x` and `y` are the last indices needed, not counts. A grid of 3 columns and 2 rows asked for
// (5, 0) becomes 6 columns by 2 rows. An empty grid ends up with at least one cell.
template <typename Grid, typename Cell>
void growGrid(Grid& grid, std::int64_t x, std::int64_t y, const Cell& blank) {
    // Growth to max(x, width) by max(y, height): negative targets leave a
    // dimension as it is, and a canvas never shrinks.
    std::int64_t width = std::max<std::int64_t>(columnCount(grid) - 1, 0);
    std::int64_t height = std::max<std::int64_t>(rowCount(grid) - 1, 0);
    std::size_t columns = static_cast<std::size_t>(std::max(x, width) + 1);
    std::size_t rows = static_cast<std::size_t>(std::max(y, height) + 1);
    // Columns share one length, so only growth in rows touches the old ones.
    const bool taller = static_cast<std::size_t>(rowCount(grid)) < rows;
    // The old column count is taken before the resize, because added columns start empty and need
    // filling even when the number of rows stays the same.
    const std::size_t old = grid.size();
    if (old < columns) grid.resize(columns);
    for (std::size_t x = taller ? 0 : old; x < grid.size(); ++x)
        if (grid[x].size() < rows) grid[x].resize(rows, blank);
}

// A cell as it is written out: one that holds a control character (drawn
// there by a writer that bypassed the label rules) shows as U+FFFD.
std::string shownCell(const std::string& cell) {
    // An empty cell counts as 0 and is therefore shown as U+FFFD too. The C2 test below catches
    // the two-byte controls U+0080 to U+009F, such as C2 85.
    const auto first = cell.empty() ? 0 : static_cast<unsigned char>(cell.front());
    const bool control = first < 0x20 || first == 0x7F ||
                         (first == 0xC2 && cell.size() > 1 && static_cast<unsigned char>(cell[1]) < 0xA0);
    // A line break further into the cell would split the row, so it is looked for beyond the first
    // byte.
    if (!control && cell.find('\n') == std::string::npos) return cell;
    return "\xEF\xBF\xBD";
}

// Whether the cell can hold a wide character at all: box drawing, arrows and
// shapes (U+2500-U+25FF), which fill most of a drawing, never are.
bool mayBeWide(const std::string& cell) {
    // A cheap byte test that spares most cells the full width check. Lead bytes below E1 encode
    // characters below U+1000, and the wide ones start above that.
    if (cell.size() < 3 || static_cast<unsigned char>(cell[0]) < 0xE1) return false;
    return !(static_cast<unsigned char>(cell[0]) == 0xE2 && static_cast<unsigned char>(cell[1]) >= 0x94 &&
             static_cast<unsigned char>(cell[1]) <= 0x97);
}

std::int64_t gridTotal(const std::map<std::int64_t, std::int64_t>& sizes) {
    std::int64_t total = 0;
    for (const auto& [index, size] : sizes) total += size;
    return total;
}

}  // namespace

// Width and height are the largest indices, so 3 by 1 gives 4 columns of 2 rows. Negative sizes
// count as 0, which leaves one cell at least.
Canvas mkCanvas(std::int64_t width, std::int64_t height) {
    return Canvas(static_cast<std::size_t>(std::max<std::int64_t>(width, 0) + 1),
                  std::vector<std::string>(static_cast<std::size_t>(std::max<std::int64_t>(height, 0) + 1), kBlank));
}

// Sized like mkCanvas, so that the same coordinates fit both. An unset entry means that the cell
// has no role.
RoleCanvas mkRoleCanvas(std::int64_t width, std::int64_t height) {
    return RoleCanvas(static_cast<std::size_t>(std::max<std::int64_t>(width, 0) + 1),
                      std::vector<std::optional<CharRole>>(
                          static_cast<std::size_t>(std::max<std::int64_t>(height, 0) + 1), std::nullopt));
}

// Returns the largest indices, the form mkCanvas and increaseSize take. An empty canvas and one
// with a single cell both give {0, 0}.
std::pair<std::int64_t, std::int64_t> getCanvasSize(const Canvas& canvas) {
    return {std::max<std::int64_t>(columnCount(canvas) - 1, 0), std::max<std::int64_t>(rowCount(canvas) - 1, 0)};
}

std::pair<std::int64_t, std::int64_t> getRoleCanvasSize(const RoleCanvas& canvas) {
    return {std::max<std::int64_t>(columnCount(canvas) - 1, 0), std::max<std::int64_t>(rowCount(canvas) - 1, 0)};
}

// Copies the size only: every cell of the result is blank. mergeCanvases is the one that carries
// the contents over.
Canvas copyCanvas(const Canvas& canvas) {
    auto [w, h] = getCanvasSize(canvas);
    return mkCanvas(w, h);
}

RoleCanvas copyRoleCanvas(const RoleCanvas& canvas) {
    auto [w, h] = getRoleCanvasSize(canvas);
    return mkRoleCanvas(w, h);
}

// The pointer leads into the canvas itself, so it must not be kept across a call that grows the
// canvas.
const std::vector<std::string>* firstColumn(const Canvas& canvas) {
    return canvas.empty() ? nullptr : &canvas.front();
}

// Growing can move the columns in memory, so references to cells taken earlier must be fetched
// again.
void increaseSize(Canvas& canvas, std::int64_t x, std::int64_t y) {
    growGrid(canvas, x, y, kBlank);
}

void increaseRoleCanvasSize(RoleCanvas& canvas, std::int64_t x, std::int64_t y) {
    growGrid(canvas, x, y, std::optional<CharRole>{});
}

void setRole(RoleCanvas& canvas, std::int64_t x, std::int64_t y, CharRole role) {
    // Growth comes before the check for negative positions: a call at (-1, 9) writes no role but
    // still makes the canvas at least 10 rows high.
    if (x >= columnCount(canvas) || y >= rowCount(canvas)) increaseRoleCanvasSize(canvas, x, y);
    if (x < 0 || y < 0) return;
    canvas[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = role;
}

void setCharWithRole(Canvas& canvas, RoleCanvas& roles, std::int64_t x, std::int64_t y, std::string_view character,
                     CharRole role) {
    // A negative position leaves both canvases untouched, size included.
    if (x < 0 || y < 0) return;
    if (x >= columnCount(canvas) || y >= rowCount(canvas)) increaseSize(canvas, x, y);
    // The two canvases may differ in size, so each is measured and grown by itself.
    if (x >= columnCount(roles) || y >= rowCount(roles)) increaseRoleCanvasSize(roles, x, y);
    // The character replaces the cell outright; lines are not joined here as they are in
    // mergeCell.
    canvas[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = std::string(character);
    roles[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = role;
}

void drawText(Canvas& canvas, DrawingCoord start, std::string_view text, bool forceOverwrite) {
    const auto characters = lineCharacters(text);
    const auto n = static_cast<std::int64_t>(characters.size());
    // This reaches one column past the text: "abc" at x = 2 ends in column 4, and the canvas grows
    // to column 5. It happens even if the row turns out to be negative.
    increaseSize(canvas, start.x + n, start.y);
    const std::int64_t columns = columnCount(canvas);
    const std::int64_t rows = rowCount(canvas);
    if (start.y < 0 || start.y >= rows) return;
    for (std::int64_t i = 0; i < n; ++i) {
        std::int64_t x = start.x + i;
        // Text that starts left of the canvas is cut, not moved: from x = -2 the first two
        // characters are dropped and the third lands in column 0.
        if (x < 0 || x >= columns) continue;
        std::string& cell = canvas[static_cast<std::size_t>(x)][static_cast<std::size_t>(start.y)];
        // Without forceOverwrite only blank cells take a character, so anything drawn earlier
        // shows through the text.
        if (forceOverwrite || cell == kBlank) cell = std::string(characters[static_cast<std::size_t>(i)]);
    }
}

void setCanvasSizeToGrid(Canvas& canvas, const std::map<std::int64_t, std::int64_t>& columnWidth,
                         const std::map<std::int64_t, std::int64_t>& rowHeight) {
    // The totals are cell counts and increaseSize wants the last index, hence the minus one:
    // widths 3 and 5 reach index 7. An empty map gives -1, which asks for no growth.
    increaseSize(canvas, gridTotal(columnWidth) - 1, gridTotal(rowHeight) - 1);
}

void setRoleCanvasSizeToGrid(RoleCanvas& canvas, const std::map<std::int64_t, std::int64_t>& columnWidth,
                             const std::map<std::int64_t, std::int64_t>& rowHeight) {
    increaseRoleCanvasSize(canvas, gridTotal(columnWidth) - 1, gridTotal(rowHeight) - 1);
}

bool isBlankCanvas(const Canvas& canvas) {
    // A canvas without any cells counts as blank as well.
    return std::all_of(canvas.begin(), canvas.end(), [](const auto& column) {
        return std::all_of(column.begin(), column.end(), [](const std::string& c) { return c == " "; });
    });
}

bool isJunctionChar(std::string_view character) {
    char32_t c = singleScalar(character);
    if (c == 0) return false;
    // The cross and the half lines count as junctions although the merge table lacks them.
    // mergeCell thus hands them to mergeJunctions, which keeps the current character when either
    // one is not in the table.
    return kMergeOrder.find(c) != std::u32string_view::npos || c == U'┼' || c == U'╴' || c == U'╵' || c == U'╶' ||
           c == U'╷';
}

std::string mergeJunctions(std::string_view current, std::string_view incoming) {
    // singleScalar gives 0 for anything but one scalar, and 0 is not in the table.
    const std::size_t row = kMergeOrder.find(singleScalar(current));
    const std::size_t column = kMergeOrder.find(singleScalar(incoming));
    if (row == std::u32string_view::npos || column == std::u32string_view::npos) return std::string(current);
    // For example "─" under an incoming "┐" is row 0, column 3, and gives "┬". A dot means that
    // the current character already covers the new one.
    char32_t merged = kMergeTable[row][column];
    return merged == U'.' ? std::string(current) : fromScalar(merged);
}

// Every code point has to qualify, so a letter with its combining marks passes while "a-" does
// not. Empty text passes too.
bool isLetterMarkOrNumber(std::string_view character) {
    std::size_t i = 0;
    while (i < character.size()) {
        char32_t c = base::nextCodePoint(character, i);
        if ((U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) == 0) return false;
    }
    return true;
}

void mergeCell(std::string& cell, std::string_view incoming, bool useAscii) {
    // The same character again changes nothing under any rule below.
    if (incoming == kBlank || cell == incoming) return;
    // Only box drawing characters are joined. In ASCII mode this step is skipped, and a "|" simply
    // replaces a "-".
    if (!useAscii && isJunctionChar(incoming) && isJunctionChar(cell)) {
        cell = mergeJunctions(cell, incoming);
    } else if (!(isLetterMarkOrNumber(incoming) && isLetterMarkOrNumber(cell))) {
        cell = incoming;
    }
}

void mergeCanvasInto(Canvas& base, DrawingCoord offset, bool useAscii, const Canvas& overlay) {
    auto [baseW, baseH] = getCanvasSize(base);
    auto [overW, overH] = getCanvasSize(overlay);
    // The sizes are largest indices, so offset plus size is the last column the overlay touches. A
    // negative offset adds nothing here; the cells that fall outside are skipped below.
    std::int64_t width = std::max(baseW, overlay.empty() ? offset.x : offset.x + overW);
    std::int64_t height = std::max(baseH, offset.y + overH);
    if (base.empty()) base = mkCanvas(0, 0);
    increaseSize(base, width, height);
    const std::int64_t columns = columnCount(base);
    const std::int64_t rows = rowCount(base);
    for (std::size_t x = 0; x < overlay.size(); ++x) {
        const std::int64_t tx = offset.x + static_cast<std::int64_t>(x);
        if (tx < 0 || tx >= columns) continue;
        // This reference stays valid because all growth is done before the loops. Growing the base
        // inside them would break it.
        auto& target = base[static_cast<std::size_t>(tx)];
        for (std::size_t y = 0; y < overlay[x].size(); ++y) {
            const std::int64_t ty = offset.y + static_cast<std::int64_t>(y);
            if (ty < 0 || ty >= rows) continue;
            mergeCell(target[static_cast<std::size_t>(ty)], overlay[x][y], useAscii);
        }
    }
}

Canvas mergeCanvases(const Canvas& base, DrawingCoord offset, bool useAscii, const std::vector<Canvas>& overlays) {
    // Growth first to the final size, then each overlay in turn: the same
    // canvas as sizing once and drawing every overlay over the copy.
    auto [w, h] = getCanvasSize(base);
    // The work is done on a new canvas, so the base stays as it was.
    Canvas result = mkCanvas(w, h);
    for (std::size_t x = 0; x < base.size(); ++x)
        for (std::size_t y = 0; y < base[x].size() && y < result[x].size(); ++y) result[x][y] = base[x][y];
    // Order matters: each overlay meets the result of those before it. Where two overlays put
    // letters in one cell the earlier stays; where a letter and a line meet, the later wins.
    for (const Canvas& overlay : overlays) mergeCanvasInto(result, offset, useAscii, overlay);
    return result;
}

Canvas mergeCanvasArray(const Canvas& base, DrawingCoord offset, bool useAscii, const std::vector<Canvas>& overlays) {
    return mergeCanvases(base, offset, useAscii, overlays);
}

RoleCanvas mergeRoleCanvases(const RoleCanvas& base, DrawingCoord offset, const std::vector<RoleCanvas>& overlays) {
    auto [w, h] = getRoleCanvasSize(base);
    // The final size is settled over all overlays first, so the result is allocated once and never
    // grows while roles are written.
    for (const RoleCanvas& overlay : overlays) {
        auto [ow, oh] = getRoleCanvasSize(overlay);
        w = std::max(w, overlay.empty() ? offset.x : offset.x + ow);
        h = std::max(h, offset.y + oh);
    }
    RoleCanvas result = mkRoleCanvas(w, h);
    for (std::size_t x = 0; x < base.size(); ++x)
        for (std::size_t y = 0; y < base[x].size() && y < result[x].size(); ++y) result[x][y] = base[x][y];
    const std::int64_t columns = columnCount(result);
    const std::int64_t rows = rowCount(result);
    for (const RoleCanvas& overlay : overlays) {
        for (std::size_t x = 0; x < overlay.size(); ++x) {
            for (std::size_t y = 0; y < overlay[x].size(); ++y) {
                // An unset role lets the one below show through. A set one replaces it without any
                // merging, so the last overlay with a role decides.
                if (!overlay[x][y]) continue;
                std::int64_t tx = offset.x + static_cast<std::int64_t>(x);
                std::int64_t ty = offset.y + static_cast<std::int64_t>(y);
                if (tx < 0 || ty < 0 || tx >= columns || ty >= rows) continue;
                result[static_cast<std::size_t>(tx)][static_cast<std::size_t>(ty)] = overlay[x][y];
            }
        }
    }
    return result;
}

// Every cell is mirrored, labels included, so a "v" inside a word turns into "^". The overload
// with roles leaves text cells alone.
Canvas& flipCanvasVertically(Canvas& canvas) {
    for (auto& column : canvas) {
        std::reverse(column.begin(), column.end());
        for (std::string& cell : column) {
            if (char32_t partner = mirrored(singleScalar(cell))) cell = fromScalar(partner);
        }
    }
    return canvas;
}

Canvas& flipCanvasVertically(Canvas& canvas, const RoleCanvas& roles) {
    for (std::size_t x = 0; x < canvas.size(); ++x) {
        auto& column = canvas[x];
        for (std::size_t y = 0; y < column.size(); ++y) {
            // Roles are looked up at the row's position before the reversal, so `roles` must not
            // be flipped yet; flipRoleCanvasVertically comes after this call. A cell without a
            // role is mirrored like a line.
            const bool text = x < roles.size() && y < roles[x].size() && roles[x][y] == CharRole::text;
            if (text) continue;
            if (char32_t partner = mirrored(singleScalar(column[y]))) column[y] = fromScalar(partner);
        }
        // Reversing has to come last, since the loop above pairs each cell with its role by row.
        std::reverse(column.begin(), column.end());
    }
    return canvas;
}

RoleCanvas& flipRoleCanvasVertically(RoleCanvas& canvas) {
    // Roles have no upside down, so changing the order of the rows is enough.
    for (auto& column : canvas) std::reverse(column.begin(), column.end());
    return canvas;
}

// Reports a row's entries from left to right with the column each starts in. `cellAt` must return
// references that survive a further call, because a cell is still in use while its neighbour is
// read.
void shownRow(std::size_t count, const std::function<const std::string&(std::size_t)>& cellAt,
              const std::function<void(std::size_t, const std::string&)>& emit) {
    for (std::size_t x = 0; x < count; ++x) {
        const std::string& cell = cellAt(x);
        if (x + 1 < count && cellAt(x + 1) == kWideTail && cell != kWideTail) {
            // A wide character and its tail: one entry, two columns.
            emit(x, shownCell(cell));
            // The tail's column is used up together with its character. Cells "a", a wide
            // character, its tail and "b" are reported at columns 0, 1 and 3.
            ++x;
            continue;
        }
        // A tail without its character, or a wide character whose tail was
        // drawn over, would shift the rest of the row.
        const bool broken = cell == kWideTail || (mayBeWide(cell) && isWideCharacter(cell));
        // A single blank takes the place of the broken cell, so the row keeps its width.
        emit(x, broken ? kBlank : shownCell(cell));
    }
}

std::string canvasToString(const Canvas& canvas, const std::optional<CanvasToStringOptions>& options) {
    const std::size_t rows = canvas.empty() ? 0 : canvas.front().size();
    // Colour needs a role canvas and a mode other than none. If either is missing, the text is
    // written plain.
    const bool coloured =
        options && options->roleCanvas && options->colorMode && *options->colorMode != ColorMode::none;
    const RoleCanvas* roleCanvas = coloured ? &*options->roleCanvas : nullptr;
    std::string out;
    std::vector<std::string> characters;
    std::vector<std::optional<CharRole>> roles;
    for (std::size_t y = 0; y < rows; ++y) {
        // Breaks go between rows only, so the result has no line break at its end. Trailing blanks
        // of a row are kept.
        if (y > 0) out += '\n';
        characters.clear();
        roles.clear();
        // A column shorter than the first one supplies blanks for its missing rows.
        auto cellAt = [&](std::size_t x) -> const std::string& { return y < canvas[x].size() ? canvas[x][y] : kBlank; };
        shownRow(canvas.size(), cellAt, [&](std::size_t x, const std::string& shown) {
            if (!coloured) {
                out += shown;
                return;
            }
            // The two lists run in parallel, one entry per shown character. After a wide character
            // the list position falls behind the column, which is why the role is looked up by
            // `x`.
            characters.push_back(shown);
            // Blanks carry no role, and that includes a blank shown in place of a broken wide
            // character. The bounds are checked because the role canvas may be smaller than the
            // canvas.
            const bool hasRole = shown != kBlank && x < roleCanvas->size() && y < (*roleCanvas)[x].size();
            roles.push_back(hasRole ? (*roleCanvas)[x][y] : std::nullopt);
        });
        if (coloured)
            out += colorizeLine(characters, roles, options->theme ? *options->theme : ansi::DEFAULT_ASCII_THEME(),
                                *options->colorMode);
    }
    return out;
}

}  // namespace dravix::ascii
