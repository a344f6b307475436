/*
 * Writes the chart's style element, which colours the elements that renderXYChartSvg marks with
 * classes. Fixed rules come first, then variables and rules for each colour index used by bars or
 * lines, then the hover rules if the chart is interactive. Series colours go through CSS
 * variables, so all rules of an index follow one definition.
 */
#include "diagrams/sequence_xy/XYChartStyle.h"

#include "base/NumberText.h"
#include "diagrams/sequence_xy/XYChartColors.h"

#include <set>

namespace dravix {

std::string xyChartStyleBlock(const PositionedXYChart& chart, bool interactive,
                              const std::optional<std::string>& accent, const std::string& background) {
    // A set yields each index once and in ascending order, so the same chart gives the same text.
    std::set<std::int64_t> indices;
    for (const PositionedBar& bar : chart.bars) indices.insert(bar.colorIndex);
    for (const PositionedLine& line : chart.lines) indices.insert(line.colorIndex);

    std::string out =
        "<style>"
        "\n  .xychart-grid { fill: var(--_inner-stroke); stroke: none; opacity: 0.65; }"
        "\n  .xychart-bar { stroke-width: 1.5; }"
        "\n  .xychart-line { fill: none; stroke-width: " +
        base::formatDoubleOrZero(2.5) +
        "; stroke-linecap: round; stroke-linejoin: round; }"
        "\n  .xychart-line-shadow { fill: none; stroke-width: 5; stroke-linecap: round; stroke-linejoin: round; "
        "opacity: 0.12; }"
        "\n  .xychart-dot { stroke: var(--bg); stroke-width: 2; }"
        "\n  .xychart-label { fill: var(--_text-muted); }"
        "\n  .xychart-legend-text { fill: var(--_text-muted); }"
        "\n  .xychart-axis-title { fill: var(--_text-sec); }"
        "\n  .xychart-title { fill: var(--_text); }";

    const std::string seriesAccent = accent.value_or(std::string(xyChartDefaultAccent));
    const std::optional<std::string> backgroundColor = background;
    std::string variables, rules;
    for (std::int64_t index : indices) {
        const std::string k = base::formatInteger(index);
        // Index 0 stays tied to the live --accent variable, with the default as fallback; the
        // other colours are computed here and do not follow a later change of it.
        const std::string color = index == 0 ? "var(--accent, " + std::string(xyChartDefaultAccent) + ")"
                                             : xyChartSeriesColor(index, seriesAccent, backgroundColor);
        const std::string v = "var(--xychart-color-" + k + ")";
        if (!variables.empty()) variables += "\n";
        variables += "    --xychart-color-" + k + ": " + color + ";\n    --xychart-bar-fill-" + k +
                     ": color-mix(in srgb, var(--bg) 75%, var(--xychart-color-" + k + ") 25%);";
        if (!rules.empty()) rules += "\n";
        // Paths get a stroke but no fill here, so the fill of none on .xychart-line holds. The
        // line selector serves the legend samples, the circle selector the dots.
        rules += "  .xychart-bar.xychart-color-" + k + " { stroke: " + v + "; fill: var(--xychart-bar-fill-" + k +
                 "); }\n  path.xychart-color-" + k + ", line.xychart-color-" + k + " { stroke: " + v +
                 "; }\n  circle.xychart-color-" + k + " { fill: " + v + "; }";
    }
    // Without bars or lines there are no variables to declare, so the svg block is left out.
    if (!indices.empty()) out += "\n  svg {\n" + variables + "\n  }";
    out += "\n" + rules;
    if (interactive) {
        // Tips sit inside their hover group, so without pointer-events: none, moving over a hidden
        // tip would reveal it.
        out +=
            "\n  .xychart-tip { opacity: 0; pointer-events: none; }"
            "\n  .xychart-tip-bg { fill: var(--_text); filter: drop-shadow(0 1px 3px color-mix(in srgb, var(--fg) "
            "20%, transparent)); }"
            "\n  .xychart-tip-text { fill: var(--bg); font-size: " +
            base::formatDoubleOrZero(15.0) + "px; font-weight: " + base::formatInteger(500) +
            "; }"
            "\n  .xychart-tip-ptr { fill: var(--_text); }"
            "\n  .xychart-bar-group:hover .xychart-tip,"
            "\n  .xychart-dot-group:hover .xychart-tip { opacity: 1; }";
    }
    return out + "\n</style>";
}

}  // namespace dravix
