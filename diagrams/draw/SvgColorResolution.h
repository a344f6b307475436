// Turns SVG text that colours through CSS custom properties into SVG text
// with plain colour values: first the theme's own colours are written into
// the references to the derived variables, then every remaining reference is
// resolved from the declarations in the text and every color-mix expression
// is mixed into its colour; what cannot be resolved becomes a neutral grey.
//
// Both steps read the SVG as markup and touch only its styles: style and
// presentation attributes and the content of style elements. Text content
// and data-* attributes hold the diagram's own texts and stay as written.
// Each step is one pass over the text.
#pragma once

#include "base/Regex.h"
#include "diagrams/draw/DiagramTheme.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace dravix {

// The colour left where a reference or a color-mix expression cannot be
// resolved.
inline constexpr std::string_view unresolvedCssColor = "#666666";

std::string applyThemeColorsToSvg(std::string_view svg, const DiagramTheme& theme);
std::string resolveCssVariablesInSvg(std::string_view svg);

// The colour of one "color-mix(in srgb, a p%, b q%)" expression whose two
// colours are hex texts or "transparent", mixed as CSS mixes them
// (premultiplied alpha, percentages normalised); "#RRGGBB", or "#RRGGBBAA"
// when the mix is not opaque. No value for anything else.
std::optional<std::string> mixCssColors(std::string_view expression);

// Replaces, in passes (at most 16), every match of the reference pattern
// (group 1 the name, group 2 an optional fallback) by the table's value of
// the name, else the trimmed fallback; a reference with neither stays. The
// passes together may lengthen the text by at most `growthBudget` UTF-16
// units, which they use up; a pass that would need more is not made.
std::u16string substituteCssVariables(std::u16string_view text, const base::Regex& referencePattern,
                                      const std::map<std::u16string, std::u16string>& table, std::size_t& growthBudget);

}  // namespace dravix
