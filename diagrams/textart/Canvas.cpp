// Canvas functions of text art.
#include "diagrams/textart/Canvas.h"

#include "base/Unicode.h"
#include "diagrams/textart/Ansi.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>

namespace dravix::ascii {

namespace {

const std::string kBlank = " ";

// The one code point of a single-scalar character, else 0.
char32_t singleScalar(std::string_view character) {
    if (character.empty()) return 0;
    std::size_t i = 0;
    char32_t c = base::nextCodePoint(character, i);
    return i == character.size() ? c : 0;
}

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

constexpr std::u32string_view kMergeOrder = U"─│┌┐└┘├┤┬┴";
// Row: current character, column: new character, '.' where the current stays.
constexpr std::array<std::u32string_view, 10> kMergeTable{
    U".┼┬┬┴┴┼┼┬┴", U"┼.├┤├┤├┤┼┼", U"┬├.┬├┼├┼┬┼", U"┬┤┬.┼┤┼┤┬┼", U"┴├├┼.┴├┼┼┴",
    U"┴┤┼┤┴.┼┤┼┴", U"┼├├┼├┼.┼┼┼", U"┼┤┼┤┼┤┼.┼┼", U"┬┼┬┬┼┼┼┼.┼", U"┴┼┼┼┴┴┼┼┼.",
};

char32_t mirrored(char32_t c) {
    static constexpr std::array<std::pair<char32_t, char32_t>, 8> pairs{{
        {U'▲', U'▼'},
        {U'◤', U'◣'},
        {U'◥', U'◢'},
        {U'^', U'v'},
        {U'┌', U'└'},
        {U'┐', U'┘'},
        {U'┬', U'┴'},
        {U'╵', U'╷'},
    }};
    for (auto [a, b] : pairs) {
        if (c == a) return b;
        if (c == b) return a;
    }
    return 0;
}

std::int64_t columnCount(const auto& canvas) {
    return static_cast<std::int64_t>(canvas.size());
}
std::int64_t rowCount(const auto& canvas) {
    return canvas.empty() ? 0 : static_cast<std::int64_t>(canvas.front().size());
}

template <typename Grid, typename Cell>
void growGrid(Grid& grid, std::int64_t x, std::int64_t y, const Cell& blank) {
    // Growth to max(x, width) by max(y, height): negative targets leave a
    // dimension as it is, and a canvas never shrinks.
    std::int64_t width = std::max<std::int64_t>(columnCount(grid) - 1, 0);
    std::int64_t height = std::max<std::int64_t>(rowCount(grid) - 1, 0);
    std::size_t columns = static_cast<std::size_t>(std::max(x, width) + 1);
    std::size_t rows = static_cast<std::size_t>(std::max(y, height) + 1);
    if (grid.size() < columns) grid.resize(columns);
    for (auto& column : grid)
        if (column.size() < rows) column.resize(rows, blank);
}

std::int64_t gridTotal(const std::map<std::int64_t, std::int64_t>& sizes) {
    std::int64_t total = 0;
    for (const auto& [index, size] : sizes) total += size;
    return total;
}

}  // namespace

Canvas mkCanvas(std::int64_t width, std::int64_t height) {
    return Canvas(static_cast<std::size_t>(std::max<std::int64_t>(width, 0) + 1),
                  std::vector<std::string>(static_cast<std::size_t>(std::max<std::int64_t>(height, 0) + 1), kBlank));
}

RoleCanvas mkRoleCanvas(std::int64_t width, std::int64_t height) {
    return RoleCanvas(static_cast<std::size_t>(std::max<std::int64_t>(width, 0) + 1),
                      std::vector<std::optional<CharRole>>(
                          static_cast<std::size_t>(std::max<std::int64_t>(height, 0) + 1), std::nullopt));
}

std::pair<std::int64_t, std::int64_t> getCanvasSize(const Canvas& canvas) {
    return {std::max<std::int64_t>(columnCount(canvas) - 1, 0), std::max<std::int64_t>(rowCount(canvas) - 1, 0)};
}

std::pair<std::int64_t, std::int64_t> getRoleCanvasSize(const RoleCanvas& canvas) {
    return {std::max<std::int64_t>(columnCount(canvas) - 1, 0), std::max<std::int64_t>(rowCount(canvas) - 1, 0)};
}

Canvas copyCanvas(const Canvas& canvas) {
    auto [w, h] = getCanvasSize(canvas);
    return mkCanvas(w, h);
}

RoleCanvas copyRoleCanvas(const RoleCanvas& canvas) {
    auto [w, h] = getRoleCanvasSize(canvas);
    return mkRoleCanvas(w, h);
}

const std::vector<std::string>* firstColumn(const Canvas& canvas) {
    return canvas.empty() ? nullptr : &canvas.front();
}

void increaseSize(Canvas& canvas, std::int64_t x, std::int64_t y) {
    growGrid(canvas, x, y, kBlank);
}

void increaseRoleCanvasSize(RoleCanvas& canvas, std::int64_t x, std::int64_t y) {
    growGrid(canvas, x, y, std::optional<CharRole>{});
}

void setRole(RoleCanvas& canvas, std::int64_t x, std::int64_t y, CharRole role) {
    if (x >= columnCount(canvas) || y >= rowCount(canvas)) increaseRoleCanvasSize(canvas, x, y);
    if (x < 0 || y < 0) return;
    canvas[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = role;
}

void setCharWithRole(Canvas& canvas, RoleCanvas& roles, std::int64_t x, std::int64_t y, std::string_view character,
                     CharRole role) {
    if (x < 0 || y < 0) return;
    if (x >= columnCount(canvas) || y >= rowCount(canvas)) increaseSize(canvas, x, y);
    if (x >= columnCount(roles) || y >= rowCount(roles)) increaseRoleCanvasSize(roles, x, y);
    canvas[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = std::string(character);
    roles[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = role;
}

void drawText(Canvas& canvas, DrawingCoord start, std::string_view text, bool forceOverwrite) {
    const auto characters = base::graphemes(text);
    const auto n = static_cast<std::int64_t>(characters.size());
    increaseSize(canvas, start.x + n, start.y);
    const std::int64_t columns = columnCount(canvas);
    const std::int64_t rows = rowCount(canvas);
    if (start.y < 0 || start.y >= rows) return;
    for (std::int64_t i = 0; i < n; ++i) {
        std::int64_t x = start.x + i;
        if (x < 0 || x >= columns) continue;
        std::string& cell = canvas[static_cast<std::size_t>(x)][static_cast<std::size_t>(start.y)];
        if (forceOverwrite || cell == kBlank) cell = std::string(characters[static_cast<std::size_t>(i)]);
    }
}

void setCanvasSizeToGrid(Canvas& canvas, const std::map<std::int64_t, std::int64_t>& columnWidth,
                         const std::map<std::int64_t, std::int64_t>& rowHeight) {
    increaseSize(canvas, gridTotal(columnWidth) - 1, gridTotal(rowHeight) - 1);
}

void setRoleCanvasSizeToGrid(RoleCanvas& canvas, const std::map<std::int64_t, std::int64_t>& columnWidth,
                             const std::map<std::int64_t, std::int64_t>& rowHeight) {
    increaseRoleCanvasSize(canvas, gridTotal(columnWidth) - 1, gridTotal(rowHeight) - 1);
}

bool isJunctionChar(std::string_view character) {
    char32_t c = singleScalar(character);
    if (c == 0) return false;
    return kMergeOrder.find(c) != std::u32string_view::npos || c == U'┼' || c == U'╴' || c == U'╵' || c == U'╶' ||
           c == U'╷';
}

std::string mergeJunctions(std::string_view current, std::string_view incoming) {
    // singleScalar gives 0 for anything but one scalar, and 0 is not in the table.
    const std::size_t row = kMergeOrder.find(singleScalar(current));
    const std::size_t column = kMergeOrder.find(singleScalar(incoming));
    if (row == std::u32string_view::npos || column == std::u32string_view::npos) return std::string(current);
    char32_t merged = kMergeTable[row][column];
    return merged == U'.' ? std::string(current) : fromScalar(merged);
}

bool isLetterMarkOrNumber(std::string_view character) {
    std::size_t i = 0;
    while (i < character.size()) {
        char32_t c = base::nextCodePoint(character, i);
        if ((U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) == 0) return false;
    }
    return true;
}

void mergeCell(std::string& cell, const std::string& incoming, bool useAscii) {
    if (incoming == kBlank) return;
    if (!useAscii && isJunctionChar(incoming) && isJunctionChar(cell)) {
        cell = mergeJunctions(cell, incoming);
    } else if (!(isLetterMarkOrNumber(incoming) && isLetterMarkOrNumber(cell))) {
        cell = incoming;
    }
}

void mergeCanvasInto(Canvas& base, DrawingCoord offset, bool useAscii, const Canvas& overlay) {
    auto [baseW, baseH] = getCanvasSize(base);
    auto [overW, overH] = getCanvasSize(overlay);
    std::int64_t width = std::max(baseW, overlay.empty() ? offset.x : offset.x + overW);
    std::int64_t height = std::max(baseH, offset.y + overH);
    if (base.empty()) base = mkCanvas(0, 0);
    increaseSize(base, width, height);
    const std::int64_t columns = columnCount(base);
    const std::int64_t rows = rowCount(base);
    for (std::size_t x = 0; x < overlay.size(); ++x) {
        const std::int64_t tx = offset.x + static_cast<std::int64_t>(x);
        if (tx < 0 || tx >= columns) continue;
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
    Canvas result = mkCanvas(w, h);
    for (std::size_t x = 0; x < base.size(); ++x)
        for (std::size_t y = 0; y < base[x].size() && y < result[x].size(); ++y) result[x][y] = base[x][y];
    for (const Canvas& overlay : overlays) mergeCanvasInto(result, offset, useAscii, overlay);
    return result;
}

Canvas mergeCanvasArray(const Canvas& base, DrawingCoord offset, bool useAscii, const std::vector<Canvas>& overlays) {
    return mergeCanvases(base, offset, useAscii, overlays);
}

RoleCanvas mergeRoleCanvases(const RoleCanvas& base, DrawingCoord offset, const std::vector<RoleCanvas>& overlays) {
    auto [w, h] = getRoleCanvasSize(base);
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

Canvas& flipCanvasVertically(Canvas& canvas) {
    for (auto& column : canvas) {
        std::reverse(column.begin(), column.end());
        for (std::string& cell : column) {
            if (char32_t partner = mirrored(singleScalar(cell))) cell = fromScalar(partner);
        }
    }
    return canvas;
}

RoleCanvas& flipRoleCanvasVertically(RoleCanvas& canvas) {
    for (auto& column : canvas) std::reverse(column.begin(), column.end());
    return canvas;
}

std::string canvasToString(const Canvas& canvas, const std::optional<CanvasToStringOptions>& options) {
    const std::size_t rows = canvas.empty() ? 0 : canvas.front().size();
    const bool coloured =
        options && options->roleCanvas && options->colorMode && *options->colorMode != ColorMode::none;
    std::string out;
    std::vector<std::string> characters;
    std::vector<std::optional<CharRole>> roles;
    for (std::size_t y = 0; y < rows; ++y) {
        if (y > 0) out += '\n';
        if (!coloured) {
            for (const auto& column : canvas) out += y < column.size() ? column[y] : kBlank;
            continue;
        }
        const RoleCanvas& roleCanvas = *options->roleCanvas;
        characters.clear();
        roles.clear();
        for (std::size_t x = 0; x < canvas.size(); ++x) {
            characters.push_back(y < canvas[x].size() ? canvas[x][y] : kBlank);
            roles.push_back(x < roleCanvas.size() && y < roleCanvas[x].size() ? roleCanvas[x][y] : std::nullopt);
        }
        out += colorizeLine(characters, roles, options->theme ? *options->theme : ansi::DEFAULT_ASCII_THEME(),
                            *options->colorMode);
    }
    return out;
}

}  // namespace dravix::ascii
