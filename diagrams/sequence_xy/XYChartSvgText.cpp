/*
 * Builds tooltip markup as plain strings of SVG elements, with coordinates cut to one decimal by f
 * and texts escaped as they are inserted. Both tooltip builders measure their texts first, since
 * the box width follows from the widest content. They then fix top and left once and derive box,
 * pointer and text positions from these two, so the parts move together when the top is clamped.
 */
#include "diagrams/sequence_xy/XYChartSvgText.h"

#include "base/NumberText.h"
#include "base/Xml.h"
#include "diagrams/model/TextMetrics.h"
#include "diagrams/sequence_xy/XYChartTicks.h"

#include <algorithm>
#include <cmath>

namespace dravix {

namespace {

constexpr double tipHeight = 32;
constexpr double tipPointer = 6;
constexpr double tipGap = 12;  // between the pointer's tip and the anchor
constexpr double tipMinTop = 4;
constexpr double tipPadding = 28;
constexpr double rowHeight = 20;

std::string f(double value) {
    return formatXYChartSvgNumber(value);
}

// A triangle pointing down: its base, 12 wide, lies on the box's lower edge at bottom, and its tip
// is 6 below.
std::string pointer(double cx, double bottom) {
    return "<polygon points=\"" + f(cx - tipPointer) + "," + f(bottom) + " " + f(cx + tipPointer) + "," + f(bottom) +
           " " + f(cx) + "," + f(bottom + tipPointer) + "\" class=\"xychart-tip xychart-tip-ptr\"/>";
}

// Digits of a whole number with a "," between each group of three.
std::string grouped(std::int64_t value) {
    const std::string digits = base::formatInteger(value < 0 ? -value : value);
    std::string out = value < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits left form whole groups: 1234567 gets one at
        // i = 1 (six left) and i = 4 (three left). The test i > 0 keeps 123 from starting with
        // one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace

std::string formatXYChartSvgNumber(double value) {
    const double r = std::round(value * 10) / 10;
    if (!std::isfinite(r)) return "0";
    // The bound keeps the cast within the integer's range. Going through an integer also turns a
    // rounded -0.04 into "0" rather than "-0".
    if (std::fabs(r) < 1e15 && r == std::round(r)) return base::formatInteger(static_cast<std::int64_t>(r));
    return formatXYChartFixed(r, 1);
}

std::string escapeXYChartText(std::string_view text) {
    return base::escapeXmlAttribute(text);
}

std::string formatXYChartTooltipValue(double value) {
    if (value == std::round(value) && std::fabs(value) < 1e15) return grouped(static_cast<std::int64_t>(value));
    return formatXYChartFixed(value, std::fabs(value) < 10 ? 1 : 0);
}

std::string xyChartTooltip(std::string_view text, double cx, double ay) {
    const double w = text_metrics::measureTextWidth(text, 15, 500) + tipPadding;
    // For ay = 100 the top is 100 - 12 - 32 - 6 = 50, so the box ends at 82 and the pointer at 88.
    // Near the drawing's top the minimum wins and the gap shrinks.
    const double top = std::max(ay - tipGap - tipHeight - tipPointer, tipMinTop);
    const double left = cx - w * 0.5;
    return "<rect x=\"" + f(left) + "\" y=\"" + f(top) + "\" width=\"" + f(w) +
           "\" height=\"32.0\" rx=\"8.0\" class=\"xychart-tip xychart-tip-bg\"/>" + pointer(cx, top + tipHeight) +
           "<text x=\"" + f(cx) + "\" y=\"" + f(top + 16) +
           "\" text-anchor=\"middle\" dy=\"0.35em\" class=\"xychart-tip xychart-tip-text\">" + escapeXYChartText(text) +
           "</text>";
}

std::string xyChartGroupTooltip(std::string_view title, const XYChartTooltipRows& rows, double cx, double ay) {
    const double titleWidth = text_metrics::measureTextWidth(title, 15, 600);
    double rowsWidth = 0;
    for (const auto& [value, label] : rows) {
        // The 10 is the least space between a row's label and its value.
        rowsWidth = std::max(rowsWidth, text_metrics::measureTextWidth(value, 15, 500) + 10 +
                                            text_metrics::measureTextWidth(label, 15, 500));
    }
    const double w = std::max(titleWidth, rowsWidth) + tipPadding;
    // Two rows give 72: title centre at 16, rows at 36 and 56, leaving 16 below the last centre.
    // Without rows it is 32, the one-line height.
    const double h = rowHeight * static_cast<double>(rows.size()) + 26 + 6;
    const double top = std::max(ay - tipGap - h - tipPointer, tipMinTop);
    const double left = cx - w * 0.5;
    std::string out = "<rect x=\"" + f(left) + "\" y=\"" + f(top) + "\" width=\"" + f(w) + "\" height=\"" +
                      base::formatDoubleOrZero(h) + "\" rx=\"8.0\" class=\"xychart-tip xychart-tip-bg\"/>" +
                      pointer(cx, top + h);
    out += "<text x=\"" + f(cx) + "\" y=\"" + f(top + 16) +
           "\" text-anchor=\"middle\" font-weight=\"600\" font-size=\"15.0\" dy=\"0.35em\" "
           "class=\"xychart-tip xychart-tip-text\">" +
           escapeXYChartText(title) + "</text>";
    // k starts at 1 because the title takes the first line.
    for (std::size_t k = 1; k <= rows.size(); ++k) {
        const double y = top + 16 + rowHeight * static_cast<double>(k);
        const auto& [value, label] = rows[k - 1];
        out += "<text x=\"" + f(left + 14) + "\" y=\"" + f(y) +
               "\" text-anchor=\"start\" font-size=\"15.0\" font-weight=\"500\" dy=\"0.35em\" "
               "class=\"xychart-tip xychart-tip-text\">" +
               escapeXYChartText(label) + "</text>";
        out += "<text x=\"" + f(left + w - 14) + "\" y=\"" + f(y) +
               "\" text-anchor=\"end\" font-size=\"15.0\" font-weight=\"500\" dy=\"0.35em\" "
               "class=\"xychart-tip xychart-tip-text\">" +
               escapeXYChartText(value) + "</text>";
    }
    return out;
}

}  // namespace dravix
