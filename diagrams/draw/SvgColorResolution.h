// Turns SVG text that colours through CSS custom properties into SVG text
// with plain colour values: first the theme's own colours are written into
// the references to the derived variables, then every remaining reference is
// resolved from the declarations in the text, and what cannot be resolved
// (and every color-mix expression) becomes a neutral grey.
#pragma once

#include "base/Regex.h"
#include "diagrams/draw/DiagramTheme.h"

#include <map>
#include <string>
#include <string_view>

namespace dravix {

// The colour left where a reference or a color-mix expression cannot be
// resolved.
inline constexpr std::string_view unresolvedCssColor = "#666666";

std::string applyThemeColorsToSvg(std::string_view svg, const DiagramTheme& theme);
std::string resolveCssVariablesInSvg(std::string_view svg);

// Replaces, in passes (at most 16), every match of the reference pattern
// (group 1 the name, group 2 an optional fallback) by the table's value of
// the name, else the trimmed fallback; a reference with neither stays. The
// passes together may lengthen the text by at most `growthBudget` UTF-16
// units, which they use up; a pass that would need more is not made.
std::u16string substituteCssVariables(std::u16string_view text, const base::Regex& referencePattern,
                                      const std::map<std::u16string, std::u16string>& table, std::size_t& growthBudget);

}  // namespace dravix
