#include "diagrams/draw/SvgColorResolution.h"

#include "base/Unicode.h"
#include "diagrams/draw/ColorMix.h"

#include <array>
#include <utility>
#include <vector>

namespace dravix {

namespace {

constexpr int maxTablePasses = 8;
constexpr int maxSubstitutionPasses = 16;
// Values may refer to each other, so resolving can grow the text without
// bound; all substitutions of one resolution together may add this many
// times the text's size (and at least the floor), then they stop and the
// references left over become the neutral grey.
constexpr std::size_t growthFactor = 4;
constexpr std::size_t growthFloor = 1 << 16;

std::string hexOr(const Color& color, const std::string& fallback) {
    return colorHexString(color).value_or(fallback);
}

// Every match replaced by the text, from the last to the first.
std::u16string replaceMatches(std::u16string_view input, const base::Regex& pattern, std::u16string_view with) {
    std::u16string out(input);
    const std::vector<base::Regex::Match> matches = pattern.allMatches(input);
    for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
        out.replace(static_cast<std::size_t>(it->start()), static_cast<std::size_t>(it->end() - it->start()), with);
    }
    return out;
}

}  // namespace

std::string applyThemeColorsToSvg(std::string_view svg, const DiagramTheme& theme) {
    const Color& bg = theme.background;
    const Color& fg = theme.foreground;
    const std::string background = hexOr(bg, "#FFFFFF");
    const std::string foreground = hexOr(fg, "#27272A");
    const std::string line = hexOr(theme.line.value_or(bg.mix(fg, ColorMix::line)), foreground);
    const std::string muted = hexOr(theme.muted.value_or(bg.mix(fg, ColorMix::textMuted)), line);
    const std::string surface = hexOr(theme.surface.value_or(bg.mix(fg, ColorMix::nodeFill)), background);
    const std::string border = hexOr(theme.border.value_or(bg.mix(fg, ColorMix::nodeStroke)), line);

    const std::array<std::pair<const char*, const std::string*>, 12> rows{{
        {"_line", &line},
        {"_arrow", &line},
        {"_node-fill", &surface},
        {"_node-stroke", &border},
        {"_group-fill", &surface},
        {"_group-hdr", &surface},
        {"_inner-stroke", &border},
        {"_text", &foreground},
        {"_text-sec", &muted},
        {"_text-muted", &muted},
        {"_state-end-outer", &foreground},
        {"_state-end-inner", &background},
    }};
    std::u16string out = base::toUtf16(svg);
    for (const auto& [name, value] : rows) {
        const base::Regex pattern(std::string("var\\(\\s*--") + name + "\\s*(?:,\\s*[^)]*)?\\)");
        if (!pattern.isValid()) continue;
        out = replaceMatches(out, pattern, base::toUtf16(*value));
    }
    return base::toUtf8(out);
}

std::u16string substituteCssVariables(std::u16string_view input, const base::Regex& referencePattern,
                                      const std::map<std::u16string, std::u16string>& table,
                                      std::size_t& growthBudget) {
    std::u16string current(input);
    for (int pass = 1; pass <= maxSubstitutionPasses; ++pass) {
        const std::vector<base::Regex::Match> matches = referencePattern.allMatches(current);
        if (matches.empty()) return current;
        std::u16string next = current;
        bool replaced = false;
        std::size_t budget = growthBudget;
        for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
            if (!it->hasGroup(1)) continue;
            std::u16string replacement;
            if (auto found = table.find(it->group(current, 1)); found != table.end()) {
                replacement = found->second;
            } else if (it->hasGroup(2)) {
                replacement = base::trimWhitespaceAndNewlines(it->group(current, 2));
            }
            if (replacement.empty()) continue;
            const auto matchLength = static_cast<std::size_t>(it->end() - it->start());
            if (replacement.size() > matchLength) {
                const std::size_t growth = replacement.size() - matchLength;
                if (growth > budget) return current;
                budget -= growth;
            }
            next.replace(static_cast<std::size_t>(it->start()), matchLength, replacement);
            replaced = true;
        }
        growthBudget = budget;
        current = std::move(next);
        if (!replaced) return current;
    }
    return current;
}

std::string resolveCssVariablesInSvg(std::string_view svg) {
    static const base::Regex declaration("--([a-zA-Z0-9_-]+)\\s*:\\s*([^;\"]+)");
    static const base::Regex reference("var\\(\\s*--([a-zA-Z0-9_-]+)\\s*(?:,\\s*([^)]+))?\\)");
    static const base::Regex colorMix("color-mix\\([^)]+\\)");
    static const base::Regex anyReference("var\\([^)]+\\)");

    std::u16string text = base::toUtf16(svg);
    if (!declaration.isValid()) return std::string(svg);
    const std::vector<base::Regex::Match> declarations = declaration.allMatches(text);
    if (declarations.empty()) return std::string(svg);

    // The table, with the names in the order they were first declared, so
    // every run resolves the same way.
    std::map<std::u16string, std::u16string> table;
    std::vector<std::u16string> order;
    for (const base::Regex::Match& match : declarations) {
        std::u16string name = match.group(text, 1);
        std::u16string value = base::trimWhitespaceAndNewlines(match.group(text, 2));
        auto [it, inserted] = table.insert_or_assign(name, std::move(value));
        if (inserted) order.push_back(std::move(name));
    }
    if (!reference.isValid()) return std::string(svg);

    std::size_t budget = std::max(growthFloor, growthFactor * text.size());
    for (int pass = 0; pass < maxTablePasses; ++pass) {
        bool changed = false;
        for (const std::u16string& name : order) {
            std::u16string resolved = substituteCssVariables(table[name], reference, table, budget);
            if (resolved != table[name]) {
                table[name] = std::move(resolved);
                changed = true;
            }
        }
        if (!changed) break;
    }
    text = substituteCssVariables(text, reference, table, budget);
    if (colorMix.isValid()) text = replaceMatches(text, colorMix, base::toUtf16(unresolvedCssColor));
    if (anyReference.isValid()) text = replaceMatches(text, anyReference, base::toUtf16(unresolvedCssColor));
    return base::toUtf8(text);
}

}  // namespace dravix
